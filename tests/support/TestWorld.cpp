#include "TestWorld.h"

#include <QDir>
#include <QWidget>

TestWorld::TestWorld()
{
    auto scripted = std::make_unique<ScriptedUiServices>();
    m_ui = scripted.get();
    m_previous = setUiServices(std::move(scripted));
}

TestWorld::~TestWorld()
{
    setUiServices(std::move(m_previous));
}

void saveScreenshot(QWidget* widget, const QString& name)
{
    const QString dir = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR");
    if (dir.isEmpty() || !widget)
        return;
    QDir().mkpath(dir);
    widget->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}
