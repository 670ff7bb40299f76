#pragma once

class QCoreApplication;

namespace ui {

// Qt's own texts (the buttons of message boxes, the file, print and page dialogs) in
// Simplified Chinese, whatever the system's language. False when the translations are
// not installed; the dialogs then stay in English.
bool installChineseQtTranslations(QCoreApplication& app);

} // namespace ui
