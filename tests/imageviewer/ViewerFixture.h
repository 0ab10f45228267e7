/*
 * Brings up the whole program around an image viewer for one test and takes it down again. start()
 * has to come first, because the accessors reach through the world and main window it creates.
 * Between start() and stop(), trigger() and open() drive the viewer through its menu actions. The
 * viewer itself is not stored here but fetched from modImageMain on each use.
 */
#pragma once

#include "FindControl.h"
#include "TestWorld.h"
#include "WhenModal.h"

#include "editor/DocumentCommands.h"
#include "editor/frmDocument.h"
#include "imageviewer/ImageArea.h"
#include "imageviewer/frmImageMain.h"
#include "imageviewer/modImageMain.h"
#include "platform/SettingsStore.h"
#include "shell/frmMain.h"
#include "shell/mMain.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QtTest>

#include <memory>

// The suite started in a world of its own with the editor and the image viewer installed; the
// viewer opened from the main window's command.
class ViewerFixture
{
public:
    static QString data(const QString& relative) { return QStringLiteral(VELMORA_TEST_DATA "/images/") + relative; }

    void start(const QString& commandLine = {})
    {
        m_world = std::make_unique<TestWorld>();
        // Saved before Main runs, so the setting is already in the store when the program starts.
        QVERIFY(SettingsStore::save(mMain::AppName, QStringLiteral("Options"), QStringLiteral("Show Splash at Startup"),
                                    QStringLiteral("0")));
        QVERIFY(mMain::Main([commandLine](frmMain& main) {
            DocumentCommands::install(main);
            modImageMain::install(main, commandLine);
        }));
        m_main = mMain::mainWindow();
        m_main->resize(1100, 800);
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main));
        QVERIFY(m_main->runCommand(QStringLiteral("mnuimagevieweropen")));
        QVERIFY(viewer());
        viewer()->setFocus();
    }

    void stop()
    {
        if (viewer())
            QTRY_VERIFY(!viewer()->loading());
        // A prompt nobody expected, or a queued answer nobody used, fails the test here, so a test
        // must queue exactly the answers it needs.
        QVERIFY2(ui().unexpected().isEmpty(), qPrintable(ui().unexpected().join(u'\n')));
        QCOMPARE(ui().pendingAnswers(), 0);
        for (QWidget* child : m_main->childWindows())
            if (auto* document = qobject_cast<frmDocument*>(child))
                document->doclengthupdate();
        // Teardown goes from the inside out: the program, then the viewer module's state, and last
        // the world both ran in.
        mMain::Shutdown();
        modImageMain::reset();
        m_world.reset();
    }

    ScriptedUiServices& ui() { return m_world->ui(); }
    TestWorld& world() { return *m_world; }
    frmMain* main() { return m_main; }
    frmImageMain* viewer() { return modImageMain::viewer(); }
    ImageViewerModel& model() { return viewer()->model(); }
    ImageArea* area() { return control<ImageArea>(viewer(), "Image1"); }
    QMdiSubWindow* frame() { return qobject_cast<QMdiSubWindow*>(viewer()->parentWidget()); }
    // Twips per pixel, at 1440 twips to the inch: a 96 dpi screen gives 1440 / 96 = 15.
    double tpp() const { return 1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchX(); }
    // The viewer's outer size in twips.
    QSizeF windowTwips() { return QSizeF(frame()->width() * tpp(), frame()->height() * tpp()); }

    QAction* action(const QString& name) { return viewer()->findChild<QAction*>(name); }
    void trigger(const QString& name)
    {
        QAction* entry = action(name);
        QVERIFY2(entry, qPrintable(name));
        entry->trigger();
    }
    // Opens `path` through File > Open and waits until the picture is shown (or, when a report is
    // expected, until that has been answered).
    void open(const QString& path, bool reportExpected = false)
    {
        // The queue has to be filled before the trigger, in the order the prompts come: the file
        // first, then the report.
        ui().answerFile(path);
        if (reportExpected)
            ui().answerMessage(UiServices::Answer::Ok);
        trigger(QStringLiteral("mnuOpen"));
        QTRY_VERIFY(!viewer()->loading());
    }

private:
    std::unique_ptr<TestWorld> m_world;
    frmMain* m_main = nullptr;
};
