#pragma once

#include "ftp/engine/PasswordProtector.h"
#include "platform/Result.h"

#include <QList>
#include <QString>

#include <optional>

// One saved FTP account.
struct FtpProfile
{
    int number = 0;
    QString name;
    QString server;
    QString userName;
    QString password;                // as the user types it
    QString storedPassword;          // the password field as it stands in the file
    bool passwordUnreadable = false; // protected, but not with this user's key
    QString extra;                   // ProfileExtra: kept as read, never shown
};

// The saved accounts file ftpprof.dat: one record per line, lines ended by CR LF, six
// comma-separated fields (number, name, server, user name, password, ProfileExtra). A save writes
// all 101 records (0 to 100); a read takes at most 100.
namespace FtpProfiles {

inline constexpr int Count = 101;
inline constexpr int MaxRead = 100;

struct Damage
{
    int line = 0; // 1-based
    QString reason;
};

struct Contents
{
    QList<FtpProfile> records; // those read, in order (up to the damaged line)
    std::optional<Damage> damage;
    bool missing = false; // no file yet: read as empty, made by the first save
};

QString defaultPath(); // <app>/ftpprof.dat

// Reads the file. A missing file is empty; a file that cannot be opened or read is an error; a file
// in a shape this program did not write reports where it stops making sense.
Result<Contents> read(const QString& path, const PasswordProtector& protector);
// The first record only (what the FTP window fills its boxes from).
Result<std::optional<FtpProfile>> readFirst(const QString& path, const PasswordProtector& protector);

// Writes `table` (entries 0 to 100; missing ones are written empty) atomically, passwords
// protected. A field holding a double quote or a line break cannot be written and is refused;
// one holding a comma or surrounding blanks is written in double quotes so it reads back whole.
Status write(const QString& path, const QList<FtpProfile>& table, const PasswordProtector& protector);

// The fields of one line, as the reader splits them.
QStringList splitFields(QStringView line, bool* unterminatedQuote = nullptr);

} // namespace FtpProfiles
