#pragma once

#include "masterdata/ListForm.h"

namespace masterdata {

// The employees window "员工资料" over BM_YG, ordered by code, an admin's window. The
// password is neither shown nor typed in the grid: "重设密码" sets it. Every employee is
// an admin or a clerk; the last admin keeps the role.
class TBM_YG : public ListForm {
    Q_OBJECT
public:
    explicit TBM_YG(core::TDM_CS& dm, QWidget* parent = nullptr);

    dataset::Dataset& Query_YG;
    QToolButton* SpeedButton_mm;  // 重设密码

    void SpeedButton_mmClick();
};

} // namespace masterdata
