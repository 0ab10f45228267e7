/*
 * Divides a benchmark between a parent and its child processes. The parent calls prepare() first,
 * since the children inherit the DISPLAY it sets, and then runRound() for each measurement, which
 * runs the same executable again. In the child, start() brings up the main window before anything
 * is timed.
 */
#include "BenchSuite.h"

#include "BenchDocuments.h"
#include "GuiProbes.h"
#include "TestWorld.h"
#include "XServer.h"

#include "editor/DocumentCommands.h"
#include "platform/SettingsStore.h"
#include "shell/frmMain.h"
#include "shell/mMain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QWindow>

#include <cstdio>

namespace BenchSuite {

bool prepare(XServer& x, QString* document)
{
    QString error;
    QElapsedTimer made;
    made.start();
    *document = BenchDocuments::libreOfficeRtf(5, &error);
    if (document->isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    // A cached document comes back at once, so the message appears only when time was really spent
    // making it.
    if (made.elapsed() > 1000)
        std::printf("made %s with LibreOffice in %.0f s\n", qPrintable(*document), made.elapsed() / 1000.0);
    if (!x.start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    return true;
}

frmMain* start(TestWorld&)
{
    QApplication::setApplicationName(mMain::AppName);
    // Has to be stored before Main() runs, as start-up is what the option affects.
    if (!SettingsStore::save(mMain::AppName, QStringLiteral("Options"), QStringLiteral("Show Splash at Startup"),
                             QStringLiteral("0")))
        return nullptr;
    if (!mMain::Main([](frmMain& main) { DocumentCommands::install(main); }))
        return nullptr;
    frmMain* main = mMain::mainWindow();
    // windowHandle() is null until the native window exists, hence the check before isExposed().
    if (!runEventLoopUntil(
            [&] { return main->windowHandle() && main->windowHandle()->isExposed() && main->isActiveWindow(); }, 10000))
        return nullptr;
    // Half a second more lets work queued during start-up run before the measuring begins.
    runEventLoopFor(500);
    return main;
}

std::optional<QList<QByteArray>> runRound(int round, const QStringList& arguments, qsizetype fields, int timeoutMs)
{
    QProcess child;
    // Errors go straight to the terminal, leaving standard output to the figures alone.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(timeoutMs) || child.exitCode() != 0) {
        std::printf("round %d failed (exit code %d)\n", round, child.exitCode());
        return std::nullopt;
    }
    // Splitting is on single spaces, so a doubled space would count as an extra, empty field and
    // fail the check below.
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != fields) {
        std::printf("round %d: unexpected output\n", round);
        return std::nullopt;
    }
    return figures;
}

} // namespace BenchSuite
