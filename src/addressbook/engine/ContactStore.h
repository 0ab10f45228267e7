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

    bool operator==(const Contact&) const = default;
};

// Reading, writing and deleting contacts on the shared connection.
namespace ContactStore {

// A save of a changed contact found it no longer as the editor loaded it (application errors, with
// the numbers the older database engine used for the same conflicts).
inline constexpr qint64 ChangedMeanwhile = 3197;
inline constexpr qint64 DeletedMeanwhile = 3167;

Result<Contact> load(qint64 srNo);

// Writes `contact` as a new contact (no `srNo`: it takes the lowest free number) or in place of
// contact `srNo`, and returns its number. Everything happens in one transaction that takes the
// write lock first, so two programs saving at once wait for each other instead of failing: when the
// database refuses any row (a city or group that does not exist, a text too long), nothing is
// written and a changed contact stays exactly as it was stored before. With `expected` (the contact
// as the editor loaded it) a contact stored otherwise by now is not overwritten: the save fails
// with ChangedMeanwhile or DeletedMeanwhile and writes nothing.
Result<qint64> save(const Contact& contact, std::optional<qint64> srNo, const Contact* expected = nullptr);

// Removes a contact; its e-mail, home and business rows go with it.
Status remove(qint64 srNo);

} // namespace ContactStore
