/*
 * Runs work on a worker thread and brings its output back to the thread of the Job object. The
 * worker fills queues under m_mutex, and one queued flush() empties them on the object's thread,
 * calls first, then lines, then progress, which a timer spaces out. start() opens a run and
 * endRun() closes it, joining the thread before it reads the status and reports. Questions travel
 * the same way, but the worker sleeps on m_wake until an answer or a cancel arrives.
 */
#include "platform/Job.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <utility>

Job::Job(QObject* parent) : QObject(parent), m_cancel(std::make_shared<std::atomic<bool>>(false))
{
    m_progressTimer = new QTimer(this);
    m_progressTimer->setSingleShot(true);
    m_progressTimer->setTimerType(Qt::PreciseTimer); // a coarse one may fire early
    connect(m_progressTimer, &QTimer::timeout, this, &Job::showProgress);
}

Job::~Job()
{
    // The cancel comes before the wait, because a worker asleep in askRaw() needs this thread to
    // answer and would otherwise never end.
    if (!m_thread)
        return;
    requestCancel();
    m_thread->wait();
    delete m_thread;
}

bool Job::start(Work work)
{
    if (m_thread || m_abandoned)
        return false;
    // A new flag for each run: tokens left over from an earlier run keep that run's answer, and a
    // past cancel does not stop this one.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_status = {};
    const quint64 run = ++m_run;
    m_thread = QThread::create([this, work = std::move(work), cancel = token()] { m_status = work(cancel); });
    m_thread->setObjectName(objectName().isEmpty() ? QStringLiteral("job") : objectName());
    // A run ended by cancelAndWait() may still have its thread's end queued; the run number keeps
    // it from ending a later run.
    connect(m_thread, &QThread::finished, this, [this, run] {
        if (run == m_run && m_thread)
            endRun();
    });
    m_thread->start();
    return true;
}

void Job::endRun()
{
    // QThread emits finished() slightly before the thread has really ended, and a running QThread
    // must not be deleted. The join also makes the worker's write to m_status visible here.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    if (m_abandoned) {
        deleteLater();
        return;
    }
    // Hands on what the worker left behind, then shows the last progress without waiting out the
    // interval, so both come before finished().
    flush();
    showProgress();
    // A copy: a receiver may start the next run, which clears m_status under the others' feet.
    const Status status = m_status;
    emit finished(status);
}

void Job::requestCancel()
{
    {
        // Stored under the mutex: otherwise the cancel could fall between a waiter's check and its
        // sleep, and the wake-up would be lost.
        const std::lock_guard lock(m_mutex);
        m_cancel->store(true);
    }
    m_wake.notify_all();
}

void Job::cancelAndWait()
{
    if (!m_thread)
        return;
    requestCancel();
    endRun();
}

void Job::abandon()
{
    if (m_abandoned)
        return;
    m_abandoned = true;
    requestCancel();
    m_progressTimer->stop();
    emit abandoned();
    if (!m_thread)
        deleteLater();
}

void Job::post(const QString& line)
{
    const std::lock_guard lock(m_mutex);
    m_lines << line;
    scheduleFlush();
}

void Job::reportProgress(qint64 done, qint64 total)
{
    const std::lock_guard lock(m_mutex);
    m_progress = JobProgress{done, total};
    scheduleFlush();
}

void Job::deliver(std::function<void()> call)
{
    const std::lock_guard lock(m_mutex);
    m_calls.push_back(std::move(call));
    scheduleFlush();
}

// Many posts share one queued flush: the flag stays set until flush() has taken the queues.
// Callers hold m_mutex.
void Job::scheduleFlush()
{
    if (m_flushPending)
        return;
    m_flushPending = true;
    QMetaObject::invokeMethod(this, &Job::flush, Qt::QueuedConnection);
}

void Job::flush()
{
    QStringList lines;
    std::vector<std::function<void()>> calls;
    std::optional<JobProgress> progress;
    {
        // The queues are swapped out so that calls and receivers run without the lock; one that
        // used post() would otherwise deadlock on m_mutex.
        const std::lock_guard lock(m_mutex);
        lines.swap(m_lines);
        calls.swap(m_calls);
        progress.swap(m_progress);
        m_flushPending = false;
    }
    for (const std::function<void()>& call : calls) {
        if (m_abandoned) // by an earlier call
            return;
        call();
    }
    if (m_abandoned)
        return;
    if (!lines.isEmpty())
        emit linesReady(lines);
    if (!progress)
        return;
    m_unshownProgress = progress;
    if (m_progressTimer->isActive())
        return; // it shows the newest when it fires
    // With 20 ms gone since the last update the timer runs for the remaining 30 ms; before the
    // first update the full 50 ms count as gone.
    const qint64 since = m_sinceProgress.isValid() ? m_sinceProgress.elapsed() : ProgressIntervalMs;
    if (since >= ProgressIntervalMs)
        showProgress();
    else
        m_progressTimer->start(int(ProgressIntervalMs - since));
}

void Job::showProgress()
{
    m_progressTimer->stop();
    if (!m_unshownProgress || m_abandoned)
        return;
    const JobProgress progress = *std::exchange(m_unshownProgress, std::nullopt);
    m_sinceProgress.start();
    emit progressed(progress);
}

bool Job::askRaw(std::function<void()> question)
{
    if (m_cancel->load())
        return false;
    struct Pending
    {
        bool done = false;
    };
    // Shared, because a cancelled worker leaves askRaw() while the queued question may still hold
    // it.
    auto pending = std::make_shared<Pending>();
    // This run's own flag: a question still queued when a later run starts is not asked.
    QMetaObject::invokeMethod(
        this,
        [this, pending, question, cancel = m_cancel] {
            if (!cancel->load())
                question();
            {
                const std::lock_guard lock(m_mutex);
                pending->done = true;
            }
            m_wake.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [&] { return pending->done || m_cancel->load(); });
    return pending->done && !m_cancel->load();
}

// The connections belong to the local loop and end with it. Abandoning or destroying the job, or
// destroying the owner, quits the loop with `finished` still false.
bool waitForFinished(const Job& job, const QObject* owner)
{
    if (job.isAbandoned())
        return false;
    if (!job.running())
        return true;
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QObject::connect(&job, &Job::abandoned, &loop, &QEventLoop::quit);
    QObject::connect(&job, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (owner)
        QObject::connect(owner, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    return finished;
}
