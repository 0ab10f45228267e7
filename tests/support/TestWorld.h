#pragma once

#include "ScriptedUiServices.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A private world for one test: an application folder (with docs/ and help/), a per-user config
// folder and a machine folder, all temporary, and scripted dialogs in place of real ones.
class TestWorld
{
public:
    TestWorld();
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    ScriptedUiServices& ui() { return *m_ui; }
    QString appDir() const;
    QString configDir() const;
    QString path(const QString& relative) const; // inside the application folder
    QString writeFile(const QString& relative, const QByteArray& bytes) const;
    // Puts a folder where the suite's settings file goes, so every later save fails as on a broken
    // disk (permission bits would not stop root). Returns the text of the system error box a
    // failed save shows.
    QString blockSettings() const;

private:
    QTemporaryDir m_root;
    ScriptedUiServices* m_ui = nullptr;
    std::unique_ptr<UiServices> m_previous;
    QByteArray m_oldApp, m_oldConfig, m_oldMachine;
};

// When VELMORA_SCREENSHOT_DIR is set, saves a picture of the widget there as <name>.png.
void saveScreenshot(class QWidget* widget, const QString& name);
