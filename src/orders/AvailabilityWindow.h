#pragma once

#include "dataset/Dataset.h"
#include "orders/Availability.h"

#include <QDate>
#include <QWidget>

class QDateEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTableWidgetItem;
class QToolButton;

namespace core {
class CategoryTree;
class TDM_CS;
}
namespace ui {
class DataGrid;
}

namespace orders {

// "档期查询": the days of a month on which a product is free. A product is chosen by its
// code, barcode or pinyin initials typed into the box (Enter), or from the category tree
// and its list; the calendar shows each day's free and owned units, short days in red
// and fully booked days in grey. Clicking a day lists the orders holding the product
// that day; a double click on one asks for it in the order window (orderRequested).
// Export and print take the month's list of orders.
class Tdqcx : public QWidget {
    Q_OBJECT
public:
    explicit Tdqcx(core::TDM_CS& dm, QWidget* parent = nullptr);
    ~Tdqcx() override;

    dataset::Dataset Query_LB;     // the categories of the tree
    dataset::Dataset Query_SP;     // the products of the chosen category or of the box
    dataset::Dataset Query_month;  // the orders holding the product in the month
    dataset::Dataset Query_day;    // those holding it on the chosen day

    QToolButton* SpeedButton1;  // 刷新
    QToolButton* SpeedButton4;  // 导出
    QToolButton* SpeedButton3;  // 打印
    QToolButton* SpeedButton2;  // 退出
    QLineEdit* Edit1;           // code, barcode or pinyin initials
    core::CategoryTree* TV_LB;
    ui::DataGrid* DBGrid_SP;
    QToolButton* Button_prior;  // 上月
    QDateEdit* DateTimePicker1; // the month
    QToolButton* Button_next;   // 下月
    QLabel* Label_product;
    QTableWidget* Calendar;
    QLabel* Label_day;
    ui::DataGrid* DBGrid_day;

    // The product and month shown.
    const QString& product() const { return product_; }
    QDate month() const;
    // The calendar cell of a day of the month shown; null outside it.
    const QTableWidgetItem* dayCell(const QDate& day) const;

    void showProduct(const QString& code);
    void showMonth(const QDate& anyDay);
    void showDay(const QDate& day);

    void Edit1Enter();
    void SpeedButton1Click();
    void SpeedButton4Click();
    void SpeedButton3Click();
    void SpeedButton2Click();
    void DBGrid_dayDblClick();

Q_SIGNALS:
    void orderRequested(const QString& number);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void setUpLists();
    QWidget* buildChooser();
    QWidget* buildCalendar();
    void loadCategory();
    void productRowChanged();
    void readMonth();
    void fillCalendar();
    void fillMonthList();
    QString listTitle() const;

    core::TDM_CS& dm_;
    QString product_;
    QString productName_;
    ProductBookings bookings_;
    bool treeFilled_ = false;
};

} // namespace orders
