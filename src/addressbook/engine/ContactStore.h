#pragma once

#include "platform/Result.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// One contact as the contact editor shows it: group and cities by name.
struct Contact
{
    QString salutation;
    QString name;
    QString nickName;
    QString comment;
    std::optional<QDate> birthDate;
    QString groupName;
    QStringList emails;

    QString hAddress, hCity, hZipCode, hPhone1, hPhone2, hMobile;
    QString bAddress, bCity, bZipCode, bPhone1, bPhone2, bFax, bPager, bCompany, bPost, bDepartment;
};

// Reading, writing and deleting contacts on the shared connection.
namespace ContactStore {

Result<Contact> load(qint64 srNo);

// Writes `contact` as a new contact (no `srNo`: it takes the lowest free number) or in place of
// contact `srNo`, and returns its number. Everything happens in one transaction: when the database
// refuses any row (a city or group that does not exist, a text too long), nothing is written and a
// changed contact stays exactly as it was stored before.
Result<qint64> save(const Contact& contact, std::optional<qint64> srNo);

// Removes a contact; its e-mail, home and business rows go with it.
Status remove(qint64 srNo);

} // namespace ContactStore
