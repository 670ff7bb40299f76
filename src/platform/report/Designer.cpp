/*
 * A dialog that edits a report template through a TemplateEditor. It places a field list, the
 * design view and tabbed property panels side by side, and a toolbar above them. Scene signals,
 * panel edits, menu actions and keys call the editor, mostly through apply, which turns a refused
 * edit into a warning. Each change of the undo stack's index calls refresh, which reconciles
 * selectedObject_ and selectedBand_ with the document and then redraws the scene and every panel.
 * Saving writes the document to path_ and marks the editor saved, and the title's modified mark
 * follows the stack's clean state.
 */
#include "report/Designer.h"

#include "report/DesignScene.h"
#include "report/PropertyPanel.h"
#include "report/PrintError.h"
#include "report/TemplateFile.h"
#include "ui/Dialogs.h"
#include "ui/ScreenFit.h"

#include <QAction>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace report {
namespace {

// The template of the file, or a new one when there is none or it cannot be read.
Template openTemplate(const QString& path, QWidget* parent) {
    // A missing file quietly starts a new template, while a file that cannot be read is reported
    // first and then replaced by a new one.
    if (!QFileInfo::exists(path))
        return newTemplate();
    try {
        return readTemplate(path);
    } catch (const PrintError& error) {
        // The error is shown over the caller's widget, with a line added saying a new report
        // format will be made.
        ui::fail(parent, error.message() + QStringLiteral("\n将新建一个报表格式。"));
        return newTemplate();
    }
}

// One entry of the expression menu: the caption shown and the token inserted as a text object.
struct Expression {
    const char* caption;
    const char* text;
};

// Each entry becomes one menu action labelled with its caption followed by its token, such as the
// page-number caption and "[PAGE#]".
const Expression kExpressions[] = {
    {"页码", "[PAGE#]"}, {"总页数", "[TOTALPAGES#]"}, {"日期", "[DATE]"},
    {"时间", "[TIME]"},  {"行数", "[COUNT]"},         {"行号", "[LINE#]"},
};

// The order of the add-band menu, one action per kind.
const BandKind kBandKinds[] = {BandKind::ReportTitle, BandKind::PageHeader,  BandKind::ColumnHeader,
                               BandKind::GroupHeader, BandKind::MasterData,  BandKind::GroupFooter,
                               BandKind::Summary,     BandKind::PageFooter};

// Role of a field item in the field list: the field as a template writes it.
constexpr int kFieldRole = Qt::UserRole;
// True for fields of the source with an empty prefix, the data rows; insertSum accepts only these.
constexpr int kDataFieldRole = Qt::UserRole + 1;

} // namespace

