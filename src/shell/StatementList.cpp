#include "shell/StatementList.h"

#include "shell/AccountSet.h"

#include "sql/Connection.h"
#include "sql/Dialect.h"
#include "sql/Error.h"
#include "sql/Query.h"

#include <QRegularExpression>
#include <optional>

namespace shell {
namespace {

// One column of an "alter table ... add" entry: its name and its whole definition.
struct ColumnDefinition {
    // The name with brackets stripped, used for comparing.
    QString name;
    // The definition's text with a leading "column" keyword taken out, put back as is into a
    // rebuilt statement.
    QString definition;
};

// A parsed "alter table T add ..." entry: the table without brackets and its columns in entry
// order.
struct AddColumns {
    QString table;
    QList<ColumnDefinition> columns;
};

// A parsed "alter table T drop [column] C" entry, both names without brackets.
struct DropColumn {
    QString table;
    QString column;
};

// Strips one pair of square brackets and only when both ends have one: "[SL]" becomes "SL", "[SL"
// stays as it is.
QString bareName(QString name) {
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    return name;
}

// "A numeric, B decimal(18,2)" split at the commas outside parentheses.
QStringList splitDefinitions(const QString& text) {
    // Tracks parenthesis depth so that the comma inside "decimal(18,2)" does not split.
    QStringList parts;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('('))
            ++depth;
        else if (text[i] == QLatin1Char(')'))
            --depth;
        else if (text[i] == QLatin1Char(',') && depth == 0) {
            // Parts are trimmed, so the spaces after the commas do not become part of the names.
            parts << text.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    // The text after the last top-level comma is always appended, so an empty text yields one
    // empty part.
    parts << text.mid(start).trimmed();
    return parts;
}

std::optional<AddColumns> parseAddColumns(const QString& entry) {
    // The lazy capture and the trailing "\s*;?\s*$" keep an ending semicolon and spaces out of the
    // column list; the table name is the first run of non-spaces after "table".
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*alter\s+table\s+(\S+)\s+add\s+(.+?)\s*;?\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression columnKeyword(QStringLiteral(R"(^column\s+)"),
                                                  QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(entry);
    if (!match.hasMatch())
        return std::nullopt;
    AddColumns add{bareName(match.captured(1)), {}};
    for (QString definition : splitDefinitions(match.captured(2))) {
        // Removing the keyword from "column KCSL numeric" leaves "KCSL numeric", so the first word
        // is the name.
        definition.remove(columnKeyword);
        const QString name = bareName(definition.section(QLatin1Char(' '), 0, 0));
        // An empty part, from "add A numeric," for example, makes the whole entry unparsed, and it
        // then runs unchanged.
        if (name.isEmpty())
            return std::nullopt;
        add.columns.append({name, definition});
    }
    return add;
}

std::optional<DropColumn> parseDropColumn(const QString& entry) {
    // "(?:column\s+)?" accepts both "drop column C" and "drop C", and the lazy capture leaves a
    // trailing semicolon out of the name.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*alter\s+table\s+(\S+)\s+drop\s+(?:column\s+)?(\S+?)\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(entry);
    if (!match.hasMatch())
        return std::nullopt;
    return DropColumn{bareName(match.captured(1)), bareName(match.captured(2))};
}

QStringList columnsOf(sql::Connection& connection, const QString& table) {
    QStringList names;
    // SQLite returns no rows for a table that does not exist, so every column then counts as
    // missing and the unchanged entry's own error marks it.
    sql::Query query(connection, QStringLiteral("select name from pragma_table_info(%1)").arg(sql::quoted(table)));
    while (query.next())
        names << query.value(0).toString();
    return names;
}

bool hasColumn(const QStringList& columns, const QString& name) {
    // Column names compare case-insensitively, as SQLite does, so "kcsl" finds "KCSL".
    return columns.contains(name, Qt::CaseInsensitive);
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Looks only at the entries after the drop. Table and column both compare case-insensitively, so
// "XSD_MX" matches "xsd_mx".
bool laterEntryAddsBack(const QStringList& entries, qsizetype from, const DropColumn& drop) {
    for (qsizetype i = from; i < entries.size(); ++i) {
        const std::optional<AddColumns> add = parseAddColumns(entries[i]);
        if (!add || !sameName(add->table, drop.table))
            continue;
        for (const ColumnDefinition& column : add->columns)
            if (sameName(column.name, drop.column))
                return true;
    }
    return false;
}

// Only sql::Error is turned into false; any other exception escapes the run.
bool runEntry(sql::Connection& connection, const QString& statement) {
    try {
        connection.execute(statement);
        return true;
    } catch (const sql::Error&) {
        return false;  // the entry's mark reports it
    }
}

// The statement an upgrade entry still needs; empty when its effect is already there.
QString neededPart(sql::Connection& connection, const QStringList& entries, qsizetype index) {
    // Example: with BM_SP already holding KCSL, "alter table BM_SP add KCSL numeric,JCSL numeric"
    // becomes "alter table BM_SP add JCSL numeric".
    const QString& entry = entries[index];
    if (const std::optional<AddColumns> add = parseAddColumns(entry)) {
        // columnsOf may throw sql::Error, and runUpgradeList marks that entry failed.
        const QStringList present = columnsOf(connection, add->table);
        QStringList missing;
        for (const ColumnDefinition& column : add->columns)
            if (!hasColumn(present, column.name))
                missing << column.definition;
        // When nothing is there yet, the entry's own text runs, "column" keyword and semicolon
        // included.
        if (missing.size() == add->columns.size())
            return entry;
        // The rebuilt statement uses the bracket-free table name and joins the definitions with
        // bare commas.
        return missing.isEmpty() ? QString()
                                 : QStringLiteral("alter table %1 add %2").arg(add->table, missing.join(QLatin1Char(',')));
    }
    if (const std::optional<DropColumn> drop = parseDropColumn(entry)) {
        // Example: "ALTER TABLE XSD_MX DROP COLUMN SL" is skipped while XSD_MX has SL, because a
        // later entry adds SL; the add after it then only adds KCSL, ZZJ and TS.
        if (!hasColumn(columnsOf(connection, drop->table), drop->column) || laterEntryAddsBack(entries, index + 1, *drop))
            return QString();
    }
    // A drop that is still needed, and every other kind of statement, runs exactly as written.
    return entry;
}

} // namespace

QStringList initialiseDocumentsStatements() {
    // The empty third entry needs no statement and is always ticked.
    return {QStringLiteral("delete from xsd_zb"), QStringLiteral("delete from xsd_mx"), QString()};
}

QStringList initialiseAllStatements() {
    // The order tables are emptied before the product and category tables.
    return {QStringLiteral("delete from xsd_zb"), QStringLiteral("delete from xsd_mx"), QStringLiteral("delete from BM_SP"),
            QStringLiteral("delete from BM_SPLB")};
}

// The entries run top to bottom, and the two updates rely on the KCSL and JCSL columns added
// before them.
QStringList upgradeStatements() {
    return {QStringLiteral("alter table BM_SP add TP varchar(255)"),
            QString(),
            QStringLiteral("ALTER TABLE XSD_MX DROP COLUMN SL"),
            QStringLiteral("alter table BM_SP add KCSL numeric,JCSL numeric"),
            QStringLiteral("alter table XSD_MX add KCSL numeric,ZZJ numeric,TS numeric,SL numeric"),
            QStringLiteral("update BM_SP set kcsl=1-1 where kcsl is null"),
            QStringLiteral("update BM_SP set jcsl=1-1 where jcsl is null")};
}

QList<bool> runStatementList(sql::Connection& connection, const QStringList& entries) {
    QList<bool> marks;
    // A blank or whitespace-only entry is never sent to the connection and counts as done.
    for (const QString& entry : entries)
        marks << (entry.trimmed().isEmpty() || runEntry(connection, entry));
    return marks;
}

QList<bool> runUpgradeList(sql::Connection& connection, const QStringList& entries) {
    QList<bool> marks;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Blank lines of the edited text are ticked and skipped before any column is read.
        if (entries[i].trimmed().isEmpty()) {
            marks << true;
            continue;
        }
        try {
            const QString statement = neededPart(connection, entries, i);
            // An empty needed part means the effect is already there, so the entry is ticked
            // without running anything.
            marks << (statement.isEmpty() || runEntry(connection, statement));
        } catch (const sql::Error&) {
            marks << false;  // the columns could not be read: the entry is marked failed
        }
    }
    // A file the whole list brought to the program's tables and columns carries the
    // program's layout from now on.
    if (listRanWhole(marks)) {
        try {
            // Both canUpgradeLayout and upgradeLayout may throw, and either error is swallowed
            // here without touching the marks.
            if (canUpgradeLayout(connection))
                upgradeLayout(connection);
        } catch (const sql::Error&) {
            // Left without the record: a file of layout 0 is read as before, and the next
            // upgrade run records it.
        }
    }
    return marks;
}

bool listRanWhole(const QList<bool>& marks) {
    // An empty list contains no false and so counts as run whole.
    return !marks.contains(false);
}

QString listRunText(const QList<bool>& marks, const QString& successText) {
    if (listRanWhole(marks))
        return successText;
    // Example: marks true, false, true, false give the count 2.
    return QStringLiteral("有 %1 项没有执行成功（未打勾的项目），帐套没有全部完成，请检查后重试！").arg(marks.count(false));
}

} // namespace shell
