/*
 * A modal dialog around QPrintPreviewWidget that shows a PreviewDocument's pages on a printer it
 * borrows. The widget asks for pages through paintRequested, and the document paints them on
 * whatever printer the widget passes in. Toolbar actions zoom, move between pages, change the page
 * setup, print or save a PDF. The document and the printer are held by reference, so both must
 * outlive the dialog. pagesWentOut_ becomes true only after a print or save that did not throw,
 * which lets the caller tell a print from a plain close.
 */
#include "report/PrintPreview.h"

#include "report/PreviewDocument.h"
#include "report/PrintError.h"
#include "report/Report.h"
#include "ui/Dialogs.h"
#include "ui/ScreenFit.h"

#include <QAction>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>

namespace report {

PrintPreview::PrintPreview(const PreviewDocument& document, QPrinter& printer, QWidget* parent)
    : QDialog(parent),
      document_(document),
      printer_(printer),
      preview_(new QPrintPreviewWidget(&printer, this)),
      pageLabel_(new QLabel(this)) {
    setObjectName(QStringLiteral("PrintPreview"));
    setWindowTitle(QStringLiteral("打印预览"));
    preview_->setObjectName(QStringLiteral("PreviewWidget"));
    preview_->setAccessibleName(QStringLiteral("打印预览"));
    pageLabel_->setObjectName(QStringLiteral("PageLabel"));
    addActions();
    // The widget emits paintRequested each time it rebuilds its pages, and previewChanged
    // afterwards, which refreshes the page label.
    connect(preview_, &QPrintPreviewWidget::paintRequested, this, &PrintPreview::paintPages);
    connect(preview_, &QPrintPreviewWidget::previewChanged, this, &PrintPreview::showPageText);
    ui::fitOnScreen(this, QSize(1000, 760));
}

QString PrintPreview::pageText() const {
    // QPrintPreviewWidget counts pages from 1, so this reads e.g. "第 2 / 5 页".
    return QStringLiteral("第 %1 / %2 页").arg(preview_->currentPage()).arg(preview_->pageCount());
}

void PrintPreview::addActions() {
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("PreviewToolBar"));
    // Each action gets an objectName so it can be looked up by name; the handler is copied into
    // the connection.
    const auto add = [&](const char* name, const QString& text, const std::function<void()>& handler) {
        QAction* action = toolBar->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
    };
    // The label is refreshed right after moving instead of waiting for a preview change.
    const auto goTo = [this](int page) {
        preview_->setCurrentPage(page);
        showPageText();
    };
    add("ZoomIn", QStringLiteral("放大"), [this] { preview_->zoomIn(); });
    add("ZoomOut", QStringLiteral("缩小"), [this] { preview_->zoomOut(); });
    add("FitWidth", QStringLiteral("适合宽度"), [this] { preview_->fitToWidth(); });
    add("WholePage", QStringLiteral("整页"), [this] { preview_->fitInView(); });
    toolBar->addSeparator();
    add("FirstPage", QStringLiteral("首页"), [goTo] { goTo(1); });
    add("PriorPage", QStringLiteral("上一页"), [this, goTo] { goTo(preview_->currentPage() - 1); });
    add("NextPage", QStringLiteral("下一页"), [this, goTo] { goTo(preview_->currentPage() + 1); });
    add("LastPage", QStringLiteral("末页"), [this, goTo] { goTo(preview_->pageCount()); });
    toolBar->addWidget(pageLabel_);
    toolBar->addSeparator();
    add("PageSetup", QStringLiteral("页面设置"), [this] { pageSetupClick(); });
    add("Print", QStringLiteral("打印"), [this] { printClick(); });
    add("SavePdf", QStringLiteral("保存为PDF"), [this] { savePdfClick(); });
    // Closing rejects the dialog even after a print, so the dialog's result cannot tell whether
    // anything went out; pagesWentOut does.
    add("Close", QStringLiteral("关闭"), [this] { reject(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolBar);
    layout->addWidget(preview_);
}

void PrintPreview::paintPages(QPrinter* printer) {
    // The painter begins painting on the widget's printer here and ends when it is destroyed at
    // return.
    QPainter painter(printer);
    document_.paintPages(painter, *printer);
}

void PrintPreview::showPageText() {
    pageLabel_->setText(pageText());
}

void PrintPreview::pageSetupClick() {
    QPageSetupDialog dialog(&printer_, this);
    dialog.setObjectName(QStringLiteral("PageSetupDialog"));
    // The pages are repainted only when page setup was accepted, since paper or margins may then
    // differ.
    if (ui::runModal(dialog) == QDialog::Accepted)
        preview_->updatePreview();
}

// The print dialog puts the paper of the printer chosen there on the printer; the page
// the preview shows (the document's, or the page setup's) is put back before printing.
void PrintPreview::printClick() {
    const QPageLayout shownPage = printer_.pageLayout();
    QPrintDialog dialog(&printer_, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    // A cancelled print dialog returns before anything is printed, and pagesWentOut_ stays
    // unchanged.
    if (ui::runModal(dialog) != QDialog::Accepted)
        return;
    printer_.setPageLayout(shownPage);
    try {
        // A PrintError from the job is shown to the operator and skips the flag, so a failed print
        // never counts as printed.
        printWith(printer_, [this](QPainter& painter) { document_.paintPages(painter, printer_); });
        pagesWentOut_ = true;
    } catch (const PrintError& error) {
        ui::fail(this, error.message());
    }
}

void PrintPreview::savePdfClick() {
    const QString path = ui::dialogs().chooseFile(ui::saveFileRequest(
        this, QStringLiteral("保存为PDF"), QStringLiteral("PDF files (*.pdf)|*.pdf"), QStringLiteral("pdf"),
        document_.documentTitle()));
    // An empty path means the operator cancelled the file dialog.
    if (path.isEmpty())
        return;
    try {
        // The PDF takes the printer's current layout, i.e. the page the preview shows, including
        // any page-setup change.
        document_.savePdf(path, printer_.pageLayout());
        pagesWentOut_ = true;
    } catch (const PrintError& error) {
        ui::fail(this, error.message());
    }
}

} // namespace report
