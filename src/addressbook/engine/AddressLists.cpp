#include "addressbook/engine/AddressLists.h"

#include "addressbook/engine/BirthDate.h"
#include "addressbook/engine/SqlRun.h"
#include "addressbook/engine/modMain.h"

#include <QSqlRecord>

namespace {

const QString Source = errorSource(u"frmAddressBook");

} // namespace

namespace AddressLists {

Result<std::vector<ContactRow>> contacts(const QString& statement)
{
    Result<QSqlQuery> q = SqlRun::query(modMain::connection(), statement, Source);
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

Result<LookupTable> lookup(const QString& statement)
{
    Result<QSqlQuery> q = SqlRun::query(modMain::connection(), statement, Source);
    if (!q)
        return q.error();
    LookupTable table;
    const QSqlRecord record = q->record();
    table.idHeading = record.fieldName(0);
    table.nameHeading = record.fieldName(1);
    while (q->next())
        table.rows.push_back({q->value(0).toLongLong(), q->value(1).toString()});
    return table;
}

} // namespace AddressLists
