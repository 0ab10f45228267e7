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

private:
    ScriptedUiServices* m_ui = nullptr;
    std::unique_ptr<UiServices> m_previous;
};

// When VELMORA_SCREENSHOT_DIR is set, saves a picture of the widget there as <name>.png.
void saveScreenshot(class QWidget* widget, const QString& name);
