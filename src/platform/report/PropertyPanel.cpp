/*
 * Three property panels of the template editor: the selected object, the selected band and the
 * page setup. Each show method fills its widgets from a value without reporting anything. Each
 * operator edit reads the widgets back and emits the result, as a whole object or page setup for
 * the object and page panels, or as one value per signal for the band panel. The object and page
 * panels suppress reports while showing by raising showing_ through QScopedValueRollback; the band
 * panel blocks its widgets' signals instead. Lengths are kept as whole tenths of a millimetre and
 * shown in millimetres with one decimal.
 */
#include "report/PropertyPanel.h"

#include "report/TemplateEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <cmath>

namespace report {
namespace {

// A length field in millimetres with one decimal.
QDoubleSpinBox* millimetres(QWidget* parent, const char* name) {
    // The range is 0 to 2000 mm. Without keyboard tracking, valueChanged fires once a typed value
    // is committed, not on every keystroke.
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setDecimals(1);
    box->setRange(0, 2000);
    box->setSingleStep(1);
    box->setKeyboardTracking(false);
    return box;
}

QLineEdit* lineEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* text) {
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QComboBox* comboBox(QWidget* parent, const char* name, const QStringList& items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    return box;
}

Length toLength(const QDoubleSpinBox* box) {
    // Rounds rather than truncates: 12.3 mm times 10 may come out as 122.99…, which lround turns
    // into 123 instead of 122.
    return Length(std::lround(box->value() * 10));
}

void showLength(QDoubleSpinBox* box, Length value) {
    // The inverse of toLength: 123 tenths are shown as 12.3.
    box->setValue(value / 10.0);
}

QWidget* inRow(QWidget* parent, std::initializer_list<QWidget*> widgets) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    return row;
}

// The desktop faces of the templates; each prints with an installed family.
const QStringList kFaces{QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体"),
                         QStringLiteral("仿宋"), QStringLiteral("微软雅黑"), QStringLiteral("Arial"),
                         QStringLiteral("Times New Roman")};

// Paper choices and their printer codes.
const QList<std::pair<int, const char*>> kPapers{{9, "A4"}, {11, "A5"}, {8, "A3"}, {1, "Letter"}, {5, "Legal"},
                                                 {0, "自定义"}};

Qt::Alignment horizontalAt(int index) {
    // Index 1 is centred and 2 is right; 0 and anything else, such as -1 for no selection, fall
    // back to left.
    return index == 1 ? Qt::AlignHCenter : index == 2 ? Qt::AlignRight : Qt::AlignLeft;
}

Qt::Alignment verticalAt(int index) {
    // Index 0 is top and 2 is bottom; 1 and anything else fall back to vertically centred.
    return index == 0 ? Qt::AlignTop : index == 2 ? Qt::AlignBottom : Qt::AlignVCenter;
}

int horizontalIndex(Qt::Alignment alignment) {
    // The centre flag is tested first. An alignment with no horizontal flag maps to index 0, left.
    return alignment & Qt::AlignHCenter ? 1 : alignment & Qt::AlignRight ? 2 : 0;
}

int verticalIndex(Qt::Alignment alignment) {
    // An alignment with no vertical flag maps to index 1, centred, matching verticalAt's fallback.
    return alignment & Qt::AlignTop ? 0 : alignment & Qt::AlignBottom ? 2 : 1;
}

} // namespace

