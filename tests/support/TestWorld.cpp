/*
 * Swaps the program's dialog services for scripted ones on top of the temporary folders, and
 * offers helpers for failing saves and screenshots. The destructor body runs before the base class
 * restores the environment, so the previous services return first.
 */
#include "TestWorld.h"

#include "platform/AppPaths.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QWidget>

#include <cerrno>
#include <cstring>

TestWorld::TestWorld()
{
    auto scripted = std::make_unique<ScriptedUiServices>();
    // The plain pointer is taken before ownership moves to setUiServices(), so ui() can still
    // reach the object.
    m_ui = scripted.get();
    m_previous = setUiServices(std::move(scripted));
}

TestWorld::~TestWorld()
{
    setUiServices(std::move(m_previous));
}

QString TestWorld::blockSettings() const
{
    const QString file = SettingsStore::filePath(AppPaths::appName());
    // A directory cannot be made where a file already has the name.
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
