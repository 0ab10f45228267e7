#pragma once

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>

// Dates of birth as the address book shows, reads and stores them.
namespace BirthDate {

// "dd-MMM-yyyy": two-digit day, the month's abbreviated name in the user's language, four-digit year.
QString format(const QDate& date, const QLocale& locale = QLocale());
// format() for many dates in one locale, as a list of thousands of contacts needs it: the month
// names, days and years are looked up once instead of for every date.
class Formatter
{
public:
    explicit Formatter(const QLocale& locale = QLocale());
    QString operator()(const QDate& date);

private:
    QLocale m_locale;
    QString m_days[32];
    QString m_months[13];
    QHash<int, QString> m_years;
};

// A date typed in a form the user's locale reads: its own short and long forms, day, month and year
// in the locale's order with any separators, month names (the locale's or English), ISO, and the
// "dd-MMM-yyyy" form shown. Two-digit years 00-29 are 2000-2029, 30-99 are 1930-1999.
std::optional<QDate> parse(const QString& text, const QLocale& locale = QLocale());

// The stored form is ISO text ("yyyy-MM-dd"), or null for no date.
std::optional<QDate> fromStored(const QVariant& value);
QVariant toStored(const std::optional<QDate>& date);

} // namespace BirthDate
