#include "platform/SettingsStore.h"

#include "platform/AppPaths.h"

#include <QFileInfo>
#include <QSettings>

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

bool save(const QString& application, const QString& section, const QString& key, const QString& value)
{
    QSettings settings(filePath(application), QSettings::IniFormat);
    settings.beginGroup(section);
    settings.setValue(key, value);
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool remove(const QString& application, const QString& section, const QString& key)
{
    QSettings settings(filePath(application), QSettings::IniFormat);
    settings.beginGroup(section);
    settings.remove(key);
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace SettingsStore
