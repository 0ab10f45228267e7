#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QThread;

// Runs one archive operation on a worker thread for a window. The engines' signals arrive on the
// worker (connect them directly); progress lines and questions go to the window's thread through
// here, and a question keeps the worker waiting until it is answered. A cancel wakes a waiting
// worker at once with "no answer", so the window never waits on a worker that waits on the window.
class ArchiveJob : public QObject
{
    Q_OBJECT

public:
    explicit ArchiveJob(QObject* parent = nullptr);
    ~ArchiveJob() override; // cancels and waits

    // Runs `work` on a new worker thread; finished() follows on this object's thread when it returns.
    // False when a job is still running.
    bool start(std::function<void()> work);
    bool running() const { return m_thread != nullptr; }

    // Any thread: whether the user asked to stop.
    bool cancelRequested() const { return m_cancel.load(); }
    // Asks the worker to stop at its next chance and answers a waiting question with "no answer".
    void requestCancel();
    // requestCancel(), then waits until the worker has ended.
    void cancelAndWait();

    // From the worker: hands `line` to linesReady(), in order, without waiting. Lines that come
    // faster than the window takes them arrive together, so the window does one update for many.
    void post(const QString& line);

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
    void finished();

private:
    struct Pending
    {
        bool done = false;
    };
    bool askRaw(std::function<void()> question);
    void onThreadFinished();
    void flushLines();

    QThread* m_thread = nullptr;
    std::atomic<bool> m_cancel{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    QStringList m_lines; // posted, not yet handed on; under m_mutex
    bool m_flushPending = false;
};
