// The settings-file reader: Default.ini (UTF-8) and the ticket template (GBK) are files
// a person edits by hand. Reading never fails; a write changes only its key's line.

#include "FuzzSupport.h"

#include "ini/IniFile.h"
#include "text/Gbk.h"

#include <QList>
#include <QStringList>

namespace {

using ini::IniFile;

// No value read from a file holds a line break.
const QString kMissing = QStringLiteral("\n");

// Names of the sections and keys the file holds (within reason), found line by line
// the way a person reads the file: "[name]" and "key=value".
struct Names {
    QStringList sections{QStringLiteral("Title")};
    QStringList keys{QStringLiteral("Count")};
};

Names namesIn(const QString& content) {
    Names names;
    for (const QString& line : content.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            if (names.sections.size() < 8)
                names.sections << trimmed.mid(1, trimmed.size() - 2).trimmed();
        } else if (const qsizetype equals = trimmed.indexOf(QLatin1Char('=')); equals > 0 && names.keys.size() < 8) {
            names.keys << trimmed.left(equals).trimmed();
        }
    }
    return names;
}

struct Setting {
    QString section;
    QString key;
    QString value;
};

QList<Setting> settingsOf(const IniFile& file, const Names& names) {
    QList<Setting> settings;
    for (const QString& section : names.sections)
        for (const QString& key : names.keys) {
            const QString value = file.value(section, key, kMissing);
            FUZZ_CHECK(file.contains(section, key) == (value != kMissing));
            file.integer(section, key, -1);
            settings.append({section, key, value});
        }
    return settings;
}

// Names the program could write: one line each, a key that reads as a key.
bool writableSection(const QString& name) {
    return !name.isEmpty() && name == name.trimmed() && !name.contains(QLatin1Char('\n'));
}

bool writableKey(const QString& key) {
    return !key.isEmpty() && key == key.trimmed() && !key.contains(QLatin1Char('\n')) && !key.contains(QLatin1Char('='))
           && !key.startsWith(QLatin1Char(';')) && !key.startsWith(QLatin1Char('['));
}

// Whether the file's encoding holds the text unchanged.
bool survives(const QString& text, IniFile::Encoding encoding) {
    return encoding == IniFile::Encoding::Utf8 || text::fromGbk(text::toGbk(text)) == text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    // The first byte picks the encoding; the rest is the file.
    const IniFile::Encoding encoding = data[0] & 1 ? IniFile::Encoding::Gbk : IniFile::Encoding::Utf8;
    const QByteArray contents = fuzz::bytes(data + 1, size - 1);
    const QString path = fuzz::scratchFile(QStringLiteral("settings.ini"), contents);
    IniFile file(path, encoding);
    // The text as the reader decodes it: UTF-8 after a byte-order mark, else the encoding.
    const QByteArray bom("\xEF\xBB\xBF");
    const QString content = contents.startsWith(bom)              ? QString::fromUtf8(contents.mid(bom.size()))
                            : encoding == IniFile::Encoding::Gbk ? text::fromGbk(contents)
                                                                 : QString::fromUtf8(contents);
    const Names names = namesIn(content);
    const QList<Setting> before = settingsOf(file, names);

    // Writes the last line of the file as the value of the last names found, then
    // reads the file again: that key has the value, every other setting is unchanged.
    // A write stores the whole file in the encoding (a GBK file read as UTF-8 for its
    // byte-order mark loses the mark), so only a file the encoding holds unchanged,
    // U+FFFD of bad bytes included, can keep its other settings.
    const QString section = names.sections.last();
    const QString key = names.keys.last();
    const QString value = content.section(QLatin1Char('\n'), -1);
    if (!writableSection(section) || !writableKey(key) || !survives(value, encoding) || !survives(content, encoding))
        return 0;
    // A value with a line break (a lone carriage return here) would become lines of its
    // own: it is refused and the file keeps every byte.
    if (!IniFile::canHold(value)) {
        FUZZ_CHECK(!file.setValue(section, key, value));
        FUZZ_CHECK(fuzz::contentsOf(path) == contents);
        return 0;
    }
    FUZZ_CHECK(file.setValue(section, key, value));
    const IniFile written(path, encoding);
    FUZZ_CHECK(written.value(section, key) == value);
    for (const Setting& setting : before) {
        const bool same = setting.section.compare(section, Qt::CaseInsensitive) == 0
                          && setting.key.compare(key, Qt::CaseInsensitive) == 0;
        if (!same)
            FUZZ_CHECK(written.value(setting.section, setting.key, kMissing) == setting.value);
    }
    return 0;
}
