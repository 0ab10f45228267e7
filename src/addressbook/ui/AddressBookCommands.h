#pragma once

class frmMain;
class frmAddressBook;

// The main window's Address Book entries: one address book window, opened or brought back.
namespace AddressBookCommands {

void install(frmMain& main);
// The address book window, opened when it is not yet; nullptr when its database cannot be opened
// (the error has been shown).
frmAddressBook* open(frmMain& main);

} // namespace AddressBookCommands
