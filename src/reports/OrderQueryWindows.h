#pragma once

#include "reports/QueryWindow.h"

namespace reports {

// "出租、归还单查询": the orders dated in a range whose stages match, printed through the
// print format "bb_xsd".
class Tbbxsd : public DateRangeQuery {
    Q_OBJECT
public:
    explicit Tbbxsd(core::TDM_CS& dm, QWidget* parent = nullptr);
};

// "出租、归还单明细": the lines of those orders, printed through "bb_xsdmx".
class Tbbxsdmx : public DateRangeQuery {
    Q_OBJECT
public:
    explicit Tbbxsdmx(core::TDM_CS& dm, QWidget* parent = nullptr);
};

} // namespace reports
