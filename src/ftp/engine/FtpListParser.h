#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// One entry of a server's directory listing.
struct FtpListEntry
{
    enum class Type { File, Directory, Link, Other, CurrentDir, ParentDir };

    QString name;
    Type type = Type::File;
    bool hasSize = false;
    quint64 size = 0;
    QString linkTarget; // for links, when the listing names the target

    bool isFolder() const { return type == Type::Directory; }
};

// Reads the listing forms servers send in answer to LIST and MLSD: the UNIX "ls -l" form (with its
// common variants: no group column, device numbers, symbolic links, names with spaces), the
// DOS/IIS form and MLSD's machine-readable facts. Lines in none of these forms (the "total" line,
// unknown systems) are passed over.
namespace FtpListParser {

// The longest name a listing may give, in UTF-8 bytes, as file systems allow; a longer one can be
// neither stored nor shown sensibly, and the line is passed over. Longer lines than any entry with
// such a name are passed over unread.
inline constexpr qsizetype MaxNameBytes = 255;
inline constexpr qsizetype MaxLineLength = 4096;

// Whether `name` can be listed: not empty, no carriage return or NUL, at most MaxNameBytes.
bool acceptableName(QStringView name);

// One line without its line end; nullopt when it is not a listing entry.
std::optional<FtpListEntry> parseLine(QStringView line);

// Text as servers send it: UTF-8 when the bytes are valid UTF-8, else Latin-1.
QString decode(const QByteArray& bytes, bool* latin1 = nullptr);

// A whole listing: every line that is an entry, in the server's order.
QList<FtpListEntry> parse(const QString& listing);

// An NLST answer: one name per line, in the server's order, without "." and ".." and without names
// that acceptableName refuses.
QStringList parseNames(const QString& listing);

} // namespace FtpListParser
