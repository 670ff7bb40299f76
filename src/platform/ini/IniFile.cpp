#include "ini/IniFile.h"

#include "text/Gbk.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <optional>

namespace ini {
namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

QString decode(const QByteArray& bytes, IniFile::Encoding encoding) {
    if (bytes.startsWith(kUtf8Bom))
        return QString::fromUtf8(bytes.mid(kUtf8Bom.size()));
    return encoding == IniFile::Encoding::Gbk ? text::fromGbk(bytes) : QString::fromUtf8(bytes);
}

// Blanks around a value are dropped; a value in double quotes loses them, so that it
// can keep blanks of its own.
QString valueText(const QString& raw) {
    const QString value = raw.trimmed();
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        return value.mid(1, value.size() - 2);
    return value;
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A value that reading would change (blanks at its ends, enclosing quotes of its own)
// is written in double quotes.
QString valueForFile(const QString& value) {
    const bool quoted = value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'));
    if (value != value.trimmed() || quoted)
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

std::optional<QString> sectionName(const QString& line) {
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']')))
        return trimmed.mid(1, trimmed.size() - 2).trimmed();
    return std::nullopt;
}

// The key of a "key=value" line; empty for any other line.
QString keyOf(const QString& line) {
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1Char(';')))
        return QString();
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    return equals > 0 ? trimmed.left(equals).trimmed() : QString();
}

} // namespace

IniFile::IniFile(QString path, Encoding encoding) : path_(std::move(path)), encoding_(encoding) {
    reload();
}

void IniFile::reload() {
    sections_.clear();
    lines_.clear();
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString content = decode(file.readAll(), encoding_);
    lineEnd_ = content.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    lines_ = content.split(QLatin1Char('\n'));
    for (QString& line : lines_)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    if (!lines_.isEmpty() && lines_.last().isEmpty())
        lines_.removeLast();  // the end of the last line
    Section* current = nullptr;
    for (const QString& line : lines_) {
        if (const std::optional<QString> name = sectionName(line)) {
            current = findSection(*name);
            if (!current) {
                sections_.append({*name, {}});
                current = &sections_.last();
            }
            continue;
        }
        const QString key = keyOf(line);
        if (!current || key.isEmpty())
            continue;
        const QString value = valueText(line.mid(line.indexOf(QLatin1Char('=')) + 1));
        auto existing = std::find_if(current->entries.begin(), current->entries.end(),
                                     [&](const Entry& e) { return sameName(e.key, key); });
        if (existing == current->entries.end())  // the first of two equal keys wins, as on the desktop
            current->entries.append({key, value});
    }
}

IniFile::Section* IniFile::findSection(const QString& name) {
    for (Section& section : sections_)
        if (sameName(section.name, name))
            return &section;
    return nullptr;
}

const IniFile::Section* IniFile::findSection(const QString& name) const {
    return const_cast<IniFile*>(this)->findSection(name);
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const {
    if (const Section* found = findSection(section))
        for (const Entry& entry : found->entries)
            if (sameName(entry.key, key))
                return entry.value;
    return fallback;
}

int IniFile::integer(const QString& section, const QString& key, int fallback) const {
    const QString text = value(section, key);
    bool ok = false;
    const int number = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16)
                                                                                   : text.toInt(&ok, 10);
    return ok ? number : fallback;
}

bool IniFile::contains(const QString& section, const QString& key) const {
    const Section* found = findSection(section);
    return found && std::any_of(found->entries.begin(), found->entries.end(),
                                [&](const Entry& e) { return sameName(e.key, key); });
}

bool IniFile::canHold(const QString& value) {
    return !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r'));
}

bool IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    if (!canHold(value))
        return false;  // the rest of the value would become lines, sections and keys of its own
    reload();  // another window may have written the file since it was read
    setLine(section, key, valueForFile(value));
    return save();
}

// Replaces the value of the key's first line in the section (the one reading finds),
// keeping the key as the file spells it; or adds the line after the section's last
// entry; or adds the section at the end of the file.
void IniFile::setLine(const QString& section, const QString& key, const QString& value) {
    qsizetype insertAt = -1;
    bool inSection = false;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        if (const std::optional<QString> name = sectionName(lines_[i])) {
            if (inSection)
                break;  // a later section of the same name is not read either
            inSection = sameName(*name, section);
            if (inSection)
                insertAt = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        if (const QString spelled = keyOf(lines_[i]); sameName(spelled, key)) {
            lines_[i] = spelled + QLatin1Char('=') + value;
            return;
        }
        if (!lines_[i].trimmed().isEmpty())
            insertAt = i + 1;
    }
    const QString line = key + QLatin1Char('=') + value;
    if (insertAt >= 0) {
        lines_.insert(insertAt, line);
        return;
    }
    if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty())
        lines_ << QString();
    lines_ << QLatin1Char('[') + section + QLatin1Char(']') << line;
}

bool IniFile::removeKey(const QString& section, const QString& key) {
    reload();
    QStringList kept;
    bool inSection = false;
    for (const QString& line : std::as_const(lines_)) {
        if (const std::optional<QString> name = sectionName(line))
            inSection = sameName(*name, section);
        else if (inSection && sameName(keyOf(line), key))
            continue;
        kept << line;
    }
    if (kept.size() == lines_.size())
        return true;
    lines_ = kept;
    const bool saved = save();
    reload();
    return saved;
}

bool IniFile::save() const {
    const QString content = lines_.join(lineEnd_) + lineEnd_;
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(encoding_ == Encoding::Gbk ? text::toGbk(content) : content.toUtf8());
    return file.commit();
}

} // namespace ini
