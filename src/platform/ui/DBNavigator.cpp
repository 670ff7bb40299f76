/*
 * Builds a row of tool buttons from a fixed table of names, symbols and captions, and maps each
 * click to a move, an append or a delete on the attached dataset. Every dataset signal that can
 * move the current row, change its state or change its row count re-runs updateButtons, and so
 * does each handled click, so the enabled buttons follow the dataset's row and count. Data layer
 * errors raised during a click are caught and shown in a message box.
 */
#include "ui/DBNavigator.h"

#include "dataset/Dataset.h"
#include "sql/Connection.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace ui {
namespace {

struct ButtonLook {
    DBNavigator::Button button;
    const char* name;
    const char* symbol;
    const char* caption;
};

// Symbols and captions are UTF-8 text, read with fromUtf8 when a button is built.
const ButtonLook kLooks[] = {
    {DBNavigator::Button::First, "nbFirst", "|◀", "第一条"},
    {DBNavigator::Button::Prior, "nbPrior", "◀", "上一条"},
    {DBNavigator::Button::Next, "nbNext", "▶", "下一条"},
    {DBNavigator::Button::Last, "nbLast", "▶|", "最后一条"},
    {DBNavigator::Button::Insert, "nbInsert", "+", "插入"},
    {DBNavigator::Button::Delete, "nbDelete", "−", "删除"},
};

const ButtonLook& lookOf(DBNavigator::Button button) {
    for (const ButtonLook& look : kLooks)
        if (look.button == button)
            return look;
    // Each of the six enum values has a row, so this is reached only for a value outside the enum;
    // it gives lookOf a reference to return.
    return kLooks[0];
}

} // namespace

DBNavigator::DBNavigator(const QList<Button>& buttons, QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const Button which : buttons) {
        const ButtonLook& look = lookOf(which);
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(look.name));
        button->setText(QString::fromUtf8(look.symbol));
        button->setToolTip(QString::fromUtf8(look.caption));
        button->setAccessibleName(QString::fromUtf8(look.caption));
        // Each button stays disabled until setDataset runs updateButtons.
        button->setEnabled(false);
        layout->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, which] { click(which); });
        buttons_.append({which, button});
    }
}

void DBNavigator::setDataset(dataset::Dataset* dataset) {
    // Drops every connection from the previous dataset to this navigator, so a replaced dataset no
    // longer refreshes the buttons.
    if (dataset_)
        disconnect(dataset_, nullptr, this, nullptr);
    dataset_ = dataset;
    if (dataset_) {
        connect(dataset_, &dataset::Dataset::currentRowChanged, this, &DBNavigator::updateButtons);
        connect(dataset_, &dataset::Dataset::stateChanged, this, &DBNavigator::updateButtons);
        connect(dataset_, &dataset::Dataset::reset, this, &DBNavigator::updateButtons);
        connect(dataset_, &dataset::Dataset::rowRemoved, this, &DBNavigator::updateButtons);
        connect(dataset_, &dataset::Dataset::rowInserted, this, &DBNavigator::updateButtons);
    }
    updateButtons();
}

QToolButton* DBNavigator::button(Button which) const {
    for (const auto& [kind, button] : buttons_)
        if (kind == which)
            return button;
    return nullptr;
}

void DBNavigator::click(Button which) {
    // With no dataset, or a closed one, a click does nothing, not even a refresh of the buttons.
    if (!dataset_ || !dataset_->isOpen())
        return;
    try {
        switch (which) {
        case Button::First: dataset_->first(); break;
        case Button::Prior: dataset_->prior(); break;
        case Button::Next: dataset_->next(); break;
        case Button::Last: dataset_->last(); break;
        case Button::Insert: dataset_->append(); break;
        case Button::Delete:
            deleteCurrentRow();
            break;
        }
    } catch (const sql::Error& error) {
        // The connection turns the error into its failure text; without a connection, the error's
        // own message is shown.
        const sql::Connection* connection = dataset_->connection();
        ui::fail(this, connection ? connection->failureText(error) : error.message());
    }
    updateButtons();
}

// Deleting a new row drops it. The grids are held back meanwhile: a grid told that
// the row goes away would move its current row first, and leaving the new row would
// write it.
void DBNavigator::deleteCurrentRow() {
    if (dataset_->state() == dataset::Dataset::State::Insert) {
        dataset::ControlsDisabled quiet(*dataset_);
        dataset_->deleteRecord();
    } else if (!dataset_->isEmpty()) {
        dataset_->deleteRecord();
    }
}

void DBNavigator::updateButtons() {
    const bool open = dataset_ && dataset_->isOpen();
    // A closed dataset gives row -1 and count 0, which disables all four moves. Example: row 0 of
    // 3 enables only Next and Last (0 < 2); row 2 of 3 enables only First and Prior.
    const int row = open ? dataset_->row() : -1;
    const int count = open ? dataset_->recordCount() : 0;
    const bool modifiable = open && dataset_->canModify();
    for (const auto& [kind, button] : buttons_) {
        switch (kind) {
        case Button::First:
        case Button::Prior: button->setEnabled(row > 0); break;
        case Button::Next:
        case Button::Last: button->setEnabled(row >= 0 && row < count - 1); break;
        case Button::Insert: button->setEnabled(modifiable); break;
        case Button::Delete: button->setEnabled(modifiable && count > 0); break;
        }
    }
}

} // namespace ui
