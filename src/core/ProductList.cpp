#include "core/ProductList.h"

#include "dataset/Dataset.h"
#include "sql/Dialect.h"
#include "ui/ListSaving.h"

#include <QSignalBlocker>
#include <QTreeWidget>

namespace core {

QString productListStatement(const QString& category) {
    return QStringLiteral("select * from bm_sp\nwhere LB like ") + sql::quoted(category + QLatin1Char('%'))
           + QStringLiteral(" order by BM");
}

void setUpProductColumns(dataset::Dataset& products) {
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
}

void fillCategoryTree(QTreeWidget& tree, dataset::Dataset& categories) {
    tree.clear();
    auto* root = new QTreeWidgetItem(&tree, {QStringLiteral("商品类别")});
    root->setData(0, kCategoryCodeRole, kAllCategories);
    root->setExpanded(true);
    tree.setCurrentItem(root);
    categories.close();
    categories.setCommandText(kCategoryStatement);
    categories.open();
    for (int row = 0; row < categories.recordCount(); ++row) {
        const dataset::Record category = categories.record(row);
        auto* node = new QTreeWidgetItem(root, {category.text("BM") + QLatin1Char('.') + category.text("MC")});
        node->setData(0, kCategoryCodeRole, category.text("BM"));
    }
    root->setExpanded(true);
}

QString categoryOf(const QTreeWidgetItem* node) {
    return node ? node->data(0, kCategoryCodeRole).toString() : kAllCategories;
}

bool mayChangeCategory(QWidget* form, QTreeWidget& tree, QTreeWidgetItem* previous, dataset::Dataset& products) {
    if (!products.isOpen() || ui::runListCommand(form, [&products] { products.checkBrowseMode(); }))
        return true;
    const QSignalBlocker keep(&tree);
    tree.setCurrentItem(previous);
    return false;
}

bool placeNewProduct(dataset::Dataset& products, const QString& category) {
    if (category == kAllCategories)
        return false;
    products.field(QStringLiteral("LB")).setValue(category);
    return true;
}

bool requireProductCode(dataset::Dataset& products) {
    if (products.field(QStringLiteral("BM")).asString().trimmed().isEmpty())
        throw ui::RowRefused(QStringLiteral("商品编码不能为空，请输入商品编码，或按 Esc 放弃新增的商品！"));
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
