/*
 * Classifies a typed text, runs it on a dataset, and formats query results as fixed-width lines
 * measured in GBK bytes; it also reads and writes statement files. runAnalysis picks its path from
 * classifyStatement. A query's rows go to resultListing, which takes each column's width from
 * listingWidth and pads every cell with fillToWidth. A command is executed and logged inside one
 * transaction, and any sql::Error becomes a single message.
 */
#include "masterdata/SqlAnalysis.h"

#include "core/OperationLog.h"
#include "sql/Transaction.h"

#include "dataset/Dataset.h"
#include "text/Gbk.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>

namespace masterdata {

StatementKind classifyStatement(const QString& statement) {
    QString upper = statement;
    // Only ASCII letters are upper-cased, so Chinese text in literals is left as it is. The
    // command words are checked first, so "insert into t select 1" is a Command, "select 1+1" a
    // Query and "1+1" an Expression.
    for (QChar& c : upper)
        if (c.unicode() < 128)
            c = c.toUpper();
    for (const char* word : {"UPDATE", "DELETE", "INSERT", "ALTER"})
        if (upper.contains(QLatin1String(word)))
            return StatementKind::Command;
    return upper.contains(QLatin1String("SELECT")) ? StatementKind::Query : StatementKind::Expression;
}

QString fillToWidth(const QString& text, int width) {
    // The +1 keeps at least one blank between columns: width 4 with "ab" (2 bytes) gives 3 blanks,
    // and "商品" (4 bytes) gives 1.
    const int blanks = width - text::gbkByteLength(text) + 1;
    return blanks > 0 ? text + QString(blanks, QLatin1Char(' ')) : text;
}

int listingWidth(dataset::Dataset& result, int column) {
    const dataset::Column& c = result.column(column);
    // A declared text length is used without scanning the rows.
    if (c.dataType() == sql::FieldType::Text && c.width() > 0)
        return c.width();
    // Starting from the heading's length keeps the column at least as wide as its name.
    int widest = text::gbkByteLength(c.name());
    for (int row = 0; row < result.recordCount(); ++row)
        widest = std::max(widest, text::gbkByteLength(result.record(row).text(column)));
    return widest;
}

QStringList resultListing(dataset::Dataset& result) {
    std::vector<int> widths;
    QString heading;
    for (int c = 0; c < result.columnCount(); ++c) {
        widths.push_back(listingWidth(result, c));
        heading += fillToWidth(result.column(c).name(), widths.back());
    }
    // The "=" line is as long as the padded heading in GBK bytes, trailing blanks included.
    QStringList lines{heading, QString(text::gbkByteLength(heading), QLatin1Char('='))};
    for (int row = 0; row < result.recordCount(); ++row) {
        const dataset::Record record = result.record(row);
        QString line;
        for (int c = 0; c < result.columnCount(); ++c)
            line += fillToWidth(record.text(c), widths[c]);
        lines << line;
    }
    return lines;
}

AnalysisOutcome runAnalysis(dataset::Dataset& query, const QString& statement, const core::LogOperator& who) {
    if (statement.isEmpty())
        return {};
    // Any earlier result is closed so the dataset reopens with the new command text.
    query.close();
    try {
        switch (classifyStatement(statement)) {
        case StatementKind::Expression:
            query.setCommandText(QStringLiteral("select ") + statement);
            query.open();
            // An expression yields a single value in column 0, so "1+2" gives the line "1+2=3".
            return {{statement + QLatin1Char('=') + query.currentRecord().text(0)}, {}};
        case StatementKind::Query:
            query.setCommandText(statement);
            query.open();
            if (query.isEmpty())
                return {{}, kNoRowsText};
            return {resultListing(query), {}};
        case StatementKind::Command: {
            // Any case-insensitive mention of the log table refuses the text before anything is
            // executed.
            if (statement.contains(core::kOperationLogTable, Qt::CaseInsensitive))
                return {{}, kLogIsAppendOnlyText};
            query.setCommandText(statement);
            sql::Connection& connection = *query.connection();
            // The statement and its log entry, which keeps the first 2000 characters, are
            // committed together. Commit is reached only when both succeed.
            sql::Transaction together(connection);
            connection.execute(statement);
            core::writeLog(connection, who, {QStringLiteral("SQL语句"), QString(), QString(), statement.left(2000)});
            together.commit();
            return {{}, kCommandDoneText};
        }
        }
    } catch (const sql::Error&) {
        return {{}, kCommandWrongText};  // the tool names no engine message, only that the text failed
    }
    return {};
}

bool readStatementFile(const QString& path, QString* text, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    QByteArray bytes = file.readAll();
    // A UTF-8 byte-order mark is dropped before decoding.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        *text = QString::fromUtf8(bytes.mid(3));
    } else {
        // The decoder is strict here: one invalid sequence anywhere sends the whole file through
        // GBK instead.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded = utf8.decode(bytes);
        *text = utf8.hasError() ? text::fromGbk(bytes) : decoded;
    }
    // CRLF becomes LF so that the editor sees single line breaks.
    text->replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return true;
}

bool writeStatementFile(const QString& path, const QString& text, QString* error) {
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed write leaves an existing file as
    // it was. The short-circuit reports the error of whichever step failed.
    if (!file.open(QIODevice::WriteOnly) || file.write(text::toGbk(text)) < 0 || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace masterdata
