// Opening a large RTF written by another program (LibreOffice's export of a 5 MB document) in the
// running suite, on a real X server, through File > Open as a user does it:
//   shown      the command returned and the document's first frame is on the screen;
//   input      a key pressed right after choosing the file has been typed and drawn;
//   layout     the whole document is laid out (the scroll bar knows its full length);
//   frozen     the longest time the user-interface thread did not come back to its event loop,
//              after the document took the key (a timer probe ticking every 5 ms); the same probe
//              runs for 2 s before the open, when there is nothing to do, to show the machine's noise.
// Each round is a fresh process (`bench_document --round FILE`) under a private Xvfb with openbox.
//
// Usage: bench_document [rounds]        (default 5)
//        bench_document --round FILE    one open in this process; prints the figures of one round
#include "BenchStats.h"
#include "BenchSuite.h"
#include "GuiProbes.h"
#include "TestWorld.h"
#include "XServer.h"

#include "editor/DocumentCommands.h"
#include "editor/RichTextBox.h"
#include "editor/frmDocument.h"
#include "shell/frmMain.h"
#include "shell/mMain.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextLayout>

#include <cstdio>
#include <ctime>

namespace {

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

int openOnce(int argc, char** argv, const QString& file)
{
    BenchApplication app(argc, argv);
    TestWorld world;
    frmMain* started = BenchSuite::start(world);
    if (!started)
        return 1;
    frmMain& main = *started;

    // The same probe with nothing to do: how long the machine itself keeps the thread waiting.
    FrameProbe probe(app);
    probe.start();
    runEventLoopFor(2000);
    probe.stop();
    const double idleGap = probe.longestGap();

    world.ui().answerFile(file);
    probe.start();
    const qint64 start = app.now();
    const double cpuBefore = threadCpuMs();
    main.runCommand(QStringLiteral("mnuFileOpen"));
    const qint64 commandDone = app.now();
    const double commandCpu = threadCpuMs() - cpuBefore;
    frmDocument* document = DocumentCommands::activeDocument(main);
    if (!document || document->windowTitle() != file)
        return 3;
    RichTextBox* box = document->rtfTextBox;
    app.watchPaints(box->viewport());
    QWidget* focus = QApplication::focusWidget();

    // The key the user types at once; it waits in the queue like one from the X server.
    qint64 keyTyped = 0;
    int framesBeforeKey = 0;
    QObject::connect(box->document(), &QTextDocument::contentsChange, box, [&](int, int, int added) {
        if (added > 0 && !keyTyped) {
            keyTyped = app.now();
            framesBeforeKey = app.framesPainted();
        }
    });
    if (focus) {
        QCoreApplication::postEvent(focus,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
        QCoreApplication::postEvent(focus,
                                    new QKeyEvent(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
    }
    qint64 firstFrame = 0;
    qint64 keyDrawn = 0;
    qint64 laidOutAt = 0;
    std::size_t gapsBeforeKey = 0;
    probe.onTick = [&] {
        if (!firstFrame && app.framesPainted() > 0)
            firstFrame = app.frameEnd(1);
        if (keyTyped && !keyDrawn && app.framesPainted() > framesBeforeKey) {
            keyDrawn = app.frameEnd(framesBeforeKey + 1);
            gapsBeforeKey = probe.gaps().size();
        }
        if (!laidOutAt && documentLaidOut(box->document()))
            laidOutAt = app.now();
    };
    const bool finished = runEventLoopUntil([&] { return laidOutAt && keyDrawn; }, 180000);
    runEventLoopFor(300); // whatever follows the end of the layout counts as well
    probe.stop();
    if (!finished)
        return 4;
    double frozenAfterKey = 0;
    int over100AfterKey = 0;
    for (std::size_t i = gapsBeforeKey; i < probe.gaps().size(); ++i) {
        frozenAfterKey = std::max(frozenAfterKey, probe.gaps()[i]);
        over100AfterKey += probe.gaps()[i] > 100 ? 1 : 0;
    }
    const bool typed = box->document()->firstBlock().text().startsWith(u'x');
    auto ms = [start](qint64 t) { return double(t - start) / 1e6; };
    // command shown input layout frozen-after-key frames-over-100ms longest-overall typed focus paragraphs chars
    // command-cpu idle-gap
    std::printf("%.1f %.1f %.1f %.1f %.1f %d %.1f %d %d %d %d %.1f %.1f\n", ms(commandDone), ms(firstFrame),
                ms(keyDrawn), ms(laidOutAt), frozenAfterKey, over100AfterKey, probe.longestGap(), typed ? 1 : 0,
                focus == box ? 1 : 0, box->document()->blockCount(), box->document()->characterCount(), commandCpu,
                idleGap);
    document->doclengthupdate(); // nothing to save: the key was ours
    mMain::Shutdown();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--round")
        return openOnce(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    XServer x;
    QString file;
    if (!BenchSuite::prepare(x, &file))
        return 1;
    std::printf("file: %s, %.2f MB, written by LibreOffice; X server %s with openbox; load average %s\n",
                qPrintable(file), QFileInfo(file).size() / 1048576.0, qPrintable(x.display()),
                qPrintable(BenchStats::loadAverage()));
    std::printf("%5s %9s %9s %9s %9s %9s %11s %9s %9s\n", "round", "command", "its CPU", "shown", "input", "layout",
                "frozen max", ">100 ms", "idle max");
    std::vector<double> command, commandCpu, shown, input, layout, frozen, idle;
    for (int i = 0; i < rounds; ++i) {
        const std::optional<QList<QByteArray>> figures =
            BenchSuite::runRound(i + 1, {QStringLiteral("--round"), file}, 13, 300000);
        if (!figures)
            return 1;
        const QList<QByteArray>& v = *figures;
        if (v[7] != "1" || v[8] != "1")
            std::printf("round %d: the key did not reach the document (typed %s, focus %s)\n", i + 1, v[7].constData(),
                        v[8].constData());
        command.push_back(v[0].toDouble());
        commandCpu.push_back(v[11].toDouble());
        idle.push_back(v[12].toDouble());
        shown.push_back(v[1].toDouble());
        input.push_back(v[2].toDouble());
        layout.push_back(v[3].toDouble());
        frozen.push_back(v[4].toDouble());
        std::printf("%5d %9s %9s %9s %9s %9s %11s %9s %9s\n", i + 1, v[0].constData(), v[11].constData(),
                    v[1].constData(), v[2].constData(), v[3].constData(), v[4].constData(), v[5].constData(),
                    v[12].constData());
        std::fflush(stdout);
    }
    std::printf("all in ms from choosing the file:\n");
    std::printf("  File > Open command returned: %s\n", qPrintable(BenchStats::summary(command)));
    std::printf("  its CPU time on the UI thread: %s\n", qPrintable(BenchStats::summary(commandCpu)));
    std::printf("  document shown:               %s\n", qPrintable(BenchStats::summary(shown)));
    std::printf("  takes keystrokes (goal < 500): %s\n", qPrintable(BenchStats::summary(input)));
    std::printf("  layout complete:              %s\n", qPrintable(BenchStats::summary(layout)));
    std::printf("  longest frozen frame after the document took the key (goal < 100): %s\n",
                qPrintable(BenchStats::summary(frozen)));
    std::printf("  the same probe for 2 s before the open, nothing to do (the machine's own noise): %s\n",
                qPrintable(BenchStats::summary(idle)));
    return 0;
}
