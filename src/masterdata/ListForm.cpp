/*
 * Implements the list-window base. The constructor configures query_ from the Setup (object names,
 * connection, statement, and columns with captions and visibility), wires insert, delete and field
 * changes to raise list_'s unsaved mark, builds the controls and opens the query. Save and close
 * go through the ui saving helpers over list_. Subclasses add commands with addCommandButton, and
 * call writeEditedRow before a command that needs the current row stored.
 */
#include "masterdata/ListForm.h"

#include "core/DataModule.h"
#include "ui/DBNavigator.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/FormParts.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace masterdata {

ListForm::ListForm(core::TDM_CS& dm, const Setup& setup, QWidget* parent)
    : QWidget(parent), dm_(dm), list_(query_) {
    setObjectName(QLatin1String(setup.formName));
    setWindowTitle(QString::fromUtf8(setup.caption));
    query_.setObjectName(QLatin1String(setup.queryName));
    query_.setConnection(&dm.ADOConnection1);
    query_.setCommandText(QString::fromUtf8(setup.statement));
    for (const ListColumn& column : setup.columns)
        query_.addColumn(QLatin1String(column.name))
            .setDisplayLabel(QString::fromUtf8(column.label))
            .setVisible(column.visible);

    dataset::Dataset::Events& events = query_.events();
    events.afterInsert = [this](dataset::Dataset&) { list_.mark(); };
    events.afterDelete = [this](dataset::Dataset&) { list_.mark(); };
    events.fieldChanged = [this](dataset::Field) { list_.mark(); };

    buildControls();
    // An open failure is shown and not rethrown, so the window still appears with a closed query.
    try {
        query_.open();
    } catch (const sql::Error& error) {
        ui::fail(this, error.message());
    }
}

ListForm::~ListForm() = default;

void ListForm::buildControls() {
    SpeedButton1 = ui::makeSpeedButton(this, "SpeedButton1", "保存[&S]");
    SpeedButton5 = ui::makeSpeedButton(this, "SpeedButton5", "退出[&E]");
    DBNavigator1 = new ui::DBNavigator({ui::DBNavigator::Button::Insert, ui::DBNavigator::Button::Delete}, this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataset(&query_);
    DBGridEh1 = new ui::DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setAccessibleName(windowTitle());
    DBGridEh1->setDataset(&query_);

    buttons_ = new QHBoxLayout;
    buttons_->addWidget(SpeedButton1);
    buttons_->addWidget(SpeedButton5);
    buttons_->addSpacing(16);
    buttons_->addWidget(DBNavigator1);
    buttons_->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons_);
    layout->addWidget(DBGridEh1, 1);
    // Wide enough to show every column; the work area bounds it.
    const QMargins margins = layout->contentsMargins();
    // For example, columns 900 wide with margins of 9 and 9 give 918; columns 500 wide give 518,
    // which is raised to 720.
    resize(std::max(720, DBGridEh1->widthForAllColumns() + margins.left() + margins.right()), 480);

    connect(SpeedButton1, &QToolButton::clicked, this, &ListForm::SpeedButton1Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &ListForm::SpeedButton5Click);
}

QToolButton* ListForm::addCommandButton(const char* name, const char* caption) {
    QToolButton* button = ui::makeSpeedButton(this, name, caption);
    // For example, [save, exit, spacing, navigator] becomes [save, new, exit, ...].
    buttons_->insertWidget(buttons_->indexOf(SpeedButton5), button);
    return button;
}

bool ListForm::writeEditedRow() {
    // Both must hold: the command succeeds and the dataset ends in Browse, so a row still in
    // insert or edit counts as not written.
    return ui::runListCommand(this, [this] { query_.checkBrowseMode(); }) && query_.state() == dataset::Dataset::State::Browse;
}

void ListForm::SpeedButton1Click() {
    ui::saveWithMessages(this, list_);
}

void ListForm::SpeedButton5Click() {
    ui::closeForm(this);
}

void ListForm::showEvent(QShowEvent* event) {
    // Only a show made by the program clears the mark; a spontaneous one, such as restoring the
    // window from the system, keeps it.
    if (!event->spontaneous())
        list_.clearMark();
    QWidget::showEvent(event);
}

void ListForm::closeEvent(QCloseEvent* event) {
    // confirmClose over list_ decides; when it refuses, the window stays open with its edits.
    if (ui::confirmClose(this, list_))
        event->accept();
    else
        event->ignore();
}

} // namespace masterdata
