#pragma once

#include "dataset/Dataset.h"
#include "ui/ListSaving.h"

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QToolButton;

namespace ui {
class DataGrid;
class DBNavigator;
}
namespace core {
class TDM_CS;
}

namespace masterdata {


// A column of a plain list window: name, grid caption, and whether the grid shows it.
struct ListColumn {
    const char* name;
    const char* label;
    bool visible = true;
};

// A plain list window over one master table: an editable grid, save and exit buttons
// and a navigator with insert and delete. Rows are written as they are posted;
// inserting, editing and deleting raise the unsaved mark, and the save-and-close
// rule of the list windows applies. The categories and employees windows are such
// windows.
class ListForm : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        const char* formName;
        const char* caption;
        const char* queryName;
        const char* statement;
        QList<ListColumn> columns;
    };

    ListForm(core::TDM_CS& dm, const Setup& setup, QWidget* parent = nullptr);
    ~ListForm() override;

    bool isMarked() const { return list_.isMarked(); }

    QToolButton* SpeedButton1;  // save
    QToolButton* SpeedButton5;  // exit
    ui::DBNavigator* DBNavigator1;
    ui::DataGrid* DBGridEh1;

    void SpeedButton1Click();
    void SpeedButton5Click();

protected:
    dataset::Dataset query_;
    core::TDM_CS& dm_;

    // A command of the window's own, beside save and exit.
    QToolButton* addCommandButton(const char* name, const char* caption);
    // Writes the row being edited first, as leaving it would; false (the operator told)
    // when it stays in edit.
    bool writeEditedRow();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();

    QHBoxLayout* buttons_ = nullptr;

    ui::EditableList list_;
};

} // namespace masterdata
