#pragma once

#include <QString>

// The text of the statements that read, write and delete one contact. Only numbers read from the
// database are ever joined into them; user text travels as bound values. The list's statements are
// written by ContactFilter and AddressLists.
namespace AddressQueries {

QString deleteContact(qint64 srNo);       // from the address book's list
QString deleteEditedContact(qint64 srNo); // before an edited contact is written again

QString readNames(qint64 srNo);
QString readEMails(qint64 srNo);
QString readHome(qint64 srNo);
QString readBusiness(qint64 srNo);

// Empty row sets whose columns new rows are written by.
QString emptyRowSet(const QString& table);

} // namespace AddressQueries
