/*
 * Connects the address book menu command to its window: install() registers the command, and
 * open() has the host show the window, with a lambda that builds and loads a new one.
 */
#include "addressbook/ui/AddressBookCommands.h"

#include "addressbook/engine/modMain.h"
#include "addressbook/ui/frmAddressBook.h"
#include "platform/UiServices.h"
#include "shell/ErrorBoxes.h"
#include "shell/ToolHost.h"

#include <QApplication>
#include <QDir>

#include <memory>

namespace AddressBookCommands {

frmAddressBook* open(ToolHost& host)
{
    return host.showTool<frmAddressBook>(ToolHost::Border::Sizable, []() -> frmAddressBook* {
        auto book = std::make_unique<frmAddressBook>();
        // On a failed load the unique_ptr destroys the window just built, and the null result
        // means there is none to show.
        if (Status loaded = book->load(); !loaded) {
            ShowApplicationError(loaded.error().number, loaded.error().description, QApplication::activeWindow());
            return nullptr;
        }
        // Said before anything is typed that cannot be kept.
        if (!modMain::writable())
            ui().message(QApplication::activeWindow(),
                         QCoreApplication::translate("AddressBookCommands",
                                                     "The address book %1 is read-only (the file, its folder or the "
                                                     "disk): you can look at the contacts, but changes cannot be "
                                                     "saved.")
                             .arg(QDir::toNativeSeparators(modMain::databasePath())),
                         UiServices::Buttons::Ok, UiServices::Icon::Information,
                         QCoreApplication::translate("AddressBookCommands", "Address Book"));
        // Ownership leaves the unique_ptr here, or the window would be destroyed on return.
        return book.release();
    });
}

void install(ToolHost& host)
{
    // The host is captured by reference, so it must outlive the command.
    host.setCommand(QStringLiteral("mnuaddressbookopen"), [&host] { open(host); });
}

} // namespace AddressBookCommands
