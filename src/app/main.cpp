/*
 * Starts the suite: mMain::Main receives the callback that installs the tools, then the command
 * line's archive is opened before the event loop runs; a failed start exits with 1.
 */
#include "app/SuiteTools.h"
#include "shell/mMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VelmoraV2"));
    QApplication::setOrganizationName(QStringLiteral("Quennix"));
    const QStringList arguments = QApplication::arguments().mid(1);
    if (!mMain::Main([&arguments](frmMain& main) { SuiteTools::install(main, arguments); }))
        return 1;
    if (frmMain* main = mMain::mainWindow())
        SuiteTools::openFromCommandLine(*main, arguments);
    return QApplication::exec();
}
