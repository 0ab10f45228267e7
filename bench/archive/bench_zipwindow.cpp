// Packing and extracting 2,000 files in the zip and unzip windows of the running suite, on a real
// X server: whether the windows stay responsive while the worker runs. A timer on the user-interface
// thread ticks every 5 ms; a gap between two ticks is a frame the thread could not have drawn.
//   pack      Create Zip File clicked until the window is ready again (every "adding:" line shown)
//   list      opening the archive in the unzip window until its entries are listed
//   extract   Extract... with the folder chosen until the window is ready again
// For each: wall time, longest gap, gaps over 100 ms, and the same probe idle for 1 s before.
// Each round is a fresh process (`bench_zipwindow --round`) under a private Xvfb with openbox.
//
// Usage: bench_zipwindow [rounds] [files]     (defaults 5 and 2000)
#include "BenchStats.h"
#include "BenchSuite.h"
#include "GuiProbes.h"
#include "TestWorld.h"
#include "XServer.h"

#include "archive/ui/frmUnzip.h"
#include "archive/ui/frmZip.h"
#include "shell/frmMain.h"
#include "shell/mMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdio>

namespace {

struct Probe
{
    double wallMs = 0;
    double longestGap = 0;
    int over100 = 0;
};

// Runs `act` and the event loop until `done()`, with the probe ticking.
Probe measure(BenchApplication& app, const std::function<void()>& act, const std::function<bool()>& done)
{
    FrameProbe probe(app);
    probe.start();
    QElapsedTimer clock;
    clock.start();
    act();
    runEventLoopUntil(done, 600000);
    Probe result{double(clock.nsecsElapsed()) / 1e6, 0, 0};
    runEventLoopFor(20); // the last frame's tick
    probe.stop();
    result.longestGap = probe.longestGap();
    result.over100 = probe.gapsOver(100);
    return result;
}

void makeFiles(const QString& root, int count)
{
    // Text of varied length in 20 folders, like a source tree: 1 to 16 KB each.
    for (int i = 0; i < count; ++i) {
        const QString folder = root + QStringLiteral("/dir%1").arg(i % 20, 2, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/file%1.txt").arg(i, 5, 10, QLatin1Char('0')));
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray("line ")
                           .append(QByteArray::number(i))
                           .append(" of some text\n")
                           .repeated(50 + (i * 37) % 800));
    }
}

int roundOnce(int argc, char** argv, int count)
{
    BenchApplication app(argc, argv);
    TestWorld world;
    frmMain* started = BenchSuite::start(world);
    if (!started)
        return 1;
    frmMain& main = *started;
    const QString source = world.path(QStringLiteral("source"));
    makeFiles(source, count);

    FrameProbe idle(app);
    idle.start();
    runEventLoopFor(1000);
    idle.stop();

    frmZip* zip = frmZip::open(main);
    zip->addPaths({source});
    const QString archive = world.path(QStringLiteral("bench.zip"));
    zip->findChild<QLineEdit*>(QStringLiteral("txtzipfolder"))->setText(archive);
    runEventLoopFor(200);
    world.ui().answerMessage(UiServices::Answer::Ok);
    auto* log = zip->findChild<QListWidget*>(QStringLiteral("lstLog"));
    app.watchPaints(log);
    const int framesBefore = app.framesPainted();
    const Probe pack = measure(
        app, [zip] { zip->findChild<QPushButton*>(QStringLiteral("cmdCreateZip"))->click(); },
        [zip] { return !zip->busy(); });
    const int packFrames = app.framesPainted() - framesBefore;
    const int lines = log->count();

    frmUnzip* unzip = frmUnzip::open(main);
    const Probe list = measure(
        app, [unzip, &archive] { unzip->OpenArchive(archive); }, [unzip] { return !unzip->busy(); });
    const int entries = unzip->findChild<QTreeWidget*>(QStringLiteral("lvwZip"))->topLevelItemCount();
    const QString out = world.path(QStringLiteral("out"));
    QDir().mkpath(out);
    world.ui().answerFolder(out);
    const Probe extract = measure(
        app, [unzip] { unzip->findChild<QPushButton*>(QStringLiteral("cmdExtract"))->click(); },
        [unzip] { return !unzip->busy(); });

    std::printf("%.1f %.1f %d %d %d %.1f %.1f %.1f %.1f %d %d %.1f\n", pack.wallMs, pack.longestGap, pack.over100,
                packFrames, lines, list.wallMs, list.longestGap, extract.wallMs, extract.longestGap, extract.over100,
                entries, idle.longestGap());
    mMain::Shutdown();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--round")
        return roundOnce(argc, argv, std::max(1, atoi(argv[2])));

    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int files = argc > 2 ? std::max(1, atoi(argv[2])) : 2000;
    XServer x;
    QString error;
    if (!x.start(&error)) {
        std::printf("no X server: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("%d files, X server %s with openbox; load average %s\n", files, qPrintable(x.display()),
                qPrintable(BenchStats::loadAverage()));
    std::printf("%5s %9s %9s %7s %7s %7s %9s %9s %9s %9s %7s %9s\n", "round", "pack", "frozen", ">100", "frames",
                "lines", "list", "extract", "frozen", ">100", "entries", "idle max");
    std::vector<double> pack, packGap, list, listGap, extract, extractGap, idle;
    for (int i = 0; i < rounds; ++i) {
        const std::optional<QList<QByteArray>> figures =
            BenchSuite::runRound(i + 1, {QStringLiteral("--round"), QString::number(files)}, 12, 900000);
        if (!figures)
            return 1;
        const QList<QByteArray>& v = *figures;
        pack.push_back(v[0].toDouble());
        packGap.push_back(v[1].toDouble());
        list.push_back(v[5].toDouble());
        listGap.push_back(v[6].toDouble());
        extract.push_back(v[7].toDouble());
        extractGap.push_back(v[8].toDouble());
        idle.push_back(v[11].toDouble());
        std::printf("%5d %9s %9s %7s %7s %7s %9s %9s %9s %9s %7s %9s\n", i + 1, v[0].constData(), v[1].constData(),
                    v[2].constData(), v[3].constData(), v[4].constData(), v[5].constData(), v[7].constData(),
                    v[8].constData(), v[9].constData(), v[10].constData(), v[11].constData());
        std::fflush(stdout);
    }
    std::printf("all in ms:\n");
    std::printf("  pack %d files (wall):                 %s\n", files, qPrintable(BenchStats::summary(pack)));
    std::printf("  longest frozen frame while packing:  %s (goal < 100)\n", qPrintable(BenchStats::summary(packGap)));
    std::printf("  open and list the archive (wall):      %s\n", qPrintable(BenchStats::summary(list)));
    std::printf("  longest frozen frame while listing:  %s (goal < 100)\n", qPrintable(BenchStats::summary(listGap)));
    std::printf("  extract all (wall):                  %s\n", qPrintable(BenchStats::summary(extract)));
    std::printf("  longest frozen frame while extracting: %s (goal < 100)\n",
                qPrintable(BenchStats::summary(extractGap)));
    std::printf("  the same probe idle for 1 s (the machine's noise): %s\n", qPrintable(BenchStats::summary(idle)));
    return 0;
}
