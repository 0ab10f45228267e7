#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// A typed, hierarchical key/value store with the roots, key paths ("A\B\C", compared without regard
// to letter case) and value types of a registry. Each root is one JSON file, rewritten atomically:
// the current user and classes roots under the user's config folder, the local machine root under the
// machine-wide folder, whose file permissions decide who may change it. A change reads the file afresh
// under an exclusive lock on "<file>.lock" beside it, so the installer and a running suite changing
// one root at once lose no key; a lock that cannot be opened or stays taken for ten seconds refuses
// the change with the reason and leaves the file as it is.
namespace RegistryStore {

enum Root : quint32 {
    ClassesRoot = 0x80000000u,
    CurrentUser = 0x80000001u,
    LocalMachine = 0x80000002u,
    Users = 0x80000003u,
    CurrentConfig = 0x80000005u,
};

enum Type : int {
    None = 0,
    Text = 1,       // UTF-16LE, zero-terminated
    ExpandText = 2, // as Text, may hold %NAME% references
    Binary = 3,
    Dword = 4, // 32-bit little-endian
    DwordBigEndian = 5,
    MultiText = 7, // zero-terminated texts, then one more zero
};

struct Value
{
    int type = None;
    QByteArray data; // the bytes as the type lays them out

    static Value text(const QString& s, int type = Text);
    static Value multiText(const QStringList& parts);
    static Value dword(quint32 v);
    // Text of a text-type value up to its first zero character.
    QString toText() const;
    QStringList toTextList() const;
    quint32 toDword() const;
};

// Path of the file that holds a root; empty for roots this platform does not keep.
QString filePath(Root root);
bool isKnownRoot(quint32 root);

// A root file that cannot be read or does not hold a store reads as empty, and every change to that
// root is refused with kDamaged, so the file is kept as it is for the user to repair or remove.
inline constexpr qint64 kDamaged = 1009; // the platform's "registry is corrupt" code

bool keyExists(Root root, const QString& path);
// Creates the key and any missing parents.
Status createKey(Root root, const QString& path);
// Deletes the key with everything below it; fails when it does not exist.
Status deleteKey(Root root, const QString& path);
std::optional<Value> queryValue(Root root, const QString& path, const QString& name);
// Creates the key when missing.
Status setValue(Root root, const QString& path, const QString& name, const Value& value);
Status deleteValue(Root root, const QString& path, const QString& name);
// In the order they were first written; nullopt when the key does not exist.
std::optional<QStringList> valueNames(Root root, const QString& path);
std::optional<QStringList> subKeyNames(Root root, const QString& path);

} // namespace RegistryStore
