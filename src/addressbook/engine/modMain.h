#pragma once

#include "platform/Result.h"

#include <QSqlDatabase>
#include <QStringList>

// The address book's shared database connection and the data behind its combo boxes. The widget
// side of the combo routines is in modMainCombos.h.
namespace modMain {

// Opens <app>/data97.mdb (created with the protected rows when missing) as a new connection that
// replaces the shared one. On failure the previous connection stays as it was.
Status openDatabase();
// The shared connection; not open before the first successful openDatabase().
QSqlDatabase connection();
// The database file of the shared connection, and whether changes to it can be written (false for a
// read-only file, folder or mount); both as found by the last successful openDatabase().
QString databasePath();
bool writable();
// Ends the shared connection (the end of the program, or a test's end).
void closeDatabase();

// The lists of the combo boxes, in the order their statements give.
Result<QStringList> cityNames();
Result<QStringList> stateNames();
Result<QStringList> groupNames();

// What matchComboEntry does to a combo box whose text is `text` and whose list is `entries`: keep it
// when it equals an entry exactly (letter case counts), otherwise clear it, or select the first
// entry when `selectFirst` (clear when the list is empty).
enum class ComboMatch { Keep, Clear, SelectFirst };
ComboMatch comboMatch(const QString& text, const QStringList& entries, bool selectFirst);

} // namespace modMain
