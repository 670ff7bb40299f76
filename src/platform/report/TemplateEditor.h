#pragma once

#include "report/Template.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QUndoStack>
#include <functional>
#include <stdexcept>

// The designer's edits of a template, without widgets. The template is the one truth:
// every change is one undo step that holds the template before and after it, so undo
// and redo put back exactly what was there.
namespace report {

// An edit the template does not allow; the text is meant for the operator.
class EditRefused : public std::runtime_error {
public:
    explicit EditRefused(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The designer's grid: one millimetre.
inline constexpr Length kGrid = 10;
// The smallest box of a text, rectangle or picture, and the shortest line.
inline constexpr Length kMinObjectSize = 10;
inline constexpr Length kMinBandHeight = 10;

// The nearest grid line.
Length snapped(Length value);
// The next grid line in a direction (+1 or -1): a value on the grid moves one grid step,
// a value between two lines moves to the line on that side.
Length nextGridLine(Length value, int direction);

// The paper of a page as laid out, orientation applied.
QSize paperSize(const PageSetup& page);
// The width between the left and right margins.
Length printableWidth(const PageSetup& page);

// "主数据", "分组头" ...
QString bandCaption(BandKind kind);
// A4 portrait with a title, column header, data, summary and page footer band.
Template newTemplate();

// Where an object is: its band and its place in that band.
struct ObjectPlace {
    int band = -1;
    int index = -1;
    bool found() const { return band >= 0; }
};

class TemplateEditor {
public:
    explicit TemplateEditor(Template document);

    const Template& document() const { return document_; }
    QUndoStack& undoStack() { return undoStack_; }
    bool isModified() const { return !undoStack_.isClean(); }
    void markSaved() { undoStack_.setClean(); }

    ObjectPlace find(const QString& name) const;
    const ReportObject& object(const QString& name) const;

    // Adds an object of a kind to a band at the first free place on its top row; its
    // name is the kind's prefix and the first free number ("Text3"). Returns the name.
    QString addObject(int band, ObjectKind kind);
    // A text object holding the text, e.g. "[Header.KHMC]".
    QString addText(int band, const QString& text);
    void deleteObject(const QString& name);
    // Puts the object's top-left corner on the nearest grid point in a band (maybe
    // another one), kept inside that band and the margins.
    void moveObject(const QString& name, int band, QPoint topLeft);
    // One grid step in a direction, as the arrow keys do.
    void stepObject(const QString& name, int dx, int dy);
    // Grows or shrinks the box by grid steps, as Shift and the arrow keys do; never
    // below the smallest size.
    void stepObjectSize(const QString& name, int dx, int dy);
    // A new box from the mouse: snapped, never below the smallest size.
    void setObjectBox(const QString& name, QRect box);
    // Any property change of the property panel: the object as it should be. The name
    // must stay unique and the box inside the band's coordinates.
    void changeObject(const QString& name, const ReportObject& changed);

    void setPage(const PageSetup& page);
    // Adds a band where its kind stands on the page; a group band needs its field, and
    // other kinds appear once. Returns its index.
    int addBand(BandKind kind, const QString& groupField = {});
    void removeBand(int band);
    // Never lower than its lowest object, nor than the smallest band.
    void setBandHeight(int band, Length height);
    void setBandKeepTogether(int band, bool keepTogether);
    void setBandGroupField(int band, const QString& field);

private:
    // Runs a change on a copy and pushes it as one undo step; a change that changes
    // nothing leaves no step.
    void edit(const QString& text, const std::function<void(Template&)>& change);
    ReportObject& objectIn(Template& t, const QString& name) const;
    QString freeName(ObjectKind kind) const;
    QPoint freePlace(int band, QSize size) const;
    void checkBand(int band) const;

    class Step;
    friend class Step;

    Template document_;
    QUndoStack undoStack_;
};

} // namespace report
