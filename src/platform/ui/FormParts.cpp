/*
 * Helpers that make named, text-only tool buttons and labels from UTF-8 texts, and a close helper
 * that goes through an MDI sub-window when there is one.
 */
#include "ui/FormParts.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QWidget>

namespace ui {

QToolButton* makeSpeedButton(QWidget* parent, const char* name, const char* text) {
    auto* button = new QToolButton(parent);
    // The object name lets findChild locate the control.
    button->setObjectName(QLatin1String(name));
    button->setText(QString::fromUtf8(text));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    return button;
}

QToolButton* makeToolbarButton(QWidget* parent, const char* name, const char* text) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QString::fromUtf8(text));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Unlike the speed button, it is not auto-raised, so it keeps its frame, and it is at least 72
    // pixels wide.
    button->setMinimumWidth(72);
    return button;
}

QLabel* makeLabel(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

void closeForm(QWidget* form) {
    // A form shown in an MDI area has a QMdiSubWindow as its parent widget; closing only the form
    // would leave that frame open.
    if (auto* subWindow = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        subWindow->close();
    else
        form->close();
}

} // namespace ui
