/*
 * Turns a choice of contacts into one SELECT with bound values. A filter holds a scope with its id
 * and at most one narrowing, a letter or a birthday, in a variant. startingWith() and bornOn()
 * leave their object as it is and return a changed copy. statement() appends the conditions for
 * scope and narrowing to a fixed join.
 */
#include "addressbook/engine/ContactFilter.h"

#include "addressbook/engine/SqliteFunctions.h"

ContactFilter ContactFilter::startingWith(QChar letter) const
{
    ContactFilter narrowed = unnarrowed();
    narrowed.m_narrowing = letter;
    return narrowed;
}

ContactFilter ContactFilter::bornOn(int day, int month) const
{
    ContactFilter narrowed = unnarrowed();
    narrowed.m_narrowing = Birthday{day, month};
    return narrowed;
}

std::optional<QChar> ContactFilter::letter() const
{
    if (const QChar* first = std::get_if<QChar>(&m_narrowing))
        return *first;
    return std::nullopt;
}

std::optional<ContactFilter::Birthday> ContactFilter::birthday() const
{
    if (const Birthday* born = std::get_if<Birthday>(&m_narrowing))
        return *born;
    return std::nullopt;
}

ContactFilter::Statement ContactFilter::statement() const
{
    // Contacts without a home row are not listed: the list shows the home city.
    Statement s{QStringLiteral("SELECT Names.SrNo, Names.Name, Home.hAddress, City.CityName, Home.hPhone1, "
                               "Home.hMobile, Names.dtOfBirth FROM Names, Home, City "
                               "WHERE Names.SrNo = Home.SrNo AND City.CityID = Home.CityID"),
                {}};
    // Each condition adds its placeholders and values together, scope before narrowing:
    // ofGroup(4).bornOn(7, 3) binds 4, 7, 3.
    switch (m_scope) {
    case Scope::All:
        break;
    case Scope::Group:
        s.text += QStringLiteral(" AND Names.GroupID = ?");
        s.values << m_id;
        break;
    case Scope::City:
        s.text += QStringLiteral(" AND City.CityID = ?");
        s.values << m_id;
        break;
    case Scope::State:
        s.text += QStringLiteral(" AND City.StateID = ?");
        s.values << m_id;
        break;
    }
    if (const std::optional<QChar> first = letter()) {
        // A letter finds the names that start with it in any case and with any accent.
        s.text += QStringLiteral(" AND initial(Names.Name) = ?");
        // The chosen letter goes through the same initial() as the stored names, so both sides of
        // the comparison are folded alike.
        s.values << SqliteFunctions::initial(QString(*first));
    } else if (const std::optional<Birthday> born = birthday()) {
        s.text += QStringLiteral(" AND day(Names.dtOfBirth) = ? AND month(Names.dtOfBirth) = ?");
        s.values << born->day << born->month;
    }
    // AddressLists sorts the rows again by language; this order then decides between names that
    // compare equal there.
    s.text += QStringLiteral(" ORDER BY Names.Name");
    return s;
}
