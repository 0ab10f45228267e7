#include "addressbook/AddressBookCommands.h"
#include "calculator/frmCalculator.h"
#include "editor/DocumentCommands.h"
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
            AddressBookCommands::install(main);
            SystemToolsCommands::install(main);
            frmCalculator::install(main);
            modImageMain::install(main, commandLine);
        }))
        return 1;
    return QApplication::exec();
}
