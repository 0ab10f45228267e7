/*
 * Owns the worker thread and carries lines and questions from it to the thread of this object. The
 * mutex guards the line buffer and the answered state, and m_wake releases a worker waiting in
 * askRaw. Both ways a job ends join the thread, hand on the remaining lines and then emit
 * finished(), with running() already false.
 */
#include "archive/ui/ArchiveJob.h"

#include <QThread>

ArchiveJob::ArchiveJob(QObject* parent) : QObject(parent) {}

ArchiveJob::~ArchiveJob()
{
    cancelAndWait();
}

bool ArchiveJob::start(std::function<void()> work)
{
    if (m_thread)
        return false;
    m_cancel = false;
    m_thread = QThread::create(std::move(work));
    m_thread->setObjectName(QStringLiteral("archive job"));
    connect(m_thread, &QThread::finished, this, &ArchiveJob::onThreadFinished);
    m_thread->start();
    return true;
}

void ArchiveJob::onThreadFinished()
{
    if (!m_thread)
        return; // cancelAndWait() has cleaned up already
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    flushLines();
    emit finished();
}

void ArchiveJob::requestCancel()
{
    {
        // Under the lock, so a worker about to wait cannot miss the wake-up.
        const std::lock_guard lock(m_mutex);
        m_cancel = true;
    }
    m_wake.notify_all();
}

void ArchiveJob::cancelAndWait()
{
    if (!m_thread)
        return;
    requestCancel();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    flushLines();
    emit finished();
}

void ArchiveJob::post(const QString& line)
{
    const std::lock_guard lock(m_mutex);
    m_lines << line;
    // One queued flush serves all lines added before it runs.
    if (m_flushPending)
        return;
    m_flushPending = true;
    QMetaObject::invokeMethod(this, &ArchiveJob::flushLines, Qt::QueuedConnection);
}

void ArchiveJob::flushLines()
{
    QStringList lines;
    {
        const std::lock_guard lock(m_mutex);
        lines.swap(m_lines);
        m_flushPending = false;
    }
    // Emitted outside the lock, so a slot may call post() without deadlock.
    if (!lines.isEmpty())
        emit linesReady(lines);
}

bool ArchiveJob::askRaw(std::function<void()> question)
{
    if (m_cancel)
        return false;
    // Shared, because a cancelled worker may leave before the queued call runs.
    auto pending = std::make_shared<Pending>();
    QMetaObject::invokeMethod(
        this,
        [this, pending, question] {
            if (!m_cancel)
                question();
            {
                const std::lock_guard lock(m_mutex);
                pending->done = true;
            }
            m_wake.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [&] { return pending->done || m_cancel.load(); });
    return pending->done && !m_cancel;
}
