#pragma once

#include <QDialog>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;

namespace report {

class PreviewDocument;

// The print preview of a document (a table, a prepared report): zoom, page navigation,
// page setup, print, save as PDF. The document paints its pages on the preview's
// printer; page setup changes that printer and the pages are painted again. The print
// goes out on the printer's page as the preview shows it, whatever paper the print
// dialog's printer would take by itself. The page setup and print dialogs run through
// ui::runModal.
class PrintPreview : public QDialog {
    Q_OBJECT

public:
    PrintPreview(const PreviewDocument& document, QPrinter& printer, QWidget* parent = nullptr);

    QPrintPreviewWidget* previewWidget() const { return preview_; }
    // "第 2 / 5 页"
    QString pageText() const;
    // Whether the pages went to a printer or into a PDF file while the preview was open.
    bool pagesWentOut() const { return pagesWentOut_; }

private:
    void addActions();
    void paintPages(QPrinter* printer);
    void showPageText();
    void pageSetupClick();
    void printClick();
    void savePdfClick();

    const PreviewDocument& document_;
    QPrinter& printer_;
    QPrintPreviewWidget* preview_;
    QLabel* pageLabel_;
    bool pagesWentOut_ = false;
};

} // namespace report
