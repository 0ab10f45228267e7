#pragma once

class frmMain;
class frmDocument;

// The document commands of the main window: New, Open, Save, Save As RTF, Save As TXT and the tips
// document, and the factory that makes new document windows. install() also installs the editing,
// formatting, page setup, margins and print commands.
namespace DocumentCommands {

void install(frmMain& main);

frmDocument* activeDocument(frmMain& main);
void FileNew(frmMain& main);
void FileOpen(frmMain& main);
void SaveDocument(frmMain& main);
void SaveAsRtf(frmMain& main);
void SaveAsTxt(frmMain& main);
void TipsAndTricks(frmMain& main);

} // namespace DocumentCommands
