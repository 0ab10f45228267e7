/*
 * Turns the text of an FTP directory listing into entries. parse splits it into lines and
 * parseLine picks one of three formats by the first word: MLSD facts, DOS style or Unix style.
 * Each format parser either accepts a line as a whole or returns nothing, and such lines, for
 * example a "total 12" heading, are dropped without an error. parseNames handles plain name lists,
 * and both ways apply acceptableName. decode turns the raw bytes into text.
 */
#include "ftp/engine/FtpListParser.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <array>
#include <vector>

namespace {

// Offsets are kept instead of the words alone, because parseUnix needs to know where in the line
// the date ends to take the name with its blanks.
struct Token
{
    qsizetype start;
    qsizetype end; // one past the last character
};

std::vector<Token> tokenize(QStringView line)
{
    std::vector<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        while (i < n && (line[i] == u' ' || line[i] == u'\t'))
            ++i;
        if (i == n)
            break;
        const qsizetype start = i;
        while (i < n && line[i] != u' ' && line[i] != u'\t')
            ++i;
        tokens.push_back({start, i});
    }
    return tokens;
}

// ASCII digits only, and false for an empty string, so callers may convert the text without
// checking for signs or other scripts' digits.
bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// "Jan".."Dec" in any case, or the East Asian "6月" form.
bool isMonth(QStringView s)
{
    static constexpr std::array<const char16_t*, 12> names = {u"jan", u"feb", u"mar", u"apr", u"may", u"jun",
                                                              u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"};
    if (s.size() == 3) {
        for (const char16_t* name : names)
            if (s.compare(QStringView(name), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    // At most two digits are converted; everything else becomes 0 and fails the range check, as 13
    // does.
    if (s.endsWith(u'月')) {
        const QStringView number = s.chopped(1);
        const int month = allDigits(number) && number.size() <= 2 ? number.toInt() : 0;
        return month >= 1 && month <= 12;
    }
    return false;
}

// Takes "5", "05" and "5日"; 0 and 32 are refused. The day is not checked against the month.
bool isDay(QStringView s)
{
    if (s.endsWith(u'日'))
        s.chop(1);
    if (!allDigits(s) || s.size() > 2)
        return false;
    const int day = s.toInt();
    return day >= 1 && day <= 31;
}

// Recent files are listed with a time and older ones with a year, so both can stand in this place.
// "9:05" passes, while "24:00" and "9:5" do not.
bool isTimeOrYear(QStringView s)
{
    const qsizetype colon = s.indexOf(u':');
    if (colon >= 0) {
        const QStringView hours = s.left(colon);
        const QStringView minutes = s.mid(colon + 1);
        return allDigits(hours) && hours.size() <= 2 && hours.toInt() <= 23 && allDigits(minutes) &&
               minutes.size() == 2 && minutes.toInt() <= 59;
    }
    if (s.endsWith(u'年'))
        s.chop(1);
    return allDigits(s) && s.size() == 4 && s.toInt() >= 1900;
}

// One letter for the type, three groups of three for the rights, and at most one mark after them.
// The fixed length keeps ordinary words from passing as permissions.
bool isPermissions(QStringView s)
{
    static const QRegularExpression pattern(QStringLiteral("^[bcdelfmpSs-](?:[r-][w-][xsStTlL-]){3}[+@.]?$"));
    return pattern.match(s).hasMatch();
}

std::optional<FtpListEntry> parseUnix(QStringView line)
{
    const std::vector<Token> tokens = tokenize(line);
    // The shortest line has permissions, size, month, day, time or year, and name.
    if (tokens.size() < 6)
        return std::nullopt;
    const auto text = [&](size_t i) { return line.mid(tokens[i].start, tokens[i].end - tokens[i].start); };
    const QStringView permissions = text(0);
    if (!isPermissions(permissions))
        return std::nullopt;

    // The date is the first "month day time-or-year" run after the permissions; the size stands
    // before it and the name follows it after one blank. Owner and group may be missing or hold blanks.
    for (size_t i = 2; i + 2 < tokens.size(); ++i) {
        if (!isMonth(text(i)) || !isDay(text(i + 1)) || !isTimeOrYear(text(i + 2)))
            continue;
        FtpListEntry entry;
        const QStringView sizeText = text(i - 1);
        // Devices show two numbers in place of a size. Written as "8, 0", the word before the
        // month is "0", which is digits but not a size; written as "8,0", it is let through by the
        // comma test below.
        const bool device = permissions[0] == u'c' || permissions[0] == u'b';
        if (allDigits(sizeText)) {
            bool ok = false;
            entry.size = sizeText.toULongLong(&ok);
            entry.hasSize = ok && !device;
            // The digits did not fit into 64 bits, so the line is refused instead of being given a
            // wrong size.
            if (!ok && !device)
                return std::nullopt;
        } else if (!(device && sizeText.contains(u','))) {
            return std::nullopt;
        }

        // Only one blank is skipped; further ones belong to the name.
        const qsizetype nameStart = tokens[i + 2].end + 1;
        if (nameStart >= line.size())
            return std::nullopt;
        entry.name = line.mid(nameStart).toString();
        switch (permissions[0].unicode()) {
        case u'd':
            entry.type = FtpListEntry::Type::Directory;
            break;
        case u'l': {
            entry.type = FtpListEntry::Type::Link;
            const qsizetype arrow = entry.name.indexOf(QLatin1String(" -> "));
            // The first arrow divides name and target: "a -> b" has it at 1, so the name is "a"
            // and the target starts at 1 + 4 = 5. An arrow at the very start would leave no name
            // and is not split.
            if (arrow > 0) {
                entry.linkTarget = entry.name.mid(arrow + 4);
                entry.name.truncate(arrow);
            }
            break;
        }
        case u'-':
        case u'f':
            entry.type = FtpListEntry::Type::File;
            break;
        default:
            entry.type = FtpListEntry::Type::Other;
            break;
        }
        if (entry.type == FtpListEntry::Type::Directory && entry.name == QLatin1String("."))
            entry.type = FtpListEntry::Type::CurrentDir;
        else if (entry.type == FtpListEntry::Type::Directory && entry.name == QLatin1String(".."))
            entry.type = FtpListEntry::Type::ParentDir;
        return entry;
    }
    return std::nullopt;
}

// The date and time only serve to recognise the line; they are checked for range but not stored in
// the entry.
std::optional<FtpListEntry> parseDos(QStringView line)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{2})-(\d{2})-(\d{2}|\d{4})\s+(\d{1,2}):(\d{2})\s*([AaPp][Mm])?\s+(<DIR>|\d+)\s+(.+)$)"));
    const QRegularExpressionMatch m = pattern.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    const int month = m.capturedView(1).toInt();
    const int day = m.capturedView(2).toInt();
    const int hour = m.capturedView(4).toInt();
    const int minute = m.capturedView(5).toInt();
    const bool twelveHour = m.capturedLength(6) > 0;
    if (month < 1 || month > 12 || day < 1 || day > 31 || minute > 59)
        return std::nullopt;
    // With AM or PM the hour runs from 1 to 12, otherwise from 0 to 23, so "12:30PM" passes and
    // "13:30PM" does not.
    if (twelveHour ? (hour < 1 || hour > 12) : hour > 23)
        return std::nullopt;

    FtpListEntry entry;
    entry.name = m.captured(8);
    if (m.capturedView(7) == QLatin1String("<DIR>")) {
        entry.type = entry.name == QLatin1String(".")    ? FtpListEntry::Type::CurrentDir
                     : entry.name == QLatin1String("..") ? FtpListEntry::Type::ParentDir
                                                         : FtpListEntry::Type::Directory;
    } else {
        bool ok = false;
        entry.size = m.capturedView(7).toULongLong(&ok);
        // The pattern allows any number of digits, so a size beyond 64 bits shows only here.
        if (!ok)
            return std::nullopt;
        entry.hasSize = true;
    }
    return entry;
}

// Fourteen digits, with a fraction allowed after a dot. Only the form is checked, not whether it
// is a real date.
bool isModifyStamp(QStringView s)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\d{14}(\.\d+)?$)"));
    return pattern.match(s).hasMatch();
}

