/*
 * An application-wide event filter turns a plain Enter or Return press inside one form into a move
 * to the next control. install() makes the filter a child of the form and installs it on qApp, so
 * it sees the key presses of every widget. eventFilter passes on anything outside the form,
 * anything not focused, and widgets that use Enter themselves. In a date-time box focus jumps past
 * the box's own children; anywhere else a Tab press is sent to the widget.
 */
#include "ui/EnterAsTab.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace ui {
namespace {

// Multi-line text, item views and buttons give Enter a meaning of their own, so the filter leaves
// them alone.
bool keepsItsOwnEnter(const QWidget* widget) {
    return qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
           || qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QAbstractButton*>(widget);
}

bool isInside(const QWidget* widget, const QWidget* form) {
    return widget && (widget == form || form->isAncestorOf(widget));
}

// A date box takes Tab to its next section; Enter leaves the box for the next control.
QWidget* dateBoxOf(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* box = qobject_cast<QDateTimeEdit*>(w))
            return box;
    return nullptr;
}

// A candidate must take Tab focus, be visible and enabled, and not pass focus on to a proxy.
bool takesTabFocus(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled()
           && !widget->focusProxy();
}

// Walks the focus chain from the box and skips the box's own children, such as the editor inside a
// date box. It stops after a full round back to the box; when nothing qualifies, focus stays where
// it is.
void focusAfter(QWidget* box) {
    for (QWidget* next = box->nextInFocusChain(); next && next != box; next = next->nextInFocusChain()) {
        if (!box->isAncestorOf(next) && takesTabFocus(next)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

} // namespace

EnterAsTab::EnterAsTab(QWidget* form) : QObject(form), form_(form) {}

EnterAsTab* EnterAsTab::install(QWidget* form) {
    auto* filter = new EnterAsTab(form);
    // Key presses go to the focused child, not to the form, so the filter sits on the application.
    qApp->installEventFilter(filter);
    return filter;
}

bool EnterAsTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // Only the keypad modifier is tolerated, so Shift+Enter or Ctrl+Enter pass through untouched.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!isInside(widget, form_) || widget != QApplication::focusWidget() || keepsItsOwnEnter(widget))
        return false;
    if (QWidget* box = dateBoxOf(widget)) {
        focusAfter(box);
        return true;
    }
    // The Tab goes straight to the widget, and returning true swallows the Enter. The Tab passes
    // this filter again but stops at the key check.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &tab);
    return true;
}

} // namespace ui
