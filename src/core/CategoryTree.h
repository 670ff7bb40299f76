#pragma once

#include <QString>
#include <QTreeWidget>
#include <functional>

namespace dataset {
class Dataset;
}

namespace core {

// The category tree beside a product list: the root "商品类别" standing for every
// category, and one child "code.name" per category. Choosing another node first writes
// the list's row being edited; when that is refused the operator is told and the tree
// goes back to the node it left.
class CategoryTree : public QTreeWidget {
    Q_OBJECT
public:
    // products: the list the tree chooses the rows of.
    CategoryTree(dataset::Dataset& products, QWidget* parent);

    // Reads the categories on the given query, in code order; the root is then expanded
    // and current. Throws sql::Error (the tree then holds the root alone).
    void fill(dataset::Dataset& categories);
    // As fill(), with a failure shown to the operator instead of thrown.
    void fillShowingFailure(dataset::Dataset& categories);
    // Opens the product list on the statement for the chosen category's code; a failure
    // is shown to the operator.
    void listChosenCategory(const std::function<QString(const QString& category)>& statementOf);
    // The code of the chosen category; kAllCategories for the root.
    const QString& category() const { return category_; }

Q_SIGNALS:
    // Another category was chosen and the list may show it.
    void categoryChosen(const QString& category);

private:
    void nodeChanged(QTreeWidgetItem* node, QTreeWidgetItem* previous);

    dataset::Dataset& products_;
    QString category_;
};

} // namespace core
