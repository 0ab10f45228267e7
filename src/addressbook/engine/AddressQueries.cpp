/*
 * Builds the statements by which ContactStore reads and deletes one contact, each joining a fixed
 * text with a contact number.
 */
#include "addressbook/engine/AddressQueries.h"

namespace AddressQueries {

namespace {

// Plain digits without the grouping marks a locale might add, which would break the statement.
QString n(qint64 value)
{
    return QString::number(value);
}

} // namespace

QString deleteContact(qint64 srNo)
{
    return QStringLiteral("delete from names where srno=") + n(srNo);
}
QString deleteEditedContact(qint64 srNo)
{
    return QStringLiteral("Delete from Names where srno=") + n(srNo);
}

QString readNames(qint64 srNo)
{
    return QStringLiteral("select * from names where srno=") + n(srNo);
}
QString readEMails(qint64 srNo)
{
    return QStringLiteral("Select * from EMails where srno=") + n(srNo);
}
QString readHome(qint64 srNo)
{
    return QStringLiteral("Select * from Home where srno=") + n(srNo);
}
QString readBusiness(qint64 srNo)
{
    return QStringLiteral("Select * from Business where srno=") + n(srNo);
}

// The table name is joined in as it stands, so it must be a known table's name and not user input.
QString emptyRowSet(const QString& table)
{
    return QStringLiteral("select * from ") + table + QStringLiteral(" where srNo=0");
}

} // namespace AddressQueries
