/*
 * Defines the layouts of the two date-range list windows and pairs each with its statement
 * builder. The order window uses the shared order columns and sums, hides SSYJ, and prints through
 * bb_xsd. The line window lists its own columns, reorders the grid, sums deposit and rent, prints
 * through bb_xsdmx, and keeps a fixed size.
 */
#include "reports/OrderQueryWindows.h"

namespace reports {

namespace {

QueryLayout orderQueryLayout() {
    QueryLayout layout;
    layout.formName = "Tbbxsd";
    layout.caption = "出租、归还单查询";
    layout.columns = orderColumns();
    layout.gridHidden = {"SSYJ"};
    layout.sums = orderSums();
    layout.searchColumns = orderSearchColumns();
    layout.hint = QStringLiteral("双击可打开对应单据");
    layout.printFormat = QStringLiteral("bb_xsd");
    return layout;
}

QueryLayout lineQueryLayout() {
    QueryLayout layout;
    layout.formName = "Tbbxsdmx";
    layout.caption = "出租、归还单明细";
    layout.columns = {
        {"ID", "单号"},           {"SPBM", "商品编码"},        {"SPMC", "商品名称"},
        {"TXM", "附加特性"},      {"DW", "单位"},              {"CBJ", "商品价格", "#0.00"},
        {"YJ", "押金", "#0.00"},  {"TS", "时间（天）"},        {"SL", "租借数量"},
        {"ZZJ", "租金合计"},      {"ZJ", "租金", "#0.00"},     {"BZ", "备注"},
    };
    layout.gridHidden = {"TXM"};
    // TXM is hidden and so not listed; the rest are rearranged in the grid only, with rent (ZJ)
    // and quantity before days.
    layout.gridOrder = {"ID", "SPBM", "SPMC", "DW", "CBJ", "YJ", "ZJ", "SL", "TS", "ZZJ", "BZ"};
    layout.sums = {"YJ", "ZJ"};
    layout.searchColumns = lineSearchColumns();
    layout.printFormat = QStringLiteral("bb_xsdmx");
    // With a valid fixedSize, placeInWorkArea uses 750 by 465, cut to the work area, instead of
    // filling the area.
    layout.fixedSize = QSize(750, 465);
    return layout;
}

} // namespace

Tbbxsd::Tbbxsd(core::TDM_CS& dm, QWidget* parent) : DateRangeQuery(dm, orderQueryLayout(), orderQueryStatement, parent) {}

Tbbxsdmx::Tbbxsdmx(core::TDM_CS& dm, QWidget* parent)
    : DateRangeQuery(dm, lineQueryLayout(), orderLineQueryStatement, parent) {}

} // namespace reports
