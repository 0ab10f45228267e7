#pragma once

#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <span>

// The address book's database file: an SQLite database that keeps the name data97.mdb. This creates
// it with the seven tables and the three protected rows, and opens it as a connection with the
// engine features the statements need (foreign keys, LIKE, NOCASE, day(), month()).
namespace AddressDatabase {

inline const QString FileName = QStringLiteral("data97.mdb");
// PRAGMA user_version of the files this program makes. 0: contacts could name a group that does not
// exist; 1: Names.GroupID references Groups.
inline constexpr int SchemaVersion = 1;

struct TableColumns
{
    const char* table;
    std::span<const char* const> columns; // in their order
};
// The tables and their columns in order, as the windows read them by name and by position.
std::span<const TableColumns> tables();

// <app>/data97.mdb
QString defaultPath();

// Creates a new database at `path`, which must not exist: built in a temporary file beside it and
// renamed into place, so a failure never leaves a half-made file under the real name.
Status create(const QString& path);

// Opens `path` as connection `connectionName`, creating the file first when it is missing. A file
// that is not an SQLite database, or lacks the tables, is reported and left exactly as it was; the
// connection is then removed again. A file of an earlier SchemaVersion is upgraded in one transaction
// first (contacts of a group that does not exist join the default group, 1); when that fails, the
// open fails with the reason and the file is left exactly as it was.
Result<QSqlDatabase> open(const QString& path, const QString& connectionName);

// Whether changes to the database at `path` can be written: the file and the folder that takes its
// journal both writable (a read-only mount counts for the superuser too).
bool writable(const QString& path);

// How long a statement waits for another program's lock before it fails as busy: long enough for
// any save, short enough that the window does not visibly freeze; longer waits are the caller's,
// with the window painting.
inline constexpr int BusyTimeoutMs = 250;

} // namespace AddressDatabase
