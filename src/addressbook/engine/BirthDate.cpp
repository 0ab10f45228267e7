/*
 * Converts dates of birth between the text shown, the text a user types and the ISO text stored.
 * parse() lets the locale read input that holds a full year, and otherwise cuts it into tokens
 * that fromTokens() assigns to day, month and year with the help of fieldOrder(), monthNumber()
 * and yearOf(). Those last two report failure as 0, which fromTokens() turns into no date.
 * Formatter prepares its day and month parts when constructed and fills its year cache as dates
 * arrive.
 */
#include "addressbook/engine/BirthDate.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// The order of day, month and year in the locale's short date form, e.g. "dMy" or "Mdy".
QString fieldOrder(const QLocale& locale)
{
    // Only the first occurrence of each letter counts: "dd/MM/yyyy" gives "dMy" and "M/d/yy" gives
    // "Mdy".
    QString order;
    for (QChar c : locale.dateFormat(QLocale::ShortFormat)) {
        const QChar field = c == u'd' ? u'd' : c == u'M' ? u'M' : c == u'y' ? u'y' : QChar();
        if (!field.isNull() && !order.contains(field))
            order += field;
    }
    // The caller indexes three positions, so a format lacking one of the fields falls back to day,
    // month, year.
    return order.size() == 3 ? order : QStringLiteral("dMy");
}

// Returns 1 to 12, or 0 when no name matches. The locale's names are tried before the English
// ones, and a trailing dot is dropped on both sides, so the token "janv" matches a locale's
// "janv.".
int monthNumber(QString token, const QLocale& locale)
{
    if (token.endsWith(u'.'))
        token.chop(1);
    if (token.isEmpty())
        return 0;
    const QLocale english(QLocale::English);
    for (const QLocale* l : {&locale, &english}) {
        for (int m = 1; m <= 12; ++m) {
            for (QLocale::FormatType type : {QLocale::LongFormat, QLocale::ShortFormat}) {
                QString name = l->monthName(m, type);
                if (name.endsWith(u'.'))
                    name.chop(1);
                if (name.compare(token, Qt::CaseInsensitive) == 0 ||
                    l->standaloneMonthName(m, type).compare(token, Qt::CaseInsensitive) == 0)
                    return m;
            }
        }
    }
    return 0;
}

int yearOf(const QString& token)
{
    bool ok = false;
    const int y = token.toInt(&ok);
    if (!ok || y < 0)
        return 0;
    // The number of digits written decides, not the value: "29" gives 2029 and "30" gives 1930,
    // while "085" stays 85 and is later refused by fromTokens().
    if (token.size() <= 2)
        return y < 30 ? 2000 + y : 1900 + y;
    return y;
}

// Handles three shapes in turn: a month name among two numbers, a leading year of more than two
// digits, and three numbers in the locale's order.
std::optional<QDate> fromTokens(const QStringList& tokens, const QLocale& locale)
{
    if (tokens.size() != 3)
        return std::nullopt;
    int named = -1;
    int month = 0;
    for (int i = 0; i < 3; ++i) {
        bool numeric = false;
        tokens.at(i).toInt(&numeric);
        if (!numeric) {
            // A second token that is not a number leaves too few numbers for both day and year.
            if (named >= 0)
                return std::nullopt;
            named = i;
            month = monthNumber(tokens.at(i), locale);
            if (month == 0)
                return std::nullopt;
        }
    }
    int day = 0;
    int year = 0;
    if (named >= 0) {
        // A month name: of the two numbers, a year is the one written with more than two digits,
        // else the last one.
        QStringList numbers;
        for (int i = 0; i < 3; ++i)
            if (i != named)
                numbers << tokens.at(i);
        // "1985 Mar 7" leaves "1985" and "7", so the year comes first; "7 Mar 85" leaves "7" and
        // "85", giving day 7 and year 1985.
        const bool yearFirst = numbers.at(0).size() > 2;
        day = numbers.at(yearFirst ? 1 : 0).toInt();
        year = yearOf(numbers.at(yearFirst ? 0 : 1));
    } else if (tokens.at(0).size() > 2) {
        year = yearOf(tokens.at(0));
        month = tokens.at(1).toInt();
        day = tokens.at(2).toInt();
    } else {
        // With the order "Mdy", "3/7/85" becomes month 3, day 7, year 1985; with "dMy" it is 3
        // July.
        const QString order = fieldOrder(locale);
        for (int i = 0; i < 3; ++i) {
            if (order.at(i) == u'd')
                day = tokens.at(i).toInt();
            else if (order.at(i) == u'M')
                month = tokens.at(i).toInt();
            else
                year = yearOf(tokens.at(i));
        }
    }
    // Numbers have not been range-checked until here; QDate refuses a month 13 or a 30 February.
    const QDate date(year, month, day);
    if (!date.isValid() || year < 100)
        return std::nullopt;
    return date;
}

} // namespace

namespace BirthDate {

QString format(const QDate& date, const QLocale& locale)
{
    if (!date.isValid())
        return {};
    return locale.toString(date, QStringLiteral("dd-MMM-yyyy"));
}

Formatter::Formatter(const QLocale& locale) : m_locale(locale)
{
    // The parts of "dd-MMM-yyyy" one at a time, in the locale's own digits and month names.
    const QDate reference(2000, 1, 1);
    // Days and months index the arrays directly from 1, so slot 0 stays unused.
    for (int d = 1; d <= 31; ++d)
        m_days[d] = m_locale.toString(QDate(2000, 1, d), QStringLiteral("dd"));
    for (int m = 1; m <= 12; ++m)
        m_months[m] = m_locale.toString(reference.addMonths(m - 1), QStringLiteral("MMM"));
}

QString Formatter::operator()(const QDate& date)
{
    // Invalid dates and years before 1 bypass the tables; format() gives an empty text for the
    // invalid ones.
    if (!date.isValid() || date.year() < 1)
        return format(date, m_locale);
    auto year = m_years.constFind(date.year());
    if (year == m_years.constEnd())
        year = m_years.insert(date.year(), m_locale.toString(QDate(date.year(), 1, 1), QStringLiteral("yyyy")));
    return m_days[date.day()] + u'-' + m_months[date.month()] + u'-' + *year;
}

std::optional<QDate> parse(const QString& text, const QLocale& locale)
{
    const QString t = text.simplified();
    if (t.isEmpty())
        return std::nullopt;
    // A year written with two digits takes our one rule (fromTokens), not the locale's: Qt reads
    // "yy" as 19yy in some languages and a short form with "yyyy" as the year 29 in others.
    static const QRegularExpression fullYear(QStringLiteral("\\d{3,}"));
    // When the locale's own forms do not fit, control falls through to the tokens below.
    if (fullYear.match(t).hasMatch()) {
        for (QLocale::FormatType type : {QLocale::LongFormat, QLocale::ShortFormat}) {
            const QDate date = locale.toDate(t, type);
            if (date.isValid() && date.year() >= 100)
                return date;
        }
    }
    // A run of separators counts as one, so "07-Mar-1985" and "07. Mar 1985" give the same three
    // tokens.
    static const QRegularExpression separators(QStringLiteral("[\\s/.,\\-]+"));
    return fromTokens(t.split(separators, Qt::SkipEmptyParts), locale);
}

std::optional<QDate> fromStored(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    const QString text = value.toString();
    // Ten characters hold "yyyy-MM-dd"; anything after them, such as a time of day, is ignored.
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QVariant toStored(const std::optional<QDate>& date)
{
    if (!date || !date->isValid())
        return QVariant();
    return date->toString(Qt::ISODate);
}

} // namespace BirthDate
