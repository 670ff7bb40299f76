#include "shell/AccountSet.h"

#include "core/DataModule.h"
#include "core/Passwords.h"
#include "core/Roles.h"
#include "sql/Connection.h"
#include "sql/Dialect.h"
#include "sql/Error.h"
#include "sql/Query.h"
#include "sql/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

#include <algorithm>

namespace shell {
namespace {

struct ColumnDef {
    const char* name;
    const char* type;                    // declared type as the account set keeps it
    const char* defaultValue = nullptr;  // what a new row holds when nothing is written
    int sinceLayout = 1;                 // the layout that brought the column; its upgrade adds it
};

struct TableDef {
    const char* name;
    std::initializer_list<ColumnDef> columns;
    int sinceLayout = 1;  // the layout that brought the table; its upgrade makes it
};

// Columns and tables of the layouts up to this one are added by the upgrade window's
// statements; those of later layouts by upgradeLayout, as the file opens.
constexpr int kLastLayoutOfTheUpgradeWindow = 2;

// Whether a file of this layout must already hold what a layout brought.
bool requiredIn(int sinceLayout, int fileLayout) {
    return sinceLayout <= kLastLayoutOfTheUpgradeWindow || sinceLayout <= fileLayout;
}

const TableDef kTables[] = {
    {"XSD_ZB",
     {{"ID", "text(16)"}, {"RQ", "date"}, {"JBR", "text(50)"}, {"ZDR", "text(50)"},
      {"KHMC", "text(50)"}, {"KHDZ", "text(50)"}, {"KHDH", "text(50)"}, {"KHZJ", "text(50)"},
      {"KHBZR", "text(50)"}, {"KHQT", "text(50)"}, {"ZJRQ", "date"}, {"GHRQ", "date"},
      {"ZJTS", "decimal(18,2)"}, {"YYSK", "decimal(18,2)"}, {"YYSK_RQ", "date"},
      {"SSYJ", "decimal(18,2)"}, {"SS", "decimal(18,2)"}, {"SS_RQ", "date"},
      {"QXSK", "decimal(18,2)"}, {"QXSK_RQ", "date"}, {"BZ", "text(50)"},
      {"YYSH", "text(50)"}, {"SH", "text(50)"}, {"QX", "text(50)"},
      {"YSYJ", "decimal(18,2)"}, {"YS", "decimal(18,2)"}, {"YSZJ", "decimal(18,2)"},
      {"SSJE", "decimal(18,2)"}, {"WFJE", "decimal(18,2)"}}},
    {"XSD_MX",
     {{"ID", "text(16)"}, {"SPBM", "text(50)"}, {"SPMC", "text(50)"}, {"TXM", "text(50)"},
      {"DW", "text(50)"}, {"CBJ", "decimal(18,2)"}, {"KCSL", "decimal(18,2)"},
      {"SL", "decimal(18,2)"}, {"TS", "decimal(18,2)"}, {"YJ", "decimal(18,2)"},
      {"ZJ", "decimal(18,2)"}, {"ZZJ", "decimal(18,2)"}, {"BZ", "text(50)"}}},
    {"BM_SP",
     {{"BM", "text(50)"}, {"MC", "text(100)"}, {"TXM", "text(50)"}, {"DW", "text(100)"},
      {"CBJ", "decimal(18,2)"}, {"YJ", "decimal(18,2)"}, {"ZJ", "decimal(18,2)"},
      {"KCSL", "decimal(18,2)", "0"}, {"JCSL", "decimal(18,2)", "0"}, {"JP", "text(50)"},
      {"LB", "text(50)"}, {"TP", "text(255)"}}},
    {"BM_SPLB", {{"BM", "text(50)"}, {"MC", "text(50)"}}},
    // MM held the password as typed by older programs and stays empty; MMSL holds its hash,
    // JS the role, GGMM "T" while the employee must set a new password at the next login.
    {"BM_YG",
     {{"BM", "text(50)"}, {"MC", "text(50)"}, {"DLMC", "text(50)"}, {"MM", "text(50)"},
      {"DH", "text(50)"}, {"DZ", "text(50)"}, {"SR", "date"}, {"SRBZ", "date"},
      {"BZ", "text(50)"}, {"MMSL", "text(255)", nullptr, 3}, {"JS", "text(10)", "'店员'", 3},
      {"GGMM", "text(1)", nullptr, 3}}},
    {"BM_GSXX",
     {{"GSMC", "text(100)"}, {"DZ", "text(255)"}, {"DH", "text(100)"}, {"LOG", "text(255)"},
      {"BF", "text(255)"}}},
    {"BM_JP", {{"MC", "text(10)"}, {"JP", "text(10)"}}},
    {"GG_DJ", {{"DM", "text(10)"}, {"MC", "text(50)"}, {"DZ", "text(100)"}}},
    // The operation log: who did what to money, stock and rights, when and where; the
    // program only ever adds to it.
    {"GG_RZ",
     {{"RQ", "date"}, {"CZYBM", "text(50)"}, {"CZYMC", "text(50)"}, {"JSJ", "text(100)"},
      {"DZ", "text(50)"}, {"DX", "text(50)"}, {"QZ", "text(255)"}, {"HZ", "text(2000)"}},
     3},
};

// Unique keys the program relies on, and the indexes its queries use.
const char* const kIndexes[] = {
    "CREATE UNIQUE INDEX XSD_ZB_ID ON XSD_ZB(ID)",
    "CREATE UNIQUE INDEX BM_SP_BM ON BM_SP(BM)",
    "CREATE UNIQUE INDEX BM_SPLB_BM ON BM_SPLB(BM)",
    "CREATE UNIQUE INDEX BM_YG_BM ON BM_YG(BM)",
    "CREATE UNIQUE INDEX BM_JP_MC ON BM_JP(MC)",
    "CREATE UNIQUE INDEX GG_DJ_DM ON GG_DJ(DM)",
    "CREATE INDEX XSD_ZB_RQ ON XSD_ZB(RQ)",
    "CREATE INDEX XSD_MX_ID ON XSD_MX(ID)",
    "CREATE INDEX XSD_MX_SPBM ON XSD_MX(SPBM)",
    "CREATE INDEX GG_RZ_RQ ON GG_RZ(RQ)",
};

int textWidth(const char* type) {
    const QString declared = QString::fromLatin1(type);
    if (!declared.startsWith(QLatin1String("text(")))
        return 0;
    return declared.mid(5, declared.size() - 6).toInt();
}

// Text compares without regard to case, as the desktop engine did ("SA" finds the
// login "sa"); a too-long text is refused by the engine with a message naming the column.
QString columnDefinition(const TableDef& table, const ColumnDef& column) {
    QString definition = QStringLiteral("%1 %2").arg(QLatin1String(column.name), QLatin1String(column.type));
    if (column.defaultValue)
        definition += QStringLiteral(" DEFAULT ") + QString::fromUtf8(column.defaultValue);
    if (const int width = textWidth(column.type))
        definition += QStringLiteral(" COLLATE NOCASE ")
                      + sql::widthConstraint(QLatin1String(table.name), QLatin1String(column.name), width);
    return definition;
}

void insertPinyin(sql::Connection& connection) {
    QFile file(QStringLiteral(":/accountset/bm_jp.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        throw sql::Error(QStringLiteral("缺少拼音简码数据"));
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QStringList values;
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(QLatin1Char('\t'));
        if (fields.size() == 2)
            values << QStringLiteral("(%1,%2)").arg(sql::quoted(fields[0]), sql::quoted(fields[1]));
    }
    constexpr int kRowsPerStatement = 500;
    for (int i = 0; i < values.size(); i += kRowsPerStatement)
        connection.executeNative(QStringLiteral("INSERT INTO BM_JP(MC,JP) VALUES ")
                                 + values.mid(i, kRowsPerStatement).join(QLatin1Char(',')));
}

} // namespace

namespace {

QString createTableStatement(const TableDef& table) {
    QStringList columns;
    for (const ColumnDef& column : table.columns)
        columns << columnDefinition(table, column);
    return QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(QLatin1String(table.name), columns.join(QStringLiteral(",\n  ")));
}

} // namespace

void createSchema(sql::Connection& connection) {
    QStringList statements;
    for (const TableDef& table : kTables)
        statements << createTableStatement(table);
    for (const char* index : kIndexes)
        statements << QLatin1String(index);
    connection.executeNative(statements.join(QStringLiteral(";\n")) + QLatin1Char(';'));
}

void fillInitialContent(sql::Connection& connection, bool withPinyin) {
    connection.executeNative(QStringLiteral(
        "INSERT INTO BM_GSXX(GSMC,DZ,DH,LOG,BF) VALUES ('禾岚影楼','','','image.jpg','');"
        "INSERT INTO BM_YG(BM,MC,DLMC,MMSL,JS) VALUES ('001','系统管理员','sa','%1','管理员');"
        "INSERT INTO GG_DJ(DM,MC,DZ) VALUES ('xsd','出租、归还单','xsd.frf');"
        "INSERT INTO GG_DJ(DM,MC,DZ) VALUES ('bb_xsd','出租、归还单查询','bb_xsd.frf');"
        "INSERT INTO GG_DJ(DM,MC,DZ) VALUES ('bb_xsdmx','出租、归还单明细查询','bb_xsdmx.frf');").arg(core::kInitialPasswordHash));
    if (withPinyin)
        insertPinyin(connection);
}

void createAccountSet(const QString& path, bool withPinyin) {
    if (QFile::exists(path))
        throw sql::Error(QStringLiteral("帐套文件已存在：%1").arg(path));
    sql::Connection connection;
    connection.openFile(path, true);
    try {
        sql::Transaction transaction(connection);
        createSchema(connection);
        fillInitialContent(connection, withPinyin);
        stampLayout(connection);
        transaction.commit();
    } catch (const sql::Error&) {
        // The transaction is rolled back by now; the half-made file goes.
        connection.close();
        QFile::remove(path);
        throw;
    }
}

int layoutOf(sql::Connection& connection) {
    return connection.scalar(QStringLiteral("pragma user_version")).toInt();
}

void stampLayout(sql::Connection& connection) {
    connection.executeNative(QStringLiteral("PRAGMA user_version=%1").arg(kAccountSetLayout));
}

namespace {

// Received is what the three stages took; unpaid is the receivable less it, and after the
// return the rent less it, never below 0 (what was received beyond the rent is deposit kept).
void settleStoredOrders(sql::Connection& connection) {
    connection.execute(QStringLiteral(
        "update xsd_zb set ssje=round(coalesce(yysk,0)+coalesce(ss,0)+coalesce(qxsk,0),2)"));
    connection.execute(QStringLiteral(
        "update xsd_zb set wfje=round(case when qx='T' then "
        "(case when coalesce(yszj,0)>ssje then coalesce(yszj,0)-ssje else 0 end) "
        "else coalesce(ys,0)-ssje end,2)"));
}

QStringList columnsOf(sql::Connection& connection, const TableDef& table);

// The tables and columns a layout brought that the file lacks, made as createSchema
// makes them.
void addColumnsOfLayout(sql::Connection& connection, int layout) {
    for (const TableDef& table : kTables) {
        const QStringList present = columnsOf(connection, table);
        if (present.isEmpty() && table.sinceLayout == layout) {
            connection.executeNative(createTableStatement(table));
            continue;
        }
        for (const ColumnDef& column : table.columns)
            if (column.sinceLayout == layout && !present.contains(QLatin1String(column.name), Qt::CaseInsensitive))
                connection.executeNative(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                             .arg(QLatin1String(table.name), columnDefinition(table, column)));
    }
}

const TableDef& tableNamed(const char* name) {
    return *std::find_if(std::begin(kTables), std::end(kTables),
                         [name](const TableDef& table) { return qstrcmp(table.name, name) == 0; });
}

// What layout 3 brings: the operation log, and the employees' hashes, roles and marks.
// Passwords kept as typed become hashes and leave MM; an employee without a password sets
// one at the next login. The employees there were when roles arrive keep the rights
// everyone had (admin); roles given since (while the file waited for the upgrade window)
// stay.
void upgradeToLayout3(sql::Connection& connection) {
    const bool rolesArrive =
        !columnsOf(connection, tableNamed("BM_YG")).contains(QStringLiteral("JS"), Qt::CaseInsensitive);
    addColumnsOfLayout(connection, 3);
    connection.executeNative(QStringLiteral("CREATE INDEX IF NOT EXISTS GG_RZ_RQ ON GG_RZ(RQ)"));
    if (rolesArrive)
        connection.execute(QStringLiteral("update BM_YG set JS=:admin"), {{QStringLiteral("admin"), core::kAdminRole}});
    QList<std::pair<qint64, QString>> plain;
    {
        sql::Query rows(connection, QStringLiteral("select rowid, MM from BM_YG where MM is not null and MM<>''"));
        while (rows.next())
            plain.append({rows.value(0).toLongLong(), rows.value(1).toString()});
    }
    for (const auto& [row, password] : plain)
        connection.execute(QStringLiteral("update BM_YG set MMSL=:hash where rowid=:row"),
                           {{QStringLiteral("hash"), core::hashPassword(password)}, {QStringLiteral("row"), row}});
    connection.execute(QStringLiteral("update BM_YG set MM=null"));
    connection.execute(QStringLiteral("update BM_YG set GGMM='T' where MMSL is null"));
}

} // namespace

void upgradeLayout(sql::Connection& connection) {
    const int layout = layoutOf(connection);
    if (layout >= kAccountSetLayout)
        return;
    sql::Transaction transaction(connection);
    if (layout < 2)
        settleStoredOrders(connection);
    if (layout < 3)
        upgradeToLayout3(connection);
    stampLayout(connection);
    transaction.commit();
}

bool canUpgradeLayout(sql::Connection& connection) {
    return layoutOf(connection) < kAccountSetLayout && layoutProblem(connection).isEmpty();
}

namespace {

QStringList columnsOf(sql::Connection& connection, const TableDef& table) {
    QStringList present;
    sql::Query columns(connection, QStringLiteral("select name from pragma_table_info(%1)")
                                       .arg(sql::quoted(QLatin1String(table.name))));
    while (columns.next())
        present << columns.value(0).toString();
    return present;
}

QString newerLayoutProblem(sql::Connection& connection) {
    if (const int layout = layoutOf(connection); layout > kAccountSetLayout)
        return QStringLiteral("帐套格式版本 %1 比本程序认识的版本 %2 新").arg(layout).arg(kAccountSetLayout);
    return QString();
}

// A missing column is what the upgrade window adds; a missing table makes the file some
// other database.
QString missingTableProblem(sql::Connection& connection) {
    const int layout = layoutOf(connection);
    for (const TableDef& table : kTables)
        if (requiredIn(table.sinceLayout, layout) && columnsOf(connection, table).isEmpty())
            return QStringLiteral("缺少表 %1").arg(QLatin1String(table.name));
    return QString();
}

} // namespace

QString layoutProblem(sql::Connection& connection) {
    if (const QString newer = newerLayoutProblem(connection); !newer.isEmpty())
        return newer;
    const int layout = layoutOf(connection);
    for (const TableDef& table : kTables) {
        if (!requiredIn(table.sinceLayout, layout))
            continue;
        const QStringList present = columnsOf(connection, table);
        if (present.isEmpty())
            return QStringLiteral("缺少表 %1").arg(QLatin1String(table.name));
        for (const ColumnDef& column : table.columns)
            if (requiredIn(column.sinceLayout, layout) && !present.contains(QLatin1String(column.name), Qt::CaseInsensitive))
                return QStringLiteral("表 %1 缺少字段 %2").arg(QLatin1String(table.name), QLatin1String(column.name));
    }
    return QString();
}

QString accountSetProblem(sql::Connection& connection) {
    const QString integrity = connection.scalar(QStringLiteral("pragma integrity_check")).toString();
    if (integrity != QLatin1String("ok"))
        return QStringLiteral("文件已损坏：%1").arg(integrity);
    return layoutProblem(connection);
}

bool isAccountSet(sql::Connection& connection) {
    return accountSetProblem(connection).isEmpty();
}

namespace {

// A file of an older layout with every column is upgraded as it opens; one that lacks
// columns waits for the upgrade window, which upgrades it once they are added. Its
// passwords become hashes at once, so that its employees log in to run the window.
void bringUpToLayout(core::TDM_CS& dataModule, const QString& name) {
    sql::Connection& connection = dataModule.ADOConnection1;
    try {
        if (canUpgradeLayout(connection)) {
            upgradeLayout(connection);
        } else if (layoutOf(connection) < kAccountSetLayout) {
            sql::Transaction transaction(connection);
            upgradeToLayout3(connection);
            transaction.commit();
        }
    } catch (const sql::Error& error) {
        const QString reason = connection.failureText(error);
        connection.close();
        throw sql::Error(QStringLiteral("无法升级帐套文件 %1（%2）。请检查文件夹的权限及磁盘后重新启动程序。")
                             .arg(name, reason), error.engineCode());
    }
}

} // namespace

void openCheckedAccountSet(core::TDM_CS& dataModule) {
    const QString path = dataModule.accountSetPath();
    const QString name = QDir::toNativeSeparators(path);
    const QFileInfo file(path);
    // The engine takes an empty file for an empty database: said for what it is.
    if (file.exists() && file.isFile() && file.size() == 0)
        throw sql::Error(QStringLiteral("帐套文件 %1 是空文件（0 字节），其中没有帐套。"
                                        "请用备份文件恢复帐套后重新启动程序。").arg(name));
    dataModule.openAccountSet();
    QString problem;
    int layout = 0;
    try {
        layout = layoutOf(dataModule.ADOConnection1);
        problem = newerLayoutProblem(dataModule.ADOConnection1);
        if (problem.isEmpty())
            problem = missingTableProblem(dataModule.ADOConnection1);
    } catch (const sql::Error& error) {
        dataModule.ADOConnection1.close();
        throw sql::Error(QStringLiteral("无法读取帐套文件 %1（%2）。请用备份文件恢复帐套后重新启动程序。")
                             .arg(name, error.message()), error.engineCode());
    }
    if (problem.isEmpty()) {
        bringUpToLayout(dataModule, name);
        return;
    }
    dataModule.ADOConnection1.close();
    if (layout > kAccountSetLayout)
        throw sql::Error(QStringLiteral("帐套文件 %1 由较新版本的程序建立（帐套格式版本 %2，本程序只认识到版本 %3），"
                                        "本程序不能使用它，以免损坏其中的数据。请使用新版本的程序打开它。")
                             .arg(name).arg(layout).arg(kAccountSetLayout));
    throw sql::Error(QStringLiteral("帐套文件 %1 不是本程序的帐套（%2）。请用备份文件恢复帐套后重新启动程序。").arg(name, problem));
}

} // namespace shell
