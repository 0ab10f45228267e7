#pragma once

class ToolHost;
class frmAddressBook;

// The main window's Address Book entries: one address book window, opened or brought back.
namespace AddressBookCommands {

void install(ToolHost& host);
// The address book window, opened when it is not yet; nullptr when its database cannot be opened
// (the error has been shown).
frmAddressBook* open(ToolHost& host);

} // namespace AddressBookCommands