// Members are initialised in their declared order, so editor_ holds the document and scene_ exists
// before view_ is built on it. A failure to read the file is shown over the caller's widget.
ReportDesigner::ReportDesigner(const QString& path, std::vector<FieldSource> fields, PreviewFunction preview,
                               QWidget* parent)
    : QDialog(parent),
      path_(path),
      fields_(std::move(fields)),
      preview_(std::move(preview)),
      editor_(openTemplate(path, parent)),
      scene_(new DesignScene(this)),
      view_(new DesignView(scene_, this)) {
    setObjectName(QStringLiteral("ReportDesigner"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The toolbar goes above the splitter that holds the three panes.
    buildToolBar(layout);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(buildFieldList());
    splitter->addWidget(view_);
    splitter->addWidget(buildProperties());
    // Only the view, the splitter's second pane, grows when the dialog is resized; the panes start
    // at 190, 860 and 290 pixels.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({190, 860, 290});
    layout->addWidget(splitter);
    connectScene();
    // Any push, undo or redo moves the stack's index, so the scene and panels are redrawn after
    // every command without a refresh call of their own.
    connect(&editor_.undoStack(), &QUndoStack::indexChanged, this, &ReportDesigner::refresh);
    connect(&editor_.undoStack(), &QUndoStack::cleanChanged, this, &ReportDesigner::showTitle);

    const std::vector<Band>& bands = editor_.document().bands;
    // Starts on the first master-data band. Without one it starts on band 0, and with no bands on
    // -1; for bands [title, header, data] the selected band is 2.
    const auto data = std::find_if(bands.begin(), bands.end(), [](const Band& b) { return b.kind == BandKind::MasterData; });
    selectedBand_ = data != bands.end() ? int(data - bands.begin()) : bands.empty() ? -1 : 0;
    // refresh needs the property panels that buildProperties created above.
    refresh();
    showTitle();
    ui::fitOnScreen(this, QSize(1340, 740));
    // The view takes focus so its arrow keys and Del reach the designer at once.
    view_->setFocus();
}

void ReportDesigner::buildToolBar(QVBoxLayout* layout) {
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("DesignerToolBar"));
    // Creates a toolbar action with an object name, an optional shortcut and a handler, and
    // returns it.
    const auto add = [&](const char* name, const QString& text, const std::function<void()>& handler,
                         const QKeySequence& shortcut = {}) {
        QAction* action = toolBar->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    add("Save", QStringLiteral("保存"), [this] { save(); }, QKeySequence::Save);
    add("SaveAs", QStringLiteral("另存为"), [this] { saveAs(); });
    // The preview action exists only when a preview function was given.
    if (preview_)
        add("Preview", QStringLiteral("预览"), [this] { preview(); });
    toolBar->addSeparator();
    // The stack's own actions enable themselves only when there is something to undo or redo.
    QAction* undo = editor_.undoStack().createUndoAction(this, QStringLiteral("撤销"));
    undo->setObjectName(QStringLiteral("Undo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo = editor_.undoStack().createRedoAction(this, QStringLiteral("重做"));
    redo->setObjectName(QStringLiteral("Redo"));
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    toolBar->addAction(undo);
    toolBar->addAction(redo);
    toolBar->addSeparator();
    add("AddText", QStringLiteral("文本"), [this] { addObject(ObjectKind::Text); });
    add("AddLine", QStringLiteral("线条"), [this] { addObject(ObjectKind::Line); });
    add("AddRectangle", QStringLiteral("矩形"), [this] { addObject(ObjectKind::Rectangle); });
    add("AddPicture", QStringLiteral("图片"), [this] { addObject(ObjectKind::Picture); });
    add("Delete", QStringLiteral("删除"), [this] { deleteSelected(); });
    toolBar->addSeparator();

    auto* bandMenu = new QMenu(this);
    for (const BandKind kind : kBandKinds)
        bandMenu->addAction(bandCaption(kind), this, [this, kind] { addBand(kind); });
    auto* addBandButton = new QToolButton(this);
    addBandButton->setObjectName(QStringLiteral("AddBand"));
    addBandButton->setText(QStringLiteral("添加报表带"));
    addBandButton->setMenu(bandMenu);
    addBandButton->setPopupMode(QToolButton::InstantPopup);
    toolBar->addWidget(addBandButton);
    // Goes through apply, so a refused removal is explained; refresh then moves a selected band
    // index that is now past the end to the last band.
    add("RemoveBand", QStringLiteral("删除报表带"), [this] {
        apply([this] { editor_.removeBand(selectedBand_); });
    });

    auto* expressionMenu = new QMenu(this);
    for (const Expression& expression : kExpressions) {
        const QString text = QString::fromLatin1(expression.text);
        expressionMenu->addAction(QStringLiteral("%1 %2").arg(QString::fromUtf8(expression.caption), text), this,
                                  [this, text] { insertText(text); });
    }
    // The sum entry comes last and needs a data field chosen in the list.
    expressionMenu->addAction(QStringLiteral("合计 [SUM(字段)]"), this, [this] { insertSum(); });
    auto* expressionButton = new QToolButton(this);
    expressionButton->setObjectName(QStringLiteral("InsertExpression"));
    expressionButton->setText(QStringLiteral("插入表达式"));
    expressionButton->setMenu(expressionMenu);
    expressionButton->setPopupMode(QToolButton::InstantPopup);
    toolBar->addWidget(expressionButton);
    toolBar->addSeparator();
    // Each step multiplies or divides by 1.25: 1 becomes 1.25 and then 1.5625, and one step out
    // undoes one step in.
    add("ZoomIn", QStringLiteral("放大"), [this] { view_->setZoom(view_->zoom() * 1.25); });
    add("ZoomOut", QStringLiteral("缩小"), [this] { view_->setZoom(view_->zoom() / 1.25); });
    layout->addWidget(toolBar);
}

QWidget* ReportDesigner::buildFieldList() {
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 0, 0, 4);
    fieldList_ = new QTreeWidget(panel);
    fieldList_->setObjectName(QStringLiteral("FieldList"));
    fieldList_->setHeaderLabel(QStringLiteral("字段"));
    // One top item per source, with a child item for each of its fields; top items carry no field
    // data.
    for (const FieldSource& source : fields_) {
        auto* top = new QTreeWidgetItem(fieldList_, {source.caption});
        for (const QString& field : source.fields) {
            auto* item = new QTreeWidgetItem(top, {field});
            // A header field is stored as "Header.KHMC", a data field by its bare name.
            item->setData(0, kFieldRole, source.prefix.isEmpty() ? field : source.prefix + u'.' + field);
            item->setData(0, kDataFieldRole, source.prefix.isEmpty());
        }
    }
    fieldList_->expandAll();
    // A double click and the insert button do the same thing.
    connect(fieldList_, &QTreeWidget::itemDoubleClicked, this, &ReportDesigner::insertCurrentField);
    auto* insert = new QPushButton(QStringLiteral("插入字段"), panel);
    insert->setObjectName(QStringLiteral("InsertField"));
    connect(insert, &QPushButton::clicked, this, &ReportDesigner::insertCurrentField);
    layout->addWidget(fieldList_);
    layout->addWidget(insert);
    return panel;
}

QWidget* ReportDesigner::buildProperties() {
    properties_ = new QTabWidget(this);
    properties_->setObjectName(QStringLiteral("Properties"));
    objectProperties_ = new ObjectProperties(properties_);
    // The band panel offers the data fields as group fields.
    bandProperties_ = new BandProperties(dataFields(), properties_);
    pageProperties_ = new PageProperties(properties_);
    properties_->addTab(objectProperties_, QStringLiteral("对象"));
    properties_->addTab(bandProperties_, QStringLiteral("报表带"));
    properties_->addTab(pageProperties_, QStringLiteral("页面"));

    // The edit may rename the object, so the selection follows the trimmed new name. If
    // changeObject throws, the name is never reassigned.
    connect(objectProperties_, &ObjectProperties::edited, this, [this](const QString& name, const ReportObject& changed) {
        apply([&] {
            editor_.changeObject(name, changed);
            selectedObject_ = changed.name.trimmed();
        });
    });
    connect(objectProperties_, &ObjectProperties::chooseFillRequested, this, &ReportDesigner::chooseFill);
    connect(objectProperties_, &ObjectProperties::choosePictureRequested, this, &ReportDesigner::choosePicture);
    // Band edits go to whichever band is selected when the panel signals.
    connect(bandProperties_, &BandProperties::heightEdited, this,
            [this](Length height) { apply([&] { editor_.setBandHeight(selectedBand_, height); }); });
    connect(bandProperties_, &BandProperties::keepTogetherEdited, this,
            [this](bool keep) { apply([&] { editor_.setBandKeepTogether(selectedBand_, keep); }); });
    connect(bandProperties_, &BandProperties::groupFieldEdited, this,
            [this](const QString& field) { apply([&] { editor_.setBandGroupField(selectedBand_, field); }); });
    connect(pageProperties_, &PageProperties::edited, this,
            [this](const PageSetup& page) { apply([&] { editor_.setPage(page); }); });
    return properties_;
}

void ReportDesigner::connectScene() {
    // The band argument is dropped, because refresh takes the band from the object itself.
    connect(scene_, &DesignScene::objectClicked, this, [this](const QString& name) { selectObject(name); });
    connect(scene_, &DesignScene::bandClicked, this, &ReportDesigner::selectBand);
    // A drop carries the band under the mouse, so an object can move into another band.
    connect(scene_, &DesignScene::objectDragged, this, [this](const QString& name, int band, QPoint topLeft) {
        apply([&] { editor_.moveObject(name, band, topLeft); });
    });
    connect(scene_, &DesignScene::objectResized, this,
            [this](const QString& name, QRect box) { apply([&] { editor_.setObjectBox(name, box); }); });
    connect(scene_, &DesignScene::bandResized, this,
            [this](int band, Length height) { apply([&] { editor_.setBandHeight(band, height); }); });
    // Arrow steps act only on the selected object and do nothing when none is selected.
    connect(view_, &DesignView::stepPressed, this, [this](int dx, int dy) {
        if (!selectedObject_.isEmpty())
            editor_.stepObject(selectedObject_, dx, dy);
    });
    connect(view_, &DesignView::sizeStepPressed, this, [this](int dx, int dy) {
        if (!selectedObject_.isEmpty())
            editor_.stepObjectSize(selectedObject_, dx, dy);
    });
    connect(view_, &DesignView::deletePressed, this, &ReportDesigner::deleteSelected);
}

// Runs an edit; a refused one is explained and the panels show the template again.
void ReportDesigner::apply(const std::function<void()>& change) {
    try {
        change();
    } catch (const EditRefused& refused) {
        ui::warn(this, refused.message());
        // Redraws the template, so the scene and panels stop showing the refused values.
        refresh();
    }
}

void ReportDesigner::refresh() {
    const Template& document = editor_.document();
    // An object that was deleted or undone away is unselected, and a selected object decides the
    // band. A band past the end drops to the last one: with 3 bands, 5 becomes 2, and with none it
    // becomes -1.
    if (!selectedObject_.isEmpty() && !editor_.find(selectedObject_).found())
        selectedObject_.clear();
    if (!selectedObject_.isEmpty())
        selectedBand_ = editor_.find(selectedObject_).band;
    if (selectedBand_ >= int(document.bands.size()))
        selectedBand_ = int(document.bands.size()) - 1;
    scene_->showTemplate(document, selectedObject_, selectedBand_);
    // The panels receive null when nothing of their kind is selected.
    objectProperties_->showObject(selectedObject_.isEmpty() ? nullptr : &editor_.object(selectedObject_));
    bandProperties_->showBand(selectedBand_ >= 0 ? &document.bands[selectedBand_] : nullptr);
    pageProperties_->showPage(document.page);
}

void ReportDesigner::showTitle() {
    // Qt shows the "[*]" mark only while the window is modified.
    setWindowTitle(QStringLiteral("报表设计 - %1[*]").arg(QFileInfo(path_).fileName()));
    setWindowModified(editor_.isModified());
}

void ReportDesigner::selectObject(const QString& name) {
    selectedObject_ = name;
    // Selecting an object brings its properties tab to the front.
    properties_->setCurrentWidget(objectProperties_);
    refresh();
}

void ReportDesigner::selectBand(int band) {
    selectedObject_.clear();
    selectedBand_ = band;
    // Band -1 clears the selection without switching tabs.
    if (band >= 0)
        properties_->setCurrentWidget(bandProperties_);
    refresh();
}

void ReportDesigner::addObject(ObjectKind kind) {
    apply([&] {
        // The new object goes into the selected band and is then selected; a refused add leaves
        // the selection as it was.
        const QString name = editor_.addObject(selectedBand_, kind);
        selectObject(name);
    });
}

void ReportDesigner::insertText(const QString& text) {
    apply([&] {
        const QString name = editor_.addText(selectedBand_, text);
        selectObject(name);
    });
}

void ReportDesigner::deleteSelected() {
    // Deletes without apply and does nothing when no object is selected.
    if (!selectedObject_.isEmpty())
        editor_.deleteObject(selectedObject_);
}

QString ReportDesigner::currentField() const {
    const QTreeWidgetItem* item = fieldList_->currentItem();
    // Empty when no item is current, and also for a top item, which has no field data.
    return item ? item->data(0, kFieldRole).toString() : QString();
}

QStringList ReportDesigner::dataFields() const {
    // The fields of the first source with an empty prefix, the data rows; empty when there is
    // none.
    for (const FieldSource& source : fields_)
        if (source.prefix.isEmpty())
            return source.fields;
    return {};
}

void ReportDesigner::insertCurrentField() {
    const QString field = currentField();
    if (field.isEmpty()) {
        ui::warn(this, QStringLiteral("请先在字段列表中选择一个字段！"));
        return;
    }
    // The field is inserted in brackets, such as "[Header.KHMC]".
    insertText(QStringLiteral("[%1]").arg(field));
}

void ReportDesigner::insertSum() {
    const QTreeWidgetItem* item = fieldList_->currentItem();
    // A top item or a header field reads false here, so only data-row fields are summed.
    if (!item || !item->data(0, kDataFieldRole).toBool()) {
        ui::warn(this, QStringLiteral("请先在字段列表中选择一个明细字段！"));
        return;
    }
    insertText(QStringLiteral("[SUM(%1)]").arg(currentField()));
}

void ReportDesigner::addBand(BandKind kind) {
    QString field;
    // Group bands need a group field. The editable combo lists the data fields and starts on the
    // current field, and cancelling adds no band.
    if (kind == BandKind::GroupHeader || kind == BandKind::GroupFooter) {
        QInputDialog dialog(this);
        dialog.setObjectName(QStringLiteral("GroupFieldDialog"));
        dialog.setWindowTitle(bandCaption(kind));
        dialog.setLabelText(QStringLiteral("分组字段："));
        dialog.setComboBoxItems(dataFields());
        dialog.setComboBoxEditable(true);
        dialog.setTextValue(currentField());
        if (ui::runModal(dialog) != QDialog::Accepted)
            return;
        field = dialog.textValue();
    }
    // The editor returns the new band's index, which is then selected.
    apply([&] { selectBand(editor_.addBand(kind, field)); });
}

void ReportDesigner::chooseFill() {
    if (selectedObject_.isEmpty())
        return;
    ReportObject changed = editor_.object(selectedObject_);
    // A copy of the object is edited. An unset fill opens the dialog on white, and cancelling
    // changes nothing.
    QColorDialog dialog(changed.fill.isValid() ? changed.fill : QColor(Qt::white), this);
    dialog.setObjectName(QStringLiteral("FillDialog"));
    dialog.setWindowTitle(QStringLiteral("填充颜色"));
    if (ui::runModal(dialog) != QDialog::Accepted)
        return;
    changed.fill = dialog.currentColor();
    apply([&] { editor_.changeObject(changed.name, changed); });
}

void ReportDesigner::choosePicture() {
    if (selectedObject_.isEmpty())
        return;
    const QString folder = QFileInfo(path_).absolutePath();
    ui::FileRequest request;
    request.kind = ui::FileRequest::Kind::Picture;
    request.parent = this;
    request.caption = QStringLiteral("选择图片");
    request.filter = QStringLiteral("图片 (*.png;*.jpg;*.bmp)|*.png;*.jpg;*.jpeg;*.bmp");
    request.directory = folder;
    // Empty when the chooser was cancelled.
    const QString chosen = ui::dialogs().chooseFile(request);
    if (chosen.isEmpty())
        return;
    ReportObject changed = editor_.object(selectedObject_);
    // Kept relative to the template, so the folder of templates can move.
    changed.pictureFile = QDir(folder).relativeFilePath(chosen);
    apply([&] { editor_.changeObject(changed.name, changed); });
}

bool ReportDesigner::save() {
    try {
        // A failed write leaves the editor modified and the title unchanged.
        writeTemplate(editor_.document(), path_);
    } catch (const PrintError& error) {
        ui::fail(this, error.message());
        return false;
    }
    // Marking saved clears the modified mark, and showTitle then shows the file name as saved.
    editor_.markSaved();
    showTitle();
    return true;
}

bool ReportDesigner::saveAs() {
    ui::FileRequest request =
        ui::saveFileRequest(this, QStringLiteral("报表格式另存为"), QStringLiteral("报表格式 (*.frf)|*.frf"),
                            QStringLiteral("frf"), QFileInfo(path_).fileName());
    request.directory = QFileInfo(path_).absolutePath();
    const QString chosen = ui::dialogs().chooseFile(request);
    if (chosen.isEmpty())
        return false;
    // save writes to path_, so the new path is set first and the old one restored when writing
    // fails.
    const QString previous = std::exchange(path_, chosen);
    if (save())
        return true;
    path_ = previous;
    return false;
}

void ReportDesigner::preview() {
    if (!preview_)
        return;
    try {
        // Errors while preparing the preview are reported and leave the designer open.
        preview_(editor_.document(), this);
    } catch (const PrintError& error) {
        ui::fail(this, error.message());
    }
}

void ReportDesigner::reject() {
    // Yes saves and closes, No closes without saving. Cancel, or a save that fails, keeps the
    // designer open.
    if (editor_.isModified()) {
        const ui::Button answer =
            ui::ask(this, QStringLiteral("提示"), QStringLiteral("报表格式已经修改，是否保存？"), ui::Icon::Question,
                    ui::Button::Yes | ui::Button::No | ui::Button::Cancel, ui::Button::Yes);
        if (answer == ui::Button::Cancel || (answer == ui::Button::Yes && !save()))
            return;
    }
    QDialog::reject();
}

} // namespace report
