#include "addressbook/ui/AddressBookCommands.h"

#include "addressbook/ui/frmAddressBook.h"
#include "shell/ErrorBoxes.h"
#include "shell/frmMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace AddressBookCommands {

frmAddressBook* open(frmMain& main)
{
    for (QWidget* child : main.childWindows()) {
        if (auto* book = qobject_cast<frmAddressBook*>(child)) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(book->parentWidget())) {
                sub->showNormal();
                main.mdiArea()->setActiveSubWindow(sub);
            }
            return book;
        }
    }
    auto* book = new frmAddressBook(&main);
    if (Status loaded = book->load(); !loaded) {
        delete book;
        ShowApplicationError(loaded.error().number, loaded.error().description, &main);
        return nullptr;
    }
    main.addChild(book);
    return book;
}

void install(frmMain& main)
{
    main.setCommand(QStringLiteral("mnuaddressbookopen"), [&main] { open(main); });
}

} // namespace AddressBookCommands
