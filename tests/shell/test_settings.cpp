/*
 * Tests for the settings store and the INI reader and writer beneath it: each test writes a
 * Default.ini or .piv file into a temporary directory, builds core::Settings or ini::IniFile over
 * it, and checks the values read back, the exact bytes written, or that a refused write left the
 * file byte for byte as it was. Settings falls back to defaults when no file exists and writes
 * each change through at once, so separate objects over one directory see each other's changes.
 * IniFile is checked for case-blind names, GBK and UTF-8-with-BOM decoding, trimming, unquoting,
 * integer parsing and edits that keep every other line.
 */
#include "ini/IniFile.h"
#include "core/Settings.h"
#include "text/Gbk.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

class TestSettings : public QObject {
    Q_OBJECT

private:
    // QVERIFY here returns only from this helper, so a failed open is recorded but the calling
    // test goes on and fails on its later checks.
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private Q_SLOTS:
    void missingFileGivesEveryDefault() {
        QTemporaryDir dir;
        core::Settings settings(dir.path());
        QCOMPARE(settings.loginUser(), QStringLiteral("sa"));
        QVERIFY(settings.rememberPassword());
        QCOMPARE(settings.loginCount(), 0);
        QVERIFY(settings.printWithoutPreview());
        QVERIFY(settings.printAfterPayment());
        QVERIFY(settings.useTicketFormat());
        QCOMPARE(settings.ticketPort(), QStringLiteral("LPT1"));
        QVERIFY(!QFile::exists(settings.filePath()));  // reading never creates the file
    }

