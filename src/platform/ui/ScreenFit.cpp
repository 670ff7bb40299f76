#include "ui/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ui {

QSize fittedSize(QSize wanted, QSize area) {
    return wanted.boundedTo(area - kFrameAllowance).expandedTo(QSize(1, 1));
}

void fitOnScreen(QWidget* window, QSize wanted) {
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
    topLeft.setX(qBound(free.left(), topLeft.x(), free.right() - framed.width() + 1));
    topLeft.setY(qBound(free.top(), topLeft.y(), free.bottom() - framed.height() + 1));
    window->move(topLeft);
}

} // namespace ui
