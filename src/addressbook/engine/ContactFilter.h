#pragma once

#include <QChar>
#include <QString>
#include <QVariantList>

#include <optional>
#include <variant>

// Which contacts the address book lists: all of them or those of one group, city or
// county/state/province, optionally narrowed to the names that start with one letter or to the
// contacts born on one day of the year. It writes the list's statement itself and binds every value,
// so neither an id nor a letter ever becomes part of the statement's text, and nobody needs to read a
// statement back to learn what is listed.
class ContactFilter
{
public:
    enum class Scope { All, Group, City, State };
    struct Birthday
    {
        int day = 0;
        int month = 0;
        friend bool operator==(const Birthday&, const Birthday&) = default;
    };
    struct Statement
    {
        QString text;
        QVariantList values; // in the order of the text's placeholders
    };

    ContactFilter() = default; // all contacts
    static ContactFilter all() { return {}; }
    static ContactFilter ofGroup(qint64 groupId) { return {Scope::Group, groupId}; }
    static ContactFilter ofCity(qint64 cityId) { return {Scope::City, cityId}; }
    static ContactFilter ofState(qint64 stateId) { return {Scope::State, stateId}; }

    // A letter or a birthday replaces the narrowing before it; the scope stays.
    ContactFilter startingWith(QChar letter) const;
    ContactFilter bornOn(int day, int month) const;
    ContactFilter unnarrowed() const { return {m_scope, m_id}; }

    Scope scope() const { return m_scope; }
    qint64 id() const { return m_id; } // of the group, city or county/state/province; 0 for all
    std::optional<QChar> letter() const;
    std::optional<Birthday> birthday() const;

    // The contacts' number, name, home address, home city, home phone, mobile and date of birth, by name.
    Statement statement() const;

    friend bool operator==(const ContactFilter&, const ContactFilter&) = default;

private:
    ContactFilter(Scope scope, qint64 id) : m_scope(scope), m_id(id) {}

    Scope m_scope = Scope::All;
    qint64 m_id = 0;
    std::variant<std::monostate, QChar, Birthday> m_narrowing;
};
