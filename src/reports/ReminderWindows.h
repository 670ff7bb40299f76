#pragma once

#include "reports/QueryWindow.h"

class QKeyEvent;

namespace reports {

// "到期提醒": the orders rented out and not returned whose return date has come by the
// date chosen (today when shown). Filled when shown; the return date drawn in red.
class Tbbxsdbj : public QueryWindow {
    Q_OBJECT
public:
    explicit Tbbxsdbj(core::TDM_CS& dm, QWidget* parent = nullptr);

    QLabel* Label3;
    QDateEdit* DateTimePicker3;

protected:
    std::optional<QueryStatement> statement() const override;
    void resetInputs() override;
};

// "预约提醒": the reserved orders not rented out whose pick-up date is at most the number
// of days in Edit2 away, counted from today. Filled when shown; the pick-up date in red.
class Tbbxsdyy : public QueryWindow {
    Q_OBJECT
public:
    explicit Tbbxsdyy(core::TDM_CS& dm, QWidget* parent = nullptr);

    QLabel* Label3;
    QLineEdit* Edit2;  // days, digits and "." only
    QLabel* Label1;

    // True when the key is discarded: every typed character but the digits and ".",
    // Backspace included.
    bool Edit2KeyPress(const QKeyEvent& key) const;

protected:
    std::optional<QueryStatement> statement() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace reports
