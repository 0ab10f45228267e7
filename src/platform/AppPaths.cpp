/*
 * Builds the program's folder paths as strings, worked out afresh on each call; no folder is
 * created or checked here. Environment overrides go through fromEnv(), which treats a variable set
 * to nothing as not set, so the built-in default follows.
 */
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString fromEnv(const char* name)
{
    const QByteArray value = qgetenv(name);
    // cleanPath() drops a trailing slash: /opt/x/ becomes /opt/x, and docsDir() then gives
    // /opt/x/docs.
    return value.isEmpty() ? QString() : QDir::cleanPath(QString::fromLocal8Bit(value));
}

} // namespace

namespace AppPaths {

QString appName()
{
    return QStringLiteral("VelmoraV2");
}

QString appDir()
{
    QString dir = fromEnv("VELMORA_APP_DIR");
    if (!dir.isEmpty())
        return dir;
    // applicationDirPath() needs the application object; before that exists the current folder is
    // used.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString docsDir() { return appDir() + QStringLiteral("/docs"); }
QString helpDir() { return appDir() + QStringLiteral("/help"); }
QString upgradeDir() { return appDir() + QStringLiteral("/upgrade"); }

QString userConfigDir()
{
    QString base = fromEnv("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/VelmoraV2");
}

QString machineConfigDir()
{
    QString dir = fromEnv("VELMORA_MACHINE_DIR");
    return dir.isEmpty() ? QStringLiteral("/etc/velmora") : dir;
}

} // namespace AppPaths
