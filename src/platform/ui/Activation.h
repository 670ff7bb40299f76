#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace ui {

// Calls back each time the operator comes back to a window: when it becomes the active
// window of the frame it is a child of, or the active top-level window. A list that other
// windows change (stock moved by an order) reads the stored rows again then.
class ActivationWatch : public QObject {
    Q_OBJECT
public:
    // Owned by the window.
    ActivationWatch(QWidget* window, std::function<void()> activated);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchFrame();

    QWidget* window_;
    std::function<void()> activated_;
    QObject* frame_ = nullptr;
};

} // namespace ui
