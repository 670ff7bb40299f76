/*
 * Holds the product list's logic on a dataset: the category statement, the column setup, the price
 * guard, the new-row and write checks, the log entry for price or stock changes, filtering and the
 * in-use count. setUpProductColumns runs before the first open, and checkProductRow and
 * logPriceChanges run around each write of a row.
 */
#include "core/ProductList.h"

#include "dataset/Dataset.h"
#include "sql/Dialect.h"
#include "text/Decimal.h"
#include "ui/ListSaving.h"


namespace core {
namespace {

// What only an admin changes, and the operation log follows.
const char* const kGuardedColumns[] = {"CBJ", "YJ", "ZJ", "KCSL"};

} // namespace

// Category 01 gives the pattern 01%, so LB values 01, 0101 and 0102 all match; the root % gives
// %%, which matches any LB that is not null.
QString productListStatement(const QString& category) {
    return QStringLiteral("select * from bm_sp\nwhere LB like ") + sql::quoted(category + QLatin1Char('%'))
           + QStringLiteral(" order by BM");
}

void setUpProductColumns(dataset::Dataset& products, bool mayChangePrices) {
    struct Caption {
        const char* name;
        const char* label;
    };
    const Caption captions[] = {
        {"BM", "商品编码"}, {"MC", "商品名称"}, {"TXM", "附加特性"}, {"DW", "单位"},
        {"CBJ", "价格"},    {"YJ", "押金"},     {"ZJ", "租金"},     {"KCSL", "库存数量"},
        {"JCSL", "租出数量"}, {"JP", "简拼"},   {"LB", "类别"},     {"TP", "TP"},
    };
    // The order of the captions is the grid's column order.
    for (const Caption& caption : captions)
        products.addColumn(QLatin1String(caption.name)).setDisplayLabel(QString::fromUtf8(caption.label));
    products.column("TP").setVisible(false);
    for (const char* money : {"CBJ", "YJ", "ZJ"})
        products.column(QLatin1String(money)).setDisplayFormat(QStringLiteral("#0.00"));
    guardPrices(products, mayChangePrices);
}

void guardPrices(dataset::Dataset& products, bool mayChangePrices) {
    for (const char* guarded : kGuardedColumns)
        products.column(QLatin1String(guarded)).setReadOnly(!mayChangePrices);
}

bool placeNewProduct(dataset::Dataset& products, const QString& category) {
    if (category == kAllCategories)
        return false;
    products.field(QStringLiteral("LB")).setValue(category);
    return true;
}

// Trimmed first, so a code of spaces only is refused too.
bool checkProductRow(dataset::Dataset& products) {
    if (products.field(QStringLiteral("BM")).asString().trimmed().isEmpty())
        throw ui::RowRefused(QStringLiteral("商品编码不能为空，请输入商品编码，或按 Esc 放弃新增的商品！"));
    for (const char* count : {"KCSL", "JCSL"}) {
        dataset::Field field = products.field(QLatin1String(count));
        if (field.isNull())
            field.setValue(text::Decimal());
    }
    return true;
}

namespace {

QString priceText(const QVariant& cbj, const QVariant& yj, const QVariant& zj, const QVariant& kcsl) {
    const auto amount = [](const QVariant& value) { return value.value<text::Decimal>().toFixed(2); };
    return QStringLiteral("价格 %1，押金 %2，租金 %3，库存 %4").arg(amount(cbj), amount(yj), amount(zj), amount(kcsl));
}

} // namespace

std::optional<LogEntry> priceChangeEntry(dataset::Dataset& products, bool inserted) {
    QVariant before[4];
    QVariant after[4];
    bool changed = false;
    // Index i names the same column in before, after and kGuardedColumns, whose order CBJ, YJ, ZJ,
    // KCSL is also the order priceText prints.
    for (int i = 0; i < 4; ++i) {
        const dataset::Field field = products.field(QLatin1String(kGuardedColumns[i]));
        after[i] = field.value();
        before[i] = inserted ? QVariant() : field.valueBeforeEditing();
        // Compared after conversion to text::Decimal; for a new row each before is a null
        // QVariant, so each after is compared with null converted the same way.
        changed = changed || after[i].value<text::Decimal>() != before[i].value<text::Decimal>();
    }
    if (!changed)
        return std::nullopt;
    return LogEntry{inserted ? QStringLiteral("新增商品") : QStringLiteral("修改价格或库存"),
                    products.field(QStringLiteral("BM")).asString(),
                    inserted ? QString() : priceText(before[0], before[1], before[2], before[3]),
                    priceText(after[0], after[1], after[2], after[3])};
}

void logPriceChanges(dataset::Dataset& products, bool inserted, const LogOperator& who) {
    // The entry goes through the dataset's own connection, so it is written on the same connection
    // as the row.
    if (const std::optional<LogEntry> entry = priceChangeEntry(products, inserted))
        writeLog(*products.connection(), who, *entry);
}

void filterProducts(dataset::Dataset& products, const QString& text) {
    // When the edited row cannot be brought back to browse mode, the filter is left as it was.
    if (!products.checkBrowseMode())
        return;
    products.setFiltered(false);
    if (text.isEmpty())
        return;
    products.setFilterText(text, {QStringLiteral("BM"), QStringLiteral("MC"), QStringLiteral("JP")});
    products.setFiltered(true);
}

int productUseCount(dataset::Dataset& scratch, const QString& productCode) {
    // Closed first because the command text changes; the count is read from the single column of
    // the one result row.
    scratch.close();
    scratch.setCommandText(QStringLiteral("select count(*) from XSD_MX where SPBM=") + sql::quoted(productCode));
    scratch.open();
    return int(scratch.field(0).asInteger());
}

} // namespace core
