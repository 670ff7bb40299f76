/*
 * Reads and writes report templates as XML. templateXml writes the page and then each band with
 * its objects through writePage, writeBand and writeObject, and writeTemplate saves that text
 * through QSaveFile. readTemplate checks the file's existence and size and hands its bytes to
 * parseTemplate, which runs a TemplateParser over them. The parser throws ContentError for bad
 * contents, which parseTemplate turns into a PrintError naming the file and the current line; root
 * and version faults throw PrintError directly, without a line. The two name tables serve both
 * writing and reading, so the element and attribute names agree in both directions.
 */
#include "report/TemplateFile.h"

#include "report/PrintError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <array>
#include <utility>

namespace report {
namespace {

// A template is a few kilobytes; anything this large is not one, and parsing it would
// only keep the operator waiting.
constexpr qint64 kMaxTemplateBytes = 5 * 1024 * 1024;
// Ten metres: no paper or band is longer, and sums of lengths stay far from overflow.
constexpr Length kMaxLength = 100000;
// Upper bound of the text size attribute; a size must be above 0 and at most this.
constexpr double kMaxFontSize = 1000;

// Searched in order both by bandName when writing and by readBandKind when reading, so adding a
// kind here makes it both writable and readable.
const std::array<std::pair<BandKind, const char*>, 8> kBandNames{{
    {BandKind::ReportTitle, "title"},
    {BandKind::PageHeader, "pageHeader"},
    {BandKind::ColumnHeader, "columnHeader"},
    {BandKind::GroupHeader, "groupHeader"},
    {BandKind::MasterData, "data"},
    {BandKind::GroupFooter, "groupFooter"},
    {BandKind::Summary, "summary"},
    {BandKind::PageFooter, "pageFooter"},
}};

// The element name of each object kind: the element itself tells the reader the kind.
const std::array<std::pair<ObjectKind, const char*>, 4> kObjectNames{{
    {ObjectKind::Text, "text"},
    {ObjectKind::Line, "line"},
    {ObjectKind::Rectangle, "rect"},
    {ObjectKind::Picture, "picture"},
}};

QString bandName(BandKind kind) {
    for (const auto& [k, name] : kBandNames)
        if (k == kind)
            return QString::fromLatin1(name);
    // An empty name is not in the table, so readBandKind would refuse it when the file is read
    // back.
    return {};
}

QString objectName(ObjectKind kind) {
    for (const auto& [k, name] : kObjectNames)
        if (k == kind)
            return QString::fromLatin1(name);
    return {};
}

// Every message starts with this, so the operator sees which file failed.
QString filePrefix(const QString& fileName) {
    return QStringLiteral("报表格式文件“%1”").arg(fileName);
}

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// HCenter is tested before Right; any other value, including no horizontal flag at all, is written
// as "left". Example: AlignRight | AlignVCenter gives "right".
QString horizontalText(Qt::Alignment alignment) {
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (alignment & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

// No vertical flag is written as "middle", which the reader turns into AlignVCenter.
QString verticalText(Qt::Alignment alignment) {
    if (alignment & Qt::AlignTop)
        return QStringLiteral("top");
    if (alignment & Qt::AlignBottom)
        return QStringLiteral("bottom");
    return QStringLiteral("middle");
}

// Sides are joined with spaces in a fixed order, e.g. left and bottom give "left bottom"; no side
// gives an empty string, which frame() reads back as Frame's defaults.
QString frameText(const Frame& frame) {
    QStringList sides;
    if (frame.left)
        sides << QStringLiteral("left");
    if (frame.top)
        sides << QStringLiteral("top");
    if (frame.right)
        sides << QStringLiteral("right");
    if (frame.bottom)
        sides << QStringLiteral("bottom");
    return sides.join(u' ');
}

// An invalid colour is written as an empty attribute, which colour() reads back as an invalid
// colour; HexRgb gives the #rrggbb form, so any alpha is not written.
QString colourText(const QColor& colour) {
    return colour.isValid() ? colour.name(QColor::HexRgb) : QString();
}

// ---- writing ----

void writeBox(QXmlStreamWriter& xml, const ReportObject& object) {
    // The name is written as it stands, even if empty; the reader requires all four lengths.
    xml.writeAttribute(QStringLiteral("name"), object.name);
    xml.writeAttribute(QStringLiteral("x"), QString::number(object.box.x()));
    xml.writeAttribute(QStringLiteral("y"), QString::number(object.box.y()));
    xml.writeAttribute(QStringLiteral("width"), QString::number(object.box.width()));
    xml.writeAttribute(QStringLiteral("height"), QString::number(object.box.height()));
}

// The box comes first, then only the attributes of this kind; a text object's text becomes the
// element's character data, escaped by the writer.
void writeObject(QXmlStreamWriter& xml, const ReportObject& object) {
    xml.writeStartElement(objectName(object.kind));
    writeBox(xml, object);
    switch (object.kind) {
    case ObjectKind::Text:
        xml.writeAttribute(QStringLiteral("font"), object.fontFamily);
        xml.writeAttribute(QStringLiteral("size"), QString::number(object.fontSize));
        xml.writeAttribute(QStringLiteral("bold"), boolText(object.bold));
        xml.writeAttribute(QStringLiteral("italic"), boolText(object.italic));
        xml.writeAttribute(QStringLiteral("align"), horizontalText(object.alignment));
        xml.writeAttribute(QStringLiteral("valign"), verticalText(object.alignment));
        xml.writeAttribute(QStringLiteral("wrap"), boolText(object.wordWrap));
        xml.writeAttribute(QStringLiteral("frame"), frameText(object.frame));
        xml.writeAttribute(QStringLiteral("lineWidth"), QString::number(object.lineWidth));
        xml.writeAttribute(QStringLiteral("fill"), colourText(object.fill));
        xml.writeCharacters(object.text);
        break;
    case ObjectKind::Line:
        xml.writeAttribute(QStringLiteral("lineWidth"), QString::number(object.lineWidth));
        break;
    case ObjectKind::Rectangle:
        xml.writeAttribute(QStringLiteral("lineWidth"), QString::number(object.lineWidth));
        xml.writeAttribute(QStringLiteral("fill"), colourText(object.fill));
        break;
    case ObjectKind::Picture:
        xml.writeAttribute(QStringLiteral("file"), object.pictureFile);
        xml.writeAttribute(QStringLiteral("field"), object.pictureField);
        break;
    }
    xml.writeEndElement();
}

// Every page attribute is always written, so the reader's fallbacks matter only for files that
// lack them.
void writePage(QXmlStreamWriter& xml, const PageSetup& page) {
    xml.writeStartElement(QStringLiteral("page"));
    xml.writeAttribute(QStringLiteral("paper"), QString::number(page.paperCode));
    xml.writeAttribute(QStringLiteral("orientation"), page.orientation == QPageLayout::Landscape
                                                          ? QStringLiteral("landscape")
                                                          : QStringLiteral("portrait"));
    xml.writeAttribute(QStringLiteral("width"), QString::number(page.width));
    xml.writeAttribute(QStringLiteral("height"), QString::number(page.height));
    xml.writeAttribute(QStringLiteral("left"), QString::number(page.leftMargin));
    xml.writeAttribute(QStringLiteral("top"), QString::number(page.topMargin));
    xml.writeAttribute(QStringLiteral("right"), QString::number(page.rightMargin));
    xml.writeAttribute(QStringLiteral("bottom"), QString::number(page.bottomMargin));
    xml.writeEndElement();
}

void writeBand(QXmlStreamWriter& xml, const Band& band) {
    xml.writeStartElement(QStringLiteral("band"));
    xml.writeAttribute(QStringLiteral("kind"), bandName(band.kind));
    xml.writeAttribute(QStringLiteral("height"), QString::number(band.height));
    xml.writeAttribute(QStringLiteral("keepTogether"), boolText(band.keepTogether));
    // The field is written only for group bands, the only kinds for which the reader requires it.
    if (band.kind == BandKind::GroupHeader || band.kind == BandKind::GroupFooter)
        xml.writeAttribute(QStringLiteral("field"), band.groupField);
    for (const ReportObject& object : band.objects)
        writeObject(xml, object);
    xml.writeEndElement();
}

// ---- reading ----

// Thrown inside the parser for a fault of the contents; the caller adds the file and line.
struct ContentError {
    // Only the reason: the file name and line are added by lineMessage while the reader still
    // stands where the fault was found.
    QString reason;
};

// Wraps one QXmlStreamReader over bytes in memory. Every attribute helper reads the current start
// element, so each must be called before the reader moves on.
class TemplateParser {
public:
    TemplateParser(const QByteArray& xml, const QString& fileName) : reader_(xml), fileName_(fileName) {}

    // Children of the root may come in any order; a second page element replaces the first, bands
    // keep their file order, and a file without a page keeps the default PageSetup.
    Template parse() {
        readRoot();
        Template result;
        while (nextChild()) {
            const QStringView element = reader_.name();
            if (element == u"page")
                result.page = readPage();
            else if (element == u"band")
                result.bands.push_back(readBand());
            else
                throw ContentError{QStringLiteral("未知的元素 <%1>").arg(element)};
        }
        failOnXmlError();
        return result;
    }

    QString lineMessage(const QString& reason) const {
        return filePrefix(fileName_) + QStringLiteral("第 %1 行有错误：%2").arg(reader_.lineNumber()).arg(reason);
    }

private:
    // These faults mean the file is not a template at all, so they throw PrintError without a line
    // number; an empty version counts as not a template, any other version than kTemplateVersion
    // is named in the message.
    void readRoot() {
        if (!reader_.readNextStartElement() || reader_.name() != u"report"
            || reader_.attributes().value(QLatin1String("format")) != QLatin1String(kTemplateFormat))
            throw PrintError(filePrefix(fileName_) + QStringLiteral("不是报表格式文件！"));
        const QString version = reader_.attributes().value(QLatin1String("version")).toString();
        if (version.isEmpty())
            throw PrintError(filePrefix(fileName_) + QStringLiteral("不是报表格式文件！"));
        if (version != QString::number(kTemplateVersion))
            throw PrintError(filePrefix(fileName_) + QStringLiteral("的版本 %1 无法识别！").arg(version));
    }

    // The next child element of the current one; false at its end or on an XML error.
    bool nextChild() {
        // Returns false when the current element's end tag is reached, which also consumes that
        // end tag.
        const bool found = reader_.readNextStartElement();
        failOnXmlError();
        return found;
    }

    void failOnXmlError() const {
        if (!reader_.hasError())
            return;
        // A cut-off file gets its own plain reason; other XML faults carry the reader's text.
        const QString reason = reader_.error() == QXmlStreamReader::PrematureEndOfDocumentError
                                   ? QStringLiteral("文件不完整")
                                   : QStringLiteral("XML 格式不正确（%1）").arg(reader_.errorString());
        throw ContentError{reason};
    }

    // A missing attribute gives an empty string, so callers that treat empty as the default cannot
    // tell missing from empty.
    QString text(const char* attribute) const { return reader_.attributes().value(QLatin1String(attribute)).toString(); }
    bool has(const char* attribute) const { return reader_.attributes().hasAttribute(QLatin1String(attribute)); }

    // A required length: when it is missing, the attribute is named.
    Length length(const char* attribute) const {
        if (!has(attribute))
            throw ContentError{QStringLiteral("缺少 %1").arg(attribute)};
        return lengthValue(attribute);
    }

    // The fallback applies only when the attribute is absent; a present but empty value fails in
    // lengthValue, since an empty string is not an integer.
    Length length(const char* attribute, Length fallback) const {
        return has(attribute) ? lengthValue(attribute) : fallback;
    }

    // Accepts integers from 0 to kMaxLength. Example: "2100" gives 2100, while "-5", "1.5" or
    // "100001" throw.
    Length lengthValue(const char* attribute) const {
        bool ok = false;
        const int value = text(attribute).toInt(&ok);
        if (!ok || value < 0 || value > kMaxLength)
            throw ContentError{QStringLiteral("%1=“%2”不是 0 到 %3 之间的整数（单位 0.1 毫米）")
                                   .arg(attribute, text(attribute))
                                   .arg(kMaxLength)};
        return value;
    }

    // Only lowercase "true" and "false" are accepted; "True" or "1" throw.
    bool flag(const char* attribute, bool fallback) const {
        if (!has(attribute))
            return fallback;
        const QString value = text(attribute);
        if (value == u"true")
            return true;
        if (value == u"false")
            return false;
        throw ContentError{QStringLiteral("%1=“%2”应为 true 或 false").arg(attribute, value)};
    }

    // Besides a valid parse, the text must be exactly seven characters starting with '#', so
    // "#fff" or "red" are refused although QColor::fromString accepts them.
    QColor colour(const char* attribute) const {
        const QString value = text(attribute);
        if (value.isEmpty())
            return {};
        const QColor result = QColor::fromString(value);
        if (value.size() != 7 || !value.startsWith(u'#') || !result.isValid())
            throw ContentError{QStringLiteral("%1=“%2”不是 #rrggbb 形式的颜色").arg(attribute, value)};
        return result;
    }

    // Starts from a default PageSetup, so each missing attribute keeps its default value.
    PageSetup readPage() {
        PageSetup page;
        bool ok = false;
        page.paperCode = has("paper") ? text("paper").toInt(&ok) : page.paperCode;
        // When the paper attribute is absent, ok is never set, so this test is made only when the
        // attribute is present.
        if (has("paper") && (!ok || page.paperCode < 0))
            throw ContentError{QStringLiteral("纸张代码“%1”不正确").arg(text("paper"))};
        page.orientation = readOrientation();
        page.width = length("width", page.width);
        page.height = length("height", page.height);
        page.leftMargin = length("left", page.leftMargin);
        page.topMargin = length("top", page.topMargin);
        page.rightMargin = length("right", page.rightMargin);
        page.bottomMargin = length("bottom", page.bottomMargin);
        // Moves to the page's end tag, ignoring any content inside it, so the next nextChild
        // continues with the following sibling.
        reader_.skipCurrentElement();
        return page;
    }

    // A missing or empty orientation means portrait.
    QPageLayout::Orientation readOrientation() const {
        const QString value = text("orientation");
        if (value.isEmpty() || value == u"portrait")
            return QPageLayout::Portrait;
        if (value == u"landscape")
            return QPageLayout::Landscape;
        throw ContentError{QStringLiteral("纸张方向“%1”无法识别").arg(value)};
    }

    // Height is required; field is kept for every kind but must be present only for group bands.
    // The loop reads objects until the band's end tag.
    Band readBand() {
        Band band;
        band.kind = readBandKind();
        band.height = length("height");
        band.keepTogether = flag("keepTogether", band.keepTogether);
        band.groupField = text("field");
        if ((band.kind == BandKind::GroupHeader || band.kind == BandKind::GroupFooter) && band.groupField.isEmpty())
            throw ContentError{QStringLiteral("分组带缺少分组字段 field")};
        while (nextChild())
            band.objects.push_back(readObject());
        return band;
    }

    BandKind readBandKind() const {
        const QString value = text("kind");
        for (const auto& [kind, name] : kBandNames)
            if (value == QLatin1String(name))
                return kind;
        throw ContentError{QStringLiteral("报表带类型“%1”无法识别").arg(value)};
    }

    // The name is taken as it stands, with no check here for emptiness or duplicates. Example:
    // x=100 y=0 width=300 height=50 gives QRect(100, 0, 300, 50).
    ReportObject readObject() {
        ReportObject object;
        object.kind = readObjectKind();
        object.name = text("name");
        // One at a time: the first missing or wrong length is the one named.
        const Length x = length("x");
        const Length y = length("y");
        const Length width = length("width");
        object.box = QRect(x, y, width, length("height"));
        switch (object.kind) {
        case ObjectKind::Text:
            readTextAttributes(object);
            // readElementText already consumes the end tag, so this case returns before
            // skipCurrentElement, which would otherwise skip past the rest of the band; a child
            // element inside the text makes the reader fail, and the next line reports it.
            object.text = reader_.readElementText();
            failOnXmlError();
            return object;
        case ObjectKind::Line:
            object.lineWidth = length("lineWidth", object.lineWidth);
            break;
        case ObjectKind::Rectangle:
            object.lineWidth = length("lineWidth", object.lineWidth);
            object.fill = colour("fill");
            break;
        case ObjectKind::Picture:
            object.pictureFile = text("file");
            object.pictureField = text("field");
            break;
        }
        // For the other kinds, any content is ignored and the reader moves to the element's end.
        reader_.skipCurrentElement();
        return object;
    }

    ObjectKind readObjectKind() const {
        for (const auto& [kind, name] : kObjectNames)
            if (reader_.name() == QLatin1String(name))
                return kind;
        throw ContentError{QStringLiteral("对象类型 <%1> 无法识别").arg(reader_.name())};
    }

    // Missing attributes keep the ReportObject's values, except frame and fill, which come only
    // from the file: absent means Frame's defaults and an invalid colour.
    void readTextAttributes(ReportObject& object) const {
        if (has("font"))
            object.fontFamily = text("font");
        object.fontSize = fontSize(object.fontSize);
        object.bold = flag("bold", object.bold);
        object.italic = flag("italic", object.italic);
        // Each direction has its own default, so a text with only align="right" gets AlignRight |
        // AlignVCenter.
        object.alignment = horizontal() | vertical();
        object.wordWrap = flag("wrap", object.wordWrap);
        object.frame = frame();
        object.lineWidth = length("lineWidth", object.lineWidth);
        object.fill = colour("fill");
    }

    // Example: "10.5" is accepted; "0", "-3" or a value above kMaxFontSize throws.
    double fontSize(double fallback) const {
        if (!has("size"))
            return fallback;
        bool ok = false;
        const double size = text("size").toDouble(&ok);
        if (!ok || size <= 0 || size > kMaxFontSize)
            throw ContentError{QStringLiteral("字号“%1”不正确").arg(text("size"))};
        return size;
    }

    Qt::Alignment horizontal() const {
        const QString value = text("align");
        if (value.isEmpty() || value == u"left")
            return Qt::AlignLeft;
        if (value == u"center")
            return Qt::AlignHCenter;
        if (value == u"right")
            return Qt::AlignRight;
        throw ContentError{QStringLiteral("对齐方式“%1”无法识别").arg(value)};
    }

    Qt::Alignment vertical() const {
        const QString value = text("valign");
        if (value.isEmpty() || value == u"middle")
            return Qt::AlignVCenter;
        if (value == u"top")
            return Qt::AlignTop;
        if (value == u"bottom")
            return Qt::AlignBottom;
        throw ContentError{QStringLiteral("垂直对齐方式“%1”无法识别").arg(value)};
    }

    Frame frame() const {
        Frame result;
        // Empty parts are skipped, so repeated spaces are harmless, and a side named twice just
        // stays set.
        const QStringList sides = text("frame").split(u' ', Qt::SkipEmptyParts);
        for (const QString& side : sides) {
            if (side == u"left")
                result.left = true;
            else if (side == u"top")
                result.top = true;
            else if (side == u"right")
                result.right = true;
            else if (side == u"bottom")
                result.bottom = true;
            else
                throw ContentError{QStringLiteral("边框“%1”无法识别").arg(side)};
        }
        return result;
    }

    QXmlStreamReader reader_;
    QString fileName_;
};

QString tooLargeMessage(const QString& fileName) {
    // Shows the limit in whole megabytes: 5 * 1024 * 1024 / 1024 / 1024 is 5.
    return filePrefix(fileName) + QStringLiteral("太大（超过 %1 MB），不是报表格式文件！").arg(kMaxTemplateBytes / 1024 / 1024);
}

} // namespace

// Existence and size are checked before opening; a directory or a file that cannot be opened both
// give the same "cannot read" message.
Template readTemplate(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        throw PrintError(filePrefix(path) + QStringLiteral("不存在！"));
    if (info.size() > kMaxTemplateBytes)
        throw PrintError(tooLargeMessage(path));
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        throw PrintError(filePrefix(path) + QStringLiteral("无法读取！"));
    // Read one byte past the limit: a file that grew since it was measured is still refused.
    const QByteArray contents = file.read(kMaxTemplateBytes + 1);
    // A failed read after a successful open is reported the same way as a failed open.
    if (file.error() != QFileDevice::NoError)
        throw PrintError(filePrefix(path) + QStringLiteral("无法读取！"));
    // parseTemplate checks the size again on the bytes actually read.
    return parseTemplate(contents, path);
}

Template parseTemplate(const QByteArray& xml, const QString& fileName) {
    // Callers that pass bytes directly get the same limit as files.
    if (xml.size() > kMaxTemplateBytes)
        throw PrintError(tooLargeMessage(fileName));
    TemplateParser parser(xml, fileName);
    try {
        // Only ContentError is converted; a PrintError from readRoot passes through unchanged.
        return parser.parse();
    } catch (const ContentError& error) {
        throw PrintError(parser.lineMessage(error.reason));
    }
}

QByteArray templateXml(const Template& report) {
    QByteArray result;
    QXmlStreamWriter xml(&result);
    // Indented by two spaces per level.
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("report"));
    xml.writeAttribute(QStringLiteral("format"), QString::fromLatin1(kTemplateFormat));
    xml.writeAttribute(QStringLiteral("version"), QString::number(kTemplateVersion));
    writePage(xml, report.page);
    for (const Band& band : report.bands)
        writeBand(xml, band);
    // Closes the report element and any other open element.
    xml.writeEndDocument();
    return result;
}

void writeTemplate(const Template& report, const QString& path) {
    const QByteArray contents = templateXml(report);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, short write or commit leaves the old file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.commit())
        throw PrintError(filePrefix(path) + QStringLiteral("无法保存（%1）！").arg(file.errorString()));
}

} // namespace report
