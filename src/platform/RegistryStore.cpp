#include "platform/RegistryStore.h"

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/FileLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <cerrno>

namespace RegistryStore {

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(RegistryStore)
};

// JSON form of a key: {"values": [{"name", "type", "data" (base64)}...], "keys": [{"name", ...key}...]}.
// Arrays keep the order of writing, which is the order of enumeration.
QStringList splitPath(const QString& path)
{
    QStringList parts = path.split(u'\\', Qt::SkipEmptyParts);
    return parts;
}

int indexOfNamed(const QJsonArray& array, const QString& name)
{
    for (int i = 0; i < array.size(); ++i) {
        if (array.at(i).toObject().value(QStringLiteral("name")).toString().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

AppError failure(qint64 number, const QString& description)
{
    return AppError::registry(number, QStringLiteral("RegistryStore"), description);
}

// A missing file is an empty root; one that cannot be read or parsed is an error, never "empty",
// so that the next write cannot replace every key it holds.
Result<QJsonObject> loadRoot(Root root)
{
    const QString path = filePath(root);
    if (path.isEmpty())
        return QJsonObject();
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return QJsonObject();
    const Result<QByteArray> bytes = readWholeFile(path);
    if (!bytes)
        return failure(kDamaged, Text::tr("The registry file %1 cannot be read (%2); it was left as it is.")
                                     .arg(path, bytes.error().description));
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject())
        return failure(
            kDamaged,
            Text::tr("The registry file %1 is damaged; it was left as it is. Repair or remove it.").arg(path));
    return document.object();
}

// Changes are made under an exclusive lock on "<root file>.lock", read fresh and written whole, so a
// change by another process (the installer and a running suite) is never lost; nothing is cached, and
// reads need no lock as the file is only ever replaced at once.
Result<FileLock> lockRoot(Root root)
{
    const Result<QString> target = resolveSaveTarget(filePath(root));
    if (!target)
        return target.error();
    // Beside the file a change really writes, so that two ways to it through links share one lock.
    const QString lockPath = *target + QStringLiteral(".lock");
    // Anyone may open the machine root's lock, so one administrator's lock file never shuts out another
    // (the root's own permissions still refuse everyone else); a user's roots are the user's business.
    const mode_t mode = root == LocalMachine ? 0644 : 0600;
    // Far longer than any change takes: only a stuck holder keeps the lock this long.
    Result<FileLock> lock = FileLock::acquire(lockPath, mode, std::chrono::seconds(10));
    if (!lock)
        return failure(lock.error().number,
                       Text::tr("The registry file %1 cannot be locked for a change (%2); it was left as it is.")
                           .arg(filePath(root), lock.error().description));
    return lock;
}

// Walks to the key; returns the chain of objects from the root down so a change can be written back.
bool findKey(const QJsonObject& root, const QStringList& parts, QList<QJsonObject>* chain, QList<int>* indexes)
{
    QJsonObject current = root;
    chain->append(current);
    for (const QString& part : parts) {
        const QJsonArray keys = current.value(QStringLiteral("keys")).toArray();
        const int i = indexOfNamed(keys, part);
        if (i < 0)
            return false;
        indexes->append(i);
        current = keys.at(i).toObject();
        chain->append(current);
    }
    return true;
}

// Re-threads the (changed) last object of the chain back into the root.
QJsonObject rebuild(QList<QJsonObject> chain, const QList<int>& indexes)
{
    for (int level = int(indexes.size()) - 1; level >= 0; --level) {
        QJsonArray keys = chain[level].value(QStringLiteral("keys")).toArray();
        keys[indexes[level]] = chain[level + 1];
        chain[level].insert(QStringLiteral("keys"), keys);
    }
    return chain.first();
}

std::optional<QJsonObject> keyObject(Root root, const QString& path)
{
    QList<QJsonObject> chain;
    QList<int> indexes;
    const Result<QJsonObject> loaded = loadRoot(root);
    if (!loaded || !findKey(*loaded, splitPath(path), &chain, &indexes))
        return std::nullopt;
    return chain.last();
}

} // namespace

Value Value::text(const QString& s, int type)
{
    Value v;
    v.type = type;
    QString terminated = s + QChar(0);
    v.data.resize(terminated.size() * 2);
    for (int i = 0; i < terminated.size(); ++i)
        qToLittleEndian<quint16>(terminated.at(i).unicode(), v.data.data() + 2 * i);
    return v;
}

Value Value::multiText(const QStringList& parts)
{
    Value v = text(parts.join(QChar(0)) + QChar(0), MultiText);
    return v;
}

Value Value::dword(quint32 number)
{
    Value v;
    v.type = Dword;
    v.data.resize(4);
    qToLittleEndian<quint32>(number, v.data.data());
    return v;
}

QString Value::toText() const
{
    const QStringList parts = toTextList();
    return parts.isEmpty() ? QString() : parts.first();
}

QStringList Value::toTextList() const
{
    QString all;
    for (qsizetype i = 0; i + 1 < data.size(); i += 2)
        all.append(QChar(qFromLittleEndian<quint16>(data.constData() + i)));
    while (all.endsWith(QChar(0)))
        all.chop(1);
    return all.split(QChar(0));
}

quint32 Value::toDword() const
{
    if (data.size() < 4)
        return 0;
    return type == DwordBigEndian ? qFromBigEndian<quint32>(data.constData())
                                  : qFromLittleEndian<quint32>(data.constData());
}

bool isKnownRoot(quint32 root)
{
    return root == ClassesRoot || root == CurrentUser || root == LocalMachine;
}

QString filePath(Root root)
{
    switch (root) {
    case ClassesRoot:
        return AppPaths::userConfigDir() + QStringLiteral("/registry/HKEY_CLASSES_ROOT.json");
    case CurrentUser:
        return AppPaths::userConfigDir() + QStringLiteral("/registry/HKEY_CURRENT_USER.json");
    case LocalMachine:
        return AppPaths::machineConfigDir() + QStringLiteral("/registry/HKEY_LOCAL_MACHINE.json");
    default:
        return {};
    }
}

bool keyExists(Root root, const QString& path)
{
    return isKnownRoot(root) && keyObject(root, path).has_value();
}

namespace {

// Opens the key for change in `root`, creating the missing parts, applies `change` and returns the
// changed root.
template <typename Change>
Result<QJsonObject> changedRoot(QJsonObject root, const QStringList& parts, bool create, Change& change)
{
    QList<QJsonObject> chain{std::move(root)};
    QList<int> indexes;
    for (const QString& part : parts) {
        QJsonObject& current = chain.last();
        QJsonArray keys = current.value(QStringLiteral("keys")).toArray();
        int i = indexOfNamed(keys, part);
        if (i < 0) {
            if (!create)
                return failure(ENOENT, Text::tr("The key does not exist"));
            keys.append(QJsonObject{{QStringLiteral("name"), part}});
            current.insert(QStringLiteral("keys"), keys);
            i = int(keys.size()) - 1;
        }
        indexes.append(i);
        chain.append(keys.at(i).toObject());
    }
    if (const Status changed = change(chain.last()); !changed)
        return changed.error();
    return rebuild(chain, indexes);
}

template <typename Change> Status modifyKey(Root root, const QString& path, bool create, Change change)
{
    if (!isKnownRoot(root))
        return failure(EINVAL, Text::tr("Unknown root key"));
    const QStringList parts = splitPath(path);
    const QString folder = QFileInfo(filePath(root)).path();
    if (!QFileInfo::exists(folder)) {
        // No folder, no root yet: a change that cannot apply to an empty root leaves nothing behind.
        if (const Result<QJsonObject> tried = changedRoot(QJsonObject(), parts, create, change); !tried)
            return tried.error();
        if (!QDir().mkpath(folder))
            return failure(EACCES, Text::tr("Cannot create the folder of %1").arg(filePath(root)));
    }
    const Result<FileLock> lock = lockRoot(root);
    if (!lock)
        return lock.error();
    const Result<QJsonObject> loaded = loadRoot(root);
    if (!loaded)
        return loaded.error();
    const Result<QJsonObject> changed = changedRoot(*loaded, parts, create, change);
    if (!changed)
        return changed.error();
    return writeFileAtomically(filePath(root), QJsonDocument(*changed).toJson(QJsonDocument::Indented));
}

} // namespace

Status createKey(Root root, const QString& path)
{
    return modifyKey(root, path, true, [](QJsonObject&) { return Status(); });
}

Status deleteKey(Root root, const QString& path)
{
    QStringList parts = splitPath(path);
    if (parts.isEmpty())
        return failure(EINVAL, Text::tr("A root cannot be deleted"));
    const QString last = parts.takeLast();
    return modifyKey(root, parts.join(u'\\'), false, [&](QJsonObject& parent) -> Status {
        QJsonArray keys = parent.value(QStringLiteral("keys")).toArray();
        const int i = indexOfNamed(keys, last);
        if (i < 0)
            return failure(ENOENT, Text::tr("The key does not exist"));
        keys.removeAt(i);
        parent.insert(QStringLiteral("keys"), keys);
        return {};
    });
}

std::optional<Value> queryValue(Root root, const QString& path, const QString& name)
{
    if (!isKnownRoot(root))
        return std::nullopt;
    const auto key = keyObject(root, path);
    if (!key)
        return std::nullopt;
    const QJsonArray values = key->value(QStringLiteral("values")).toArray();
    const int i = indexOfNamed(values, name);
    if (i < 0)
        return std::nullopt;
    const QJsonObject v = values.at(i).toObject();
    return Value{v.value(QStringLiteral("type")).toInt(),
                 QByteArray::fromBase64(v.value(QStringLiteral("data")).toString().toLatin1())};
}

Status setValue(Root root, const QString& path, const QString& name, const Value& value)
{
    return modifyKey(root, path, true, [&](QJsonObject& key) {
        QJsonArray values = key.value(QStringLiteral("values")).toArray();
        const QJsonObject entry{{QStringLiteral("name"), name},
                                {QStringLiteral("type"), value.type},
                                {QStringLiteral("data"), QString::fromLatin1(value.data.toBase64())}};
        const int i = indexOfNamed(values, name);
        if (i < 0)
            values.append(entry);
        else
            values[i] = entry;
        key.insert(QStringLiteral("values"), values);
        return Status();
    });
}

Status deleteValue(Root root, const QString& path, const QString& name)
{
    return modifyKey(root, path, false, [&](QJsonObject& key) -> Status {
        QJsonArray values = key.value(QStringLiteral("values")).toArray();
        const int i = indexOfNamed(values, name);
        if (i < 0)
            return failure(ENOENT, Text::tr("The value does not exist"));
        values.removeAt(i);
        key.insert(QStringLiteral("values"), values);
        return {};
    });
}

namespace {

std::optional<QStringList> namesOf(Root root, const QString& path, const QString& member)
{
    if (!isKnownRoot(root))
        return std::nullopt;
    const auto key = keyObject(root, path);
    if (!key)
        return std::nullopt;
    QStringList names;
    for (const QJsonValue& entry : key->value(member).toArray())
        names.append(entry.toObject().value(QStringLiteral("name")).toString());
    return names;
}

} // namespace

std::optional<QStringList> valueNames(Root root, const QString& path)
{
    return namesOf(root, path, QStringLiteral("values"));
}

std::optional<QStringList> subKeyNames(Root root, const QString& path)
{
    return namesOf(root, path, QStringLiteral("keys"));
}

} // namespace RegistryStore
