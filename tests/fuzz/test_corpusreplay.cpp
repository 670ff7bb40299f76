// Replays the fuzz corpus: every file of tests/fuzzcorpus/<target>/ through the entry
// function of fuzz/<target>.cpp (renamed fuzz_<target> by the build). An input that
// once crashed a fuzzer stays here, so the fault it found cannot come back unseen; a
// failed check or a crash stops this program.

#include <QDir>
#include <QFile>
#include <QtTest>

#include <cstddef>
#include <cstdint>
#include <map>

extern "C" {
int fuzz_dialect(const uint8_t* data, size_t size);
int fuzz_gbk(const uint8_t* data, size_t size);
int fuzz_inifile(const uint8_t* data, size_t size);
int fuzz_reportexpression(const uint8_t* data, size_t size);
int fuzz_reporttemplate(const uint8_t* data, size_t size);
int fuzz_sqlanalysis(const uint8_t* data, size_t size);
int fuzz_ticket(const uint8_t* data, size_t size);
}

namespace {

using Entry = int (*)(const uint8_t*, size_t);

const std::map<QString, Entry>& entries() {
    static const std::map<QString, Entry> table{
        {QStringLiteral("dialect"), fuzz_dialect},
        {QStringLiteral("gbk"), fuzz_gbk},
        {QStringLiteral("inifile"), fuzz_inifile},
        {QStringLiteral("reportexpression"), fuzz_reportexpression},
        {QStringLiteral("reporttemplate"), fuzz_reporttemplate},
        {QStringLiteral("sqlanalysis"), fuzz_sqlanalysis},
        {QStringLiteral("ticket"), fuzz_ticket},
    };
    return table;
}

QDir corpus() {
    return QDir(QStringLiteral(SOURCE_DIR "/tests/fuzzcorpus"));
}

} // namespace

class TestCorpusReplay : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each target has its corpus folder with seeds, and each folder its target.
    void everyTargetHasItsCorpus() {
        QStringList targets;
        for (const auto& [name, entry] : entries())
            targets << name;
        QCOMPARE(corpus().entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name), targets);
        for (const QString& target : targets)
            QVERIFY2(!QDir(corpus().filePath(target)).entryList(QDir::Files).isEmpty(), qPrintable(target));
    }

    void replay_data() {
        QTest::addColumn<QString>("target");
        for (const auto& [name, entry] : entries())
            QTest::newRow(qPrintable(name)) << name;
    }

    void replay() {
        QFETCH(QString, target);
        const Entry entry = entries().at(target);
        const QDir folder(corpus().filePath(target));
        for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
            QFile file(folder.filePath(name));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            const QByteArray input = file.readAll();
            // Said before the run, so that a crash names its input.
            qInfo("%s/%s", qPrintable(target), qPrintable(name));
            QCOMPARE(entry(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size())), 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestCorpusReplay)
#include "test_corpusreplay.moc"
