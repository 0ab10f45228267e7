// Downloads and uploads one large file over loopback with our transfer control and with the curl
// command line, against the same pyftpdlib server in the same run, and prints the throughput of
// each and their ratio. Rounds alternate between the two so a busy machine treats both alike; the
// best round and the median round of each are given. Files live in /dev/shm when there is room (else /tmp) and go at
// the end. Usage: bench_ftp [megabytes=1024] [rounds=3]
#include "FtpTestServer.h"
#include "ftp/engine/Inet.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <random>

#include <sys/resource.h>

namespace {

bool makeFile(const QString& path, qint64 megabytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Incompressible bytes, one pseudo-random megabyte shifted each time.
    std::mt19937 rng(42);
    QByteArray block(1024 * 1024, '\0');
    for (char& c : block)
        c = char(rng());
    for (qint64 i = 0; i < megabytes; ++i) {
        block[int(i % block.size())] = char(i);
        if (file.write(block) != block.size())
            return false;
    }
    return true;
}

// CPU seconds (user and system) this process, or its waited-for children, used so far.
double cpuSeconds(int who)
{
    rusage usage{};
    ::getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The CPU seconds of the last operation timed, by the client alone: the server's share does not
// count, so this compares the two clients without the Python server's noise.
double lastCpu = 0;

bool finish(Inet& inet)
{
    return QTest::qWaitFor([&] { return !inet.StillExecuting(); }, 600000) && inet.ResponseCode() == 0;
}

// Seconds one operation of ours took, or a negative number when it failed. Each starts on a new
// connection, as each curl command does.
double ours(Inet& inet, const QString& operation)
{
    if (!inet.Execute(QStringLiteral("CLOSE")) || !finish(inet))
        return -1;
    QElapsedTimer clock;
    const double cpu = cpuSeconds(RUSAGE_SELF);
    clock.start();
    if (!inet.Execute(operation))
        return -1;
    if (!finish(inet)) {
        std::fprintf(stderr, "ours failed: %lld %s\n", inet.ResponseCode(), qPrintable(inet.ResponseInfo()));
        return -1;
    }
    lastCpu = cpuSeconds(RUSAGE_SELF) - cpu;
    return double(clock.nsecsElapsed()) / 1e9;
}

double curl(const QStringList& arguments)
{
    QElapsedTimer clock;
    const double cpu = cpuSeconds(RUSAGE_CHILDREN);
    clock.start();
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral("curl"), QStringList{QStringLiteral("-s"), QStringLiteral("-S")} + arguments);
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return -1;
    lastCpu = cpuSeconds(RUSAGE_CHILDREN) - cpu;
    return double(clock.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? std::atoll(argv[1]) : 1024;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;

    const qint64 needed = 5 * megabytes * 1024 * 1024 + (64 << 20); // source, copy, download, two uploads
    const QString base = QStorageInfo(QStringLiteral("/dev/shm")).bytesAvailable() > needed ? QStringLiteral("/dev/shm")
                                                                                            : QDir::tempPath();
    QTemporaryDir root(base + QStringLiteral("/bench_ftp-XXXXXX"));
    const QString remote = root.filePath(QStringLiteral("remote"));
    const QString local = root.filePath(QStringLiteral("local"));
    QDir().mkpath(remote);
    QDir().mkpath(local);
    QFile loadAverage(QStringLiteral("/proc/loadavg"));
    const QByteArray load = loadAverage.open(QIODevice::ReadOnly) ? loadAverage.readAll().trimmed() : QByteArray("?");
    std::printf("FTP over loopback, %lld MB, %d rounds, files in %s, load average %s\n", megabytes, rounds,
                qPrintable(base), load.constData());
    if (!makeFile(remote + QStringLiteral("/big.bin"), megabytes) ||
        !QFile::copy(remote + QStringLiteral("/big.bin"), local + QStringLiteral("/up.bin"))) {
        std::fprintf(stderr, "cannot write the test files\n");
        return 1;
    }

    FtpTestServer server(remote);
    if (!server.start()) {
        std::fprintf(stderr, "server: %s\n", qPrintable(server.error()));
        return 1;
    }
    const QString url = QStringLiteral("ftp://") + server.address() + u'/';
    Inet inet;
    inet.setURL(url);
    inet.setUserName(QStringLiteral("anonymous"));
    inet.setPassword(QStringLiteral("bench@"));

    QList<double> oursDown, curlDown, oursUp, curlUp;
    QList<double> oursDownCpu, curlDownCpu, oursUpCpu, curlUpCpu;
    const QString downloaded = local + QStringLiteral("/down.bin");
    for (int round = 0; round < rounds; ++round) {
        QFile::remove(downloaded);
        const double od = ours(inet, QStringLiteral("GET \"big.bin\" \"%1\"").arg(downloaded));
        oursDownCpu.append(lastCpu);
        QFile::remove(downloaded);
        const double cd = curl({QStringLiteral("-o"), downloaded, url + QStringLiteral("big.bin")});
        curlDownCpu.append(lastCpu);
        QFile::remove(downloaded);
        const double ou =
            ours(inet, QStringLiteral("PUT \"%1\" \"up-ours.bin\"").arg(local + QStringLiteral("/up.bin")));
        oursUpCpu.append(lastCpu);
        const double cu =
            curl({QStringLiteral("-T"), local + QStringLiteral("/up.bin"), url + QStringLiteral("up-curl.bin")});
        curlUpCpu.append(lastCpu);
        if (od < 0 || cd < 0 || ou < 0 || cu < 0) {
            std::fprintf(stderr, "a transfer failed in round %d\n", round + 1);
            return 1;
        }
        std::printf("round %d: download ours %.2f s, curl %.2f s; upload ours %.2f s, curl %.2f s\n", round + 1, od, cd,
                    ou, cu);
        oursDown.append(od);
        curlDown.append(cd);
        oursUp.append(ou);
        curlUp.append(cu);
    }
    const auto rate = [megabytes](double seconds) { return double(megabytes) / seconds; };
    const auto best = [](QList<double> times) { return *std::min_element(times.begin(), times.end()); };
    const auto median = [](QList<double> times) {
        std::sort(times.begin(), times.end());
        const qsizetype n = times.size();
        return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    };
    const auto report = [&](const char* what, const QList<double>& ours, const QList<double>& theirs) {
        std::printf(
            "%s ours %.0f MB/s, curl %.0f MB/s, ours/curl %.2f (best rounds); median rounds %.0f and %.0f MB/s, "
            "%.2f\n",
            what, rate(best(ours)), rate(best(theirs)), best(theirs) / best(ours), rate(median(ours)),
            rate(median(theirs)), median(theirs) / median(ours));
    };
    report("download:", oursDown, curlDown);
    report("upload:  ", oursUp, curlUp);
    std::printf("client CPU, median: download ours %.3f s, curl %.3f s; upload ours %.3f s, curl %.3f s\n",
                median(oursDownCpu), median(curlDownCpu), median(oursUpCpu), median(curlUpCpu));
    return 0;
}
