#include "addressbook/AddressBookCommands.h"
#include "calculator/frmCalculator.h"
#include "editor/DocumentCommands.h"
#include "ftp/FtpCommands.h"
#include "shell/SystemToolsCommands.h"
#include "shell/mMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VelmoraV2"));
    QApplication::setOrganizationName(QStringLiteral("Quennix"));
    if (!mMain::Main([](frmMain& main) {
            DocumentCommands::install(main);
            FtpCommands::install(main);
            AddressBookCommands::install(main);
            SystemToolsCommands::install(main);
            frmCalculator::install(main);
        }))
        return 1;
    return QApplication::exec();
}
