#include "addressbook/AddressBookCommands.h"
#include "archive/frmUnzip.h"
#include "archive/frmZip.h"
#include "calculator/frmCalculator.h"
#include "editor/DocumentCommands.h"
#include "ftp/FtpCommands.h"
#include "imageviewer/modImageMain.h"
#include "shell/SystemToolsCommands.h"
#include "shell/mMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VelmoraV2"));
    QApplication::setOrganizationName(QStringLiteral("Quennix"));
    // The command line names a picture for the image viewer.
    const QString commandLine = modImageMain::commandLineFrom(QApplication::arguments().mid(1));
    if (!mMain::Main([&commandLine](frmMain& main) {
            DocumentCommands::install(main);
            FtpCommands::install(main);
            AddressBookCommands::install(main);
            SystemToolsCommands::install(main);
            frmCalculator::install(main);
            frmZip::install(main);
            frmUnzip::install(main);
            modImageMain::install(main, commandLine);
        }))
        return 1;
    // An archive named on the command line opens in the unzip window.
    if (frmMain* main = mMain::mainWindow())
        frmUnzip::openFromCommandLine(*main, QApplication::arguments().mid(1));
    return QApplication::exec();
}
