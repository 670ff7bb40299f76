#pragma once

#include "dataset/Dataset.h"

#include <QWidget>

class QDateEdit;
class QLabel;
class QTabWidget;
class QToolButton;

namespace core {
class TDM_CS;
}
namespace ui {
class DataGrid;
}

namespace reports {

class RankingChart;

// The product ranking window "商品销售排行": the rent earned per product over the orders
// of a date range, ranked, shown as a table and as a bar chart, exported and printed.
// An MDI child of the main window; the ranking lives in its in-memory table.
class Tbbxsdmxtj : public QWidget {
    Q_OBJECT
public:
    explicit Tbbxsdmxtj(core::TDM_CS& dm, QWidget* parent = nullptr);
    ~Tbbxsdmxtj() override;

    QToolButton* SpeedButton1;  // 汇总
    QToolButton* SpeedButton4;  // 导出
    QToolButton* SpeedButton3;  // 打印
    QToolButton* SpeedButton2;  // 退出
    QLabel* Label1;
    QDateEdit* DateTimePicker1;
    QLabel* Label2;
    QDateEdit* DateTimePicker2;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    ui::DataGrid* DBGridEh1;
    RankingChart* DBChart1;
    dataset::Dataset ClientDataSet1;

    // The range of the last Summarise as short date texts.
    const QString& firstDate() const { return D1; }
    const QString& lastDate() const { return D2; }

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();

    core::TDM_CS& dm_;
    QString D1;
    QString D2;
    bool chartBound_ = false;
    bool shown_ = false;
};

} // namespace reports
