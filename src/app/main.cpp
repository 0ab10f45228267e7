#include "editor/DocumentCommands.h"
#include "imageviewer/modImageMain.h"
#include "shell/mMain.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VelmoraV2"));
    QApplication::setOrganizationName(QStringLiteral("Quennix"));
    // The command line names a picture for the image viewer.
    const QString commandLine = modImageMain::commandLineFrom(QApplication::arguments().mid(1));
    if (!mMain::Main([&commandLine](frmMain& main) {
            DocumentCommands::install(main);
            modImageMain::install(main, commandLine);
        }))
        return 1;
    // For start-up timing: end as soon as the first window is up and the event queue has drained.
    if (qEnvironmentVariableIsSet("VELMORA_QUIT_WHEN_SHOWN"))
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    return QApplication::exec();
}
