#pragma once

#include <QStringList>

class frmMain;

// Every tool of the suite, put into a main window the one way the program and its tests both use.
namespace SuiteTools {

// Registers each tool's commands; `arguments` is the command line without the program name.
void install(frmMain& main, const QStringList& arguments);
// What the command line names, opened once the main window is up.
void openFromCommandLine(frmMain& main, const QStringList& arguments);
// Forgets the process-wide state the tools keep between main windows.
void reset();

} // namespace SuiteTools
