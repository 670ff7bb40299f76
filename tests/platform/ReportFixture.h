#pragma once

// What the report engine tests share: eight products in memory in three categories,
// and a few words to build templates in code.
//
//   LB  SPMC   ZJ (#0.00)  RQ
//   A   婚纱1  0.10        2024-01-01
//   A   婚纱2  0.20        2024-01-02
//   A   婚纱3  0.30        (null)
//   B   婚纱4  0.40        ...
//   B   婚纱5  0.50
//   C   婚纱6  0.60
//   C   婚纱7  0.70
//   C   婚纱8  0.80        2024-01-08
//
// The page of a report template: A4 portrait, margins of 10 mm, so bands stand
// between 100 and 2870 tenths of a millimetre from the top of the paper.

#include "dataset/Dataset.h"
#include "report/Report.h"

#include <QDate>
#include <memory>

namespace fixture {

inline std::unique_ptr<dataset::Dataset> products() {
    auto ds = std::make_unique<dataset::Dataset>();
    ds->addColumn("LB", sql::FieldType::Text, 10);
    ds->addColumn("SPMC", sql::FieldType::Text, 50);
    ds->addColumn("ZJ", sql::FieldType::Decimal).setDisplayFormat("#0.00");
    ds->addColumn("RQ", sql::FieldType::Date);
    ds->createInMemory();
    const char* categories = "AAABBCCC";
    for (int i = 1; i <= 8; ++i) {
        ds->append();
        ds->field("LB").setValue(QString(QChar(categories[i - 1])));
        ds->field("SPMC").setValue(QStringLiteral("婚纱%1").arg(i));
        ds->field("ZJ").setValue(text::Decimal::fromCents(10 * i));
        if (i != 3)
            ds->field("RQ").setValue(QDate(2024, 1, i));
        ds->post();
    }
    ds->first();
    return ds;
}

// A record of one text column per name, holding the value.
inline std::unique_ptr<dataset::Dataset> record(const QString& column, const QString& value) {
    auto ds = std::make_unique<dataset::Dataset>();
    ds->addColumn(column, sql::FieldType::Text, 50);
    ds->createInMemory();
    ds->append();
    ds->field(column).setValue(value);
    ds->post();
    return ds;
}

inline report::ReportObject textObject(int x, int y, int width, int height, const QString& text) {
    report::ReportObject object;
    object.kind = report::ObjectKind::Text;
    object.box = QRect(x, y, width, height);
    object.text = text;
    return object;
}

inline report::Band band(report::BandKind kind, int height, std::vector<report::ReportObject> objects,
                         bool keepTogether = true) {
    report::Band band;
    band.kind = kind;
    band.height = height;
    band.keepTogether = keepTogether;
    band.objects = std::move(objects);
    return band;
}

inline report::Band groupBand(report::BandKind kind, const QString& field, int height,
                              std::vector<report::ReportObject> objects) {
    report::Band group = band(kind, height, std::move(objects));
    group.groupField = field;
    return group;
}

// A list of the products: title 200 (first page), page header 100 with the page numbers,
// column header 100, a data band of the given height, summary 100, page footer 100.
// With data bands of 400, the first page holds five rows and the second the other three.
inline report::Template productList(int dataHeight = 400) {
    using report::BandKind;
    report::Template list;
    list.bands.push_back(band(BandKind::ReportTitle, 200, {textObject(0, 0, 1900, 100, "商品清单")}));
    list.bands.push_back(band(BandKind::PageHeader, 100, {textObject(0, 0, 1900, 100, "第[PAGE#]页/共[TOTALPAGES#]页")}));
    list.bands.push_back(band(BandKind::ColumnHeader, 100, {textObject(0, 0, 600, 100, "名称")}));
    list.bands.push_back(band(BandKind::MasterData, dataHeight, {textObject(0, 0, 600, 100, "[LINE#]. [SPMC]")}));
    list.bands.push_back(band(BandKind::Summary, 100, {textObject(0, 0, 1900, 100, "合计：[SUM(ZJ)] [COUNT]行")}));
    list.bands.push_back(band(BandKind::PageFooter, 100, {textObject(0, 0, 1900, 100, "页脚")}));
    return list;
}

// The first item on any page whose text is the given one; its page in *page.
inline const report::PageItem* findText(const report::PreparedReport& report, const QString& text, int* page) {
    for (int p = 0; p < report.pageCount(); ++p)
        for (const report::PageItem& item : report.pages[p].items)
            if (item.kind == report::ObjectKind::Text && item.text == text) {
                *page = p;
                return &item;
            }
    return nullptr;
}

} // namespace fixture
