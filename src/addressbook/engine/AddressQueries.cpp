#include "addressbook/engine/AddressQueries.h"

namespace AddressQueries {

namespace {

QString n(qint64 value)
{
    return QString::number(value);
}

} // namespace

QString contactQuery()
{
    return QStringLiteral("SELECT Names.SrNo, Names.Name, Home.hAddress, City.CityName, Home.hPhone1, Home.hMobile,"
                          "names.dtOfBirth FROM Names,Home,City where Names.SrNo = Home.SrNo and City.CityID = "
                          "Home.CityID");
}

QString contactsOfGroup(qint64 groupId)
{
    return contactQuery() + QStringLiteral(" and names.groupId=") + n(groupId);
}

QString contactsOfCity(qint64 cityId)
{
    return contactQuery() + QStringLiteral(" and City.CityId=") + n(cityId);
}

QString contactsOfState(qint64 stateId)
{
    return contactQuery() + QStringLiteral(" and Home.CityId in(select cityid from city where stateid=") + n(stateId) +
           u')';
}

QString nameStartsWith(QChar capital)
{
    Q_ASSERT(capital >= u'A' && capital <= u'Z');
    return QStringLiteral(" and Names.Name like '") + capital + QStringLiteral("%'");
}

QString birthdayOn(int day, int month)
{
    return QStringLiteral(" and day(dtOfBirth) =") + n(day) + QStringLiteral(" and month(dtofBirth) =") + n(month);
}

QString lookupList(const QString& table, const QString& nameColumn)
{
    return QStringLiteral("select * from ") + table + QStringLiteral(" ORDER BY ") + nameColumn;
}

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

QString emptyRowSet(const QString& table)
{
    return QStringLiteral("select * from ") + table + QStringLiteral(" where srNo=0");
}

} // namespace AddressQueries
