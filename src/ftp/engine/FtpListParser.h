#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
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

// One line without its line end; nullopt when it is not a listing entry.
std::optional<FtpListEntry> parseLine(QStringView line);

// Text as servers send it: UTF-8 when the bytes are valid UTF-8, else Latin-1.
QString decode(const QByteArray& bytes, bool* latin1 = nullptr);

// A whole listing: every line that is an entry, in the server's order.
QList<FtpListEntry> parse(const QString& listing);

} // namespace FtpListParser
