#include "TestWorld.h"

#include "platform/AppPaths.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <cerrno>
#include <cstring>

TestWorld::TestWorld()
{
    m_oldApp = qgetenv("VELMORA_APP_DIR");
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    m_oldMachine = qgetenv("VELMORA_MACHINE_DIR");
    QDir root(m_root.path());
    root.mkpath(QStringLiteral("app/docs"));
    root.mkpath(QStringLiteral("app/help"));
    root.mkpath(QStringLiteral("config"));
    root.mkpath(QStringLiteral("machine"));
    qputenv("VELMORA_APP_DIR", QFile::encodeName(root.filePath(QStringLiteral("app"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(QStringLiteral("config"))));
    qputenv("VELMORA_MACHINE_DIR", QFile::encodeName(root.filePath(QStringLiteral("machine"))));
    auto scripted = std::make_unique<ScriptedUiServices>();
    m_ui = scripted.get();
    m_previous = setUiServices(std::move(scripted));
}

TestWorld::~TestWorld()
{
    setUiServices(std::move(m_previous));
    auto restore = [](const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("VELMORA_APP_DIR", m_oldApp);
    restore("XDG_CONFIG_HOME", m_oldConfig);
    restore("VELMORA_MACHINE_DIR", m_oldMachine);
}

QString TestWorld::appDir() const
{
    return QDir(m_root.path()).filePath(QStringLiteral("app"));
}

QString TestWorld::configDir() const
{
    return QDir(m_root.path()).filePath(QStringLiteral("config"));
}

QString TestWorld::path(const QString& relative) const
{
    return QDir(appDir()).filePath(relative);
}

QString TestWorld::writeFile(const QString& relative, const QByteArray& bytes) const
{
    const QString full = path(relative);
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return full;
}

QString TestWorld::blockSettings() const
{
    const QString file = SettingsStore::filePath(AppPaths::appName());
    QFile::remove(file);
    QDir().mkpath(file);
    return QStringLiteral("An error has occurred - Code: %1 Description: %2: %3")
        .arg(QString::number(EISDIR), QDir::toNativeSeparators(file), QString::fromLocal8Bit(std::strerror(EISDIR)));
}

void saveScreenshot(QWidget* widget, const QString& name)
{
    const QString dir = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR");
    if (dir.isEmpty() || !widget)
        return;
    QDir().mkpath(dir);
    widget->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}
