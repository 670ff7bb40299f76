/*
 * Builds the statement texts for the order query (xsd_zb), its lines (xsd_mx), the due-return
 * reminder and the reservation reminder. Dates are written as #…# literals and each stage
 * restriction as a separate "and" line. The reservation reminder alone binds a parameter, after
 * checking the days text. searchRows filters rows already loaded in a dataset by a text over given
 * columns.
 */
#include "reports/OrderQueries.h"

#include "dataset/Dataset.h"
#include "text/DateText.h"

#include <QRegularExpression>

namespace reports {

namespace {

// The date is wrapped in '#' on both sides, around its short date text.
QString dateLiteral(const QDate& date) {
    return QLatin1Char('#') + text::shortDateText(date) + QLatin1Char('#');
}

QString dateRange(const QDate& first, const QDate& last) {
    return QStringLiteral("rq between ") + dateLiteral(first) + QStringLiteral(" and ") + dateLiteral(last);
}

// One line per restricted stage; an unconfirmed stage is stored as "F" or not at all.
QStringList stageLines(const StageChoices& stages) {
    QStringList lines;
    const std::pair<StageChoice, const char*> flags[] = {
        {stages.reservation, "yysh"}, {stages.rental, "sh"}, {stages.returned, "qx"}};
    // Any adds no line. For example, reservation Confirmed with rental NotConfirmed gives "and
    // yysh="T"" and "and (sh="F" or sh is null)", with nothing for the return stage.
    for (const auto& [choice, flag] : flags) {
        const QString column = QLatin1String(flag);
        if (choice == StageChoice::NotConfirmed)
            lines << QStringLiteral("and (%1=\"F\" or %1 is null)").arg(column);
        else if (choice == StageChoice::Confirmed)
            lines << QStringLiteral("and %1=\"T\"").arg(column);
    }
    return lines;
}

} // namespace

StageChoice stageChoice(const QString& comboText) {
    if (comboText == QStringLiteral("未审核"))
        return StageChoice::NotConfirmed;
    if (comboText == QStringLiteral("已审核"))
        return StageChoice::Confirmed;
    return StageChoice::Any;
}

QString orderQueryStatement(const QDate& first, const QDate& last, const StageChoices& stages) {
    // The select and date range come first, so every stage line that follows can start with "and".
    QStringList lines{QStringLiteral("select * from xsd_zb where ") + dateRange(first, last)};
    lines << stageLines(stages);
    lines << QStringLiteral(" order by rq asc, id asc");
    return lines.join(QLatin1Char('\n'));
}

QString orderLineQueryStatement(const QDate& first, const QDate& last, const StageChoices& stages) {
    // The line table is restricted by the IDs of the matching orders. The closing parenthesis is
    // its own line, and no order by is added.
    QStringList lines{QStringLiteral("select * from xsd_mx where id in (select ID from xsd_zb where ")
                      + dateRange(first, last)};
    lines << stageLines(stages);
    lines << QStringLiteral(")");
    return lines.join(QLatin1Char('\n'));
}

QString dueReturnStatement(const QDate& reference) {
    // Rented out (sh is T), not returned (qx F or null), with ghrq on or before the reference
    // literal.
    return QStringLiteral("select * from xsd_zb where sh=\"T\" and (qx=\"F\" or qx is null) and ghrq<=")
           + dateLiteral(reference) + QStringLiteral(" \norder by rq asc, id asc");
}

std::optional<QueryStatement> reservationStatement(const QDate& today, const QString& daysText) {
    // Digits with at most one point: the number the operator means, never statement text.
    static const QRegularExpression number(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    // "3", "1.5", ".5" and "3." match; "", ".", "1.2.3" and "-1" do not, and give nullopt.
    if (!number.match(daysText).hasMatch())
        return std::nullopt;
    return QueryStatement{
        QStringLiteral("select * from xsd_zb where yysh=\"T\" and (sh=\"F\" or sh is null) and zjrq-")
            + dateLiteral(today) + QStringLiteral(" <=:days\norder by rq asc, id asc"),
        {{QStringLiteral("days"), daysText.toDouble()}}};
}

bool isDaysCharacter(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.');
}

const QStringList& orderSearchColumns() {
    static const QStringList columns{"ID", "KHMC", "KHDZ", "KHDH", "KHZJ", "KHBZR", "KHQT", "BZ"};
    return columns;
}

const QStringList& lineSearchColumns() {
    static const QStringList columns{"ID", "SPMC", "SPBM"};
    return columns;
}

void searchRows(dataset::Dataset& rows, const QString& text, const QStringList& columns) {
    // The filter is switched off first, so an empty text returns with no filter at all.
    rows.setFiltered(false);
    if (text.isEmpty())
        return;
    rows.setFilterText(text, columns);
    rows.setFiltered(true);
}

} // namespace reports
