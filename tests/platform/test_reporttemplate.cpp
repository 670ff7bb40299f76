/*
 * Tests the report template file in three ways. A fixture template that sets every field is
 * written, read back and compared, first page and bands, then whole. Damaged or foreign files are
 * fed to readTemplate, and each PrintError message is checked for the file prefix, the cause text
 * and whether a line is named. Failed writes are checked to leave the old file and no extra file
 * behind. The folder used by the first two belongs to the test object, so it is shared by every
 * test function and data row, and data tags are used as file names.
 */
#include "report/TablePrinter.h"
#include "report/TemplateFile.h"

#include "platform/TemplateFixture.h"

#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using report::PrintError;
using report::Template;

// The template file: what is written reads back the same, and a file that is not a
// whole template is refused with a message that names it.
class TestReportTemplate : public QObject {
    Q_OBJECT

private slots:
    // init runs before each test function and each data row; failing here stops a test before any
    // write into a folder that was never created.
    void init() { QVERIFY(dir_.isValid()); }

    void everyFieldSurvivesAWriteAndARead();
    void theFileIsVersionedReadableXml();
    void brokenFilesAreRefused_data();
    void brokenFilesAreRefused();
    void aFailedWriteKeepsTheOldFile_data();
    void aFailedWriteKeepsTheOldFile();

private:
    // Writes contents into the shared folder under the given name and returns the full path, which
    // the message checks expect to appear verbatim.
    QString write(const QString& name, const QByteArray& contents);

    // Created with the test object and kept for the whole run, so files written by earlier rows
    // are still present for later ones.
    QTemporaryDir dir_;
};

QString TestReportTemplate::write(const QString& name, const QByteArray& contents) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    // A short write is treated as a failure too, by comparing the bytes written with the size;
    // qFatal ends the run because every refusal check after it would test the wrong file.
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        qFatal("cannot write the test file %s", qPrintable(path));
    return path;
}

void TestReportTemplate::everyFieldSurvivesAWriteAndARead() {
    const Template original = template_fixture::everyField();
    const QString path = dir_.filePath("every.frf");
    // The file is written first so the read goes through the real file and not only through the
    // XML text.
    report::writeTemplate(original, path);
    const Template read = report::readTemplate(path);
    // Page and bands are compared one by one before the whole template, so a failure names the
    // part that differs instead of only reporting that the templates are unequal.
    QCOMPARE(read.page, original.page);
    QCOMPARE(read.bands.size(), original.bands.size());
    for (std::size_t i = 0; i < read.bands.size(); ++i)
        QVERIFY2(read.bands[i] == original.bands[i], qPrintable(QString("band %1").arg(i)));
    QVERIFY(read == original);
    // Written again, the file is the same byte for byte: nothing drifts.
    QCOMPARE(report::templateXml(read), report::templateXml(original));
}

