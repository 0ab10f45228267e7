#pragma once

#include "addressbook/engine/ContactFilter.h"
#include "platform/Result.h"

#include <QCollator>
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// The rows the address book window lists: the contacts of a filter, a lookup table, the tree's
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

Result<std::vector<ContactRow>> contacts(const ContactFilter& filter);

// The tables the tree's branches and the lookup lists show.
enum class Lookup { Groups, Cities, States };

struct LookupRow
{
    qint64 id = 0;
    QString name;
};

struct LookupTable
{
    QString idHeading; // the names of the table's id and name columns
    QString nameHeading;
    std::vector<LookupRow> rows; // by name
};

Result<LookupTable> lookup(Lookup table);

// How names are ordered: the user's language's collation (ICU through Qt), letter case aside; the
// "C" locale of a bare environment orders as English does rather than by code points.
QCollator nameCollator();

} // namespace AddressLists