// "fact=value;fact=value; name" (RFC 3659): facts end with ";", one blank, then the name.
std::optional<FtpListEntry> parseMlsd(QStringView line)
{
    // The first blank ends the facts, so the name may hold blanks itself. "type=file;size=12; a b"
    // is cut at 18 and gives the name "a b".
    const qsizetype blank = line.indexOf(u' ');
    if (blank <= 0 || blank + 1 >= line.size())
        return std::nullopt;
    const QStringView facts = line.left(blank);
    if (!facts.endsWith(u';'))
        return std::nullopt;

    FtpListEntry entry;
    entry.name = line.mid(blank + 1).toString();
    bool typed = false;
    // The last semicolon is taken off first, or split would give an empty fact at the end and the
    // line would be refused.
    for (QStringView fact : facts.chopped(1).split(u';')) {
        // Cut at the first equals sign only, since the value of a link's type,
        // "OS.unix=slink:/target", holds another one.
        const qsizetype equals = fact.indexOf(u'=');
        if (equals <= 0)
            return std::nullopt;
        const QStringView name = fact.left(equals);
        const QStringView value = fact.mid(equals + 1);
        if (name.compare(QLatin1String("type"), Qt::CaseInsensitive) == 0) {
            typed = true;
            if (value.compare(QLatin1String("file"), Qt::CaseInsensitive) == 0)
                entry.type = FtpListEntry::Type::File;
            else if (value.compare(QLatin1String("dir"), Qt::CaseInsensitive) == 0)
                entry.type = FtpListEntry::Type::Directory;
            else if (value.compare(QLatin1String("cdir"), Qt::CaseInsensitive) == 0)
                entry.type = FtpListEntry::Type::CurrentDir;
            else if (value.compare(QLatin1String("pdir"), Qt::CaseInsensitive) == 0)
                entry.type = FtpListEntry::Type::ParentDir;
            else if (value.startsWith(QLatin1String("OS.unix=slink"), Qt::CaseInsensitive)) {
                entry.type = FtpListEntry::Type::Link;
                const qsizetype colon = value.indexOf(u':');
                if (colon > 0)
                    entry.linkTarget = value.mid(colon + 1).toString();
            } else if (value.isEmpty())
                return std::nullopt;
            else
                entry.type = FtpListEntry::Type::Other;
        } else if (name.compare(QLatin1String("size"), Qt::CaseInsensitive) == 0 ||
                   name.compare(QLatin1String("sizd"), Qt::CaseInsensitive) == 0) {
            bool ok = allDigits(value);
            entry.size = ok ? value.toULongLong(&ok) : 0;
            if (!ok)
                return std::nullopt;
            // A "sizd" value must be a valid number too, but it is not reported as the entry's
            // size. Facts with names not handled here are passed over.
            entry.hasSize = name.compare(QLatin1String("size"), Qt::CaseInsensitive) == 0;
        } else if (name.compare(QLatin1String("modify"), Qt::CaseInsensitive) == 0 ||
                   name.compare(QLatin1String("create"), Qt::CaseInsensitive) == 0) {
            if (!isModifyStamp(value))
                return std::nullopt;
        }
    }
    // The type is required, because without it a file could not be told from a directory.
    if (!typed)
        return std::nullopt;
    return entry;
}

} // namespace

