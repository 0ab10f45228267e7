#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QTextDocument;

#include <functional>
#include <vector>

// A QApplication that knows when a repaint of one widget has reached the screen: the paint and the
// flush of the window to the X server happen inside one outermost event delivery, so a frame ends
// when that delivery returns.
class BenchApplication : public QApplication
{
public:
    BenchApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Nanoseconds since the application started.
    qint64 now() const { return m_clock.nsecsElapsed(); }
    void watchPaints(QWidget* widget);
    // Frames that painted the watched widget so far.
    int framesPainted() const { return int(m_frameEnds.size()); }
    // When frame `n` (counted from 1) ended: an event loop may run several frames before its
    // caller looks, and what a user waits for is the first one after an event.
    qint64 frameEnd(int n) const { return m_frameEnds.at(std::size_t(n - 1)); }

private:
    QElapsedTimer m_clock;
    QPointer<QWidget> m_watched;
    int m_depth = 0;
    bool m_paintedInDelivery = false;
    std::vector<qint64> m_frameEnds;
};

// A timer on the user-interface thread that ticks every few milliseconds. A gap between two ticks
// is a time the thread did not come back to its event loop: a frozen frame.
class FrameProbe : public QObject
{
public:
    explicit FrameProbe(const BenchApplication& app, int intervalMs = 5);

    void start();
    void stop();
    // Gaps recorded since start(), in milliseconds (the ticking interval included).
    const std::vector<double>& gaps() const { return m_gaps; }
    double longestGap() const;
    int gapsOver(double ms) const;
    // Runs on every tick, after the gap has been recorded.
    std::function<void()> onTick;

private:
    const BenchApplication& m_app;
    QTimer m_timer;
    qint64 m_last = 0;
    std::vector<double> m_gaps;
};

// The text layout runs in document order, so a document is laid out once its last paragraph is.
bool documentLaidOut(const QTextDocument* document);

// Runs the event loop for `ms` milliseconds.
void runEventLoopFor(int ms);
// Runs the event loop until `done()` or `timeoutMs` passed; false on the timeout.
bool runEventLoopUntil(const std::function<bool()>& done, int timeoutMs);
