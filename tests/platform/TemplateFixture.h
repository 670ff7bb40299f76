#pragma once

// What the template file and designer tests share: a template that sets every field the
// file holds, and a path where saving fails.

#include "report/Template.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace template_fixture {

inline report::ReportObject object(report::ObjectKind kind, const QString& name, QRect box) {
    report::ReportObject result;
    result.kind = kind;
    result.name = name;
    result.box = box;
    return result;
}

inline report::ReportObject textObject(const QString& name, QRect box, const QString& text) {
    report::ReportObject result = object(report::ObjectKind::Text, name, box);
    result.text = text;
    return result;
}

// Every field away from its default, on every kind of band and object.
inline report::Template everyField() {
    using namespace report;
    Template t;
    t.page = {0, 1480, 2100, QPageLayout::Landscape, 150, 120, 80, 60};

    ReportObject title = textObject("Text1", QRect(0, 0, 1900, 80), "出租、归还单 <[Header.ID]> & \"引号\"\n第二行");
    title.fontFamily = "黑体";
    title.fontSize = 16.5;
    title.bold = true;
    title.italic = true;
    title.alignment = Qt::AlignRight | Qt::AlignBottom;
    title.wordWrap = true;
    title.frame = {true, false, true, true};
    title.fill = QColor(0xe0, 0xe0, 0xe0);
    title.lineWidth = 5;
    ReportObject line = object(ObjectKind::Line, "Line1", QRect(0, 190, 1900, 0));
    line.lineWidth = 3;
    ReportObject rect = object(ObjectKind::Rectangle, "Rect1", QRect(10, 20, 500, 100));
    rect.fill = QColor(0x12, 0x34, 0x56);
    ReportObject picture = object(ObjectKind::Picture, "Picture1", QRect(0, 0, 300, 300));
    picture.pictureFile = "logo.png";
    picture.pictureField = "Company.LOGO";
    ReportObject centred = textObject("Text2", QRect(5, 6, 70, 80), "[SUM(JE)]");
    centred.alignment = Qt::AlignHCenter | Qt::AlignTop;

    t.bands = {
        {BandKind::ReportTitle, 200, false, {}, {title, line, rect, picture}},
        {BandKind::PageHeader, 50, true, {}, {}},
        {BandKind::ColumnHeader, 60, true, {}, {textObject("Text3", QRect(0, 0, 300, 60), "商品名称")}},
        {BandKind::GroupHeader, 70, true, "LB", {textObject("Text4", QRect(0, 0, 300, 60), "[LB]")}},
        {BandKind::MasterData, 60, false, {}, {textObject("Text5", QRect(0, 0, 300, 60), "[SPMC]")}},
        {BandKind::GroupFooter, 70, true, "LB", {centred}},
        {BandKind::Summary, 80, true, {}, {}},
        {BandKind::PageFooter, 40, true, {}, {textObject("Text6", QRect(0, 0, 1900, 40), "第[PAGE#]页")}},
    };
    return t;
}

// A file in the folder whose saving fails even for the superuser: its name is as long as
// a name may be, so no temporary file beside it can be named. The file exists, holding
// the given contents.
inline QString fileThatCannotBeSaved(const QDir& folder, const QByteArray& contents) {
    const QString path = folder.filePath(QString(251, QChar('x')) + ".frf");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(contents);
    return path;
}

} // namespace template_fixture