ObjectProperties::ObjectProperties(QWidget* parent)
    : QWidget(parent),
      name_(lineEdit(this, "ObjectName")),
      x_(millimetres(this, "ObjectX")),
      y_(millimetres(this, "ObjectY")),
      width_(millimetres(this, "ObjectWidth")),
      height_(millimetres(this, "ObjectHeight")),
      text_(lineEdit(this, "ObjectText")),
      font_(comboBox(this, "FontFamily", kFaces)),
      size_(new QDoubleSpinBox(this)),
      bold_(checkBox(this, "Bold", "粗体")),
      italic_(checkBox(this, "Italic", "斜体")),
      align_(comboBox(this, "Alignment", {QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")})),
      valign_(comboBox(this, "VerticalAlignment",
                       {QStringLiteral("顶端"), QStringLiteral("垂直居中"), QStringLiteral("底端")})),
      wrap_(checkBox(this, "WordWrap", "自动换行")),
      frameLeft_(checkBox(this, "FrameLeft", "左")),
      frameTop_(checkBox(this, "FrameTop", "上")),
      frameRight_(checkBox(this, "FrameRight", "右")),
      frameBottom_(checkBox(this, "FrameBottom", "下")),
      lineWidth_(millimetres(this, "LineWidth")),
      fill_(lineEdit(this, "Fill")),
      pictureFile_(lineEdit(this, "PictureFile")),
      pictureField_(lineEdit(this, "PictureField")) {
    // Editable, so a family not in the list can be typed and is then reported through the line
    // edit's editingFinished.
    font_->setEditable(true);
    size_->setObjectName(QStringLiteral("FontSize"));
    // The font size has its own range of 1 to 200 points instead of the millimetre range.
    size_->setRange(1, 200);
    size_->setDecimals(1);
    size_->setKeyboardTracking(false);
    fill_->setPlaceholderText(QStringLiteral("#rrggbb，空为无填充"));
    auto* chooseFill = new QPushButton(QStringLiteral("选择…"), this);
    chooseFill->setObjectName(QStringLiteral("ChooseFill"));
    auto* choosePicture = new QPushButton(QStringLiteral("浏览…"), this);
    choosePicture->setObjectName(QStringLiteral("ChoosePicture"));

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("名称"), name_);
    form->addRow(QStringLiteral("左(毫米)"), x_);
    form->addRow(QStringLiteral("上(毫米)"), y_);
    form->addRow(QStringLiteral("宽(毫米)"), width_);
    form->addRow(QStringLiteral("高(毫米)"), height_);
    form->addRow(QStringLiteral("文本"), text_);
    form->addRow(QStringLiteral("字体"), font_);
    form->addRow(QStringLiteral("字号"), inRow(this, {size_, bold_, italic_}));
    form->addRow(QStringLiteral("对齐"), inRow(this, {align_, valign_}));
    form->addRow(QString(), wrap_);
    form->addRow(QStringLiteral("边框"), inRow(this, {frameLeft_, frameTop_, frameRight_, frameBottom_}));
    form->addRow(QStringLiteral("线宽(毫米)"), lineWidth_);
    form->addRow(QStringLiteral("填充"), inRow(this, {fill_, chooseFill}));
    form->addRow(QStringLiteral("图片文件"), inRow(this, {pictureFile_, choosePicture}));
    form->addRow(QStringLiteral("图片字段"), pictureField_);

    // Line edits report on editingFinished and spin boxes on committed values, so reports come
    // when an edit ends. Check boxes and spin boxes also emit when showObject sets them, which
    // showing_ suppresses.
    for (QLineEdit* edit : {name_, text_, fill_, pictureFile_, pictureField_})
        connect(edit, &QLineEdit::editingFinished, this, &ObjectProperties::report);
    for (QDoubleSpinBox* box : {x_, y_, width_, height_, size_, lineWidth_})
        connect(box, &QDoubleSpinBox::valueChanged, this, &ObjectProperties::report);
    for (QCheckBox* box : {bold_, italic_, wrap_, frameLeft_, frameTop_, frameRight_, frameBottom_})
        connect(box, &QCheckBox::toggled, this, &ObjectProperties::report);
    // activated fires only on the operator's choice, never when showObject sets the index.
    for (QComboBox* box : {align_, valign_})
        connect(box, &QComboBox::activated, this, &ObjectProperties::report);
    connect(font_, &QComboBox::activated, this, &ObjectProperties::report);
    connect(font_->lineEdit(), &QLineEdit::editingFinished, this, &ObjectProperties::report);
    // The buttons only ask the owner to choose a colour or file; the panel does no choosing
    // itself.
    connect(chooseFill, &QPushButton::clicked, this, &ObjectProperties::chooseFillRequested);
    connect(choosePicture, &QPushButton::clicked, this, &ObjectProperties::choosePictureRequested);
    // The panel starts disabled and showing an empty default object.
    showObject(nullptr);
}

void ObjectProperties::showObject(const ReportObject* object) {
    // showing_ stays true for the whole body and is restored on return.
    const QScopedValueRollback<bool> showing(showing_, true);
    setEnabled(object != nullptr);
    // A copy is kept so report can start from it. Fields the panel has no widget for, such as
    // kind, are thus carried over, and the object is named by the name it had when shown.
    shown_ = object ? *object : ReportObject{};
    name_->setText(shown_.name);
    showLength(x_, shown_.box.x());
    showLength(y_, shown_.box.y());
    showLength(width_, shown_.box.width());
    showLength(height_, shown_.box.height());
    text_->setText(shown_.text);
    font_->setCurrentText(shown_.fontFamily);
    size_->setValue(shown_.fontSize);
    bold_->setChecked(shown_.bold);
    italic_->setChecked(shown_.italic);
    align_->setCurrentIndex(horizontalIndex(shown_.alignment));
    valign_->setCurrentIndex(verticalIndex(shown_.alignment));
    wrap_->setChecked(shown_.wordWrap);
    frameLeft_->setChecked(shown_.frame.left);
    frameTop_->setChecked(shown_.frame.top);
    frameRight_->setChecked(shown_.frame.right);
    frameBottom_->setChecked(shown_.frame.bottom);
    showLength(lineWidth_, shown_.lineWidth);
    // An invalid colour means no fill and shows as an empty field; a valid one shows as "#rrggbb".
    fill_->setText(shown_.fill.isValid() ? shown_.fill.name() : QString());
    pictureFile_->setText(shown_.pictureFile);
    pictureField_->setText(shown_.pictureField);
    // Text settings are enabled only for text objects, fill for text and rectangles, line width
    // for everything but pictures, and the picture fields only for pictures. The widget-wide
    // setEnabled still disables all of them when nothing is shown.
    const bool text = shown_.kind == ObjectKind::Text;
    const bool picture = shown_.kind == ObjectKind::Picture;
    for (QWidget* w : QList<QWidget*>{text_, font_, size_, bold_, italic_, align_, valign_, wrap_, frameLeft_,
                                      frameTop_, frameRight_, frameBottom_})
        w->setEnabled(text);
    fill_->setEnabled(text || shown_.kind == ObjectKind::Rectangle);
    lineWidth_->setEnabled(!picture);
    pictureFile_->setEnabled(picture);
    pictureField_->setEnabled(picture);
}

void ObjectProperties::report() {
    // Nothing is reported while fields are being filled, or for an object whose shown name is
    // empty.
    if (showing_ || shown_.name.isEmpty())
        return;
    // The whole object is rebuilt from every field, even when only one changed. It is emitted
    // under the name it had when shown, so a rename still finds the object. shown_ itself changes
    // only through showObject.
    ReportObject changed = shown_;
    changed.name = name_->text();
    changed.box = QRect(toLength(x_), toLength(y_), toLength(width_), toLength(height_));
    changed.text = text_->text();
    changed.fontFamily = font_->currentText();
    changed.fontSize = size_->value();
    changed.bold = bold_->isChecked();
    changed.italic = italic_->isChecked();
    changed.alignment = horizontalAt(align_->currentIndex()) | verticalAt(valign_->currentIndex());
    changed.wordWrap = wrap_->isChecked();
    changed.frame = {frameLeft_->isChecked(), frameTop_->isChecked(), frameRight_->isChecked(),
                     frameBottom_->isChecked()};
    changed.lineWidth = toLength(lineWidth_);
    const QColor fill = QColor::fromString(fill_->text().trimmed());
    // An empty field clears the fill and a parseable colour replaces it. Unparseable text, e.g.
    // "#12", keeps the fill the object had when shown.
    changed.fill = fill_->text().trimmed().isEmpty() ? QColor() : fill.isValid() ? fill : shown_.fill;
    changed.pictureFile = pictureFile_->text().trimmed();
    changed.pictureField = pictureField_->text().trimmed();
    emit edited(shown_.name, changed);
}

BandProperties::BandProperties(const QStringList& groupFields, QWidget* parent)
    : QWidget(parent),
      kind_(lineEdit(this, "BandKind")),
      height_(millimetres(this, "BandHeight")),
      keepTogether_(checkBox(this, "KeepTogether", "不跨页拆分")),
      groupField_(comboBox(this, "GroupField", groupFields)) {
    kind_->setReadOnly(true);
    // Editable, so a group field not in the offered list can also be typed.
    groupField_->setEditable(true);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("类型"), kind_);
    form->addRow(QStringLiteral("高度(毫米)"), height_);
    form->addRow(QString(), keepTogether_);
    form->addRow(QStringLiteral("分组字段"), groupField_);
    // The height is emitted in tenths of a millimetre as soon as a committed value changes.
    connect(height_, &QDoubleSpinBox::valueChanged, this, [this] { emit heightEdited(toLength(height_)); });
    connect(keepTogether_, &QCheckBox::toggled, this, &BandProperties::keepTogetherEdited);
    connect(groupField_, &QComboBox::activated, this, [this] { emit groupFieldEdited(groupField_->currentText()); });
    showBand(nullptr);
}

void BandProperties::showBand(const Band* band) {
    // Blocking signals stops the lambdas from emitting while the band is shown; the blockers are
    // released at return.
    const QSignalBlocker blockHeight(height_);
    const QSignalBlocker blockKeep(keepTogether_);
    const QSignalBlocker blockField(groupField_);
    setEnabled(band != nullptr);
    kind_->setText(band ? bandCaption(band->kind) : QString());
    // With no band the height shows 0 and the whole panel is disabled.
    showLength(height_, band ? band->height : 0);
    keepTogether_->setChecked(band && band->keepTogether);
    groupField_->setCurrentText(band ? band->groupField : QString());
    // Only group header and footer bands take a group field.
    groupField_->setEnabled(band && (band->kind == BandKind::GroupHeader || band->kind == BandKind::GroupFooter));
}

PageProperties::PageProperties(QWidget* parent)
    : QWidget(parent),
      paper_(new QComboBox(this)),
      width_(millimetres(this, "PaperWidth")),
      height_(millimetres(this, "PaperHeight")),
      orientation_(comboBox(this, "Orientation", {QStringLiteral("纵向"), QStringLiteral("横向")})),
      left_(millimetres(this, "LeftMargin")),
      top_(millimetres(this, "TopMargin")),
      right_(millimetres(this, "RightMargin")),
      bottom_(millimetres(this, "BottomMargin")) {
    paper_->setObjectName(QStringLiteral("Paper"));
    // Each item stores its printer code as item data, which showPage looks up and report reads
    // back; code 0 is the custom size.
    for (const auto& [code, name] : kPapers)
        paper_->addItem(QString::fromUtf8(name), code);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("纸张"), paper_);
    form->addRow(QStringLiteral("纸宽(毫米)"), width_);
    form->addRow(QStringLiteral("纸高(毫米)"), height_);
    form->addRow(QStringLiteral("方向"), orientation_);
    form->addRow(QStringLiteral("左边距(毫米)"), left_);
    form->addRow(QStringLiteral("上边距(毫米)"), top_);
    form->addRow(QStringLiteral("右边距(毫米)"), right_);
    form->addRow(QStringLiteral("下边距(毫米)"), bottom_);
    connect(paper_, &QComboBox::activated, this, &PageProperties::report);
    connect(orientation_, &QComboBox::activated, this, &PageProperties::report);
    for (QDoubleSpinBox* box : {width_, height_, left_, top_, right_, bottom_})
        connect(box, &QDoubleSpinBox::valueChanged, this, &PageProperties::report);
}