namespace FtpListParser {

// The length in characters is tested first because UTF-8 never needs fewer bytes than UTF-16 has
// units; a name too long by that count is refused without converting it.
bool acceptableName(QStringView name)
{
    // A name with a carriage return or NUL could be neither shown as one line nor asked for again.
    return !name.isEmpty() && !name.contains(u'\r') && !name.contains(u'\0') && name.size() <= MaxNameBytes &&
           name.toUtf8().size() <= MaxNameBytes;
}

std::optional<FtpListEntry> parseLine(QStringView line)
{
    while (line.endsWith(u'\r') || line.endsWith(u'\n'))
        line.chop(1);
    if (line.isEmpty() || line.size() > MaxLineLength)
        return std::nullopt;
    // The format is chosen once and no other is tried if its parser refuses the line. line[0] may
    // be read because empty lines have been turned away above.
    const qsizetype firstBlank = line.indexOf(u' ');
    const QStringView first = firstBlank < 0 ? line : line.left(firstBlank);
    std::optional<FtpListEntry> entry = first.contains(u'=') && first.endsWith(u';') ? parseMlsd(line)
                                        : line[0].isDigit()                          ? parseDos(line)
                                                                                     : parseUnix(line);
    if (entry && !acceptableName(entry->name))
        return std::nullopt;
    return entry;
}

QString decode(const QByteArray& bytes, bool* latin1)
{
    // Stateless makes a character cut off at the end of the bytes count as an error instead of
    // being kept for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Has to be asked after decoding. One invalid sequence is enough to have all of the bytes read
    // as Latin-1, where each byte is a character, so this cannot fail.
    const bool invalid = utf8.hasError();
    if (latin1)
        *latin1 = invalid;
    return invalid ? QString::fromLatin1(bytes) : text;
}

QList<FtpListEntry> parse(const QString& listing)
{
    QList<FtpListEntry> entries;
    // The lines are views into the listing, while the entries own their strings and can outlive
    // it.
    for (QStringView line : QStringView(listing).split(u'\n')) {
        if (std::optional<FtpListEntry> entry = parseLine(line))
            entries.append(std::move(*entry));
    }
    return entries;
}

QStringList parseNames(const QString& listing)
{
    QStringList names;
    for (QStringView line : QStringView(listing).split(u'\n')) {
        while (line.endsWith(u'\r'))
            line.chop(1);
        // Empty lines, such as the one after the last line break, are refused by acceptableName.
        if (line != u"." && line != u".." && acceptableName(line))
            names.append(line.toString());
    }
    return names;
}

} // namespace FtpListParser
