#pragma once

#include "dataset/Dataset.h"

#include <QWidget>

class QKeyEvent;
class QLabel;
class QToolButton;

namespace ui {
class DataGrid;
}
namespace core {
class TDM_CS;
}

namespace orders {

// The quick list "商品选择": the products the order window's quick selection found
// more than once, read-only. It stays above the other windows without blocking them;
// a double click, "+" or Enter adds the product as a new line of the order, and the
// focus goes back to the quick-selection box. One list per data module (instance()).
class Txspx : public QWidget {
    Q_OBJECT
public:
    explicit Txspx(core::TDM_CS& dm, QWidget* parent = nullptr);
    ~Txspx() override;

    static Txspx& instance(core::TDM_CS& dm);

    // Fills the list with the statement's products and shows it for the order window
    // (the caller), with the caller code "txsd". Failures of the statement are shown.
    void showList(const QString& statement, QWidget* caller);

    QString QuickListCaller;
    dataset::Dataset query_sp;

    QToolButton* SpeedButton5;  // 退出
    QLabel* Label1;
    ui::DataGrid* DBGridEh1;

    // The pick: close, then picked() with the current row's product (under the caller
    // code "txsd"), which the order window adds as a new line.
    void DBGridEh1DblClick();
    void SpeedButton5Click();
    bool FormKeyPress(QWidget* target, QKeyEvent* event);

Q_SIGNALS:
    void picked(const QString& productCode);

private:
    void setUpColumns();

    core::TDM_CS& dm_;
};

} // namespace orders
