/*
 * Starts Xvfb on an unused display number, waits until it accepts a connection, points DISPLAY at
 * it and then starts openbox, which finds the server through that variable. start() returns true
 * only once openbox has announced itself, and the destructor stops both processes and puts DISPLAY
 * back. Call start() once per object: a second call would save the private display as the previous
 * one.
 */
#include "XServer.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

#include <xcb/xcb.h>

namespace {

xcb_connection_t* connectTo(const QString& display)
{
    int screen = 0;
    xcb_connection_t* c = xcb_connect(display.toLocal8Bit().constData(), &screen);
    // xcb_connect() returns an object even when it fails, so the error has to be asked for, and
    // the failed connection must still be released.
    if (c && xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    return c;
}

// openbox announces itself on the root window once it manages windows.
bool windowManagerRunning(xcb_connection_t* c)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    static const char name[] = "_NET_SUPPORTING_WM_CHECK";
    // The 1 asks for the atom only if it already exists. Until some client has created it the
    // reply is XCB_ATOM_NONE, which means no window manager yet.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
    bool running = false;
    if (atom && atom->atom != XCB_ATOM_NONE) {
        xcb_get_property_reply_t* property =
            xcb_get_property_reply(c, xcb_get_property(c, 0, screen->root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        // A missing property still gives a reply, but one of length zero. Both replies are
        // allocated by xcb and belong to the caller, hence the free() calls, which accept null.
        running = property && xcb_get_property_value_length(property) > 0;
        free(property);
    }
    free(atom);
    return running;
}

} // namespace

XServer::~XServer()
{
    // The window manager goes first because it is a client of Xvfb. Each process gets three
    // seconds to end by itself before it is killed.
    for (auto* process : {m_windowManager.get(), m_xvfb.get()}) {
        if (process && process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(1000);
            }
        }
    }
    // m_display is set only just before DISPLAY is replaced, so while it is empty the environment
    // is untouched. A variable that was unset is removed again and not left as an empty string.
    if (!m_display.isEmpty()) {
        if (m_hadDisplay)
            qputenv("DISPLAY", m_previousDisplay);
        else
            qunsetenv("DISPLAY");
    }
}

bool XServer::start(QString* error)
{
    // Well above the numbers xvfb-run and desktops take, so several benchmarks can run side by side.
    for (int number = 140; number < 200; ++number) {
        // Either trace, the lock file or the socket, marks the number as taken, even if a server
        // that has gone left it behind.
        if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) ||
            QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            continue;
        const QString display = QStringLiteral(":%1").arg(number);
        m_xvfb = std::make_unique<QProcess>();
        m_xvfb->setStandardOutputFile(QProcess::nullDevice());
        m_xvfb->setStandardErrorFile(QProcess::nullDevice());
        // A black root window, so a window not yet drawn shows black.
        m_xvfb->start(QStringLiteral("Xvfb"),
                      {display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1600x1000x24"),
                       QStringLiteral("-br"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_xvfb->waitForStarted(5000)) {
            *error = QStringLiteral("Xvfb could not be started: ") + m_xvfb->errorString();
            return false;
        }
        // One connection, kept: a storm of connections is more than a busy Xvfb keeps up with.
        xcb_connection_t* watch = nullptr;
        const QDeadlineTimer deadline(30000);
        // Xvfb needs a moment before it listens, so connecting is retried every 100 ms. The
        // attempt stands last in the condition: success ends the loop with `watch` held, and no
        // further connection is opened over it.
        while (!deadline.hasExpired() && m_xvfb->state() == QProcess::Running && !(watch = connectTo(display)))
            QThread::msleep(100);
        if (m_xvfb->state() != QProcess::Running)
            continue; // someone took the number first
        if (!watch) {
            *error = QStringLiteral("Xvfb did not answer on ") + display;
            return false;
        }
        // The old value is saved before it is overwritten, and all of this happens before openbox
        // starts, since a child process copies the environment at its start. If a later step
        // fails, the destructor can still restore DISPLAY.
        m_display = display;
        m_hadDisplay = qEnvironmentVariableIsSet("DISPLAY");
        m_previousDisplay = qgetenv("DISPLAY");
        qputenv("DISPLAY", display.toLocal8Bit());
        m_windowManager = std::make_unique<QProcess>();
        m_windowManager->setStandardOutputFile(QProcess::nullDevice());
        m_windowManager->setStandardErrorFile(QProcess::nullDevice());
        m_windowManager->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!m_windowManager->waitForStarted(5000)) {
            *error = QStringLiteral("openbox could not be started: ") + m_windowManager->errorString();
            return false;
        }
        const QDeadlineTimer managed(30000);
        bool running = false;
        while (!managed.hasExpired() && m_windowManager->state() == QProcess::Running &&
               !(running = windowManagerRunning(watch)))
            QThread::msleep(50);
        // An X server by default resets when its last client leaves. `watch` is therefore kept
        // until the wait is over, when a running openbox has its own connection.
        xcb_disconnect(watch);
        if (!running) {
            *error = QStringLiteral("openbox did not take over ") + display;
            return false;
        }
        return true;
    }
    *error = QStringLiteral("no free X display number between :140 and :199");
    return false;
}
