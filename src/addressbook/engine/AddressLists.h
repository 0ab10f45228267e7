#pragma once

#include "platform/Result.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// The rows the address book window lists: contacts of a contact query, lookup tables and the tree's
// branches.
namespace AddressLists {

struct ContactRow
{
    qint64 srNo = 0;
    QString name;
    QString hAddress;
    QString cityName;
    QString hPhone1;
    QString hMobile;
    std::optional<QDate> birthDate;
};

// Runs a complete contact statement (a contact query, its extra condition and its order).
Result<std::vector<ContactRow>> contacts(const QString& statement);

struct LookupRow
{
    qint64 id = 0;
    QString name;
};

struct LookupTable
{
    QString idHeading; // the names of the table's first two columns
    QString nameHeading;
    std::vector<LookupRow> rows;
};

// The first two columns of every row of a "select * ..." over Groups, City or State.
Result<LookupTable> lookup(const QString& statement);

} // namespace AddressLists
