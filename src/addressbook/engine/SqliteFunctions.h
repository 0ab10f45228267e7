#pragma once

#include "platform/Result.h"

#include <QString>

class QSqlDatabase;

// What the address book's statements expect of the database engine beyond plain SQLite, added to
// every connection: LIKE and the NOCASE collation that ignore letter case for every alphabet (not only
// ASCII), day() / month() over the stored date form ("yyyy-MM-dd"), and initial(), a name's first
// letter without its accent and case ("Émile" and "eve" both give "e").
namespace SqliteFunctions {

Status install(QSqlDatabase& db);

// The comparisons themselves, for the tests and for callers outside SQL.
bool like(const QString& pattern, const QString& text, QChar escape = QChar());
int compareNoCase(const QString& a, const QString& b);
QString initial(QStringView name);

} // namespace SqliteFunctions
