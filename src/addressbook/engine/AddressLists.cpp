/*
 * Runs the statements behind the address book's lists and turns their rows into plain structs.
 * contacts() takes text and bound values from a ContactFilter, while lookup() uses one of three
 * fixed statements; both run on modMain's shared connection through SqlRun and hand a database
 * error back to the caller. The rows then pass through sortByName, which puts the collation of
 * nameCollator() in place of the database's own order.
 */
#include "addressbook/engine/AddressLists.h"

#include "addressbook/engine/BirthDate.h"
#include "addressbook/engine/SqlRun.h"
#include "addressbook/engine/modMain.h"

#include <QCollator>
#include <QLocale>
#include <QSqlRecord>

#include <algorithm>
#include <utility>

namespace {

const QString Source = errorSource(u"frmAddressBook");

QString lookupStatement(AddressLists::Lookup table)
{
    // Each statement selects the id first and the name second, because lookup() reads values and
    // headings by position.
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

// In the order of the user's language (ICU's collation through Qt): "Brown Émile" before "Brown
// Yusuf", and "Å" where a Swede looks for it. Letter case does not count. Keys are made once per
// row, so a long list sorts fast; rows that compare equal keep the database's order.
template <typename Row> void sortByName(std::vector<Row>& rows)
{
    const QCollator collator = AddressLists::nameCollator();
    std::vector<std::pair<QCollatorSortKey, size_t>> keys;
    keys.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        keys.emplace_back(collator.sortKey(rows[i].name), i);
    // Stability matters here: names with equal keys, such as "anna" and "Anna", stay in the
    // sequence the statement's ORDER BY gave them.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    // Each index occurs once among the keys, so no row is read after it has been moved from.
    for (const auto& key : keys)
        sorted.push_back(std::move(rows[key.second]));
    rows = std::move(sorted);
}

} // namespace

namespace AddressLists {

QCollator nameCollator()
{
    const QLocale locale;
    QCollator collator{locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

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
        // A null or unreadable stored date becomes an empty optional, so the contact is still
        // listed.
        row.birthDate = BirthDate::fromStored(q->value(6));
        rows.push_back(std::move(row));
    }
    sortByName(rows);
    return rows;
}

Result<LookupTable> lookup(Lookup table)
{
    Result<QSqlQuery> q = SqlRun::query(modMain::connection(), lookupStatement(table), Source);
    if (!q)
        return q.error();
    LookupTable result;
    // The headings come from the result's record rather than from a row, so an empty table still
    // gets them.
    const QSqlRecord record = q->record();
    result.idHeading = record.fieldName(0);
    result.nameHeading = record.fieldName(1);
    while (q->next())
        result.rows.push_back({q->value(0).toLongLong(), q->value(1).toString()});
    sortByName(result.rows);
    return result;
}

} // namespace AddressLists
