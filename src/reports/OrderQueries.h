#pragma once

#include "sql/Connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace dataset {
class Dataset;
}

// What the order query, the order line query and the two reminders ask of the account
// set, and their search, without any window: the statements are built in the desktop
// dialect (the dataset translates them), one line per condition.
namespace reports {

// The state a stage combo box asks for: exactly "未审核" or "已审核"; any other text,
// "全部" included, restricts nothing.
enum class StageChoice { Any, NotConfirmed, Confirmed };
StageChoice stageChoice(const QString& comboText);

// The three stages of an order: reservation (YYSH), rental (SH), return (QX).
struct StageChoices {
    StageChoice reservation = StageChoice::Any;
    StageChoice rental = StageChoice::Any;
    StageChoice returned = StageChoice::Any;
};

// A statement and the values bound to its parameters.
struct QueryStatement {
    QString text;
    sql::Params params;
};

// The orders dated first to last (both included) whose stages match, by date and number.
QString orderQueryStatement(const QDate& first, const QDate& last, const StageChoices& stages);
// The lines of those orders, in the order the engine returns them.
QString orderLineQueryStatement(const QDate& first, const QDate& last, const StageChoices& stages);
// Orders rented out, not returned, whose return date is on or before the reference date.
QString dueReturnStatement(const QDate& reference);
// Orders reserved, not rented out, whose pick-up date lies at most the given number of
// days after today (already past ones included). The days text must be a plain decimal
// number ("3", "1.5", ".5"); anything else, empty included, gives no statement.
std::optional<QueryStatement> reservationStatement(const QDate& today, const QString& daysText);

// The keys the days box takes: the digits and the decimal point.
bool isDaysCharacter(QChar c);

// The columns the search box looks in.
const QStringList& orderSearchColumns();
const QStringList& lineSearchColumns();
// Shows the rows where one of the columns contains the text, literally and without regard
// to letter case; an empty text shows every row of the last refresh. No new statement
// runs. Throws dataset::Error for an unknown column.
void searchRows(dataset::Dataset& rows, const QString& text, const QStringList& columns);

} // namespace reports
