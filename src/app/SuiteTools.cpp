#include "app/SuiteTools.h"

#include "addressbook/ui/AddressBookCommands.h"
#include "archive/ui/frmUnzip.h"
#include "archive/ui/frmZip.h"
#include "calculator/ui/frmCalculator.h"
#include "editor/DocumentCommands.h"
#include "ftp/ui/FtpCommands.h"
#include "imageviewer/ui/modImageMain.h"
#include "shell/SystemToolsCommands.h"
#include "shell/frmMain.h"

namespace SuiteTools {

void install(frmMain& main, const QStringList& arguments)
{
    DocumentCommands::install(main);
    FtpCommands::install(main);
    AddressBookCommands::install(main);
    SystemToolsCommands::install(main);
    frmCalculator::install(main);
    frmZip::install(main);
    frmUnzip::install(main);
    // The command line names a picture for the image viewer.
    modImageMain::install(main, modImageMain::commandLineFrom(arguments));
}

void openFromCommandLine(frmMain& main, const QStringList& arguments)
{
    // An archive named on the command line opens in the unzip window.
    frmUnzip::openFromCommandLine(main, arguments);
}

void reset()
{
    modImageMain::reset();
}

} // namespace SuiteTools
