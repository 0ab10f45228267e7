#pragma once

#include <QProcess>
#include <QString>

#include <memory>

// A private X server for one benchmark run: Xvfb on a free display with openbox managing its
// windows, as on a desktop. While it lives, DISPLAY names it for this process and its children.
class XServer
{
public:
    XServer() = default;
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // False, with `error` set, when Xvfb or openbox could not be started.
    bool start(QString* error);
    QString display() const { return m_display; }

private:
    std::unique_ptr<QProcess> m_xvfb;
    std::unique_ptr<QProcess> m_windowManager;
    QString m_display;
    QByteArray m_previousDisplay;
    bool m_hadDisplay = false;
};
