#include "editor/DocumentCommands.h"
#include "ftp/FtpCommands.h"
#include "shell/mMain.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VelmoraV2"));
    QApplication::setOrganizationName(QStringLiteral("Quennix"));
    if (!mMain::Main([](frmMain& main) {
            DocumentCommands::install(main);
            FtpCommands::install(main);
        }))
        return 1;
    // For start-up timing: end as soon as the first window is up and the event queue has drained.
    if (qEnvironmentVariableIsSet("VELMORA_QUIT_WHEN_SHOWN"))
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    return QApplication::exec();
}
