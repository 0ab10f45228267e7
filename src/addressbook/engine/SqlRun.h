#pragma once

#include "platform/Result.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// Runs one statement on a connection, forward only, with the values bound in order. User text only
// ever reaches the database this way, never inside the statement text.
namespace SqlRun {

AppError error(const QSqlError& error, const QString& source);
// Another connection holds the lock the statement needed (SQLite's BUSY or LOCKED).
bool isBusy(const AppError& error);
// The file, or the folder its journal goes into, cannot be written.
bool isReadOnly(const AppError& error);
Result<QSqlQuery> query(const QSqlDatabase& db, const QString& statement, const QString& source,
                        const QVariantList& values = {});

} // namespace SqlRun
