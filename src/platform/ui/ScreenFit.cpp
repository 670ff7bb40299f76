/*
 * Size helpers keep a window within the free area of its screen, counting kFrameAllowance for the
 * frame the window manager adds; captionWidth estimates the width a title needs.
 */
#include "ui/ScreenFit.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ui {

int captionWidth(const QWidget* window, const QString& caption) {
    // The title bar's icon and buttons take about this much beside the text.
    constexpr int kTitleBarControls = 140;
    QFont titleFont = window->font();
    titleFont.setBold(true);
    return QFontMetrics(titleFont).horizontalAdvance(caption) + kTitleBarControls;
}

QSize fittedSize(QSize wanted, QSize area) {
    // Wanted 1200x900 in a 1280x800 area gives 1200x752. expandedTo keeps the size at least 1x1
    // even when the area is smaller than the allowance.
    return wanted.boundedTo(area - kFrameAllowance).expandedTo(QSize(1, 1));
}

void fitOnScreen(QWidget* window, QSize wanted) {
    // A child window goes by the screen of its parent's top-level window.
    const QWidget* shown = window->parentWidget() ? window->parentWidget()->window() : window;
    QScreen* screen = shown->screen() ? shown->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        window->resize(wanted);
        return;
    }
    const QRect free = screen->availableGeometry();
    window->resize(fittedSize(wanted, free.size()));
    const QSize framed = window->size() + kFrameAllowance;
    QPoint topLeft = window->pos();
    // qBound lets the lower bound win, so a window wider than the free area starts at its left
    // edge. With free x from 0 to 1279 and a framed width of 1216, x is held between 0 and 64.
    topLeft.setX(qBound(free.left(), topLeft.x(), free.right() - framed.width() + 1));
    topLeft.setY(qBound(free.top(), topLeft.y(), free.bottom() - framed.height() + 1));
    window->move(topLeft);
}

} // namespace ui
