/*
 * Measures how the user-interface thread behaves. BenchApplication notes when deliveries that
 * painted the watched widget end, and FrameProbe records the time between timer ticks on that same
 * clock. The free functions run the event loop for a time or until a condition holds, so that both
 * can collect their figures.
 */
#include "GuiProbes.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

BenchApplication::BenchApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    m_clock.start();
}

bool BenchApplication::notify(QObject* receiver, QEvent* event)
{
    if (event->type() == QEvent::Paint && receiver == static_cast<QObject*>(m_watched.data()))
        m_paintedInDelivery = true;
    ++m_depth;
    const bool result = QApplication::notify(receiver, event);
    // Deliveries nest, and only the outermost one closes a frame. Several paints within it count
    // once, and an event loop run from inside a handler delays the record until that handler
    // returns.
    if (--m_depth == 0 && m_paintedInDelivery) {
        m_paintedInDelivery = false;
        m_frameEnds.push_back(m_clock.nsecsElapsed());
    }
    return result;
}

void BenchApplication::watchPaints(QWidget* widget)
{
    m_watched = widget;
}

FrameProbe::FrameProbe(const BenchApplication& app, int intervalMs) : m_app(app)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        const qint64 now = m_app.now();
        m_gaps.push_back(double(now - m_last) / 1e6);
        // Taken before onTick runs, so time spent in the callback counts towards the next gap.
        m_last = now;
        if (onTick)
            onTick();
    });
}

void FrameProbe::start()
{
    m_gaps.clear();
    m_last = m_app.now();
    m_timer.start();
}

void FrameProbe::stop()
{
    m_timer.stop();
    // The time since the last tick counts too: the thread may be busy right now.
    m_gaps.push_back(double(m_app.now() - m_last) / 1e6);
}

double FrameProbe::longestGap() const
{
    return m_gaps.empty() ? 0 : *std::max_element(m_gaps.begin(), m_gaps.end());
}

int FrameProbe::gapsOver(double ms) const
{
    return int(std::count_if(m_gaps.begin(), m_gaps.end(), [ms](double g) { return g > ms; }));
}

void runEventLoopFor(int ms)
{
    QEventLoop loop;
    // With `loop` as context, the timer cannot fire into a loop that is already destroyed.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool runEventLoopUntil(const std::function<bool()>& done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        // The condition is tested before the deadline, so one that already holds succeeds even
        // with a timeout of 0.
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        // Wakes the loop after a millisecond; without it exec() would never return to test `done`
        // again.
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

bool documentLaidOut(const QTextDocument* document)
{
    // A block has no lines until the layout has reached it.
    const QTextLayout* last = document->lastBlock().layout();
    return last && last->lineCount() > 0;
}
