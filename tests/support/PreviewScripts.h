#pragma once

// Scripts of the print preview for the dialog double: what the operator does in the
// preview before closing it, and the print dialog that its 打印 brings up.

#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QDialog>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace previewscripts {

// The next preview comes up, the operator triggers one of its actions ("Print",
// "SavePdf", "PageSetup") and then closes it.
inline void triggerInPreview(ScriptedDialogs& dialogs, const QString& action) {
    dialogs.runNextModal([action](QDialog& preview) {
        if (QAction* found = preview.findChild<QAction*>(action))
            found->trigger();
        return int(QDialog::Rejected);
    });
}

// The next print dialog is accepted with its printer printing into a PDF file. Like the
// system dialog on choosing a printer, it first puts that printer's own paper on the
// printer: Letter, portrait.
inline void acceptPrintDialog(ScriptedDialogs& dialogs, const QString& pdfPath) {
    dialogs.runNextModal([pdfPath](QDialog& dialog) {
        auto* printDialog = qobject_cast<QPrintDialog*>(&dialog);
        if (!printDialog)
            return int(QDialog::Rejected);
        QPrinter* printer = printDialog->printer();
        printer->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdfPath);
        return int(QDialog::Accepted);
    });
}

// The next page setup dialog is accepted with the given page.
inline void acceptPageSetup(ScriptedDialogs& dialogs, const QPageLayout& page) {
    dialogs.runNextModal([page](QDialog& dialog) {
        auto* pageSetup = qobject_cast<QPageSetupDialog*>(&dialog);
        if (!pageSetup)
            return int(QDialog::Rejected);
        pageSetup->printer()->setPageLayout(page);
        return int(QDialog::Accepted);
    });
}

} // namespace previewscripts
