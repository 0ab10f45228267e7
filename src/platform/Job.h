#pragma once

#include "platform/CancelToken.h"
#include "platform/Result.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QThread;
class QTimer;

// How far the work has come: bytes, items or lines done out of a total (−1 when not known).
struct JobProgress
{
    qint64 done = 0;
    qint64 total = -1;
    friend bool operator==(const JobProgress&, const JobProgress&) = default;
};

// Runs one piece of background work on a worker thread for an object on this thread (a window, a
// control): the one way the suite does work that must not hold up a window. The work returns its
// Status, which finished() carries. From the worker it hands lines, progress and calls to this
// object's thread without waiting, and asks questions that keep it waiting until answered. A
// cancel wakes a waiting worker at once with "no answer", so the window never waits on a worker
// that waits on the window.
class Job : public QObject
{
    Q_OBJECT

public:
    using Work = std::function<Status(const CancelToken& cancel)>;

    explicit Job(QObject* parent = nullptr);
    // Cancels and waits for the worker, and reports nothing more: the owner may be half gone.
    ~Job() override;

    // Runs `work` on a new worker thread; finished() follows on this object's thread when it
    // returns. False, and nothing started, while a run is still going or once abandoned.
    bool start(Work work);
    bool running() const { return m_thread != nullptr; }

    // Any thread: whether the running work was asked to stop.
    bool cancelRequested() const { return m_cancel->load(); }
    // The running work's token; the next start() makes a new one.
    CancelToken token() const { return CancelToken(m_cancel); }
    // Asks the work to stop at its next chance and answers a waiting question with "no answer".
    // The work still ends as it ends, and finished() reports that.
    void requestCancel();
    // requestCancel(), then waits until the worker has ended and reports as finished() does.
    void cancelAndWait();
    // Cancels and lets the job go: abandoned() now, nothing after it, and the job deletes itself
    // once its work has returned. For a request that a newer one replaces.
    void abandon();
    bool isAbandoned() const { return m_abandoned; }

    // From the worker: hands `line` to linesReady(), in order, without waiting. Lines that come
    // faster than this thread takes them arrive together, so the window does one update for many.
    void post(const QString& line);
    // From the worker: the latest progress. Only the newest value is handed on, at most every
    // ProgressIntervalMs, so a fast worker costs the window a few updates a second; the last one
    // always arrives before finished().
    void reportProgress(qint64 done, qint64 total = -1);
    static constexpr int ProgressIntervalMs = 50;
    // From the worker: runs `call` on this object's thread without waiting, after the calls
    // delivered before it and before finished(); never once the job is abandoned.
    void deliver(std::function<void()> call);

    // From the worker: runs `question` on this object's thread and waits for its answer; nullopt
    // when the job is cancelled first (the question is then not asked, or its answer is dropped).
    template <typename T> std::optional<T> ask(std::function<std::optional<T>()> question)
    {
        auto answer = std::make_shared<std::optional<T>>();
        const bool answered = askRaw([question, answer] { *answer = question(); });
        if (!answered)
            return std::nullopt;
        return *answer;
    }

signals:
    void linesReady(const QStringList& lines);
    void progressed(const JobProgress& progress);
    void finished(const Status& status);
    void abandoned();

private:
    bool askRaw(std::function<void()> question);
    void onThreadFinished(quint64 run);
    void endRun();
    void scheduleFlush(); // under m_mutex
    void flush();
    void showProgress();

    QThread* m_thread = nullptr;
    quint64 m_run = 0; // which start() the thread belongs to
    std::shared_ptr<std::atomic<bool>> m_cancel;
    bool m_abandoned = false;
    Status m_status; // written by the worker, read once it has ended

    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Handed over by the worker, not yet handed on; under m_mutex.
    QStringList m_lines;
    std::vector<std::function<void()>> m_calls;
    std::optional<JobProgress> m_progress;
    bool m_flushPending = false;

    std::optional<JobProgress> m_unshownProgress;
    QElapsedTimer m_sinceProgress;
    QTimer* m_progressTimer = nullptr;
};

// For code written as "start the work, wait for it, read the result": waits in a local event loop,
// so the window stays live, until `job` has finished, has been abandoned (the user cancelled it and
// it ends on its own), or `owner` (the window that waits) is gone. True when it finished, or had
// nothing to wait for.
bool waitForFinished(const Job& job, const QObject* owner = nullptr);
