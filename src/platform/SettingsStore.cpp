#include "platform/SettingsStore.h"

#include "platform/AppPaths.h"
#include "platform/Posix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// QSettings says only that the write failed. Its steps are tried again here (the folder, a
// temporary file beside the store, the store itself) to find the system's reason.
int writeError(const QString& path)
{
    errno = 0;
    if (!QDir().mkpath(QFileInfo(path).path())) {
        // "Exists" is a file where the folder should be: not a folder, to the user.
        if (errno == EEXIST)
            return ENOTDIR;
        return errno != 0 ? errno : EACCES;
    }
    const QByteArray target = QFile::encodeName(path);
    struct stat st
    {
    };
    if (::stat(target.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return EISDIR;
        if (::access(target.constData(), W_OK) != 0)
            return errno;
    }
    QByteArray temp = target + ".probe-XXXXXX";
    Posix::UniqueFd probe(::mkstemp(temp.data()));
    if (!probe)
        return errno;
    probe.reset();
    ::unlink(temp.constData());
    return EIO;
}

Status finish(QSettings& settings)
{
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return {};
    const QString path = settings.fileName();
    AppError error = AppError::system(writeError(path), QStringLiteral("SettingsStore"));
    error.description = QDir::toNativeSeparators(path) + QStringLiteral(": ") + error.description;
    return error;
}

} // namespace

namespace SettingsStore {

QString filePath(const QString& application)
{
    // userConfigDir() is the suite's own folder; its parent is the XDG base every application shares.
    const QString base = QFileInfo(AppPaths::userConfigDir()).path();
    return base + u'/' + application + u'/' + application + QStringLiteral(".conf");
}

QString get(const QString& application, const QString& section, const QString& key, const QString& defaultValue)
{
    QSettings settings(filePath(application), QSettings::IniFormat);
    settings.beginGroup(section);
    const QVariant value = settings.value(key);
    return value.isValid() ? value.toString() : defaultValue;
}

Status save(const QString& application, const QString& section, const QString& key, const QString& value)
{
    QSettings settings(filePath(application), QSettings::IniFormat);
    settings.beginGroup(section);
    settings.setValue(key, value);
    settings.endGroup();
    return finish(settings);
}

Status remove(const QString& application, const QString& section, const QString& key)
{
    QSettings settings(filePath(application), QSettings::IniFormat);
    settings.beginGroup(section);
    settings.remove(key);
    settings.endGroup();
    return finish(settings);
}

} // namespace SettingsStore
