#pragma once

#include <QSize>

class QWidget;

namespace ui {

// What a window frame adds around its content (title bar and borders), allowed for
// before the window manager has framed the window.
inline constexpr QSize kFrameAllowance{16, 48};

// The size a window's content may take in an area: the size wanted, but no larger than
// the area less the frame around the content.
QSize fittedSize(QSize wanted, QSize area);

// Sizes a top-level window as wanted, but never beyond the free area of its screen
// (task bars left out, its frame included), and moves it inside that area.
void fitOnScreen(QWidget* window, QSize wanted);

} // namespace ui
