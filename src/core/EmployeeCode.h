#pragma once

#include <QString>

namespace dataset {
class Dataset;
}

// The employee code numbers the orders its employee writes: the order number holds it
// between the date and the running number.
namespace core {

inline constexpr int kMaxEmployeeCodeLength = 3;

// One to three characters.
bool isOrderNumberingCode(const QString& code);

// Refuses to write an employee row whose code cannot number orders (throws
// ui::RowRefused, saying what a code must be). Set as the beforePost event of the
// employee list.
bool checkEmployeeRow(dataset::Dataset& employees);

} // namespace core
