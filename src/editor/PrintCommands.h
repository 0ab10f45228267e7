#pragma once

class frmMain;
class QPrinter;

// Page setup and printing of the active document. One printer, kept for the life of the main window,
// holds what page setup and the print dialog chose, so the next print uses it.
namespace PrintCommands {

void install(frmMain& main);

void PageSetup(frmMain& main, QPrinter& printer);
void PrintSelection(frmMain& main, QPrinter& printer);
void PrintAll(frmMain& main, QPrinter& printer);

} // namespace PrintCommands
