#pragma once

#include "core/CategoryTree.h"
#include "dataset/Dataset.h"
#include "ui/ListSaving.h"

#include <QWidget>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QModelIndex;
class QToolButton;

namespace ui {
class DataGrid;
class DBNavigator;
}
namespace core {
class TDM_CS;
}

namespace orders {

// The caller code of the order window; a pick reaches the order only under it.
inline const QString kOrderWindowCaller = QStringLiteral("txsd");

// The full product picker "商品选择": the category tree beside the products of the
// chosen category, with a filter; the list can be edited, saved and exported. The
// order window shows it modally from the ellipsis of a line's code cell, and the
// product picked by a double click or "+" becomes that line's product. One picker per
// data module (instance()), hidden between uses.
class TXZSP : public QWidget {
    Q_OBJECT
public:
    explicit TXZSP(core::TDM_CS& dm, QWidget* parent = nullptr);
    ~TXZSP() override;

    static TXZSP& instance(core::TDM_CS& dm);

    // Shows the picker modally (without waiting for it) over the caller's place, with
    // the caller code "txsd" of the order window, which takes the picks.
    void showFor(QWidget* caller);

    QString PickerCaller;
    bool isMarked() const { return list_.isMarked(); }

    dataset::Dataset Query_SP;
    dataset::Dataset Query_LB;

    QToolButton* SpeedButton5;  // 退出
    QToolButton* SpeedButton4;  // 导出
    QToolButton* SpeedButton1;  // 保存
    QLabel* Label1;
    QLineEdit* Edit1;  // filter
    ui::DBNavigator* DBNavigator1;
    core::CategoryTree* TV_LB;
    ui::DataGrid* DBGridEh1;

    void FormShow();
    void Edit1Change(const QString& text);
    void SpeedButton1Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    // The pick: picked() with the current row's product (under the caller code "txsd"),
    // then close.
    void DBGridEh1DblClick();
    // Keys of the whole picker, its grid included: Enter moves the focus on to the next
    // control, "+" picks (typed into the filter it is text), Esc closes.
    bool FormKeyPress(QWidget* target, QKeyEvent* event);
    // The closing question about unsaved edits; true when the picker may close.
    bool FormCloseQuery();

Q_SIGNALS:
    // A product picked for the order window's current line.
    void picked(const QString& productCode);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildTree();
    void loadCategory();
    void Query_SPAfterInsert(dataset::Dataset& products);

    core::TDM_CS& dm_;
    ui::EditableList list_;
};

} // namespace orders
