#pragma once

#include "ScriptedUiServices.h"
#include "TestFolders.h"

#include <memory>

// A private world for one window test: the temporary folders, and scripted dialogs in place of real
// ones for as long as it lives.
class TestWorld : public TestFolders
{
public:
    TestWorld();
    ~TestWorld();

    ScriptedUiServices& ui() { return *m_ui; }
    // Puts a folder where the suite's settings file goes, so every later save fails as on a broken
    // disk (permission bits would not stop root). Returns the text of the system error box a
    // failed save shows.
    QString blockSettings() const;

private:
    ScriptedUiServices* m_ui = nullptr;
    std::unique_ptr<UiServices> m_previous;
};

// When VELMORA_SCREENSHOT_DIR is set, saves a picture of the widget there as <name>.png.
void saveScreenshot(class QWidget* widget, const QString& name);
