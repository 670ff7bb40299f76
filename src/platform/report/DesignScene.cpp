/*
 * Shows a report template for editing in a graphics scene measured in tenths of a millimetre, with
 * band captions drawn left of the paper at negative x. `showTemplate` rebuilds every item from a
 * copy of the template. A mouse press picks a `Hit` through `hitAt`, moves preview the drag on the
 * object's item or on a guide line, and the release emits band-relative geometry as signals. The
 * scene never changes its copy of the template itself, so a change shows only after `showTemplate`
 * is called again. `DesignView` maps scene units to screen pixels by zoom and DPI, and turns arrow
 * and Delete keys into signals.
 */
#include "report/DesignScene.h"

#include "report/Report.h"
#include "report/TablePrinter.h"
#include "report/TemplateEditor.h"

#include <QGraphicsItem>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <cmath>
#include <utility>

namespace report {
namespace {

// Beside the paper, left of it: the band captions.
constexpr double kCaptionWidth = 260;
// The captions occupy x from -280 to -20, leaving this gap before the paper's left edge at 0.
constexpr double kCaptionGap = 20;
// Side of a handle square, 1.6 mm.
constexpr double kHandle = 16;
// How near the bottom edge of a band the mouse grabs it.
constexpr double kEdgeReach = 8;
// Points to tenths of a millimetre.
constexpr double kUnitsPerPoint = 254.0 / 72.0;

// Handles are numbered clockwise from the top-left corner (0) to the left middle (7), and
// `draggedRect` depends on this numbering.
QPointF handlePoint(const QRectF& rect, int handle) {
    const double midX = rect.center().x();
    const double midY = rect.center().y();
    switch (handle) {
    case 0: return rect.topLeft();
    case 1: return {midX, rect.top()};
    case 2: return rect.topRight();
    case 3: return {rect.right(), midY};
    case 4: return rect.bottomRight();
    case 5: return {midX, rect.bottom()};
    case 6: return rect.bottomLeft();
    default: return {rect.left(), midY};
    }
}

QRectF handleRect(const QRectF& rect, int handle) {
    const QPointF centre = handlePoint(rect, handle);
    return QRectF(centre.x() - kHandle / 2, centre.y() - kHandle / 2, kHandle, kHandle);
}

// Where the mouse takes an object: its box, widened when it is as thin as a line.
QRectF grabRect(const QRectF& rect) {
    const double dx = rect.width() < 2 * kEdgeReach ? kEdgeReach : 0;
    const double dy = rect.height() < 2 * kEdgeReach ? kEdgeReach : 0;
    return rect.adjusted(-dx, -dy, dx, dy);
}

QFont designFont(const ReportObject& object) {
    QFont font(installedFamily(object.fontFamily));
    // Points become scene units: 10 pt × 254/72 ≈ 35.3, giving 35, and never less than 1.
    font.setPixelSize(std::max(1, int(std::lround(object.fontSize * kUnitsPerPoint))));
    font.setBold(object.bold);
    font.setItalic(object.italic);
    return font;
}

QPen objectPen(Length width, Qt::PenStyle style = Qt::SolidLine) {
    // At least one unit wide so hairlines show; flat caps keep line ends on the box edges.
    QPen pen(Qt::black, std::max<double>(width, 1), style);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// One object drawn as it prints, and its handles while it is selected. During a drag it
// shows the box the mouse would give.
class ObjectItem : public QGraphicsItem {
public:
    ObjectItem(const ReportObject& object, const QRectF& rect, bool selected)
        : object_(object), rect_(rect), selected_(selected) {}

    void setPreview(const QRectF& rect) {
        // Must come before `rect_` changes, because `boundingRect` derives from it and the scene
        // would otherwise leave stale paint behind.
        prepareGeometryChange();
        rect_ = rect;
    }

    QRectF boundingRect() const override {
        // Widened by the larger of handle size and pen width, so handles and thick pens outside
        // `rect_` are repainted.
        const double reach = std::max<double>(kHandle, object_.lineWidth);
        return rect_.adjusted(-reach, -reach, reach, reach);
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        switch (object_.kind) {
        case ObjectKind::Text: paintText(*painter); break;
        case ObjectKind::Line:
            painter->setPen(objectPen(object_.lineWidth));
            // A line is the diagonal of its box.
            painter->drawLine(rect_.topLeft(), rect_.bottomRight());
            break;
        case ObjectKind::Rectangle:
            painter->setPen(objectPen(object_.lineWidth));
            painter->setBrush(object_.fill.isValid() ? QBrush(object_.fill) : QBrush(Qt::NoBrush));
            painter->drawRect(rect_);
            break;
        case ObjectKind::Picture: paintPicture(*painter); break;
        }
        if (selected_)
            paintHandles(*painter);
    }

private:
    void paintText(QPainter& painter) const {
        if (object_.fill.isValid())
            painter.fillRect(rect_, object_.fill);
        // The box of a text without frame, so it can be found; it does not print.
        painter.setPen(QPen(QColor(190, 190, 190), 0, Qt::DotLine));
        painter.drawRect(rect_);
        painter.setPen(Qt::black);
        painter.setFont(designFont(object_));
        const int flags = int(object_.alignment) | (object_.wordWrap ? Qt::TextWordWrap : 0);
        painter.save();
        // The clip keeps overflowing text inside the box, and the restore lifts it again so the
        // frame drawn after it is not clipped.
        painter.setClipRect(rect_);
        painter.drawText(rect_, flags, object_.text);
        painter.restore();
        painter.setPen(objectPen(object_.lineWidth));
        paintFrame(painter, rect_, object_.frame);
    }

    void paintPicture(QPainter& painter) const {
        painter.setPen(QPen(Qt::darkGray, 0, Qt::DashLine));
        painter.setBrush(QColor(235, 235, 235));
        painter.drawRect(rect_);
        QFont font;
        font.setPixelSize(30);
        painter.setFont(font);
        // A picture field, shown in brackets, takes precedence over a file name.
        const QString source = !object_.pictureField.isEmpty() ? QStringLiteral("[%1]").arg(object_.pictureField)
                                                                : object_.pictureFile;
        painter.drawText(rect_, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("图片\n%1").arg(source));
    }

    void paintHandles(QPainter& painter) const {
        painter.setPen(QPen(QColor(0, 90, 200), 0, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect_);
        for (int handle = 0; handle < 8; ++handle)
            painter.fillRect(handleRect(rect_, handle), QColor(0, 90, 200));
    }

    ReportObject object_;
    QRectF rect_;
    bool selected_;
};

} // namespace

DesignScene::DesignScene(QObject* parent) : QGraphicsScene(parent) {
    setBackgroundBrush(QColor(128, 128, 128));
}

double DesignScene::bandTop(int band) const {
    // Top margin plus the heights of the bands before: with margin 100 and heights 200 and 300,
    // `bandTop(2)` is 600. The band count gives the end of the last band.
    double top = report_.page.topMargin;
    for (int b = 0; b < band && b < int(report_.bands.size()); ++b)
        top += report_.bands[b].height;
    return top;
}

int DesignScene::bandAt(QPointF point) const {
    const double width = paperSize(report_.page).width();
    // Only points over the captions or the paper belong to a band.
    if (point.x() < -kCaptionWidth - kCaptionGap || point.x() > width)
        return -1;
    for (int b = 0; b < int(report_.bands.size()); ++b)
        if (point.y() >= bandTop(b) && point.y() < bandTop(b) + report_.bands[b].height)
            return b;
    return -1;
}

QRectF DesignScene::objectRect(int band, const ReportObject& object) const {
    // Object boxes are stored relative to the band's top at the left margin.
    return QRectF(object.box).translated(report_.page.leftMargin, bandTop(band));
}

void DesignScene::showTemplate(const Template& report, const QString& selectedObject, int selectedBand) {
    report_ = report;
    selectedObject_ = selectedObject;
    selectedBand_ = selectedBand;
    // `clear()` deletes every item, which is why the item map and guide pointer are reset with it.
    clear();
    objectItems_.clear();
    bandGuide_ = nullptr;
    drawPage();
    for (int band = 0; band < int(report_.bands.size()); ++band)
        drawBand(band);
    setSceneRect(itemsBoundingRect().adjusted(-50, -50, 50, 50));
}

void DesignScene::drawPage() {
    const QSize paper = paperSize(report_.page);
    const double bandsEnd = bandTop(int(report_.bands.size())) + report_.page.bottomMargin;
    // The sheet grows to hold bands taller than the paper, plus the bottom margin.
    const QRectF sheet(0, 0, paper.width(), std::max<double>(paper.height(), bandsEnd));
    addRect(sheet.translated(12, 12), Qt::NoPen, QColor(90, 90, 90));
    addRect(sheet, QPen(Qt::black, 0), Qt::white);
    const PageSetup& p = report_.page;
    addRect(QRectF(p.leftMargin, p.topMargin, paper.width() - p.leftMargin - p.rightMargin,
                   paper.height() - p.topMargin - p.bottomMargin),
            QPen(QColor(150, 150, 220), 0, Qt::DashLine));
}

void DesignScene::drawBand(int band) {
    const Band& b = report_.bands[band];
    const double top = bandTop(band);
    const double width = paperSize(report_.page).width();
    const QColor tint = band == selectedBand_ ? QColor(210, 225, 250) : QColor(230, 230, 230);
    addRect(QRectF(-kCaptionWidth - kCaptionGap, top, kCaptionWidth, b.height), QPen(Qt::darkGray, 0), tint);
    QString caption = bandCaption(b.kind);
    if (!b.groupField.isEmpty())
        caption += QStringLiteral("：%1").arg(b.groupField);
    auto* text = addSimpleText(caption);
    QFont font = text->font();
    // Band height minus 4, kept between 8 and 35: a band 20 high gets 16.
    font.setPixelSize(int(std::min<double>(35, std::max<double>(b.height - 4, 8))));
    text->setFont(font);
    text->setPos(-kCaptionWidth - kCaptionGap + 8, top + 2);
    // This dashed bottom edge is what `bandEdgeAt` lets the mouse grab.
    addLine(0, top + b.height, width, top + b.height, QPen(QColor(120, 120, 200), 0, Qt::DashLine));
    for (const ReportObject& object : b.objects) {
        auto* item = new ObjectItem(object, objectRect(band, object), object.name == selectedObject_);
        addItem(item);
        objectItems_.insert(object.name, item);
    }
}

int DesignScene::handleAt(QPointF point) const {
    for (int band = 0; band < int(report_.bands.size()); ++band)
        for (const ReportObject& object : report_.bands[band].objects) {
            // Only the selected object has handles.
            if (object.name != selectedObject_)
                continue;
            for (int handle = 0; handle < 8; ++handle)
                if (handleRect(objectRect(band, object), handle).contains(point))
                    return handle;
        }
    return -1;
}

int DesignScene::bandEdgeAt(QPointF point) const {
    if (point.x() < -kCaptionWidth - kCaptionGap || point.x() > paperSize(report_.page).width())
        return -1;
    for (int band = 0; band < int(report_.bands.size()); ++band)
        if (std::abs(point.y() - (bandTop(band) + report_.bands[band].height)) <= kEdgeReach)
            return band;
    return -1;
}

DesignScene::Hit DesignScene::hitAt(QPointF point) const {
    const int handle = handleAt(point);
    // Handles of the selected object come first, so a resize wins over moving whatever lies
    // beneath.
    if (handle >= 0)
        return {Drag::Resize, bandOf(selectedObject_), selectedObject_, handle};
    // Searched from the last band and last object backwards, so the object drawn on top is taken
    // first; band edges and bands come only after objects.
    for (int band = int(report_.bands.size()) - 1; band >= 0; --band) {
        const std::vector<ReportObject>& objects = report_.bands[band].objects;
        for (auto object = objects.rbegin(); object != objects.rend(); ++object)
            if (grabRect(objectRect(band, *object)).contains(point))
                return {Drag::Move, band, object->name, -1};
    }
    const int edge = bandEdgeAt(point);
    if (edge >= 0)
        return {Drag::BandHeight, edge, {}, -1};
    return {Drag::None, bandAt(point), {}, -1};
}

int DesignScene::bandOf(const QString& name) const {
    for (int band = 0; band < int(report_.bands.size()); ++band)
        for (const ReportObject& object : report_.bands[band].objects)
            if (object.name == name)
                return band;
    return -1;
}

QRectF DesignScene::draggedRect(const Hit& drag, QPointF to) const {
    // Starts from the object's stored box plus the offset since the press. Handle 4 dragged by
    // (10, -5) widens it by 10 and raises its bottom by 5, and `normalized` flips the box when an
    // edge passes its opposite.
    const QPointF delta = to - dragStart_;
    QRectF rect;
    for (const ReportObject& object : report_.bands[drag.band].objects)
        if (object.name == drag.object)
            rect = objectRect(drag.band, object);
    if (drag.drag == Drag::Move)
        return rect.translated(delta);
    const int h = drag.handle;
    if (h == 0 || h == 6 || h == 7)
        rect.setLeft(rect.left() + delta.x());
    if (h == 2 || h == 3 || h == 4)
        rect.setRight(rect.right() + delta.x());
    if (h == 0 || h == 1 || h == 2)
        rect.setTop(rect.top() + delta.y());
    if (h == 4 || h == 5 || h == 6)
        rect.setBottom(rect.bottom() + delta.y());
    return rect.normalized();
}

void DesignScene::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    dragStart_ = event->scenePos();
    drag_ = hitAt(dragStart_);
    // Pressing the selected object emits nothing so that it can be dragged, and a handle press
    // emits nothing either.
    if (drag_.drag == Drag::Move && drag_.object != selectedObject_)
        emit objectClicked(drag_.object, drag_.band);
    else if (drag_.drag == Drag::None || drag_.drag == Drag::BandHeight)
        emit bandClicked(drag_.band);
}

void DesignScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    const QPointF point = event->scenePos();
    if (drag_.drag == Drag::None) {
        // Without a drag the cursor only shows what a press would take; `DesignView` turns on
        // mouse tracking for this.
        showCursor(point);
        return;
    }
    if (drag_.drag == Drag::BandHeight) {
        // Created on first use and forgotten in `showTemplate`, since `clear()` deletes it.
        if (!bandGuide_)
            bandGuide_ = addLine(QLineF(), QPen(Qt::blue, 0));
        bandGuide_->setLine(0, point.y(), paperSize(report_.page).width(), point.y());
        return;
    }
    if (QGraphicsItem* item = objectItems_.value(drag_.object))
        static_cast<ObjectItem*>(item)->setPreview(draggedRect(drag_, point));
}

void DesignScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    // `drag_` is reset before any early return, so later moves never continue an old drag.
    const Hit drag = std::exchange(drag_, Hit{});
    const QPointF point = event->scenePos();
    // A release at the press point is a click, not a drag.
    if (event->button() != Qt::LeftButton || drag.drag == Drag::None || point == dragStart_)
        return;
    if (drag.drag == Drag::BandHeight) {
        // The new height is the pointer's distance below the band top, rounded and passed through
        // `snapped`.
        emit bandResized(drag.band, snapped(Length(std::lround(point.y() - bandTop(drag.band)))));
        return;
    }
    const QRectF rect = draggedRect(drag, point);
    if (drag.drag == Drag::Resize) {
        // Converted back to coordinates relative to the band.
        emit objectResized(drag.object, rect.translated(-report_.page.leftMargin, -bandTop(drag.band)).toRect());
        return;
    }
    // Dropping over another band moves the object there; dropping outside every band keeps its own
    // band, and the position is taken relative to the target band's top.
    const int target = bandAt(point) >= 0 ? bandAt(point) : drag.band;
    const QPointF inBand = rect.topLeft() - QPointF(report_.page.leftMargin, bandTop(target));
    emit objectDragged(drag.object, target, inBand.toPoint());
}

