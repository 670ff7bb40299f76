#pragma once

#include <QString>

namespace sql { class Connection; }
namespace core { class TDM_CS; }

namespace shell {

// The layout of the account set this program makes and reads, kept in the file as the
// engine's user_version. Files made before it was kept carry 0 and are read as they are;
// a higher one was made by a newer program, whose changes this one could break.
//   1: the tables and columns of the program.
//   2: every stored order carries received and unpaid (SSJE, WFJE), and a returned
//      order no longer counts its deposit as unpaid.
//   3: passwords are kept as hashes (BM_YG.MMSL), employees have roles (JS) and may be
//      asked for a new password at the next login (GGMM).
constexpr int kAccountSetLayout = 3;

// The layout the open connection's file carries (0: not kept).
int layoutOf(sql::Connection& connection);
// Records the program's layout in the open connection's file.
void stampLayout(sql::Connection& connection);
// Brings the stored data of a file with every table and column of the program up to the
// program's layout, and records it, in one transaction; a file of the program's layout
// is left as it is. Throws sql::Error (nothing is changed then).
void upgradeLayout(sql::Connection& connection);
// Whether the file is of an older layout and has every column the upgrade needs to find
// (those of layout 2; a file without them waits for the upgrade window).
bool canUpgradeLayout(sql::Connection& connection);

// Creates the tables, their indexes and width checks on an open, empty connection.
void createSchema(sql::Connection& connection);

// The content of a new account set: the company row, the initial operator "sa"
// with password "592", the three print formats and, with pinyin, the pinyin
// initials of the characters outside the level-1 range of GBK.
void fillInitialContent(sql::Connection& connection, bool withPinyin = true);

// A new account set in a file that does not exist yet; throws sql::Error.
void createAccountSet(const QString& path, bool withPinyin = true);

// Why the open connection is no sound account set: a damaged file (the engine's
// integrity check), or a table or column the program uses that is missing (a column a
// layout later than the file's brought is not: the upgrade adds it). Empty when it is
// sound. Throws sql::Error when the file cannot be read at all.
QString accountSetProblem(sql::Connection& connection);

// True when the open connection is a sound account set (no problem above).
bool isAccountSet(sql::Connection& connection);

// Why the open connection cannot be worked with: a newer layout, or a table or column
// the program uses that is missing (without the integrity check, which reads the whole
// file). What a later layout brings is not missing from a file of an older one: the
// upgrade adds it as the file opens. Empty when it can.
QString layoutProblem(sql::Connection& connection);

// Opens the data module's account set as the login and the file maintenance do, and
// refuses a file the program cannot work with: an empty file, a database without the
// account set's tables, an account set of a newer layout (missing columns are left to
// the upgrade window; the passwords of such a file become hashes at once). Throws
// sql::Error with what the operator is told (the file and what to do); the connection is
// closed then, and the file was not written.
void openCheckedAccountSet(core::TDM_CS& dataModule);

} // namespace shell
