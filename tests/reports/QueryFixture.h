#pragma once

#include "dataset/Dataset.h"
#include "support/ProgramFixture.h"
#include "text/DateText.h"

#include <QDate>
#include <QStringList>
#include <QVariant>
#include <optional>

// A fresh account set with orders around today (T), their dates, stages and money
// chosen for the edges of the queries and reminders. Unset stage flags are NULL.
//
//   id   RQ   ZJRQ  GHRQ  YYSH SH  QX   YS    customer / remark
//   N05  T-2  T+3   T+5   T    F   -    100   张三                 reserved, pick-up in 3 days; lines 01, 02, 03
//   N02  T-2  T-2   T     T    T   -    200   李四                 rented, due back today; line 01
//   N04  T-1  T-1   T+1   T    T   F    300   王五 / "VIP客户"     rented, due tomorrow
//   N01  T-1  T-20  T-10  T    T   T    400   赵六                 returned long ago
//   N03  T-1  T-8   T-5   -    T   F    500   孙七                 rented, five days overdue; line 02
//   N10  T    T-30  T-28  T    -   -    10    周八                 reserved, pick-up a month ago
//   N11  T    T+4   T+6   T    F   -    20    吴九                 reserved, pick-up in 4 days
//   N12  T    T+1   T+2   T    F   -    30    O'Neil               reserved, pick-up tomorrow
//   N13  T    T+2   T+3   T    F   -    40    郑十 / "带50%定金"   reserved, pick-up in 2 days
//   N14  T    T     T+1   T    F   -    50    冯一                 reserved, pick-up today
//   N15  T    T     T+1   F    F   -    60    陈二                 not reserved
//   N16  T    -     -     T    T   F    70    褚三                 rented without a return date
class QueryFixture {
public:
    QueryFixture() {
        struct Order {
            const char* id;
            int rq;
            std::optional<int> zjrq, ghrq;
            const char *yysh, *sh, *qx;
            int ys;
            const char *customer, *remark;
        };
        const Order orders[] = {
            {"N05", -2, 3, 5, "T", "F", nullptr, 100, "张三", ""},
            {"N02", -2, -2, 0, "T", "T", nullptr, 200, "李四", ""},
            {"N04", -1, -1, 1, "T", "T", "F", 300, "王五", "VIP客户"},
            {"N01", -1, -20, -10, "T", "T", "T", 400, "赵六", ""},
            {"N03", -1, -8, -5, nullptr, "T", "F", 500, "孙七", ""},
            {"N10", 0, -30, -28, "T", nullptr, nullptr, 10, "周八", ""},
            {"N11", 0, 4, 6, "T", "F", nullptr, 20, "吴九", ""},
            {"N12", 0, 1, 2, "T", "F", nullptr, 30, "O'Neil", ""},
            {"N13", 0, 2, 3, "T", "F", nullptr, 40, "郑十", "带50%定金"},
            {"N14", 0, 0, 1, "T", "F", nullptr, 50, "冯一", ""},
            {"N15", 0, 0, 1, "F", "F", nullptr, 60, "陈二", ""},
            {"N16", 0, std::nullopt, std::nullopt, "T", "T", "F", 70, "褚三", ""},
        };
        for (const Order& o : orders) {
            const auto flag = [](const char* value) { return value ? QVariant(QString::fromLatin1(value)) : QVariant(); };
            const auto day = [](std::optional<int> offset) { return offset ? QVariant(date(*offset)) : QVariant(); };
            program.connection().execute(
                "insert into XSD_ZB(ID,RQ,ZJRQ,GHRQ,YYSH,SH,QX,KHMC,BZ,JBR,ZDR,YSYJ,YSZJ,YS,SSJE,WFJE,SSYJ) "
                "values (:id,:rq,:zj,:gh,:yy,:sh,:qx,:kh,:bz,'经办','制单',:ys,0,:ys,0,:ys,1)",
                {{"id", QString::fromLatin1(o.id)}, {"rq", date(o.rq)}, {"zj", day(o.zjrq)}, {"gh", day(o.ghrq)},
                 {"yy", flag(o.yysh)}, {"sh", flag(o.sh)}, {"qx", flag(o.qx)}, {"kh", QString::fromUtf8(o.customer)},
                 {"bz", QString::fromUtf8(o.remark)}, {"ys", o.ys}});
        }
        addLine("N05", "01", "礼服", "6901", 200, 50);
        addLine("N05", "02", "相机", "6902", 500, 30);
        addLine("N05", "03", "婚纱", "", 1000, 80);
        addLine("N02", "01", "礼服", "6901", 200, 50);
        addLine("N03", "02", "相机", "6902", 500, 30);
    }

    ProgramFixture program;

    static QDate today() { return QDate::currentDate(); }
    static QString date(int offset) { return text::shortDateText(today().addDays(offset)); }

    void addLine(const char* order, const char* code, const char* name, const char* feature, int deposit, int rent) {
        program.connection().execute(
            "insert into XSD_MX(ID,SPBM,SPMC,TXM,DW,CBJ,KCSL,YJ,TS,SL,ZJ,ZZJ) values (:id,:bm,:mc,:txm,'件',0,10,:yj,1,1,:zj,:zj)",
            {{"id", QString::fromLatin1(order)}, {"bm", QString::fromLatin1(code)}, {"mc", QString::fromUtf8(name)},
             {"txm", QString::fromUtf8(feature)}, {"yj", deposit}, {"zj", rent}});
    }

    // A column of the rows shown, top to bottom.
    static QStringList column(const dataset::Dataset& rows, const char* name) {
        QStringList values;
        for (int row = 0; row < rows.recordCount(); ++row)
            values << rows.record(row).text(QLatin1String(name));
        return values;
    }
};
