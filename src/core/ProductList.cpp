#include "core/ProductList.h"

#include "dataset/Dataset.h"
#include "sql/Dialect.h"
#include "ui/ListSaving.h"


namespace core {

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
    for (const Caption& caption : captions)
        products.addColumn(QLatin1String(caption.name)).setDisplayLabel(QString::fromUtf8(caption.label));
    products.column("TP").setVisible(false);
    for (const char* money : {"CBJ", "YJ", "ZJ"})
        products.column(QLatin1String(money)).setDisplayFormat(QStringLiteral("#0.00"));
    guardPrices(products, mayChangePrices);
}

void guardPrices(dataset::Dataset& products, bool mayChangePrices) {
    for (const char* guarded : {"CBJ", "YJ", "ZJ", "KCSL"})
        products.column(QLatin1String(guarded)).setReadOnly(!mayChangePrices);
}

bool placeNewProduct(dataset::Dataset& products, const QString& category) {
    if (category == kAllCategories)
        return false;
    products.field(QStringLiteral("LB")).setValue(category);
    return true;
}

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

void filterProducts(dataset::Dataset& products, const QString& text) {
    if (!products.checkBrowseMode())
        return;
    products.setFiltered(false);
    if (text.isEmpty())
        return;
    products.setFilterText(text, {QStringLiteral("BM"), QStringLiteral("MC"), QStringLiteral("JP")});
    products.setFiltered(true);
}

int productUseCount(dataset::Dataset& scratch, const QString& productCode) {
    scratch.close();
    scratch.setCommandText(QStringLiteral("select count(*) from XSD_MX where SPBM=") + sql::quoted(productCode));
    scratch.open();
    return int(scratch.field(0).asInteger());
}

} // namespace core
