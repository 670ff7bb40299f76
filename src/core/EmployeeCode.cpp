/*
 * Checks that an employee code can number orders, one to three characters, and refuses writing an
 * employee row otherwise by throwing ui::RowRefused that quotes the code.
 */
#include "core/EmployeeCode.h"

#include "dataset/Dataset.h"
#include "ui/ListSaving.h"

namespace core {

bool isOrderNumberingCode(const QString& code) {
    return !code.isEmpty() && code.size() <= kMaxEmployeeCodeLength;
}

bool checkEmployeeRow(dataset::Dataset& employees) {
    const QString code = employees.field(QStringLiteral("BM")).asString();
    if (!isOrderNumberingCode(code))
        throw ui::RowRefused(QStringLiteral("员工编码“%1”不能使用：员工编码必须是一到三个字符（如 001），"
                                            "出租单的单号由它生成。请修改编码，或按 Esc 放弃修改！")
                                 .arg(code));
    return true;
}

} // namespace core
