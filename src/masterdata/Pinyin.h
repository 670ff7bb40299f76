#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace dataset {
class Dataset;
}
namespace core {
class TDM_CS;
}

// Simple-pinyin codes (简拼): one capital letter per Chinese character, the first
// letter of its pinyin, with the ASCII characters of the text copied as they are.
// Text is handled as GBK bytes.
namespace masterdata {

// The letter of a character code (lead byte * 256 + second byte) inside the fixed
// ranges of the GB2312 level-1 characters, which are ordered by pinyin; 0 outside them.
char initialOfLevel1Code(int code);

// The initial letter of one GBK character, read from the first two bytes of its
// argument (a missing byte counts as 0), or 0 when it has none. Codes outside the
// level-1 ranges are looked up in BM_JP through the data module's scratch query SQL_3,
// once per call: SQL_3 does not keep an earlier result across a call. Database errors
// of the lookup reach the caller as sql::Error.
char PinyinInitialOf(core::TDM_CS& dm, const QByteArray& character);

// The initials of a GBK text: ASCII bytes copied unchanged, every other byte taken
// with the byte after it (0 after a last lone lead byte) as one character whose
// letter, if any, is appended.
QByteArray PinyinInitialsOfGbk(core::TDM_CS& dm, const QByteArray& gbkText);

// The initials of a product name; characters GBK cannot encode leave no trace.
QString PinyinInitials(core::TDM_CS& dm, const QString& text);

// Overwrites the pinyin code of every row of the list (the filtered rows only, while
// a filter is in force) with PinyinInitials of the name, in list order; visited gets
// each row's 1-based number; initials longer than the column are cut to its width.
// Each row is written as it is left, all rows inside one transaction. A failure
// part-way drops this run's edit of the failing row (a row the operator was editing
// before stays in edit), keeps (commits) the rows done so far and throws the data
// layer's sql::Error. When the disk fails, nothing of the run stays and the list is
// read again, or closed when it cannot be read.
void regeneratePinyin(core::TDM_CS& dm, dataset::Dataset& products, const std::function<void(int)>& visited);

} // namespace masterdata
