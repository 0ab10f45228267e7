/*
 * Loads and saves the accounts table as comma-separated lines, turning stored password fields into
 * typed ones on the way in and back on the way out. Reading decodes the bytes, cuts them into
 * lines, hands each to splitFields and stops at the first line that does not fit, returning the
 * records before it together with the damage. Writing builds the whole text in memory and replaces
 * the file only after the last record has passed its checks. No state is kept between calls:
 * storedPassword carries the sealed text from a read to the next write.
 */
#include "ftp/engine/FtpProfiles.h"

#include "ftp/engine/FtpListParser.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>

namespace {

const QString Source = errorSource(u"FtpProfiles");

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(FtpProfiles)
};

// The platform's error with the file it was about, as the user needs to read it.
AppError aboutFile(AppError error, const QString& path)
{
    error.source = Source;
    error.description = path + QStringLiteral(": ") + error.description;
    return error;
}

// A bare field ends at the first comma and is trimmed by splitFields, so in these cases it would
// come back changed. The isEmpty test keeps front() and back() off an empty string.
bool needsQuotes(const QString& field)
{
    return field.contains(u',') || (!field.isEmpty() && (field.front().isSpace() || field.back().isSpace()));
}

} // namespace

namespace FtpProfiles {

QString defaultPath()
{
    return AppPaths::appDir() + QStringLiteral("/ftpprof.dat");
}

// Gives at least one field: an empty line is one empty field, and a trailing comma adds an empty
// last one. The line `a, "b,c" ,d` gives the three fields `a`, `b,c` and `d`.
QStringList splitFields(QStringView line, bool* unterminatedQuote)
{
    QStringList fields;
    if (unterminatedQuote)
        *unterminatedQuote = false;
    qsizetype i = 0;
    while (true) {
        while (i < line.size() && (line[i] == u' ' || line[i] == u'\t'))
            ++i;
        if (i < line.size() && line[i] == u'"') {
            const qsizetype close = line.indexOf(u'"', i + 1);
            if (close < 0) {
                if (unterminatedQuote)
                    *unterminatedQuote = true;
                fields.append(line.mid(i + 1).toString());
                return fields;
            }
            fields.append(line.mid(i + 1, close - i - 1).toString());
            // Text between the closing quote and the next comma is dropped. A quote inside a field
            // has no escape, which is why write refuses such fields.
            const qsizetype comma = line.indexOf(u',', close + 1);
            if (comma < 0)
                return fields;
            i = comma + 1;
        } else {
            const qsizetype comma = line.indexOf(u',', i);
            fields.append((comma < 0 ? line.mid(i) : line.mid(i, comma - i)).trimmed().toString());
            if (comma < 0)
                return fields;
            i = comma + 1;
        }
    }
}

Result<Contents> read(const QString& path, const PasswordProtector& protector)
{
    Contents contents;
    if (!QFile::exists(path)) {
        contents.missing = true;
        return contents;
    }
    const Result<QByteArray> bytes = readWholeFile(path);
    if (!bytes)
        return aboutFile(bytes.error(), path);

    const QString text = FtpListParser::decode(*bytes);
    QList<QStringView> lines = QStringView(text).split(u'\n');
    // The line feed that ends the last line leaves an empty piece behind it, which would otherwise
    // be taken for a damaged line with one field.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (qsizetype k = 0; k < lines.size() && k < MaxRead; ++k) {
        QStringView line = lines[k];
        if (line.endsWith(u'\r'))
            line.chop(1);
        const auto damaged = [&](const QString& reason) { contents.damage = Damage{int(k + 1), reason}; };
        // The carriage return of the line end is gone by now, so one found here stands inside the
        // line or is a second one at its end.
        if (line.contains(u'\0') || line.contains(u'\r')) {
            damaged(Text::tr("it holds characters that are not text"));
            break;
        }
        bool unterminated = false;
        const QStringList fields = splitFields(line, &unterminated);
        if (unterminated) {
            damaged(Text::tr("a quoted field is not closed"));
            break;
        }
        if (fields.size() < 6) {
            damaged(Text::tr("it has %1 fields instead of six").arg(fields.size()));
            break;
        }
        // The number is kept as read and not compared with the line's position; write numbers the
        // records afresh by their place in the table.
        bool isNumber = false;
        const int number = fields[0].toInt(&isNumber);
        if (!isNumber) {
            damaged(Text::tr("it does not start with a profile number"));
            break;
        }
        FtpProfile profile;
        profile.number = number;
        profile.name = fields[1];
        profile.server = fields[2];
        profile.userName = fields[3];
        profile.storedPassword = fields[4];
        profile.extra = fields[5];
        // A password that cannot be revealed does not stop the read. It is left empty and flagged,
        // while storedPassword keeps the sealed text for write to put back.
        if (PasswordProtector::isProtected(profile.storedPassword)) {
            Result<QString> password = protector.reveal(profile.storedPassword);
            profile.password = password.value_or(QString());
            profile.passwordUnreadable = !password;
        } else {
            profile.password = profile.storedPassword; // written by an older version
        }
        contents.records.append(profile);
    }
    return contents;
}

Result<std::optional<FtpProfile>> readFirst(const QString& path, const PasswordProtector& protector)
{
    Result<Contents> contents = read(path, protector);
    if (!contents)
        return contents.error();
    if (contents->records.isEmpty())
        return std::optional<FtpProfile>();
    return std::optional<FtpProfile>(contents->records.first());
}

Status write(const QString& path, const QList<FtpProfile>& table, const PasswordProtector& protector)
{
    QByteArray out;
    // Runs over Count, not over the table: with 3 entries, records 3 to 100 come from a default
    // FtpProfile.
    for (int n = 0; n < Count; ++n) {
        const FtpProfile entry = n < table.size() ? table[n] : FtpProfile{};
        QString password = entry.storedPassword;
        // The sealed text is written back unchanged while the password is still the one it holds.
        // An unreadable one cannot be compared, so there an empty password means that nothing new
        // was typed, and a typed one replaces the old field.
        const bool keepStored =
            PasswordProtector::isProtected(entry.storedPassword) &&
            (entry.passwordUnreadable ? entry.password.isEmpty()
                                      : protector.reveal(entry.storedPassword).value_or(QString()) == entry.password);
        if (!keepStored) {
            Result<QString> sealed = protector.protect(entry.password);
            if (!sealed)
                return sealed.error();
            password = *sealed;
        }
        QStringList fields{QString::number(n), entry.name, entry.server, entry.userName, password, entry.extra};
        for (QString& field : fields) {
            // Tested before the enclosing quotes are added, since those would otherwise be refused
            // too. The sealed password passes through the same test.
            if (field.contains(u'"') || field.contains(u'\r') || field.contains(u'\n') || field.contains(u'\0'))
                return AppError::system(
                    EINVAL, Source,
                    Text::tr("Profile %1 cannot be saved: a field holds a double quote or a line break.").arg(n));
            if (needsQuotes(field))
                field = u'"' + field + u'"';
        }
        out += fields.join(u',').toUtf8() + "\r\n";
    }
    const Status written = writeFileAtomically(path, out);
    if (!written)
        return aboutFile(written.error(), path);
    return {};
}

} // namespace FtpProfiles