    // Only the exact text T reads as set; lower case, True, 1 and an empty value all read as not
    // set.
    void onlyCapitalTCountsAsSet_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("set");
        QTest::newRow("T") << "T" << true;
        QTest::newRow("F") << "F" << false;
        QTest::newRow("lower t") << "t" << false;
        QTest::newRow("True") << "True" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("1") << "1" << false;
    }
    void onlyCapitalTCountsAsSet() {
        QFETCH(QString, stored);
        QFETCH(bool, set);
        QTemporaryDir dir;
        // The same stored text goes into all four keys across [dl] and [xsd], so each of the four
        // flags is checked against one rule per row.
        writeFile(dir.filePath("Default.ini"),
                  QStringLiteral("[dl]\nbcmm=%1\n[xsd]\nyl=%1\nskdy=%1\ngdxp=%1\n").arg(stored).toUtf8());
        core::Settings settings(dir.path());
        QCOMPARE(settings.rememberPassword(), set);
        QCOMPARE(settings.printWithoutPreview(), set);
        QCOMPARE(settings.printAfterPayment(), set);
        QCOMPARE(settings.useTicketFormat(), set);
    }

    // No password is written; the one an older version kept as typed goes.
    void loginIsRecordedAndCounted() {
        QTemporaryDir dir;
        // The file has no login count yet, so two recordings must give 2 from the default 0.
        writeFile(dir.filePath("Default.ini"), "[dl]\r\nuser=sa\r\nmm=old\r\n[xsd]\r\nyl=F\r\n");
        core::Settings settings(dir.path());
        settings.recordLogin(QStringLiteral("王=芳"), false);
        // The second call only raises the count; the user line is rewritten to the same value.
        settings.recordLogin(QStringLiteral("王=芳"), false);
        core::Settings reread(dir.path());
        QCOMPARE(reread.loginUser(), QStringLiteral("王=芳"));  // only the first '=' separates
        QVERIFY(!reread.rememberPassword());
        QCOMPARE(reread.loginCount(), 2);
        // This flag comes from [xsd], so it shows that section survived both writes to [dl].
        QVERIFY(!reread.printWithoutPreview());
        QVERIFY(!ini::IniFile(settings.filePath()).contains("dl", "mm"));
    }

    // A window opened later reads what an earlier one wrote, through its own object.
    void everyWriteReachesTheFileAtOnce() {
        QTemporaryDir dir;
        core::Settings orderWindow(dir.path());
        core::Settings later(dir.path());
        // The default is read before any write; the later checks pass only if each read goes back
        // to the file instead of keeping this value.
        QVERIFY(later.useTicketFormat());
        // The three flags follow the order of the arguments: no preview false, print after payment
        // true, ticket format false.
        orderWindow.setPrintOptions(false, true, false);
        QVERIFY(!later.printWithoutPreview());
        QVERIFY(later.printAfterPayment());
        QVERIFY(!later.useTicketFormat());
        later.recordLogin(QStringLiteral("sa"), true);
        QVERIFY(!orderWindow.useTicketFormat());  // the other section survived the write
    }

    void namesMatchWithoutRegardToCase() {
        QTemporaryDir dir;
        // Section and key are written in other cases than those used to look them up.
        writeFile(dir.filePath("Default.ini"), "[DL]\r\nUser=boss\r\n");
        core::Settings settings(dir.path());
        QCOMPARE(settings.loginUser(), QStringLiteral("boss"));
        settings.setText(QStringLiteral("dl"), QStringLiteral("USER"), QStringLiteral("clerk"));
        QFile file(settings.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // Counting ser= matches User= and user= alike, so one hit means the line was replaced in
        // place.
        QCOMPARE(content.count("ser="), 1);  // the key was replaced, not added twice
        QCOMPARE(core::Settings(dir.path()).loginUser(), QStringLiteral("clerk"));
    }

    void gbkFileAndUtf8FileWithByteOrderMark() {
        QTemporaryDir dir;
        const QString gbkPath = dir.filePath("gbk.piv");
        // The brackets in the value must not start a section, since they follow the equals sign;
        // the lookup below uses lower case names.
        writeFile(gbkPath, text::toGbk(QStringLiteral("[Title]\nCount=1\nT0=禾岚影楼[id]\n")));
        ini::IniFile gbk(gbkPath, ini::IniFile::Encoding::Gbk);
        QCOMPARE(gbk.value("title", "t0"), QStringLiteral("禾岚影楼[id]"));
        const QString bomPath = dir.filePath("bom.piv");
        // The byte order mark makes the file read as UTF-8 even though GBK is asked for.
        writeFile(bomPath, QByteArray("\xEF\xBB\xBF") + QStringLiteral("[Title]\nT0=谢谢惠顾\n").toUtf8());
        ini::IniFile bom(bomPath, ini::IniFile::Encoding::Gbk);
        QCOMPARE(bom.value("Title", "T0"), QStringLiteral("谢谢惠顾"));
        QVERIFY(!bom.contains("Title", "T1"));
        QCOMPARE(bom.value("Title", "T1", "none"), QStringLiteral("none"));
    }

    void valuesAreTrimmedAndUnquotedAndCountsRead() {
        QTemporaryDir dir;
        const QString path = dir.filePath("xpjhl.piv");
        // Count = 0x2 shows blanks around key and value are trimmed and a 0x prefix is read as
        // hexadecimal; the quotes on T1 keep its leading blanks.
        writeFile(path, text::toGbk(QStringLiteral("[Title]\nCount = 0x2 \nT0=  No.[id]  \nT1=\"  [khmc]\"\n"
                                                   "[Data]\nCount=abc\n[Footer]\nCount=-1\n")));
        ini::IniFile file(path, ini::IniFile::Encoding::Gbk);
        QCOMPARE(file.integer("Title", "Count"), 2);
        QCOMPARE(file.value("Title", "T0"), QStringLiteral("No.[id]"));
        QCOMPARE(file.value("Title", "T1"), QStringLiteral("  [khmc]"));
        // Text that is no number reads as 0.
        QCOMPARE(file.integer("Data", "Count"), 0);
        QCOMPARE(file.integer("Footer", "Count"), -1);
        QCOMPARE(file.integer("Missing", "Count", 7), 7);
    }

    // A write changes the line of its key and nothing else; values that reading would
    // change come back as written.
    void writeChangesOnlyItsKey_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("expected");
        // The file mixes comments, quoted values, a blank line between sections and CRLF endings,
        // all of which must come back unchanged.
        const QByteArray before = "; settings of the counter\r\n[dl]\r\nuser=sa\r\npassword=\"  old \"\r\n\r\n"
                                  "[xsd]\r\n; ticket\r\nport=\"/dev/usb/lp0\"\r\n";
        // The line keeps its own spelling user although the write names DL and User.
        QTest::newRow("existing key") << "DL" << "User" << "王芳" << QByteArray(before).replace("user=sa", "user=王芳");
        // Blanks at the ends are kept by quoting, since reading would trim them otherwise.
        QTest::newRow("blanks at the ends") << "dl" << "password" << "  pw  "
                                            << QByteArray(before).replace("password=\"  old \"", "password=\"  pw  \"");
        // A new key goes after the last key of its section, ahead of the blank line that ends it.
        QTest::newRow("new key of a section") << "dl" << "ts" << "2"
                                              << QByteArray(before).replace("old \"\r\n", "old \"\r\nts=2\r\n");
        // A new section is appended after a blank line with CRLF endings; the value is wrapped in
        // one more pair of quotes, which reading strips again.
        QTest::newRow("new section") << "new" << "a" << "\"quoted\"" << before + "\r\n[new]\r\na=\"\"quoted\"\"\r\n";
    }
    void writeChangesOnlyItsKey() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("Default.ini");
        writeFile(path, "; settings of the counter\r\n[dl]\r\nuser=sa\r\npassword=\"  old \"\r\n\r\n"
                        "[xsd]\r\n; ticket\r\nport=\"/dev/usb/lp0\"\r\n");
        ini::IniFile file(path);
        QVERIFY(file.setValue(section, key, value));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(written.readAll()), QString::fromUtf8(expected));
        // A fresh object re-reads the file, so the value must survive the round trip.
        QCOMPARE(ini::IniFile(path).value(section, key), value);
    }

    // A line break would carry the rest of the value into lines of its own (here a
    // section and a key): such a value is refused and the file left as it was.
    void valueWithALineBreakIsRefused_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("line feed") << "lp0\n[dl]\nuser=sa";
        QTest::newRow("carriage return") << "lp0\r[dl]";
        QTest::newRow("both") << "a\r\nb";
    }
    void valueWithALineBreakIsRefused() {
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString path = dir.filePath("Default.ini");
        const QByteArray before = "[dl]\r\nuser=wang\r\n[xsd]\r\nport=LPT1\r\n";
        writeFile(path, before);
        ini::IniFile file(path);
        // The refusal is reported by the false return, and the check below shows nothing was
        // written.
        QVERIFY(!file.setValue("xsd", "port", value));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), before);
    }

    // Every line of the key goes from every section of the name, and nothing else; a file
    // without the key is not written.
    void removedKeyLeavesNoLine_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("one line") << QByteArray("[dl]\r\nuser=sa\r\nmm=592\r\nbcmm=T\r\n")
                                  << QByteArray("[dl]\r\nuser=sa\r\nbcmm=T\r\n");
        // Both lines go: the key matches regardless of case, leading blanks and blanks before the
        // equals sign.
        QTest::newRow("twice, other case, blanks") << QByteArray("[DL]\nMM = a\nuser=sa\n  mm=b\n")
                                                   << QByteArray("[DL]\nuser=sa\n");
        // Both [dl] sections lose the key, while the one in [xsd] stays.
        QTest::newRow("section twice") << QByteArray("[dl]\nmm=a\n[xsd]\nmm=kept\n[dl]\nmm=b\ncs=1\n")
                                       << QByteArray("[dl]\n[xsd]\nmm=kept\n[dl]\ncs=1\n");
        // Neither the comment nor the keys bcmm and mm2 match, so the file stays as it was.
        QTest::newRow("comment and longer key stay") << QByteArray("[dl]\n; mm=note\nbcmm=T\nmm2=x\n")
                                                     << QByteArray("[dl]\n; mm=note\nbcmm=T\nmm2=x\n");
        QTest::newRow("key before any section stays") << QByteArray("mm=x\n[dl]\nuser=sa\n")
                                                      << QByteArray("mm=x\n[dl]\nuser=sa\n");
    }
    void removedKeyLeavesNoLine() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString path = dir.filePath("Default.ini");
        writeFile(path, before);
        const QDateTime written = QFileInfo(path).lastModified();
        ini::IniFile file(path);
        // The call succeeds on every row, including those where nothing was removed.
        QVERIFY(file.removeKey("dl", "mm"));
        QVERIFY(!file.contains("dl", "mm"));
        QFile result(path);
        QVERIFY(result.open(QIODevice::ReadOnly));
        QCOMPARE(result.readAll(), after);
        // Where nothing changed the modification time must be the same, showing the file was not
        // rewritten.
        if (before == after)
            QCOMPARE(QFileInfo(path).lastModified(), written);
    }

    void unwritableFileIsReported() {
        // The folder does not exist, so the write cannot happen and setValue returns false.
        ini::IniFile file(QStringLiteral("/nonexistent-folder/Default.ini"));
        QVERIFY(!file.setValue("dl", "user", "sa"));
    }
};

// The tests use no widgets, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
