#pragma once

// The large account set of the benchmarks and their timing: the generator of 200,000
// orders with their lines through the program's own schema, the median of repeated runs,
// and the same statements run by the plain sqlite3 command for comparison.
#include "shell/AccountSet.h"
#include "sql/Connection.h"
#include "sql/Dialect.h"

#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace bench {

inline QTextStream out(stdout);
constexpr int kRuns = 7;

struct SetSize {
    int products = 5000;
    int orders = 200000;
    int linesPerOrder = 3;
};

class Statement {
public:
    Statement(sqlite3* db, const char* text) { sqlite3_prepare_v2(db, text, -1, &statement_, nullptr); }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement& text(int i, const QString& value) {
        const QByteArray bytes = value.toUtf8();
        sqlite3_bind_text(statement_, i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& number(int i, double value) { sqlite3_bind_double(statement_, i, value); return *this; }
    void run() { sqlite3_step(statement_); sqlite3_reset(statement_); }

private:
    sqlite3_stmt* statement_ = nullptr;
};

inline const QDate kFirstDay(2025, 1, 1);
constexpr int kDays = 730;
inline const char* const kSurnames[] = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄"};

inline QString orderNumber(int order, int ordersPerDay) {
    const QDate day = kFirstDay.addDays(order / ordersPerDay);
    const int employee = 1 + order % 5;
    return day.toString("yyyyMMdd") + QString("%1").arg(employee, 3, 10, QChar('0'))
           + QString("%1").arg(order % ordersPerDay + 1, 5, 10, QChar('0'));
}

inline int ordersPerDay(const SetSize& size) {
    return std::max(1, size.orders / kDays + 1);
}

// Orders spread evenly over kDays from kFirstDay, all reserved and rented out, every third
// not yet returned, each returned two days after its date. Every product has 100 on the
// shelf (KCSL) and, lent out (JCSL), exactly the lines of its unreturned orders, as the
// program's own stage commands would have left it.
inline void generate(const QString& file, const SetSize& options) {
    shell::createAccountSet(file, false);
    sql::Connection connection;
    connection.openFile(file);
    sqlite3* db = connection.handle();
    connection.beginTransaction();
    Statement product(db, "insert into BM_SP(BM,MC,TXM,DW,CBJ,YJ,ZJ,KCSL,JCSL,JP,LB) values (?,?,?,?,?,?,?,?,?,?,?)");
    for (int i = 0; i < options.products; ++i)
        product.text(1, QString("SP%1").arg(i, 5, 10, QChar('0')))
            .text(2, QString("白色婚纱%1号").arg(i)).text(3, QString("69%1").arg(i, 8, 10, QChar('0')))
            .text(4, "套").number(5, 1000 + i % 500).number(6, 200).number(7, 50 + i % 20)
            .number(8, 100).number(9, 0).text(10, QString("BSHS%1H").arg(i)).text(11, "01").run();
    Statement header(db, "insert into XSD_ZB(ID,RQ,JBR,ZDR,KHMC,KHDZ,KHDH,KHZJ,ZJRQ,GHRQ,YYSK,YYSK_RQ,SS,SS_RQ,"
                         "BZ,YYSH,SH,QX,YSYJ,YS,YSZJ,SSJE,WFJE) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    Statement line(db, "insert into XSD_MX(ID,SPBM,SPMC,TXM,DW,CBJ,KCSL,SL,TS,YJ,ZJ,ZZJ,BZ) values (?,?,?,?,?,?,?,?,?,?,?,?,?)");
    const int perDay = ordersPerDay(options);
    std::vector<int> lent(size_t(std::max(1, options.products)), 0);
    for (int i = 0; i < options.orders; ++i) {
        const QString id = orderNumber(i, perDay);
        const QString day = kFirstDay.addDays(i / perDay).toString("yyyy-MM-dd");
        const QString back = kFirstDay.addDays(i / perDay + 2).toString("yyyy-MM-dd");
        header.text(1, id).text(2, day).text(3, "系统管理员").text(4, "系统管理员")
            .text(5, QString::fromUtf8(kSurnames[i % 8]) + QString("客户%1").arg(i))
            .text(6, "幸福路88号").text(7, QString("138%1").arg(i, 8, 10, QChar('0')))
            .text(8, QString("4401%1").arg(i, 14, 10, QChar('0'))).text(9, day).text(10, back)
            .number(11, 100).text(12, day).number(13, 300).text(14, day).text(15, "")
            .text(16, "T").text(17, "T").text(18, i % 3 ? "T" : "F")
            .number(19, 600).number(20, 900).number(21, 300).number(22, 400).number(23, 500).run();
        for (int l = 0; l < options.linesPerOrder; ++l) {
            const int p = (i * 7 + l * 13) % std::max(1, options.products);
            if (i % 3 == 0)
                ++lent[size_t(p)];  // the order is not returned: its line is out
            line.text(1, id).text(2, QString("SP%1").arg(p, 5, 10, QChar('0')))
                .text(3, QString("白色婚纱%1号").arg(p)).text(4, QString("69%1").arg(p, 8, 10, QChar('0')))
                .text(5, "套").number(6, 1000).number(7, 100).number(8, 1).number(9, 2)
                .number(10, 200).number(11, 50).number(12, 100).text(13, "").run();
        }
    }
    Statement lending(db, "update BM_SP set JCSL=? where BM=?");
    for (int p = 0; p < options.products; ++p)
        if (lent[size_t(p)] > 0)
            lending.number(1, lent[size_t(p)]).text(2, QString("SP%1").arg(p, 5, 10, QChar('0'))).run();
    connection.commit();
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double medianMs(const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(times);
}

// Wall time of the sqlite3 command running a script, median of kRuns; rows go to a pipe.
inline double sqlite3ScriptMs(const QString& file, const QString& script) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.start("sqlite3", {"-batch", file});
        process.write(script.toUtf8());
        process.closeWriteChannel();
        process.waitForFinished(-1);
        process.readAllStandardOutput();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(times);
}

// The same statements through the sqlite3 command: the statements run `repeat` times in
// one session, less a session that runs nothing, per repetition. The process start and
// the opening of the file are thus left out, as the program's connection is open too.
// A parameter's value is given to the sqlite3 command by ".parameter set".
inline double sqlite3Ms(const QString& file, const QStringList& dialectStatements, int repeat,
                        const sql::Params& params = {}) {
    QString once;
    for (const QString& statement : dialectStatements)
        for (const QString& translated : sql::translate(statement))
            once += QString(translated).replace('\n', ' ') + ";\n";
    for (const auto& [name, value] : params)
        once.prepend(QStringLiteral(".parameter set :%1 %2\n").arg(name, value.toString()));
    const QString warmUp = "select count(*) from xsd_zb;\n";
    const double empty = sqlite3ScriptMs(file, warmUp);
    return std::max(0.0, sqlite3ScriptMs(file, warmUp + once.repeated(repeat)) - empty) / repeat;
}

inline void report(const QString& name, double programMs, double sqliteMs) {
    out << QString("%1  program %2 ms   sqlite3 %3 ms   ratio %4\n")
               .arg(name, -44)
               .arg(programMs, 9, 'f', 2)
               .arg(sqliteMs, 9, 'f', 2)
               .arg(sqliteMs > 0 ? programMs / sqliteMs : 0, 5, 'f', 2);
    out.flush();
}

} // namespace bench
