/*
 * Builds the employees list window on the list-window base: the setup gives the table, caption,
 * query, the statement ordered by code, and the columns, with the password column hidden. Row
 * checks before posting and deleting come from core, and each write is logged with the data
 * module's operator. The role column offers only the clerk and admin roles. An extra command
 * resets the password of the current row's employee through a dialog and a direct database call
 * rather than through the grid.
 */
#include "masterdata/EmployeesWindow.h"

#include "core/DataModule.h"
#include "core/Employees.h"
#include "core/Roles.h"
#include "dataset/DatasetModel.h"
#include "masterdata/ResetPasswordDialog.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"

#include <QToolButton>

namespace masterdata {

TBM_YG::TBM_YG(core::TDM_CS& dm, QWidget* parent)
    : ListForm(dm,
               {"BM_YG",
                "员工资料",
                "Query_YG",
                "select * from bm_yg  order by bm asc",
                {{"BM", "编码"},
                 {"MC", "姓名"},
                 {"DLMC", "登录名称"},
                 {"JS", "角色"},
                 {"MM", "密码", false},
                 {"DH", "电话"},
                 {"DZ", "地址"},
                 {"SR", "生日"},
                 {"SRBZ", "生日备注"},
                 {"BZ", "备注"}}},
               parent),
      Query_YG(query_) {
    // A row is checked before it is posted, and again before it is deleted.
    query_.events().beforePost = &core::checkEmployeeRow;
    query_.events().beforeDelete = &core::checkEmployeeDeletion;
    // Called with the row and whether it was inserted; the change is logged under the data
    // module's operator.
    query_.events().alongWrite = [this](dataset::Dataset& employees, bool inserted) {
        core::logEmployeeChange(employees, inserted, dm_.logOperator());
    };
    // The JS column is found by its field name and offered as a choice of the two role values.
    DBGridEh1->setChoiceColumn(DBGridEh1->datasetModel()->modelColumn(QStringLiteral("JS")),
                               {core::kClerkRole, core::kAdminRole});
    // addCommandButton places it before the exit button.
    SpeedButton_mm = addCommandButton("SpeedButton_mm", "重设密码");
    connect(SpeedButton_mm, &QToolButton::clicked, this, &TBM_YG::SpeedButton_mmClick);
}

// For the employee of the current row, stored first.
void TBM_YG::SpeedButton_mmClick() {
    // With no rows, or when the edited row could not be written (the operator has been told),
    // nothing happens, so the code read next is the stored one.
    if (!query_.isOpen() || query_.isEmpty() || !writeEditedRow())
        return;
    const QString code = query_.field(QStringLiteral("BM")).asString();
    const QString name = query_.field(QStringLiteral("MC")).asString();
    TResetPassword dialog(name, this);
    // A cancelled dialog leaves the password as it is.
    if (ui::runModal(dialog) != QDialog::Accepted)
        return;
    try {
        // A database error is shown with the connection's failure text, and no success message
        // follows.
        core::resetEmployeePassword(dm_.ADOConnection1, code, dialog.password(), dm_.logOperator());
    } catch (const sql::Error& error) {
        ui::fail(this, dm_.ADOConnection1.failureText(error));
        return;
    }
    // An empty password means the password was cleared, so a different message is shown.
    ui::notify(this, dialog.password().isEmpty()
                         ? QStringLiteral("已清除员工“%1”的密码，该员工下次登录时须设置自己的新密码。").arg(name)
                         : QStringLiteral("已为员工“%1”重设密码，该员工下次登录时须改为自己的新密码。").arg(name));
}

} // namespace masterdata
