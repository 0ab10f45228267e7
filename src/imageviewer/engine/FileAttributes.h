#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The older platform's file attributes on Linux. Read-only is the write permission of the file;
// hidden, system, archive and temporary live in the `user.DOSATTRIB` extended attribute in the
// form Samba writes, so they survive a trip through a Samba share and back.
namespace FileAttributes {

enum Bit : quint32 {
    ReadOnly = 1,
    Hidden = 2,
    System = 4,
    Volume = 8,
    Directory = 16,
    Archive = 32,
    Alias = 64,
    Temporary = 256,
    Compressed = 2048,
};

// The bits the user can set; the others are facts about the file.
inline constexpr quint32 Settable = ReadOnly | Hidden | System | Archive | Temporary;

Result<quint32> get(const QString& path);
// Sets exactly the settable bits of `attributes`. A file system without extended attributes keeps
// read-only only; asking it for another bit is refused with a message saying so.
Status set(const QString& path, quint32 attributes);

// The names of the set bits joined by ", " in the viewer's order.
QString text(quint32 attributes);

// Samba's value: the attributes it holds, or nullopt for a value it would not read either.
std::optional<quint32> parseDosAttrib(const QByteArray& value);
// The value holding `attributes`; an existing value of a version Samba still writes (3 to 5)
// keeps its other fields, anything else is replaced by a version 5 value.
QByteArray encodeDosAttrib(quint32 attributes, const QByteArray& existing = {});

inline const char* const XattrName = "user.DOSATTRIB";

} // namespace FileAttributes
