#pragma once

#include "core/CategoryTree.h"
#include "dataset/Dataset.h"
#include "ui/ListSaving.h"

#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QModelIndex;
class QToolButton;

namespace ui {
class DataGrid;
class DBNavigator;
class PictureView;
}
namespace core {
class TDM_CS;
}

namespace masterdata {


// The products window "商品资料": the category tree on the left, the products of the
// chosen category (by code prefix) in an editable grid, a filter over code, name and
// pinyin, save, pinyin regeneration and a picture preview. An MDI child; the picture
// window opens on a double click.
class TFormSP : public QWidget {
    Q_OBJECT
public:
    explicit TFormSP(core::TDM_CS& dm, QWidget* parent = nullptr);
    ~TFormSP() override;

    // The code of the chosen tree node; core::kAllCategories for the root.
    const QString& currentCategory() const { return TV_LB->category(); }
    bool isMarked() const { return list_.isMarked(); }

    dataset::Dataset Query_SP;
    dataset::Dataset Query_splb;
    dataset::Dataset query_ls;

    QToolButton* SpeedButton1;  // save
    QToolButton* SpeedButton4;  // export
    QToolButton* SpeedButton2;  // pinyin
    QToolButton* SpeedButton3;  // print
    QToolButton* SpeedButton5;  // exit
    QLabel* Label1;
    QLineEdit* Edit1;
    ui::DBNavigator* DBNavigator1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QLabel* Label3;
    QCheckBox* CheckBox1;
    core::CategoryTree* TV_LB;
    ui::DataGrid* DBGridEh1;
    QFrame* Panel4;
    ui::PictureView* Image1;

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void Edit1Change(const QString& text);
    void CheckBox1Click(bool checked);
    void DBGridEh1CellClick(const QModelIndex& index);
    void DBGridEh1DblClick(const QModelIndex& index);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildCategoryTree();
    void loadCategory();
    void showRowCount();
    void countRows(int change);
    void showStoredCounts();
    void readAgainAtTheSameRow();
    void Query_SPAfterInsert(dataset::Dataset& products);
    bool Query_SPBeforeDelete(dataset::Dataset& products);
    void pictureStored(const QString& caller);

    core::TDM_CS& dm_;
    ui::EditableList list_;
};

} // namespace masterdata
