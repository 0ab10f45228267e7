#include "addressbook/ui/AddressBookCommands.h"

#include "addressbook/ui/frmAddressBook.h"
#include "shell/ErrorBoxes.h"
#include "shell/ToolHost.h"

#include <QApplication>

#include <memory>

namespace AddressBookCommands {

frmAddressBook* open(ToolHost& host)
{
    return host.showTool<frmAddressBook>(ToolHost::Border::Sizable, []() -> frmAddressBook* {
        auto book = std::make_unique<frmAddressBook>();
        if (Status loaded = book->load(); !loaded) {
            ShowApplicationError(loaded.error().number, loaded.error().description, QApplication::activeWindow());
            return nullptr;
        }
        return book.release();
    });
}

void install(ToolHost& host)
{
    host.setCommand(QStringLiteral("mnuaddressbookopen"), [&host] { open(host); });
}

} // namespace AddressBookCommands
