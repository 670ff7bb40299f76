#pragma once

#include "reports/QueryWindow.h"

class QComboBox;

namespace reports {

// What the operation log window asks for: a range of days and, when chosen, one
// operator and one action ("全部": any).
struct LogFilter {
    QDate first;
    QDate last;
    QString operatorName;
    QString action;
};
inline const QString kAnyChoice = QStringLiteral("全部");

// The entries of the filter, newest first. The ID column holds the order number of the
// entries about an order (stages, deletions), empty for the others.
QueryStatement operationLogStatement(const LogFilter& filter);
// The actions the log knows, for the window's choice list.
const QStringList& loggedActions();

// "操作日志": the operation log over a range of days, by operator and action, with the
// search, export and print of every list; a double click on an order's entry opens the
// order. An admin's window.
class TCZRZ : public QueryWindow {
    Q_OBJECT
public:
    explicit TCZRZ(core::TDM_CS& dm, QWidget* parent = nullptr);

    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QComboBox* ComboBox1;  // operator
    QComboBox* ComboBox2;  // action

    void DBGridEh1DblClick() override;

protected:
    std::optional<QueryStatement> statement() const override;
    void resetInputs() override;

private:
    void fillOperators();
};

} // namespace reports
