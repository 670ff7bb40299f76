/*
 * Installs an event filter on the window and never consumes an event. Show and ParentChange hook
 * the state changes of the enclosing QMdiSubWindow; a WindowActivate reaches the callback only for
 * a top-level window. Inside a frame, the callback fires only when the sub-window's state gains
 * the active flag.
 */
#include "ui/Activation.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QWidget>

namespace ui {

ActivationWatch::ActivationWatch(QWidget* window, std::function<void()> activated)
    : QObject(window), window_(window), activated_(std::move(activated)) {
    window_->installEventFilter(this);
}

bool ActivationWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)
            watchFrame();
        else if (event->type() == QEvent::WindowActivate && window_->isWindow())
            activated_();
    }
    return QObject::eventFilter(watched, event);
}

// Inside the frame the window's sub-window is what becomes active.
void ActivationWatch::watchFrame() {
    auto* frame = qobject_cast<QMdiSubWindow*>(window_->parentWidget());
    // Without this check, reconnecting to the same frame on every Show would add one more
    // connection, so a single activation would call back several times.
    if (!frame || frame == frame_)
        return;
    frame_ = frame;
    connect(frame, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                if (now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive))
                    activated_();
            });
}

} // namespace ui
