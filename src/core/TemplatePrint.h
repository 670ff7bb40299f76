#pragma once

#include "report/Designer.h"
#include "report/Report.h"

#include <QString>
#include <vector>

namespace dataset {
class Dataset;
}

// Printing a document through its report template: the print format table GG_DJ names
// the template file of each document code, a file in PrintFormat/ below the program
// directory. The order window and the query windows print this way.
namespace core {

class TDM_CS;

// The template file name of a document code, as GG_DJ holds it. Throws
// report::PrintError when the code has no row or its file name is empty.
QString printFormatFile(TDM_CS& dm, const QString& code);
// PrintFormat/<file> below the program directory.
QString printFormatPath(const TDM_CS& dm, const QString& file);

// What a document prints: its rows, an optional one-row header. The company row is the
// data module's ADOTable1, opened for the print and closed after it.
struct DocumentData {
    dataset::Dataset* rows = nullptr;
    dataset::Dataset* header = nullptr;
};

// Reads the template file and prepares it over the document's data. Throws
// report::PrintError (and sql::Error from the data).
report::PreparedReport prepareDocument(TDM_CS& dm, const QString& templatePath, const DocumentData& data);
// The same for a template in memory (the designer's preview).
report::PreparedReport prepareTemplate(TDM_CS& dm, const report::Template& layout, const DocumentData& data);

// How the document goes out.
enum class DocumentOutput {
    Preview,         // the modal preview, from which the operator may print
    DefaultPrinter,  // all pages, one copy, no dialog
};
// Prepares and sends the document: Printed once it went to the default printer, or what
// the operator did in the preview. Throws report::PrintError (and sql::Error).
report::PrintOutcome printDocument(TDM_CS& dm, const QString& templatePath, const DocumentData& data,
                                   DocumentOutput output, QWidget* parent);

// The field lists a designer offers for the document: the rows', the header's and the
// company's columns.
std::vector<report::FieldSource> documentFields(TDM_CS& dm, const DocumentData& data);

} // namespace core
