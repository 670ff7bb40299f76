#pragma once

#include "core/OperationLog.h"

#include <QString>
#include <QStringList>
#include <optional>


namespace dataset {
class Dataset;
}
// The product list of the products window, without its widgets: which rows a
// category lists, how the columns are shown, the filter, the delete guard and the rule
// that every product has a code. Shared by the products window and the product picker.
namespace core {

// The code of the tree's root node: every product that has a category.
inline const QString kAllCategories = QStringLiteral("%");

inline const QString kCategoryStatement = QStringLiteral("select BM,MC from BM_SPLB order by BM");
inline const QString kProductInUseText =
    QStringLiteral("当前商品在") + QStringLiteral("出租、归还单") + QStringLiteral("使用过，无法删除！");

// A product added to a list under a category takes that category; under the root it
// takes none and false is returned (the window asks for a category).
bool placeNewProduct(dataset::Dataset& products, const QString& category);

// The products of a category and of every category whose code it begins: the codes
// are hierarchical by prefix.
QString productListStatement(const QString& category);

// Refuses to write a product row without a code (throws ui::RowRefused): it could be
// neither found nor picked. A stock count left empty is written as 0, as a new row's
// is, so that the product can be rented. Set as the beforePost event of a product list.
bool checkProductRow(dataset::Dataset& products);

// Declares the columns of BM_SP in grid order with their captions and formats; TP
// stays hidden (the grid of the products window hides TXM as well, which export and
// print carry). Without the right to change prices (a clerk), the prices and the stock
// count are read-only. Call before the first open.
void setUpProductColumns(dataset::Dataset& products, bool mayChangePrices);
// The prices (CBJ, YJ, ZJ) and the stock count of a product list, read-only without the
// right to change them.
void guardPrices(dataset::Dataset& products, bool mayChangePrices);

// Shows only the loaded rows whose code, name or pinyin contains the text, ignoring
// case and taking the text literally; an empty text shows every loaded row. The row
// being edited is written first: when the data layer refuses it, sql::Error is thrown,
// the row stays in edit and the list stays as it was.
void filterProducts(dataset::Dataset& products, const QString& text);

// The operation log's entry of a product row being written, when its prices or stock
// count changed (or a new product has any): the values before and after. Set as the
// alongWrite event of a product list, with the operator who writes.
std::optional<LogEntry> priceChangeEntry(dataset::Dataset& products, bool inserted);
void logPriceChanges(dataset::Dataset& products, bool inserted, const LogOperator& who);

// How many rental order lines use the product, counted on the window's scratch query.
int productUseCount(dataset::Dataset& scratch, const QString& productCode);

} // namespace core
