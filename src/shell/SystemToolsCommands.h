#pragma once

class QWidget;
class frmMain;

// Registers the Tools and Info entries that start system programs (SystemTools) and the
// "Computer Name" box with the main window.
namespace SystemToolsCommands {

void install(frmMain& main);
// The computer's name and the address it uses toward other networks, in a message box.
void showComputerName(QWidget* parent);

} // namespace SystemToolsCommands
