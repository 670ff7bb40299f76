#pragma once

#include "report/Template.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHash>
#include <QPointF>
#include <QRectF>

class QGraphicsItem;
class QGraphicsLineItem;

namespace report {

// The designer's page: the paper with its margins, the bands stacked in page order with
// their captions beside the paper, and the objects drawn as they print. Scene units are
// tenths of a millimetre. The scene only draws and reports what the mouse did; the
// designer changes the template and shows it again.
class DesignScene : public QGraphicsScene {
    Q_OBJECT

public:
    explicit DesignScene(QObject* parent = nullptr);

    // Draws the template anew, the selected object (by name) with its handles and the
    // selected band marked.
    void showTemplate(const Template& report, const QString& selectedObject, int selectedBand);

    // Where a band starts on the paper, and the band under a point (-1: none).
    double bandTop(int band) const;
    int bandAt(QPointF point) const;
    // An object's box on the paper.
    QRectF objectRect(int band, const ReportObject& object) const;

signals:
    void objectClicked(const QString& name, int band);
    void bandClicked(int band);
    // The mouse dropped an object with its top-left corner at a point of a band.
    void objectDragged(const QString& name, int band, QPoint topLeft);
    void objectResized(const QString& name, QRect box);
    void bandResized(int band, Length height);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    enum class Drag { None, Move, Resize, BandHeight };
    struct Hit {
        Drag drag = Drag::None;
        int band = -1;
        QString object;
        int handle = -1;
    };

    Hit hitAt(QPointF point) const;
    int handleAt(QPointF point) const;
    int bandEdgeAt(QPointF point) const;
    int bandOf(const QString& name) const;
    QRectF draggedRect(const Hit& drag, QPointF to) const;
    void showCursor(QPointF point);
    void drawPage();
    void drawBand(int band);

    Template report_;
    QString selectedObject_;
    int selectedBand_ = -1;

    Hit drag_;
    QPointF dragStart_;
    // The guide line of a band's bottom edge while it is dragged.
    QGraphicsLineItem* bandGuide_ = nullptr;
    QHash<QString, QGraphicsItem*> objectItems_;
};

// The view of the design scene; the arrow keys and Del are the designer's.
class DesignView : public QGraphicsView {
    Q_OBJECT

public:
    explicit DesignView(DesignScene* scene, QWidget* parent = nullptr);
    // 1: a millimetre as on the screen's ruler.
    void setZoom(double zoom);
    double zoom() const { return zoom_; }

signals:
    void stepPressed(int dx, int dy);
    void sizeStepPressed(int dx, int dy);
    void deletePressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    double zoom_ = 1;
};

} // namespace report
