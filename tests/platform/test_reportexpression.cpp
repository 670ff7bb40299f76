/*
 * Checks how report::parseText splits a text into literal pieces and bracketed expressions, and
 * how report::formatValue renders a value with a format. describe turns each parsed piece into a
 * short string, so that a whole parse can be compared as one QStringList: literals in quotes, and
 * for expressions the kind, the source prefix with the field, and the format after a colon.
 * Unknown expressions also show their marker, the text printed in their place.
 */
#include "report/Expression.h"
#include "text/Decimal.h"

#include <QDate>
#include <QTest>

using report::Expression;

namespace {

QString kindName(Expression::Kind kind) {
    // Indexed by the kind's integer value, so the order must follow the declaration of
    // Expression::Kind, with Unknown last.
    static const char* names[] = {"Field", "Page", "TotalPages", "Date", "Time", "Sum", "Count", "Line", "Unknown"};
    return QString::fromLatin1(names[int(kind)]);
}

QString sourceName(report::FieldSource source) {
    // Indexed by the source's integer value: the first entry adds no prefix, then Header. and
    // Company.
    static const char* names[] = {"", "Header.", "Company."};
    return QString::fromLatin1(names[int(source)]);
}

// "'literal'" for text, "Kind source.field :format" for an expression.
QStringList describe(const report::ParsedText& pieces) {
    QStringList described;
    for (const report::TextPiece& piece : pieces) {
        if (!piece.expression) {
            described << QStringLiteral("'%1'").arg(piece.literal);
            continue;
        }
        const Expression& e = *piece.expression;
        QString text = kindName(e.kind);
        if (e.kind == Expression::Kind::Unknown)
            text += ' ' + e.marker();
        if (!e.field.isEmpty())
            text += ' ' + sourceName(e.source) + e.field;
        if (!e.format.isEmpty())
            text += " :" + e.format;
        described << text;
    }
    return described;
}

} // namespace

class TestReportExpression : public QObject {
    Q_OBJECT

private slots:
    void parsesTexts_data();
    void parsesTexts();
    void formatsValues_data();
    void formatsValues();
};

void TestReportExpression::parsesTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pieces");

    QTest::newRow("plain text") << "出租、归还单" << QStringList{"'出租、归还单'"};
    QTest::newRow("header field") << "单号：[Header.ID]" << QStringList{"'单号：'", "Field Header.ID"};
    // Source and expression names match in any case, but the field keeps the case it was written
    // in: company.mc gives Company.mc.
    QTest::newRow("names ignore case") << "[company.mc][page#]" << QStringList{"Field Company.mc", "Page"};
    QTest::newRow("page of pages")
        << "第[PAGE#]页/共[TOTALPAGES#]页" << QStringList{"'第'", "Page", "'页/共'", "TotalPages", "'页'"};
    QTest::newRow("sum with a number format") << "[SUM(ZJ):#,##0.00]" << QStringList{"Sum ZJ :#,##0.00"};
    // Blanks around names and inside the brackets are dropped.
    QTest::newRow("blanks inside the sum") << "[ sum( zj ) ]" << QStringList{"Sum zj"};
    QTest::newRow("date format of a field") << "[RQ:yyyy年M月d日]" << QStringList{"Field RQ :yyyy年M月d日"};
    // Only the first colon parts the name from the format, so HH:mm keeps its own colon.
    QTest::newRow("colons in the format") << "[TIME:HH:mm]" << QStringList{"Time :HH:mm"};
    QTest::newRow("row numbers and counts")
        << "[LINE#]/[COUNT] [DATE]" << QStringList{"Line", "'/'", "Count", "' '", "Date"};
    // A bracket with no partner, or brackets in the wrong order, stays literal text.
    QTest::newRow("open bracket without a close") << "价格[ZJ 元" << QStringList{"'价格[ZJ 元'"};
    QTest::newRow("close before open") << "a]b[" << QStringList{"'a]b['"};
    QTest::newRow("text after the last expression") << "[ZJ]元[" << QStringList{"Field ZJ", "'元['"};
    // Expressions that cannot be read become Unknown rather than literal text, so they print as a
    // marker.
    QTest::newRow("unknown source") << "[Other.X]" << QStringList{"Unknown [?Other.X]"};
    QTest::newRow("sum without a field") << "[SUM()]" << QStringList{"Unknown [?SUM()]"};
    QTest::newRow("nothing between the brackets") << "[]" << QStringList{"Unknown [?]"};
    QTest::newRow("blank in a name") << "[SP MC]" << QStringList{"Unknown [?SP MC]"};
}

void TestReportExpression::parsesTexts() {
    QFETCH(QString, text);
    QFETCH(QStringList, pieces);
    QCOMPARE(describe(report::parseText(text)), pieces);
}

void TestReportExpression::formatsValues_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");

    // 123450 cents is 1234.50.
    const QVariant money = QVariant::fromValue(text::Decimal::fromCents(123450));
    QTest::newRow("money with separators") << money << "#,##0.00" << "1,234.50";
    // With no decimal places 1234.50 rounds to 1235.
    QTest::newRow("money without places") << money << "0" << "1235";
    // Without a format the trailing zero is dropped.
    QTest::newRow("money without a format") << money << "" << "1234.5";
    QTest::newRow("whole number") << QVariant(qlonglong(3)) << "#0.00" << "3.00";
    // Text that reads as a number takes the number format.
    QTest::newRow("number held as text") << QVariant("12.5") << "#0.00" << "12.50";
    // Text that is not a number is printed as it stands.
    QTest::newRow("words in a number format") << QVariant("白色") << "#0.00" << "白色";
    QTest::newRow("chinese date") << QVariant(QDate(2024, 1, 5)) << "yyyy年M月d日" << "2024年1月5日";
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2024, 1, 5), QTime(8, 30)))
                                   << "yyyy-MM-dd HH:mm" << "2024-01-05 08:30";
    // A format of the wrong kind for the value is ignored and the value's plain form is used.
    QTest::newRow("date in a number format") << QVariant(QDate(2024, 1, 5)) << "#0.00" << "2024-01-05";
    QTest::newRow("number in a date format") << money << "yyyy" << "1234.5";
    // A null value prints as nothing, whatever the format.
    QTest::newRow("null") << QVariant() << "#0.00" << "";
}

void TestReportExpression::formatsValues() {
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QCOMPARE(report::formatValue(value, format), text);
}

QTEST_MAIN(TestReportExpression)
#include "test_reportexpression.moc"
