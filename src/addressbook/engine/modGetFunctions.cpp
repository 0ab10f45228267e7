/*
 * Answers name and id questions with small selects on modMain's shared connection, and works out
 * the number a new row should get. Private helpers run most statements and read their rows, while
 * the public functions supply the SQL, the limit and the message; a failed query comes back as the
 * error SqlRun::query gave. Working out a number only reads and reserves nothing: insert the row
 * before asking again, or the same number is returned.
 */
#include "addressbook/engine/modGetFunctions.h"

#include "addressbook/engine/SqlRun.h"
#include "addressbook/engine/modMain.h"

#include <QCoreApplication>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(modGetFunctions)
};

const QString Source = errorSource(u"modGetFunctions");
// The older engine's overflow error, which a key past its width would have raised.
constexpr qint64 Overflow = 6;

QString number(qint64 id)
{
    return QString::number(id);
}

Result<QString> firstText(const QString& statement)
{
    Result<QSqlQuery> q = SqlRun::query(modMain::connection(), statement, Source);
    if (!q)
        return q.error();
    // No row and an empty name look alike to the caller: each gives an empty text.
    return q->next() ? q->value(0).toString() : QString();
}

Result<int> idOfName(const QString& statement, const QString& name)
{
    Result<QSqlQuery> q = SqlRun::query(modMain::connection(), statement, Source, {name});
    if (!q)
        return q.error();
    // 0 can stand for "not found" because the keys handed out below start at 1.
    return q->next() ? q->value(0).toInt() : 0;
}

// The largest id of an ordered list plus one (1 for none), refused past `limit`.
Result<int> nextId(const QString& statement, int limit, const QString& full)
{
    Result<QSqlQuery> q = SqlRun::query(modMain::connection(), statement, Source);
    if (!q)
        return q.error();
    // The statement must sort ascending, since the last row read wins: ids 1, 2, 7 give 8, and
    // gaps are not filled.
    qint64 last = 0;
    while (q->next())
        last = q->value(0).toLongLong();
    // Compared before the cast, while still 64 bits wide. With a limit of 255, a largest id of 254
    // gives 255, and 255 is refused.
    if (last >= limit)
        return AppError::application(Overflow, Source, full);
    return int(last + 1);
}

} // namespace

namespace modGetFunctions {

Result<QString> getGroupName(qint64 id)
{
    return firstText(QStringLiteral("select GroupName from Groups where groupId=") + number(id));
}

Result<int> getGroupId(const QString& name)
{
    return idOfName(QStringLiteral("select GroupID from Groups where GroupName = ?"), name);
}

Result<int> nextGroupId()
{
    return nextId(QStringLiteral("select groupId from groups order by groupID"), MaxGroupId,
                  Text::tr("No more groups can be added: group numbers end at 255."));
}

Result<QString> getCityName(qint64 id)
{
    return firstText(QStringLiteral("select cityName from city where cityId=") + number(id));
}

Result<int> getCityId(const QString& name)
{
    return idOfName(QStringLiteral("select CityID from City where CityName = ?"), name);
}

Result<int> nextCityId()
{
    return nextId(QStringLiteral("select cityId from City order by CityId"), MaxCityId,
                  Text::tr("No more cities can be added: city numbers end at 32767."));
}

Result<QString> getStateName(qint64 id)
{
    return firstText(QStringLiteral("select stateName from State where stateId=") + number(id));
}

Result<int> getStateId(const QString& name)
{
    return idOfName(QStringLiteral("select StateID from State where StateName = ?"), name);
}

Result<int> nextStateId()
{
    return nextId(QStringLiteral("select stateId from State order by stateID"), MaxStateId,
                  Text::tr("No more counties/states/provinces can be added: their numbers end at 255."));
}

Result<int> nextSrNo()
{
    // Numbers below 1, which another program may have written, are not in the range handed out and
    // must not shift the search for the first free one.
    Result<QSqlQuery> q = SqlRun::query(modMain::connection(),
                                        QStringLiteral("select srNo from Names where srNo > 0 order by srNo"), Source);
    if (!q)
        return q.error();
    // With distinct numbers in ascending order, each row equals its position until the first gap:
    // 1, 2, 4 stops at the third row and returns 3.
    int position = 0;
    while (q->next()) {
        ++position;
        if (q->value(0).toLongLong() != position)
            return position;
        if (position == MaxSrNo)
            break;
    }
    if (position == MaxSrNo)
        return AppError::application(Overflow, Source,
                                     Text::tr("The address book is full: contact numbers end at 32767. Delete a "
                                              "contact to make room for a new one."));
    // No gap, so the new number follows the last row, or is 1 for an empty table.
    return position + 1;
}

Result<QString> getCityState(qint64 cityId)
{
    // An unknown city makes the inner select yield NULL, which equals no stateid, so the name is
    // empty.
    return firstText(
        QStringLiteral("select stateName from state where stateid=(select stateid from city where cityID=") +
        number(cityId) + u')');
}

} // namespace modGetFunctions
