/*
 * Shows and edits the GG_DJ rows of one document, whose DZ column names the template file its
 * prints use, and opens that template in the report designer. setDocument() must run before the
 * window is shown, because showEvent() reopens ADOQuery1 with the statement it set. Edits stay
 * pending in the batch dataset until save() writes them in one transaction, and any edit raises
 * the data module's UnsavedChanges mark, which done() checks before the window may close. The
 * document data kept by setDocument() feeds the designer's field list and its preview.
 */
#include "orders/PrintFormatsWindow.h"

#include "core/DataModule.h"
#include "dataset/DatasetModel.h"
#include "orders/OrderTexts.h"
#include "report/Designer.h"
#include "report/PrintError.h"
#include "sql/Dialect.h"
#include "sql/Error.h"
#include "sql/Transaction.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/EnterAsTab.h"
#include "ui/FormParts.h"
#include "ui/ListSaving.h"
#include "ui/ScreenFit.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace orders {

namespace {

// The file filter handed to both the open dialog of the DZ cell and the new-template save dialog.
const QString kTemplateFilter = QStringLiteral("*.frf|*.frf");

} // namespace

TGG_DJ::TGG_DJ(core::TDM_CS& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("GG_DJ"));
    setWindowTitle(QStringLiteral("打印格式设置"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    ADOQuery1.setObjectName(QStringLiteral("ADOQuery1"));
    ADOQuery1.setConnection(&dm_.ADOConnection1);
    ADOQuery1.setUpdateMode(dataset::Dataset::UpdateMode::Batch);
    ADOQuery1.addColumn(QStringLiteral("DM")).setVisible(false);
    ADOQuery1.addColumn(QStringLiteral("MC")).setDisplayLabel(QStringLiteral("名称"));
    ADOQuery1.addColumn(QStringLiteral("DZ")).setDisplayLabel(QStringLiteral("位置"));
    // Any edit, including one started by the file chooser, raises the shared unsaved mark and lets
    // the edit go ahead.
    ADOQuery1.events().beforeEdit = [this](dataset::Dataset&) {
        dm_.UnsavedChanges = true;
        return true;
    };
    // Returning false refuses every insert, so the grid can only change rows the statement
    // returned.
    ADOQuery1.events().beforeInsert = [](dataset::Dataset&) { return false; };  // the rows come with the account set
    buildControls();
    ui::EnterAsTab::install(this);
}

TGG_DJ::~TGG_DJ() = default;

QString TGG_DJ::statementFor(const QString& code) {
    // Embedded double quotes are doubled so the code stays one string literal: the code a"b gives
    // select * from gg_dj where dm="a""b".
    return QStringLiteral("select * from gg_dj where dm=\"%1\"").arg(QString(code).replace('"', QStringLiteral("\"\"")));
}

void TGG_DJ::setDocument(const QString& code, const core::DocumentData& data) {
    ADOQuery1.setCommandText(statementFor(code));
    data_ = data;
}

void TGG_DJ::buildControls() {
    SpeedButton1 = ui::makeSpeedButton(this, "SpeedButton1", "退出");
    SpeedButton2 = ui::makeSpeedButton(this, "SpeedButton2", "设计");
    SpeedButton4 = ui::makeSpeedButton(this, "SpeedButton4", "保存");
    DBGridEh1 = new ui::DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setAccessibleName(windowTitle());
    DBGridEh1->setDataset(&ADOQuery1);

    auto* buttons = new QHBoxLayout;
    for (QToolButton* button : {SpeedButton1, SpeedButton2, SpeedButton4})
        buttons->addWidget(button);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(DBGridEh1, 1);
    resize(560, 260);

    connect(SpeedButton1, &QToolButton::clicked, this, &TGG_DJ::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TGG_DJ::SpeedButton2Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TGG_DJ::SpeedButton4Click);
    connect(DBGridEh1, &ui::DataGrid::editButtonClicked, this, &TGG_DJ::DBGridEh1Columns2EditButtonClick);
}

void TGG_DJ::showEvent(QShowEvent* event) {
    // Only a show made by the program reloads the list; a spontaneous show, such as a restore from
    // minimized, keeps pending edits on screen.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TGG_DJ::FormShow() {
    try {
        ADOQuery1.close();
        ADOQuery1.open();
    } catch (const sql::Error& error) {
        // After a failed open the column setup below still runs on the grid's model.
        ui::fail(this, error.message());
    }
    const dataset::DatasetModel* model = DBGridEh1->datasetModel();
    // The DZ column gets the ellipsis button that reaches DBGridEh1Columns2EditButtonClick.
    DBGridEh1->setEditButtonColumn(model->modelColumn(QStringLiteral("DZ")));
    DBGridEh1->setColumnWidth(model->modelColumn(QStringLiteral("MC")), 200);
    DBGridEh1->setColumnWidth(model->modelColumn(QStringLiteral("DZ")), 240);
}

void TGG_DJ::FormClose() {
    ADOQuery1.close();
}

void TGG_DJ::done(int result) {
    // QDialog sends close(), Esc and reject() through done(), so each way out asks about unsaved
    // edits first and stays open when the answer refuses.
    if (!FormCloseQuery())
        return;
    FormClose();
    QDialog::done(result);
}

void TGG_DJ::SpeedButton1Click() {
    close();
}

void TGG_DJ::SpeedButton4Click() {
    // Leaving an open cell editor first moves its text into the dataset, so the save includes it.
    DBGridEh1->finishEditing();
    if (trySave())
        ui::inform(this, texts::kSaved);
}

// A failed save is told with its reason (a full disk, a read-only folder); the edits stay
// pending in the window for the next save.
bool TGG_DJ::trySave() {
    try {
        save();
        return true;
    } catch (const sql::Error& error) {
        ui::inform(this, texts::withReason(texts::kSaveFailed,
                                           sql::storageFailureText(error, dm_.ADOConnection1.filePath())));
        return false;
    }
}

void TGG_DJ::save() {
    if (!ADOQuery1.isOpen())
        return;
    {
        // The transaction is scoped to this block so it ends before commitUpdates; if
        // checkBrowseMode or writeUpdates throws, the lines after the block never run and the
        // edits stay pending.
        sql::Transaction transaction(dm_.ADOConnection1);
        ADOQuery1.checkBrowseMode();
        ADOQuery1.writeUpdates();
        transaction.commit();
    }
    // This runs only after a successful commit, clearing the pending batch so the next save does
    // not write it again.
    ADOQuery1.commitUpdates();
    dm_.UnsavedChanges = false;
}

bool TGG_DJ::FormCloseQuery() {
    // An edit still open in a cell is moved into the dataset before the mark is read.
    DBGridEh1->finishEditing();
    if (!dm_.UnsavedChanges)
        return true;
    const auto discard = [this] {
        ADOQuery1.cancel();
        ADOQuery1.cancelUpdates();
        dm_.UnsavedChanges = false;  // the edits are gone with the window
    };
    // Yes whose save fails keeps the window open with its edits, as Cancel would.
    return ui::askToSaveOnClose(this, [this] { return trySave(); }, discard);
}

void TGG_DJ::DBGridEh1Columns2EditButtonClick() {
    if (!ADOQuery1.isOpen() || ADOQuery1.isEmpty())
        return;
    try {
        // The row is put in edit mode before the dialog, so the unsaved mark rises even when the
        // choice is cancelled.
        ADOQuery1.edit();
        ui::FileRequest request;
        request.kind = ui::FileRequest::Kind::Open;
        request.parent = this;
        request.caption = QStringLiteral("选择打印格式");
        request.filter = kTemplateFilter;
        request.directory = dm_.programPath(QStringLiteral("PrintFormat"));
        const QString chosen = ui::dialogs().chooseFile(request);
        if (!chosen.isEmpty())
            ADOQuery1.field(QStringLiteral("DZ")).setValue(QFileInfo(chosen).fileName());
    } catch (const sql::Error& error) {
        ui::fail(this, error.message());
    }
}

void TGG_DJ::SpeedButton2Click() {
    if (!ADOQuery1.isOpen() || ADOQuery1.isEmpty())
        return;
    // A name just typed into the DZ cell reaches the field before templateFileForDesign reads it.
    DBGridEh1->finishEditing();
    const QString file = templateFileForDesign();
    if (!file.isEmpty())
        design(core::printFormatPath(dm_, file));
}

// The row's template file; with none chosen yet, the operator names a new one, which the
// row then keeps.
QString TGG_DJ::templateFileForDesign() {
    const QString file = ADOQuery1.field(QStringLiteral("DZ")).asString().trimmed();
    if (!file.isEmpty())
        return file;
    // The suggested name is the row's code plus .frf; a DM of xsd suggests xsd.frf.
    ui::FileRequest request =
        ui::saveFileRequest(this, QStringLiteral("新建打印格式"), kTemplateFilter, QStringLiteral("frf"),
                            ADOQuery1.field(QStringLiteral("DM")).asString() + QStringLiteral(".frf"));
    request.directory = dm_.programPath(QStringLiteral("PrintFormat"));
    const QString chosen = ui::dialogs().chooseFile(request);
    if (chosen.isEmpty())
        return {};
    const QString name = QFileInfo(chosen).fileName();
    try {
        ADOQuery1.edit();
        ADOQuery1.field(QStringLiteral("DZ")).setValue(name);
        // Posting leaves the new name as a pending batch edit; it is stored only by a later save.
        ADOQuery1.post();
    } catch (const sql::Error& error) {
        ui::fail(this, error.message());
        return {};
    }
    return name;
}

// A missing file opens the designer on a new template, which its save creates.
void TGG_DJ::design(const QString& path) {
    try {
        // A copy of data_ is captured by value so the preview callback holds its own data for the
        // designer's whole run.
        const core::DocumentData data = data_;
        report::ReportDesigner designer(
            path, core::documentFields(dm_, data),
            [this, data](const report::Template& layout, QWidget* parent) {
                // Preview errors are caught inside the callback so a failed preview is reported
                // over the designer and the designer stays open.
                try {
                    report::showPreview(core::prepareTemplate(dm_, layout, data), parent);
                } catch (const report::PrintError& error) {
                    ui::fail(parent, error.message());
                } catch (const sql::Error& error) {
                    ui::fail(parent, error.message());
                }
            },
            this);
        ui::runModal(designer);
    } catch (const report::PrintError& error) {
        ui::fail(this, error.message());
    } catch (const sql::Error& error) {
        ui::fail(this, error.message());
    }
}

} // namespace orders
