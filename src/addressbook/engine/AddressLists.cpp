#include "addressbook/engine/AddressLists.h"

#include "addressbook/engine/BirthDate.h"
#include "addressbook/engine/SqlRun.h"
#include "addressbook/engine/modMain.h"

#include <QSqlRecord>

namespace {

const QString Source = errorSource(u"frmAddressBook");

QString lookupStatement(AddressLists::Lookup table)
{
    switch (table) {
    case AddressLists::Lookup::Groups:
        return QStringLiteral("SELECT GroupID, GroupName FROM Groups ORDER BY GroupName");
    case AddressLists::Lookup::Cities:
        return QStringLiteral("SELECT CityID, CityName FROM City ORDER BY CityName");
    case AddressLists::Lookup::States:
        return QStringLiteral("SELECT StateID, StateName FROM State ORDER BY StateName");
    }
    Q_UNREACHABLE();
}

} // namespace

namespace AddressLists {

Result<std::vector<ContactRow>> contacts(const ContactFilter& filter)
{
    const ContactFilter::Statement statement = filter.statement();
    Result<QSqlQuery> q = SqlRun::query(modMain::connection(), statement.text, Source, statement.values);
    if (!q)
        return q.error();
    std::vector<ContactRow> rows;
    while (q->next()) {
        ContactRow row;
        row.srNo = q->value(0).toLongLong();
        row.name = q->value(1).toString();
        row.hAddress = q->value(2).toString();
        row.cityName = q->value(3).toString();
        row.hPhone1 = q->value(4).toString();
        row.hMobile = q->value(5).toString();
        row.birthDate = BirthDate::fromStored(q->value(6));
        rows.push_back(std::move(row));
    }
    return rows;
}

Result<LookupTable> lookup(Lookup table)
{
    Result<QSqlQuery> q = SqlRun::query(modMain::connection(), lookupStatement(table), Source);
    if (!q)
        return q.error();
    LookupTable result;
    const QSqlRecord record = q->record();
    result.idHeading = record.fieldName(0);
    result.nameHeading = record.fieldName(1);
    while (q->next())
        result.rows.push_back({q->value(0).toLongLong(), q->value(1).toString()});
    return result;
}

} // namespace AddressLists
