/*
 * Drives a Job through its life: work starts on another thread, and signals, questions and
 * progress come back to the thread that owns the job. The worker reports through captured locals,
 * and the test either runs its event loop until the signals arrive or keeps it still on purpose,
 * so that queued calls pile up. Flags that both threads touch while work runs are atomic; plain
 * locals are written from slots, or by the worker and read only once it has finished. Work without
 * an end of its own stops through its cancel token, which cancelling, abandoning and destroying
 * the job all trip.
 */
#include "platform/Job.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Waits on this thread without running its event loop, as a window busy with something else would.
bool blockUntil(const std::atomic<bool>& flag, std::chrono::milliseconds limit = 5000ms)
{
    // The steady clock keeps the limit right even if the system time is changed during the wait.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!flag.load()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Work that ends only once its token is cancelled and then reports success. A job given this body
// has to be cancelled, abandoned or destroyed by the test, or it never finishes.
Status untilCancelled(const CancelToken& cancel)
{
    while (!cancel.cancelled())
        std::this_thread::sleep_for(1ms);
    return {};
}

} // namespace

// The background job every tool runs its slow work on: outcome, questions, lines, progress, cancel.
class tst_Job : public QObject
{
    Q_OBJECT

private slots:
    void finishedCarriesTheWorkStatus_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("success") << false;
        QTest::newRow("failure") << true;
    }

    void finishedCarriesTheWorkStatus()
    {
        QFETCH(bool, fails);
        Job job;
        // Empty until the signal comes, so a reported failure can be told from no report at all.
        std::optional<Status> reported;
        connect(&job, &Job::finished, this, [&](const Status& status) { reported = status; });
        QVERIFY(job.start([fails](const CancelToken&) -> Status {
            if (fails)
                return AppError::application(70, QStringLiteral("Worker"), QStringLiteral("Permission denied"));
            return {};
        }));
        // The work may already have returned here. The check counts on running() staying true
        // until this thread's event loop handles the end, which first happens in the wait below.
        QVERIFY(job.running());
        QTRY_VERIFY(reported.has_value());
        QVERIFY(!job.running());
        // A Status is true on success, so the failure row expects false and then its number,
        // source and text unchanged.
        QCOMPARE(bool(*reported), !fails);
        if (fails) {
            QCOMPARE(reported->error().number, qint64(70));
            QCOMPARE(reported->error().source, QStringLiteral("Worker"));
            QCOMPARE(reported->error().description, QStringLiteral("Permission denied"));
        }
    }

    void askRunsTheQuestionOnTheOwnersThread()
    {
        Job job;
        QThread* askedOn = nullptr;
        std::optional<int> answer;
        QVERIFY(job.start([&](const CancelToken&) {
            // ask holds the worker until the owner's thread has answered, so askedOn and answer
            // need no lock: they are read only after finished.
            answer = job.ask<int>([&]() -> std::optional<int> {
                askedOn = QThread::currentThread();
                return 42;
            });
            return Status();
        }));
        // Attached after start without losing the signal, because finished is delivered through
        // this thread's event loop, which does not run before wait().
        QSignalSpy finished(&job, &Job::finished);
        QVERIFY(finished.wait());
        QCOMPARE(askedOn, QThread::currentThread());
        QCOMPARE(answer, std::optional<int>(42));
    }

    // The owner never gets to the question (it is busy); a cancel still frees the worker at once.
    void cancelWakesAPendingAsk()
    {
        Job job;
        std::atomic<bool> asking{false};
        std::atomic<bool> returned{false};
        int asked = 0;
        // Starts with a value, so the empty answer checked later must have come from ask.
        std::optional<int> answer = 1;
        QVERIFY(job.start([&](const CancelToken&) {
            asking = true;
            answer = job.ask<int>([&]() -> std::optional<int> {
                ++asked;
                return 7;
            });
            returned = true;
            return Status();
        }));
        QVERIFY(blockUntil(asking));
        // asking is set just before the call to ask, so the pause lets the worker get into it and
        // gives a wrong early return time to show.
        std::this_thread::sleep_for(50ms);
        QVERIFY(!returned.load());
        job.requestCancel();
        QVERIFY2(blockUntil(returned, 2000ms), "the worker still waits for the answer");
        QCOMPARE(answer, std::nullopt);
        QSignalSpy finished(&job, &Job::finished);
        // The event loop runs here for the first time since the question was queued, so a question
        // still alive would now raise asked to 1.
        QVERIFY(finished.wait());
        QCOMPARE(asked, 0); // the question that was queued is not asked any more
    }

    void linesAndCallsArriveBatchedAndInOrder()
    {
        Job job;
        QList<QStringList> batches;
        QStringList delivered;
        // -1 means that finished has not come yet; 0 would look like a finish without lines.
        qsizetype linesAtFinish = -1;
        connect(&job, &Job::linesReady, this, [&](const QStringList& lines) { batches.append(lines); });
        connect(&job, &Job::finished, this, [&] {
            // Counted inside the slot, so reaching 10000 proves that the lines came before
            // finished and not just at some time.
            linesAtFinish = 0;
            for (const QStringList& batch : std::as_const(batches))
                linesAtFinish += batch.size();
        });
        std::atomic<bool> done{false};
        QVERIFY(job.start([&](const CancelToken&) {
            for (int i = 0; i < 10000; ++i) {
                job.post(QString::number(i));
                // True for 0, 1000 and so on up to 9000, which makes ten calls. Each call takes i
                // by value because it runs long after the loop has moved on.
                if (i % 1000 == 0)
                    job.deliver([&delivered, i] { delivered.append(QString::number(i)); });
            }
            done = true;
            return Status();
        }));
        // Everything is posted while this thread looks away: it then comes as one batch.
        QVERIFY(blockUntil(done));
        QTRY_COMPARE(linesAtFinish, qsizetype(10000));
        QCOMPARE(batches.size(), 1);
        QStringList expected;
        for (int i = 0; i < 10000; ++i)
            expected.append(QString::number(i));
        QCOMPARE(batches.first(), expected);
        QCOMPARE(delivered, (QStringList{"0", "1000", "2000", "3000", "4000", "5000", "6000", "7000", "8000", "9000"}));
    }

    void progressCoalesces()
    {
        Job job;
        QList<JobProgress> shown;
        bool lastBeforeFinished = false;
        connect(&job, &Job::progressed, this, [&](const JobProgress& progress) { shown.append(progress); });
        connect(&job, &Job::finished, this, [&] {
            // Updates in between may be dropped, but the last report must be shown before
            // finished, even when it falls inside a running interval.
            lastBeforeFinished = !shown.isEmpty() && shown.last() == JobProgress{300, 300};
        });
        // Started before the job, so the measured time covers all the reporting and the limit on
        // updates below is not too tight.
        QElapsedTimer clock;
        clock.start();
        QVERIFY(job.start([&](const CancelToken&) {
            for (int i = 1; i <= 300; ++i) {
                job.reportProgress(i, 300);
                std::this_thread::sleep_for(1ms);
            }
            return Status();
        }));
        QSignalSpy finished(&job, &Job::finished);
        QVERIFY(finished.wait(10000));
        const qint64 took = clock.elapsed();
        QVERIFY(lastBeforeFinished);
        // Never closer together than the interval: the first at once, then one per interval at most.
        QVERIFY2(shown.size() <= took / Job::ProgressIntervalMs + 2,
                 qPrintable(QStringLiteral("%1 updates in %2 ms").arg(shown.size()).arg(took)));
        QVERIFY(shown.size() >= 2);
        // Strictly rising values also rule out the same value being shown twice, as could happen
        // when the end brings out a pending update.
        for (qsizetype i = 1; i < shown.size(); ++i)
            QVERIFY(shown[i].done > shown[i - 1].done);
    }

    void destroyingARunningJobCancelsAndJoins()
    {
        auto job = std::make_unique<Job>();
        std::atomic<bool> ended{false};
        int finished = 0;
        connect(job.get(), &Job::finished, this, [&] { ++finished; });
        QVERIFY(job->start([&](const CancelToken& cancel) {
            (void)untilCancelled(cancel);
            std::this_thread::sleep_for(100ms); // the destructor must wait for this too
            ended = true;
            return Status();
        }));
        // Gives the worker time to start and settle into its wait before the job is destroyed.
        QTest::qWait(20);
        job.reset();
        QVERIFY(ended.load());
        // Runs the event loop once more, so that a finished signal left in the queue would be
        // counted.
        QTest::qWait(20);
        QCOMPARE(finished, 0); // the owner may be half destroyed by then: it hears nothing
    }

    void aSecondStartIsRefused()
    {
        Job job;
        std::atomic<int> runs{0};
        const auto work = [&](const CancelToken& cancel) {
            ++runs;
            return untilCancelled(cancel);
        };
        QVERIFY(job.start(work));
        QVERIFY(!job.start(work));
        // A second worker started by mistake would have time to raise runs to 2 here.
        QTest::qWait(50);
        QCOMPARE(runs.load(), 1);
        QSignalSpy finished(&job, &Job::finished);
        job.cancelAndWait();
        // No event loop runs in between, so finished must have been emitted by the time
        // cancelAndWait returns.
        QCOMPARE(finished.size(), 1);
        // Once ended it runs again, with a token of its own.
        QVERIFY(job.start(work));
        QTRY_COMPARE(runs.load(), 2);
        QVERIFY(!job.cancelRequested());
        job.cancelAndWait();
    }

    void anAbandonedJobReportsNothingAndGoes()
    {
        // Nothing here deletes the job: once abandoned it goes by itself after its work has ended,
        // and the QPointer turns null to show it.
        QPointer<Job> job = new Job;
        std::atomic<bool> reported{false};
        int heard = 0;
        connect(job, &Job::linesReady, this, [&] { ++heard; });
        connect(job, &Job::progressed, this, [&] { ++heard; });
        connect(job, &Job::finished, this, [&] { ++heard; });
        QSignalSpy abandoned(job, &Job::abandoned);
        // The worker uses a plain pointer, since the QPointer is cleared on this thread when the
        // job goes.
        QVERIFY(job->start([&, raw = job.data()](const CancelToken& cancel) {
            (void)untilCancelled(cancel);
            raw->post(QStringLiteral("late"));
            raw->reportProgress(1, 1);
            raw->deliver([&heard] { ++heard; });
            reported = true;
            return Status();
        }));
        job->abandon();
        // abandoned is emitted during the call itself, with no turn of the event loop needed.
        QCOMPARE(abandoned.size(), 1);
        QVERIFY(!job->start([](const CancelToken&) { return Status(); }));
        QTRY_VERIFY(job.isNull());
        // reported is set after the three late calls, so heard staying 0 means they were made and
        // dropped, not skipped.
        QVERIFY(reported.load());
        QCOMPARE(heard, 0);
    }

    void waitForFinishedKeepsTheOwnerLive_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("finished");
        QTest::newRow("work ends") << "ends" << true;
        QTest::newRow("user cancels") << "abandon" << false;
        QTest::newRow("window goes") << "owner" << false;
    }

    void waitForFinishedKeepsTheOwnerLive()
    {
        QFETCH(QString, end);
        QFETCH(bool, finished);
        auto* owner = new QObject;
        QPointer<Job> job = new Job(owner);
        std::atomic<bool> release{false};
        QVERIFY(job->start([&](const CancelToken& cancel) {
            // Either condition lets the worker go, so it ends in each of the three rows.
            while (!release.load() && !cancel.cancelled())
                std::this_thread::sleep_for(1ms);
            return Status();
        }));
        int ticks = 0;
        QTimer timer;
        // The timer can fire only if waitForFinished runs this thread's event loop. The third
        // tick, about 30 ms in, brings on the end that the row names.
        connect(&timer, &QTimer::timeout, this, [&] {
            if (++ticks < 3)
                return;
            // Stopped before the end is brought on, because a fourth tick could use a job that is
            // gone or delete the owner twice.
            timer.stop();
            if (end == QLatin1String("ends"))
                release = true;
            else if (end == QLatin1String("abandon"))
                job->abandon();
            else
                delete owner;
        });
        timer.start(10);
        // The job may be destroyed before this call returns, so afterwards only the QPointer is
        // asked about it.
        QCOMPARE(waitForFinished(*job, owner), finished);
        QVERIFY(ticks >= 3); // the owner's thread went on meanwhile
        // In the remaining row the timer has already deleted the owner.
        if (end != QLatin1String("owner"))
            delete owner;
        QVERIFY(job.isNull());
    }
};

QTEST_GUILESS_MAIN(tst_Job)
#include "tst_job.moc"
