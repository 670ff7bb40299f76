#pragma once

#include <QPageLayout>
#include <QString>

class QPainter;
class QPrinter;

namespace report {

// What the print preview shows: pages painted on a printer (the preview's own, or the
// one the operator prints on), and the same pages saved as a PDF.
class PreviewDocument {
public:
    virtual ~PreviewDocument() = default;
    // The proposed name of a saved PDF.
    virtual QString documentTitle() const = 0;
    // Paints every page on the printer the painter is active on, a new page after each.
    virtual void paintPages(QPainter& painter, QPrinter& printer) const = 0;
    // Writes the pages as a PDF on the given page. Throws PrintError naming the file.
    virtual void savePdf(const QString& path, const QPageLayout& page) const = 0;
};

} // namespace report