void PageProperties::showPage(const PageSetup& page) {
    const QScopedValueRollback<bool> showing(showing_, true);
    // An unknown paper code is not found (-1) and is shown as the first item.
    paper_->setCurrentIndex(std::max(0, paper_->findData(page.paperCode)));
    const QSize paper = paperSize(page);
    const bool landscape = page.orientation == QPageLayout::Landscape;
    // The fields show the paper as it lies. If paperSize gives 2100 × 2970 and the page is
    // landscape, width shows 297.0 and height 210.0.
    showLength(width_, landscape ? paper.height() : paper.width());
    showLength(height_, landscape ? paper.width() : paper.height());
    // Only the custom paper, code 0, lets the operator type a size.
    width_->setEnabled(page.paperCode == 0);
    height_->setEnabled(page.paperCode == 0);
    orientation_->setCurrentIndex(landscape ? 1 : 0);
    showLength(left_, page.leftMargin);
    showLength(top_, page.topMargin);
    showLength(right_, page.rightMargin);
    showLength(bottom_, page.bottomMargin);
}

void PageProperties::report() {
    // Nothing is reported while showPage fills the fields.
    if (showing_)
        return;
    // The whole page setup is rebuilt from the fields and emitted on any change.
    PageSetup page;
    page.paperCode = paper_->currentData().toInt();
    page.width = toLength(width_);
    page.height = toLength(height_);
    page.orientation = orientation_->currentIndex() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait;
    page.leftMargin = toLength(left_);
    page.topMargin = toLength(top_);
    page.rightMargin = toLength(right_);
    page.bottomMargin = toLength(bottom_);
    emit edited(page);
}

} // namespace report
