#pragma once

#include <QString>

namespace sql { class Connection; }

namespace shell {

// Creates the tables, their indexes and width checks on an open, empty connection.
void createSchema(sql::Connection& connection);

// The content of a new account set: the company row, the initial operator "sa"
// with password "592", the three print formats and, with pinyin, the pinyin
// initials of the characters outside the level-1 range of GBK.
void fillInitialContent(sql::Connection& connection, bool withPinyin = true);

// A new account set in a file that does not exist yet; throws sql::Error.
void createAccountSet(const QString& path, bool withPinyin = true);

// Why the open connection is no sound account set: a damaged file (the engine's
// integrity check), or a table or column the program uses that is missing. Empty when
// it is sound. Throws sql::Error when the file cannot be read at all.
QString accountSetProblem(sql::Connection& connection);

// True when the open connection is a sound account set (no problem above).
bool isAccountSet(sql::Connection& connection);

} // namespace shell
