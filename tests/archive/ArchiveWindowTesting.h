#pragma once

#include "TestWorld.h"
#include "ZipFixtures.h"

#include "archive/ArchiveJob.h"
#include "archive/frmUnzip.h"
#include "archive/frmZip.h"
#include "editor/DocumentCommands.h"
#include "platform/SettingsStore.h"
#include "shell/frmMain.h"
#include "shell/mMain.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <deque>
#include <functional>
#include <thread>

// The suite started in a private world with the archive windows' commands.
class ArchiveSuite
{
public:
    ArchiveSuite()
    {
        QVERIFY(SettingsStore::save(mMain::AppName, QStringLiteral("Options"), QStringLiteral("Show Splash at Startup"),
                                    QStringLiteral("0")));
        start();
    }
    ~ArchiveSuite() { mMain::Shutdown(); }
    ArchiveSuite(const ArchiveSuite&) = delete;
    ArchiveSuite& operator=(const ArchiveSuite&) = delete;

    // Ends the suite and starts it again in the same world (settings and registry kept).
    void restart()
    {
        mMain::Shutdown();
        start();
    }

    TestWorld world; // first: the suite starts inside it
    bool started = false;
    frmMain* main = nullptr;

private:
    void start()
    {
        started = mMain::Main([](frmMain& frame) {
            DocumentCommands::install(frame);
            frmZip::install(frame);
            frmUnzip::install(frame);
        });
        main = mMain::mainWindow();
    }
};

// Answers the modal dialogs a window opens itself (frmOverwrite, frmPassword), in order: each step
// gets the dialog once it is the active modal window.
class ModalScript : public QObject
{
public:
    using Step = std::function<void(QWidget* dialog)>;

    ModalScript()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || m_steps.empty() || modal == m_last)
                return;
            if (modal->objectName() != m_steps.front().first) {
                m_unexpected << modal->objectName();
                modal->close();
                return;
            }
            m_last = modal;
            Step step = std::move(m_steps.front().second);
            m_steps.pop_front();
            step(modal);
        });
        m_timer.start(10);
    }
    void add(const QString& dialogName, Step step) { m_steps.emplace_back(dialogName, std::move(step)); }
    int pending() const { return int(m_steps.size()); }
    const QStringList& unexpected() const { return m_unexpected; }

private:
    QTimer m_timer;
    QPointer<QWidget> m_last;
    std::deque<std::pair<QString, Step>> m_steps;
    QStringList m_unexpected;
};

// On the worker, at the engine's first progress line: does `act` on the window's thread, then holds
// the worker until the job has been told to stop, as a user who presses Stop in the middle would.
template <typename Engine, typename Window>
void stopAtFirstLine(Engine* engine, Window* window, std::function<void()> act)
{
    auto* job = window->template findChild<ArchiveJob*>(QStringLiteral("archiveJob"));
    auto fired = std::make_shared<bool>(false);
    QObject::connect(
        engine, &Engine::Progress, window,
        [job, fired, act](int, const QString&) {
            if (*fired)
                return;
            *fired = true;
            QMetaObject::invokeMethod(job, act, Qt::QueuedConnection);
            for (int waited = 0; waited < 5000 && !job->cancelRequested(); waited += 5)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        },
        Qt::DirectConnection);
}

inline QStringList filesBelow(const QString& root)
{
    return ZipFixtures::tree(root);
}
