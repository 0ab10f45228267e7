#pragma once

#include <QString>

// The text of every statement the address book windows send. Only numbers read from the database
// and the letters A to Z are ever joined into them; user text travels as bound values.
namespace AddressQueries {

// The contact query: all addresses whose home city exists.
QString contactQuery();
QString contactsOfGroup(qint64 groupId);
QString contactsOfCity(qint64 cityId);
QString contactsOfState(qint64 stateId);
// Extra conditions appended after a contact query.
QString nameStartsWith(QChar capital);
QString birthdayOn(int day, int month);
inline const QString OrderByName = QStringLiteral(" order by Names.Name");

// A lookup table for the list: "Groups"/"GroupName", "City"/"CityName", "State"/"StateName".
QString lookupList(const QString& table, const QString& nameColumn);
inline const QString TreeGroups = QStringLiteral("Select * from groups order by groupName");
inline const QString TreeCities = QStringLiteral("Select * from City order by CityName");
inline const QString TreeStates = QStringLiteral("Select * from State order by stateName");

QString deleteContact(qint64 srNo);       // from the address book's list
QString deleteEditedContact(qint64 srNo); // before an edited contact is written again

QString readNames(qint64 srNo);
QString readEMails(qint64 srNo);
QString readHome(qint64 srNo);
QString readBusiness(qint64 srNo);

// Empty row sets whose columns new rows are written by.
QString emptyRowSet(const QString& table);

} // namespace AddressQueries
