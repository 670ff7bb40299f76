#pragma once

#include "dataset/Dataset.h"
#include "reports/OrderQueries.h"

#include <QList>
#include <QSize>
#include <QStringList>
#include <QWidget>
#include <optional>

class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;

namespace core {
class TDM_CS;
}
namespace ui {
class DataGrid;
class GridFooter;
}

namespace reports {

// A column of a query's result: name, caption (none: the name is shown) and display
// format (none: the plain number).
struct QueryColumn {
    const char* name;
    const char* label;
    const char* format = nullptr;
};

// The 28 columns of an order (XSD_ZB) in the lists of orders.
const QList<QueryColumn>& orderColumns();
// The money columns of an order that the lists total.
const QStringList& orderSums();

// What one list of orders shows and how it prints; the windows differ only in this and
// in their filter row.
struct QueryLayout {
    const char* formName;
    const char* caption;
    QList<QueryColumn> columns;   // the result's columns, in the order of export and print
    QStringList gridHidden;       // exported and printed, not shown in the grid
    QStringList gridOrder;        // the grid's order when it differs from the columns'
    QStringList sums;             // totalled in the footer over the rows shown
    QStringList searchColumns;
    QString hint;                 // the grid's tool tip
    QString printFormat;          // the document code printed through its template, with
                                  // a design button; empty: always the plain table
    QString redColumn;            // drawn in red in the grid
    QSize fixedSize;              // the window's size; invalid: the work area's less a margin
    bool refreshOnShow = false;
};

// A list of orders or order lines: a toolbar (汇总, 导出, [设计,] 打印, 退出), a filter row
// that the window fills, the search box, and a read-only grid with a footer row. Summarise
// runs the window's statement; a failure leaves the list empty without a message. The
// search narrows the rows in memory. A double click asks for the order of the current
// row (orderRequested); the composition root opens it in the order window.
//
// Export writes every column, the grid's hidden ones included; print goes through the
// document's template when it has one, falling back to the plain table.
class QueryWindow : public QWidget {
    Q_OBJECT
public:
    QueryWindow(core::TDM_CS& dm, const QueryLayout& layout, QWidget* parent = nullptr);
    ~QueryWindow() override;

    dataset::Dataset ADOQuery1;
    QToolButton* SpeedButton1;            // 汇总
    QToolButton* SpeedButton4;            // 导出
    QToolButton* SpeedButton5 = nullptr;  // 设计, where the list has a print format
    QToolButton* SpeedButton3;            // 打印
    QToolButton* SpeedButton2;            // 退出
    QLabel* Label5;
    QLineEdit* Edit1;                     // search
    ui::DataGrid* DBGridEh1;
    ui::GridFooter* Footer;

    void SpeedButton1Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton3Click();
    void SpeedButton2Click();
    void Edit1Change(const QString& text);
    // Asks for the order of the current row.
    virtual void DBGridEh1DblClick();

    // The footer under a column as the grid shows it.
    QString footerText(const QString& column) const;

Q_SIGNALS:
    // The order number of the current row; empty when the list is empty.
    void orderRequested(const QString& number);

protected:
    // The statement the filter row asks for; none when its input is no valid request.
    virtual std::optional<QueryStatement> statement() const = 0;
    // Puts the filter row's dates to today, as every showing of the window does.
    virtual void resetInputs() {}
    // Puts the window's own inputs into the filter row before the search box, or into a
    // row of their own below it; Enter visits them in the order added.
    enum class FilterPlace { BeforeSearch, RowBelow };
    void addFilterControls(const QList<QWidget*>& controls, FilterPlace place = FilterPlace::BeforeSearch);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    core::TDM_CS& dm_;

private:
    void buildControls();
    void FormShow();
    void placeInWorkArea();
    bool printThroughFormat();

    QueryLayout layout_;
    QVBoxLayout* form_ = nullptr;
    QHBoxLayout* filterRow_ = nullptr;
    QList<QWidget*> filterInputs_;
    QString templateFile_;  // read at the first print through the format, then kept
};

// A list over a range of order dates and the three stage choices.
class DateRangeQuery : public QueryWindow {
    Q_OBJECT
public:
    using StatementBuilder = QString (*)(const QDate& first, const QDate& last, const StageChoices& stages);
    DateRangeQuery(core::TDM_CS& dm, const QueryLayout& layout, StatementBuilder builder, QWidget* parent = nullptr);

    QLabel* Label1;
    QDateEdit* DateTimePicker1;
    QLabel* Label2;
    QDateEdit* DateTimePicker2;
    QLabel* Label3;
    QComboBox* ComboBox1;  // reservation
    QLabel* Label4;
    QComboBox* ComboBox2;  // rental
    QLabel* Label6;
    QComboBox* ComboBox3;  // return

protected:
    std::optional<QueryStatement> statement() const override;
    void resetInputs() override;

private:
    StatementBuilder builder_;
};

// The date box of the filter rows: yyyy-MM-dd with a calendar.
QDateEdit* makeDateBox(QWidget* parent, const char* name);
// A caption that names the control it stands before, for the reader of the screen.
QLabel* makeCaption(QWidget* parent, const char* name, const char* text, QWidget* buddy);

} // namespace reports
