/*
 * Runs one statement on a given connection and turns Qt's SQL errors into AppError values that
 * carry SQLite's number. query() prepares, binds and executes, and sends each failure through
 * error(); isBusy() and isReadOnly() then classify such errors for callers.
 */
#include "addressbook/engine/SqlRun.h"

#include <QCoreApplication>
#include <QSqlError>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(SqlRun)
};

} // namespace

namespace SqlRun {

AppError error(const QSqlError& error, const QString& source)
{
    bool numeric = false;
    qint64 number = error.nativeErrorCode().toLongLong(&numeric);
    // An error raised by the driver itself may carry no usable code.
    if (!numeric || number == 0)
        number = 1; // SQLite's generic error
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.driverText();
    return AppError::sqlite(number, source, text);
}

// Extended codes carry the primary one in their low byte.
bool isBusy(const AppError& error)
{
    // For example, 517 is 2 * 256 + 5, so its low byte is 5 and it counts as busy.
    const qint64 primary = error.number & 0xff;
    return error.domain == AppError::Domain::Sqlite && (primary == 5 || primary == 6);
}

bool isReadOnly(const AppError& error)
{
    return error.domain == AppError::Domain::Sqlite && (error.number & 0xff) == 8;
}

Result<QSqlQuery> query(const QSqlDatabase& db, const QString& statement, const QString& source,
                        const QVariantList& values)
{
    if (!db.isOpen())
        return AppError::sqlite(1, source, Text::tr("The address book database is not open."));
    QSqlQuery q(db);
    // Set before exec(): rows can then be read once, front to back, without Qt caching them.
    q.setForwardOnly(true);
    if (!q.prepare(statement))
        return error(q.lastError(), source);
    // Values fill the placeholders by position, so their order must follow the statement's text.
    for (const QVariant& value : values)
        q.addBindValue(value);
    if (!q.exec())
        return error(q.lastError(), source);
    return q;
}

} // namespace SqlRun
