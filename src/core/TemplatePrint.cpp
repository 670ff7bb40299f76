/*
 * Prints documents through report templates. printFormatFile finds a code's template name in
 * GG_DJ, printFormatPath places it under PrintFormat, and prepareDocument reads the file and hands
 * the layout, the document's rows and header and the company table to report::prepareReport.
 * CompanyRow opens the data module's ADOTable1 for the length of one preparation or field listing
 * and closes it when its scope ends, also when an exception leaves it.
 */
#include "core/TemplatePrint.h"

#include "core/DataModule.h"
#include "report/PrintError.h"
#include "report/TemplateFile.h"
#include "sql/Dialect.h"
#include "sql/Query.h"

#include <QScopeGuard>

namespace core {

namespace {

// The company row for the time of a print: opened when closed, closed afterwards.
class CompanyRow {
public:
    explicit CompanyRow(TDM_CS& dm) : table_(dm.ADOTable1) {
        if (!table_.isOpen())
            table_.open();
    }
    // Closes the table whether or not the constructor opened it.
    ~CompanyRow() { table_.close(); }
    CompanyRow(const CompanyRow&) = delete;
    CompanyRow& operator=(const CompanyRow&) = delete;

    dataset::Dataset& table() { return table_; }

private:
    dataset::Dataset& table_;
};

QStringList columnNames(const dataset::Dataset& data) {
    QStringList names;
    for (int i = 0; i < data.columnCount(); ++i)
        names << data.column(i).name();
    return names;
}

} // namespace

QString printFormatFile(TDM_CS& dm, const QString& code) {
    sql::Query row(dm.ADOConnection1, QStringLiteral("select * from gg_dj where dm=") + sql::quoted(code));
    // Only the first matching row is read.
    if (!row.next())
        throw report::PrintError(QStringLiteral("打印格式设置中没有单据“%1”的打印格式！").arg(code));
    const QString file = row.value(row.indexOf(QStringLiteral("DZ"))).toString().trimmed();
    if (file.isEmpty())
        throw report::PrintError(QStringLiteral("单据“%1”还没有选择打印格式文件，请在打印格式设置中选择！").arg(code));
    return file;
}

QString printFormatPath(const TDM_CS& dm, const QString& file) {
    return dm.programPath(QStringLiteral("PrintFormat/") + file);
}

report::PreparedReport prepareDocument(TDM_CS& dm, const QString& templatePath, const DocumentData& data) {
    return prepareTemplate(dm, report::readTemplate(templatePath), data);
}

// company is a local, so the company table is open only while prepareReport runs.
report::PreparedReport prepareTemplate(TDM_CS& dm, const report::Template& layout, const DocumentData& data) {
    CompanyRow company(dm);
    report::DataSources sources;
    sources.rows = data.rows;
    sources.header = data.header;
    sources.company = &company.table();
    return report::prepareReport(layout, sources);
}

report::PrintOutcome printDocument(TDM_CS& dm, const QString& templatePath, const DocumentData& data,
                                   DocumentOutput output, QWidget* parent) {
    const report::PreparedReport prepared = prepareDocument(dm, templatePath, data);
    // Preview returns whatever the operator did there; the printer path reports Printed once
    // printOnDefaultPrinter has returned.
    if (output == DocumentOutput::Preview)
        return report::showPreview(prepared, parent);
    report::printOnDefaultPrinter(prepared);
    return report::PrintOutcome::Printed;
}

std::vector<report::FieldSource> documentFields(TDM_CS& dm, const DocumentData& data) {
    std::vector<report::FieldSource> fields;
    // A rows or header dataset that is null or closed offers no field list; the company list is
    // always added, and always last.
    if (data.rows && data.rows->isOpen())
        fields.push_back({QString(), QStringLiteral("明细"), columnNames(*data.rows)});
    if (data.header && data.header->isOpen())
        fields.push_back({QStringLiteral("Header"), QStringLiteral("单据"), columnNames(*data.header)});
    CompanyRow company(dm);
    fields.push_back({QStringLiteral("Company"), QStringLiteral("公司资料"), columnNames(company.table())});
    return fields;
}

} // namespace core
