/*
 * Fills a tree whose root stands for every category and whose children are the category rows, and
 * keeps the chosen node's code in category_ for listChosenCategory to build the product statement
 * from. Each change of current node runs nodeChanged: it first asks an open product list to finish
 * its edited row and, when that fails, puts the previous node back with signals blocked; otherwise
 * it stores the code and emits categoryChosen.
 */
#include "core/CategoryTree.h"

#include "core/ProductList.h"
#include "dataset/Dataset.h"
#include "sql/Error.h"
#include "ui/Dialogs.h"
#include "ui/ListSaving.h"

#include <QSignalBlocker>

namespace core {

namespace {

// Each node carries its category code in this role; the root carries kAllCategories.
constexpr int kCategoryCodeRole = Qt::UserRole;

} // namespace

CategoryTree::CategoryTree(dataset::Dataset& products, QWidget* parent)
    : QTreeWidget(parent), products_(products), category_(kAllCategories) {
    setObjectName(QStringLiteral("TV_LB"));
    setAccessibleName(QStringLiteral("商品类别"));
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTreeWidget::currentItemChanged, this, &CategoryTree::nodeChanged);
}

void CategoryTree::fill(dataset::Dataset& categories) {
    clear();
    auto* root = new QTreeWidgetItem(this, {QStringLiteral("商品类别")});
    root->setData(0, kCategoryCodeRole, kAllCategories);
    root->setExpanded(true);
    // Reset here as well, because the nodeChanged fired by setCurrentItem below may be refused and
    // leave category_ unchanged.
    category_ = kAllCategories;
    setCurrentItem(root);
    // Closing before setting the statement makes open() run the category query again; if open()
    // throws, the tree keeps the root alone.
    categories.close();
    categories.setCommandText(kCategoryStatement);
    categories.open();
    for (int row = 0; row < categories.recordCount(); ++row) {
        const dataset::Record category = categories.record(row);
        // A row with BM "01" and MC "婚纱" shows as "01.婚纱".
        auto* node = new QTreeWidgetItem(root, {category.text("BM") + QLatin1Char('.') + category.text("MC")});
        node->setData(0, kCategoryCodeRole, category.text("BM"));
    }
    root->setExpanded(true);
}

void CategoryTree::fillShowingFailure(dataset::Dataset& categories) {
    try {
        fill(categories);
    } catch (const sql::Error& error) {
        ui::fail(this, error.message());
    }
}

void CategoryTree::listChosenCategory(const std::function<QString(const QString& category)>& statementOf) {
    try {
        // statementOf receives kAllCategories while the root is chosen.
        products_.setCommandText(statementOf(category_));
        products_.open();
    } catch (const sql::Error& error) {
        ui::fail(this, error.message());
    }
}

void CategoryTree::nodeChanged(QTreeWidgetItem* node, QTreeWidgetItem* previous) {
    if (!node)
        return;
    if (products_.isOpen() && !ui::runListCommand(this, [this] { products_.checkBrowseMode(); })) {
        // Without the blocker, putting the previous node back would run nodeChanged again for it.
        const QSignalBlocker keep(this);
        setCurrentItem(previous);
        return;
    }
    category_ = node->data(0, kCategoryCodeRole).toString();
    emit categoryChosen(category_);
}

} // namespace core
