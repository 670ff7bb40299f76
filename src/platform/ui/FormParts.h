#pragma once

class QLabel;
class QToolButton;
class QWidget;

// Small pieces the data windows share.
namespace ui {

// A flat text button of a button bar ("保存[&S]"), named as the control it is.
QToolButton* makeSpeedButton(QWidget* parent, const char* name, const char* text);
// A framed button of a window's toolbar ("新增[&A]"), wide enough to read at a glance.
QToolButton* makeToolbarButton(QWidget* parent, const char* name, const char* text);
// A caption label named as the control it is.
QLabel* makeLabel(QWidget* parent, const char* name, const char* text);

// Closes a form: its MDI sub-window when it is an MDI child, otherwise the form itself.
// Either way the form's closeEvent decides whether it may close.
void closeForm(QWidget* form);

} // namespace ui
