/*
 * Starts, restarts and ends the suite for a test, with one TestWorld carried across restarts until
 * stop() or the destructor drops it. start() saves the splash setting in that world and hands over
 * to restart(), which ends any running suite, launches a new one and then passes the arguments to
 * SuiteTools.
 */
#include "SuiteFixture.h"

#include "app/SuiteTools.h"
#include "editor/frmDocument.h"
#include "platform/SettingsStore.h"
#include "shell/frmMain.h"
#include "shell/mMain.h"

#include <QtTest>

SuiteFixture::~SuiteFixture()
{
    // The suite ends before its folders and scripted dialogs go.
    shutDown();
    m_world.reset();
}

TestWorld& SuiteFixture::world() const
{
    if (!m_world)
        m_world = std::make_unique<TestWorld>();
    return *m_world;
}

frmMain* SuiteFixture::main() const
{
    return m_main;
}

bool SuiteFixture::start(const QStringList& arguments)
{
    shutDown();
    world();
    // QVERIFY returns without a value, which a bool function cannot do, so it sits in a lambda; a
    // failure marks the test but does not leave start().
    [] {
        QVERIFY(SettingsStore::save(mMain::AppName, QStringLiteral("Options"), QStringLiteral("Show Splash at Startup"),
                                    QStringLiteral("0")));
    }();
    return restart(arguments);
}

bool SuiteFixture::restart(const QStringList& arguments)
{
    shutDown();
    const bool started = mMain::Main([&arguments](frmMain& main) { SuiteTools::install(main, arguments); });
    m_main = mMain::mainWindow();
    [&] {
        QVERIFY(started);
        QVERIFY(m_main);
    }();
    // A failed check above left only its lambda, so the outcome is tested again here.
    if (!started || !m_main)
        return false;
    SuiteTools::openFromCommandLine(*m_main, arguments);
    return true;
}

bool SuiteFixture::activate()
{
    if (!m_main)
        return false;
    m_main->activateWindow();
    return QTest::qWaitForWindowActive(m_main);
}

void SuiteFixture::stop()
{
    // Copied first, because the world that holds them is gone when they are checked.
    const QStringList unexpected = m_world ? ui().unexpected() : QStringList();
    const int pending = m_world ? ui().pendingAnswers() : 0;
    // Nothing to ask on closing: the documents were only test material.
    if (m_main) {
        for (QWidget* child : m_main->childWindows())
            if (auto* document = qobject_cast<frmDocument*>(child))
                document->doclengthupdate();
    }
    shutDown();
    m_world.reset();
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(u'\n')));
    QCOMPARE(pending, 0);
}

void SuiteFixture::shutDown()
{
    mMain::Shutdown();
    SuiteTools::reset();
    m_main = nullptr;
}
