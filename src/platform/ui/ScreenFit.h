#pragma once

#include <QSize>

class QString;
class QWidget;

namespace ui {

// What a window frame adds around its content (title bar and borders), allowed for
// before the window manager has framed the window.
inline constexpr QSize kFrameAllowance{16, 48};

// How wide a window must be for its title bar to show the whole caption: the caption
// in the bold face title bars use, and the bar's icon and buttons beside it.
int captionWidth(const QWidget* window, const QString& caption);

// The size a window's content may take in an area: the size wanted, but no larger than
// the area less the frame around the content.
QSize fittedSize(QSize wanted, QSize area);

// Sizes a top-level window as wanted, but never beyond the free area of its screen
// (task bars left out, its frame included), and moves it inside that area.
void fitOnScreen(QWidget* window, QSize wanted);

} // namespace ui
