#pragma once

#include "SuiteFixture.h"
#include "ZipFixtures.h"

#include "archive/ui/frmUnzip.h"
#include "archive/ui/frmZip.h"
#include "platform/Job.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <deque>
#include <functional>
#include <thread>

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
    auto* job = window->template findChild<Job*>(QStringLiteral("archiveJob"));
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
