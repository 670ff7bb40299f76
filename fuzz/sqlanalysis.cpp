// The SQL tool: the typed text is classified by the words it holds, statement files
// are read in UTF-8 or GBK, and result columns are filled to their GBK width.

#include "FuzzSupport.h"

#include "masterdata/SqlAnalysis.h"
#include "text/Gbk.h"

namespace {

using masterdata::StatementKind;

int rank(StatementKind kind) {
    switch (kind) {
    case StatementKind::Expression:
        return 0;
    case StatementKind::Query:
        return 1;
    case StatementKind::Command:
        return 2;
    }
    return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = fuzz::bytes(data, size);

    // The input as a statement file, then classified: a text that holds another still
    // holds its words, so it is at least as much of a command.
    QString statement;
    QString error;
    FUZZ_CHECK(masterdata::readStatementFile(fuzz::scratchFile(QStringLiteral("statement.sql"), input), &statement, &error));
    // A CR LF line end becomes LF; no line feed is lost or made (in UTF-8 and in GBK
    // the byte 0x0A is only ever a line feed).
    FUZZ_CHECK(statement.count(QLatin1Char('\n')) == input.count('\n'));
    const qsizetype half = statement.size() / 2;
    const int whole = rank(masterdata::classifyStatement(statement));
    FUZZ_CHECK(whole >= rank(masterdata::classifyStatement(statement.left(half))));
    FUZZ_CHECK(whole >= rank(masterdata::classifyStatement(statement.mid(half))));

    // A value filled to a column width: width + 1 GBK bytes when it fits.
    const int width = size > 0 ? data[0] % 80 - 2 : 0;
    const QString filled = masterdata::fillToWidth(statement, width);
    FUZZ_CHECK(filled.startsWith(statement));
    if (text::gbkByteLength(statement) <= width)
        FUZZ_CHECK(text::gbkByteLength(filled) == width + 1);
    else
        FUZZ_CHECK(filled == statement);
    return 0;
}