void DesignScene::showCursor(QPointF point) {
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (hitAt(point).drag) {
    case Drag::Resize: shape = Qt::SizeFDiagCursor; break;
    case Drag::BandHeight: shape = Qt::SizeVerCursor; break;
    case Drag::Move: shape = Qt::SizeAllCursor; break;
    case Drag::None: break;
    }
    for (QGraphicsView* view : views())
        view->viewport()->setCursor(shape);
}

DesignView::DesignView(DesignScene* scene, QWidget* parent) : QGraphicsView(scene, parent) {
    setObjectName(QStringLiteral("DesignView"));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setRenderHint(QPainter::Antialiasing);
    setFocusPolicy(Qt::StrongFocus);
    // The cursor shows what the mouse would take before a button is pressed.
    viewport()->setMouseTracking(true);
    setZoom(1);
}

void DesignView::setZoom(double zoom) {
    // Zoom is kept between 0.25 and 4.
    zoom_ = std::clamp(zoom, 0.25, 4.0);
    // A tenth of a millimetre in pixels of this screen.
    const double dpi = screen() ? screen()->logicalDotsPerInchX() : 96;
    // At 96 DPI and zoom 1, one unit is 96/254 ≈ 0.378 pixels, so 254 units, one inch, span 96
    // pixels.
    const double scale = zoom_ * dpi / 254.0;
    setTransform(QTransform::fromScale(scale, scale));
}

void DesignView::keyPressEvent(QKeyEvent* event) {
    int dx = 0;
    int dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    case Qt::Key_Delete:
        emit deletePressed();
        return;
    default:
        // Keys other than arrows and Delete keep the view's own handling.
        QGraphicsView::keyPressEvent(event);
        return;
    }
    // Shift with an arrow asks for a size step; a plain arrow asks for a move step of one in that
    // direction.
    if (event->modifiers() & Qt::ShiftModifier)
        emit sizeStepPressed(dx, dy);
    else
        emit stepPressed(dx, dy);
}

} // namespace report