void TestReportTemplate::theFileIsVersionedReadableXml() {
    // The XML is checked as text, so attribute names, their order inside the band tag and the
    // spelling of frame and fill values are all fixed by these lines.
    const QString xml = QString::fromUtf8(report::templateXml(template_fixture::everyField()));
    QVERIFY(xml.startsWith(R"(<?xml version="1.0" encoding="UTF-8"?>)"));
    QVERIFY(xml.contains(R"(<report format="helan-report" version="1">)"));
    QVERIFY(xml.contains(R"(<band kind="groupHeader" height="70" keepTogether="true" field="LB">)"));
    QVERIFY(xml.contains(R"(frame="left right bottom")"));
    QVERIFY(xml.contains(R"(fill="#123456")"));
    // Non-ASCII page text containing the [PAGE#] marker must come through the UTF-8 encoding
    // unchanged.
    QVERIFY(xml.contains("第[PAGE#]页"));
}

namespace {

QByteArray wrapped(const QByteArray& bands) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<report format=\"helan-report\" version=\"1\">\n"
           "  <page paper=\"9\"/>\n"
           + bands + "</report>\n";
}

QByteArray inDataBand(const QByteArray& object) {
    return wrapped("  <band kind=\"data\" height=\"60\">\n    " + object + "\n  </band>\n");
}

} // namespace

// Each file is read from the folder; "<missing>" reads a file that is not there and
// "<folder>" a folder. line: the line the message names, 0 when it names none.
void TestReportTemplate::brokenFilesAreRefused_data() {
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("line");

    const QByteArray whole = report::templateXml(template_fixture::everyField());
    // Cuts the file 20 bytes after the start of the first data band tag, so it ends inside that
    // tag; the expected line is the number of newlines kept plus one, which is the line holding
    // the cut.
    const QByteArray truncated = whole.left(whole.indexOf("<band kind=\"data\"") + 20);

    QTest::newRow("missing") << QByteArray("<missing>") << "不存在！" << 0;
    QTest::newRow("folder") << QByteArray("<folder>") << "无法读取！" << 0;
    QTest::newRow("empty") << QByteArray() << "不是报表格式文件！" << 0;
    QTest::newRow("not xml") << QByteArray("TPF0\x01\x02frxReport") << "不是报表格式文件！" << 0;
    QTest::newRow("another root") << QByteArray("<html><body/></html>") << "不是报表格式文件！" << 0;
    QTest::newRow("another format") << QByteArray(R"(<report format="fast" version="1"/>)")
                                    << "不是报表格式文件！" << 0;
    QTest::newRow("unknown version") << QByteArray(R"(<report format="helan-report" version="7"/>)")
                                     << "的版本 7 无法识别！" << 0;
    // This row alone computes its line, because the fixture's XML layout decides where the cut
    // lands.
    QTest::newRow("truncated") << truncated << "文件不完整" << int(truncated.count('\n') + 1);
    QTest::newRow("unclosed tag") << wrapped("  <band kind=\"data\" height=\"60\">\n  </bnd>\n")
                                  << "XML 格式不正确" << 5;
    QTest::newRow("object without size")
        << inDataBand(R"(<text name="Text1" x="0" y="0">[SPMC]</text>)") << "缺少 width" << 5;
    QTest::newRow("non-numeric length")
        << inDataBand(R"(<line name="Line1" x="0" y="abc" width="100" height="0"/>)") << "y=“abc”" << 5;
    QTest::newRow("fractional length")
        << inDataBand(R"(<rect name="Rect1" x="0" y="0" width="12.5" height="10"/>)") << "width=“12.5”" << 5;
    QTest::newRow("negative length")
        << inDataBand(R"(<rect name="Rect1" x="-1" y="0" width="10" height="10"/>)") << "x=“-1”" << 5;
    QTest::newRow("band without height") << wrapped("  <band kind=\"data\"/>\n") << "缺少 height" << 4;
    QTest::newRow("unknown band kind") << wrapped("  <band kind=\"footer\" height=\"60\"/>\n")
                                       << "报表带类型“footer”无法识别" << 4;
    QTest::newRow("group without field") << wrapped("  <band kind=\"groupHeader\" height=\"60\"/>\n")
                                         << "分组带缺少分组字段" << 4;
    QTest::newRow("unknown object kind") << inDataBand(R"(<barcode name="B1" x="0" y="0" width="9" height="9"/>)")
                                         << "对象类型 <barcode> 无法识别" << 5;
    QTest::newRow("unknown colour") << inDataBand(R"(<rect name="R" x="0" y="0" width="9" height="9" fill="red"/>)")
                                    << "fill=“red”" << 5;
    // Ten megabytes of a single letter, with no newline, must be refused by size and without a
    // line number.
    QTest::newRow("10 MB of text") << QByteArray(10 * 1024 * 1024, 'a') << "太大" << 0;
}

void TestReportTemplate::brokenFilesAreRefused() {
    QFETCH(QByteArray, contents);
    QFETCH(QString, message);
    QFETCH(int, line);

    // The data tag is the file name; the missing row creates nothing at that path, and the folder
    // row creates a directory there so the read hits something that is not a file.
    QString path = dir_.filePath(QTest::currentDataTag());
    if (contents == "<folder>")
        QVERIFY(QDir(dir_.path()).mkdir(QTest::currentDataTag()));
    else if (contents != "<missing>")
        path = write(QTest::currentDataTag(), contents);
    // QFAIL is reached only when readTemplate returns; it ends the row, so the catch block runs
    // only for a thrown PrintError.
    try {
        report::readTemplate(path);
        QFAIL("a broken template was read");
    } catch (const PrintError& error) {
        // Every refusal starts with the same prefix naming the file, with the full path inserted
        // as given.
        const QString expected = QStringLiteral("报表格式文件“%1”").arg(path);
        QVERIFY2(error.message().startsWith(expected), qPrintable(error.message()));
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        // With a line the exact line phrase must appear; without one, the phrase must be absent,
        // so no message reports a position that does not exist.
        if (line > 0)
            QVERIFY2(error.message().contains(QStringLiteral("第 %1 行有错误：").arg(line)), qPrintable(error.message()));
        else
            QVERIFY2(!error.message().contains("行有错误"), qPrintable(error.message()));
    }
}

// A write that cannot finish leaves the old file as it was and says which file failed.
void TestReportTemplate::aFailedWriteKeepsTheOldFile_data() {
    // Two ways to make a save fail: a folder that cannot take new entries, and a path from the
    // fixture that cannot be saved.
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("read-only folder") << true;
    QTest::newRow("no name left for the temporary file") << false;
}

void TestReportTemplate::aFailedWriteKeepsTheOldFile() {
    QFETCH(bool, readOnlyFolder);
    // The superuser ignores folder permission bits, so the save would succeed and this row could
    // not fail as intended.
    if (readOnlyFolder && ::geteuid() == 0)
        QSKIP("the superuser writes into read-only folders");

    // The old contents are the XML of an empty Template, so a save that touched the file would
    // change these bytes.
    const QByteArray old = report::templateXml(Template{});
    // A folder of its own, so the permission change and the count of files concern only this test.
    QTemporaryDir own;
    const QDir folder(own.path());
    QString path;
    if (readOnlyFolder) {
        path = folder.filePath("old.frf");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
        file.close();
        // Owner read and execute only: old.frf can still be opened for reading, but no new entry
        // can be created in the folder.
        QVERIFY(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else {
        path = template_fixture::fileThatCannotBeSaved(folder, old);
    }

    try {
        report::writeTemplate(template_fixture::everyField(), path);
        QFAIL("the write did not fail");
    } catch (const PrintError& error) {
        // The message must name the file and the failure to save it, not some other path.
        QVERIFY2(error.message().startsWith(QStringLiteral("报表格式文件“%1”无法保存").arg(path)),
                 qPrintable(error.message()));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The old bytes must be intact, and the folder must still hold exactly one file, so nothing
    // partial is left beside it.
    QCOMPARE(file.readAll(), old);
    QCOMPARE(folder.entryList(QDir::Files).size(), 1);
    // Write permission is given back so the temporary folder can be removed when own goes out of
    // scope.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QTEST_MAIN(TestReportTemplate)
#include "test_reporttemplate.moc"
