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
    if (!numeric || number == 0)
        number = 1; // SQLite's generic error
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.driverText();
    return AppError::sqlite(number, source, text);
}

Result<QSqlQuery> query(const QSqlDatabase& db, const QString& statement, const QString& source,
                        const QVariantList& values)
{
    if (!db.isOpen())
        return AppError::sqlite(1, source, Text::tr("The address book database is not open."));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(statement))
        return error(q.lastError(), source);
    for (const QVariant& value : values)
        q.addBindValue(value);
    if (!q.exec())
        return error(q.lastError(), source);
    return q;
}

} // namespace SqlRun
