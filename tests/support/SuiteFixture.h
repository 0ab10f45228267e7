#pragma once

#include "TestWorld.h"

#include <QPointer>
#include <QStringList>

#include <memory>

class frmMain;

// The whole suite, every tool installed as the program installs them, started in a world of its
// own with the splash off. start() in a test's init(), stop() in its cleanup(): stop() fails the test
// when a dialog came unscripted or a scripted answer was left over.
class SuiteFixture
{
public:
    SuiteFixture() = default;
    ~SuiteFixture();
    SuiteFixture(const SuiteFixture&) = delete;
    SuiteFixture& operator=(const SuiteFixture&) = delete;

    // The world the suite starts in; made on first use, so a test can put files in it first.
    TestWorld& world() const;
    ScriptedUiServices& ui() const { return world().ui(); }
    frmMain* main() const;

    // Starts the suite; `arguments` is its command line. Whatever an earlier test left goes first.
    // False (with the test failed) when the main window did not come up.
    bool start(const QStringList& arguments = {});
    // Makes the main window the active one, as a user's click would, so keyboard shortcuts reach it.
    bool activate();
    // Ends the suite and starts it again in the same world, settings and registry kept.
    bool restart(const QStringList& arguments = {});
    void stop();

private:
    void shutDown();

    mutable std::unique_ptr<TestWorld> m_world;
    QPointer<frmMain> m_main; // a test may close the main window itself
};
