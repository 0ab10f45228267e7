/*
 * Holds the main window's commands as constant tables and hands them out as read-only spans;
 * nothing here runs a command. The tables are tied together by text ids: a menu entry can name a
 * parent entry, a toolbar button names the command it runs, and a drop-down entry names its button
 * and carries a key that the last table turns into a menu entry's id. Renaming an id therefore
 * means changing each table that repeats it. Row order is display order. Captions are only marked
 * for translation under the "frmMain" context, so whoever shows them has to translate them.
 */
#include "shell/MainCommands.h"

namespace MainCommands {

namespace {

using B = ButtonKind;
// Combines to 3 and marks entries that keep their row and id in the table but are neither shown
// nor usable, such as Save All.
constexpr unsigned HD = Hidden | Disabled;
// Short name that keeps the rows readable. On an entry it ties that entry to an open document; on
// a menu it ties the whole menu.
constexpr unsigned Doc = DocumentMenu;

// The columns are id, caption, shortcut, flags, icon and parent. With no document only New, Open,
// one separator and Exit remain, because the other rows are hidden or carry Doc. The two print
// choices need no Doc of their own: they name mnuFilePrint as parent and sit in its submenu, which
// does carry it, and their rows follow the parent's. Take care with the ids: plain Save is
// mnusaveonly, while mnuFileSave saves as RTF and mnuFileSaveAs as TXT. The three mnuFileMRU rows
// have empty captions and are hidden, as is the separator after them.
constexpr MenuEntry fileEntries[] = {
    {"mnuFileNew", QT_TRANSLATE_NOOP("frmMain", "&New"), "Ctrl+N", NoFlags, "document-new", nullptr},
    {"mnuFileOpen", QT_TRANSLATE_NOOP("frmMain", "&Open..."), "Ctrl+O", NoFlags, "document-open", nullptr},
    {"mnuFileClose", QT_TRANSLATE_NOOP("frmMain", "&Close"), nullptr, Doc, nullptr, nullptr},
    {"mnusaveonly", QT_TRANSLATE_NOOP("frmMain", "&Save"), nullptr, Doc, "document-save", nullptr},
    {"mnuFileBar0", "-", nullptr, Doc, nullptr, nullptr},
    {"mnuFileSave", QT_TRANSLATE_NOOP("frmMain", "Save As &RTF"), nullptr, Doc, "document-save-as", nullptr},
    {"mnuFileSaveAs", QT_TRANSLATE_NOOP("frmMain", "Save As &TXT"), nullptr, Doc, nullptr, nullptr},
    {"mnuFileSaveAll", QT_TRANSLATE_NOOP("frmMain", "Save A&ll"), nullptr, HD, nullptr, nullptr},
    {"mnuFileBar1", "-", nullptr, Doc, nullptr, nullptr},
    {"mnuFileProperties", QT_TRANSLATE_NOOP("frmMain", "Propert&ies"), nullptr, HD, nullptr, nullptr},
    {"mnuFilePageSetup", QT_TRANSLATE_NOOP("frmMain", "Page Set&up..."), nullptr, Doc, "document-page-setup", nullptr},
    {"mnuFilePrintPreview", QT_TRANSLATE_NOOP("frmMain", "Print Pre&view"), nullptr, HD, nullptr, nullptr},
    {"mnuFilePrint", QT_TRANSLATE_NOOP("frmMain", "&Print..."), nullptr, Doc, "document-print", nullptr},
    {"printselected", QT_TRANSLATE_NOOP("frmMain", "&Selected Text"), nullptr, NoFlags, nullptr, "mnuFilePrint"},
    {"printall", QT_TRANSLATE_NOOP("frmMain", "&All Document"), nullptr, NoFlags, nullptr, "mnuFilePrint"},
    {"mnuFileBar3", "-", nullptr, NoFlags, nullptr, nullptr},
    {"mnuFileMRU(1)", "", nullptr, Hidden, nullptr, nullptr},
    {"mnuFileMRU(2)", "", nullptr, Hidden, nullptr, nullptr},
    {"mnuFileMRU(3)", "", nullptr, Hidden, nullptr, nullptr},
    {"mnuFileBar5", "-", nullptr, Hidden, nullptr, nullptr},
    {"mnuFileExit", QT_TRANSLATE_NOOP("frmMain", "E&xit"), nullptr, NoFlags, "application-exit", nullptr},
};

// No row needs Doc because the Edit menu itself carries it in menuTable. The first separator is
// hidden, so Undo stands directly above Cut. Undo, Cut, Copy and Paste are also run from the
// toolbar under these same ids, while Paste Image has only this row and its shortcut.
constexpr MenuEntry editEntries[] = {
    {"mnuEditUndo", QT_TRANSLATE_NOOP("frmMain", "&Undo"), "Ctrl+Z", NoFlags, "edit-undo", nullptr},
    {"mnuEditBar0", "-", nullptr, Hidden, nullptr, nullptr},
    {"mnuEditCut", QT_TRANSLATE_NOOP("frmMain", "Cu&t"), "Ctrl+X", NoFlags, "edit-cut", nullptr},
    {"mnuEditCopy", QT_TRANSLATE_NOOP("frmMain", "&Copy"), "Ctrl+C", NoFlags, "edit-copy", nullptr},
    {"mnuEditPaste", QT_TRANSLATE_NOOP("frmMain", "&Paste"), "Ctrl+V", NoFlags, "edit-paste", nullptr},
    {"mnupasteimage", QT_TRANSLATE_NOOP("frmMain", "Paste &Image"), "Ctrl+I", NoFlags, "insert-image", nullptr},
    {"mnuEditPasteSpecial", QT_TRANSLATE_NOOP("frmMain", "Paste &Special..."), nullptr, HD, nullptr, nullptr},
};

// Toolbar and Status Bar are the only entries in all the menus that start with a check mark.
// Options and Web Browser have their own ids here, apart from mnuToolsOptions and mnubrowser in
// other menus, so a change to the handling of one id does not reach its counterpart by itself.
constexpr MenuEntry viewEntries[] = {
    {"mnuViewToolbar", QT_TRANSLATE_NOOP("frmMain", "&Toolbar"), nullptr, Checked, nullptr, nullptr},
    {"mnuViewStatusBar", QT_TRANSLATE_NOOP("frmMain", "Status &Bar"), nullptr, Checked, nullptr, nullptr},
    {"mnuViewBar0", "-", nullptr, NoFlags, nullptr, nullptr},
    {"mnuViewRefresh", QT_TRANSLATE_NOOP("frmMain", "&Refresh"), nullptr, HD, nullptr, nullptr},
    {"mnuViewOptions", QT_TRANSLATE_NOOP("frmMain", "&Options..."), nullptr, NoFlags, "preferences-system", nullptr},
    {"mnuViewWebBrowser", QT_TRANSLATE_NOOP("frmMain", "&Web Browser"), nullptr, NoFlags, "web-browser", nullptr},
};

// The separators' numbers (mnu2, mnu7, mnu8, mnu9, mnu10, mnu6) say nothing about position; only
// the row order does. The captions have no "&", so these entries offer no access letter. Most of
// the commands can also be reached from the toolbar's "tools" drop-down, which has its own
// captions and keys, so a new tool meant for both places needs a row here, one in dropDownTable
// and one in dropDownCommandTable.
constexpr MenuEntry toolsEntries[] = {
    {"mnuToolsOptions", QT_TRANSLATE_NOOP("frmMain", "Program Options..."), nullptr, NoFlags, "preferences-system",
     nullptr},
    {"mnu2", "-", nullptr, NoFlags, nullptr, nullptr},
    {"mnuMessB4Login", QT_TRANSLATE_NOOP("frmMain", "Add a Message Before Windows LogIn"), nullptr, NoFlags, nullptr,
     nullptr},
    {"mnuComponents", QT_TRANSLATE_NOOP("frmMain", "Component Services Config"), nullptr, NoFlags, nullptr, nullptr},
    {"mnuWinStart", QT_TRANSLATE_NOOP("frmMain", "Edit Windows Start Up Options"), nullptr, NoFlags, nullptr, nullptr},
    {"mnuGpEdit", QT_TRANSLATE_NOOP("frmMain", "Group Policy Editor (XP Pro)"), nullptr, NoFlags, nullptr, nullptr},
    {"mnuIntOpts", QT_TRANSLATE_NOOP("frmMain", "Internet Options (IE)"), nullptr, NoFlags, nullptr, nullptr},
    {"mnuSecurityCtr", QT_TRANSLATE_NOOP("frmMain", "Windows Security Centre"), nullptr, NoFlags, nullptr, nullptr},
    {"mnu7", "-", nullptr, NoFlags, nullptr, nullptr},
    {"mnuCleanUp", QT_TRANSLATE_NOOP("frmMain", "Clean Up Hard Disks"), nullptr, NoFlags, nullptr, nullptr},
    {"mnuDefrag", QT_TRANSLATE_NOOP("frmMain", "Defragment Disks"), nullptr, NoFlags, nullptr, nullptr},
    {"mnu8", "-", nullptr, NoFlags, nullptr, nullptr},
    {"mnuCreateRestore", QT_TRANSLATE_NOOP("frmMain", "Create Restore Point"), nullptr, NoFlags, nullptr, nullptr},
    {"mnuRestore", QT_TRANSLATE_NOOP("frmMain", "Restore Computer to Stored Restore Point"), nullptr, NoFlags, nullptr,
     nullptr},
    {"mnu9", "-", nullptr, NoFlags, nullptr, nullptr},
    {"mnuAddRemove", QT_TRANSLATE_NOOP("frmMain", "Add/Remove Programs"), nullptr, NoFlags, nullptr, nullptr},
    {"mnuManageFirewall", QT_TRANSLATE_NOOP("frmMain", "Administer Windows Firewall"), nullptr, NoFlags, nullptr,
     nullptr},
    {"mnuTskMgr", QT_TRANSLATE_NOOP("frmMain", "Windows Task Manager"), nullptr, NoFlags, nullptr, nullptr},
    {"mnu10", "-", nullptr, NoFlags, nullptr, nullptr},
    {"mnuBasicSysInfo", QT_TRANSLATE_NOOP("frmMain", "Basic System Info"), nullptr, NoFlags, nullptr, nullptr},
    {"mnu6", "-", nullptr, NoFlags, nullptr, nullptr},
    {"mnuDirectXDiag", QT_TRANSLATE_NOOP("frmMain", "Direct X Diagnostics (If Direct X Installed)"), nullptr, NoFlags,
     nullptr, nullptr},
};

// None of these entries depends on a document, so the menu is the same with or without one.
constexpr MenuEntry windowEntries[] = {
    {"mnuWindowNewWindow", QT_TRANSLATE_NOOP("frmMain", "&New Window"), nullptr, NoFlags, "window-new", nullptr},
    {"mnuWindowBar0", "-", nullptr, NoFlags, nullptr, nullptr},
    {"mnuWindowCascade", QT_TRANSLATE_NOOP("frmMain", "&Cascade"), nullptr, NoFlags, nullptr, nullptr},
    {"mnuWindowTileHorizontal", QT_TRANSLATE_NOOP("frmMain", "Tile &Horizontal"), nullptr, NoFlags, nullptr, nullptr},
    {"mnuWindowTileVertical", QT_TRANSLATE_NOOP("frmMain", "Tile &Vertical"), nullptr, NoFlags, nullptr, nullptr},
    {"mnuWindowArrangeIcons", QT_TRANSLATE_NOOP("frmMain", "&Arrange Icons"), nullptr, NoFlags, nullptr, nullptr},
};

// The doubled "&&" shows as one ampersand; a single "&" would be taken as the mark for an access
// letter. The id dialleruse is also the command of the toolbar's "dialler" button.
constexpr MenuEntry diallerEntries[] = {
    {"diallersetup", QT_TRANSLATE_NOOP("frmMain", "Set Up Modem && Line"), nullptr, NoFlags, nullptr, nullptr},
    {"dialleruse", QT_TRANSLATE_NOOP("frmMain", "Use Dialler"), nullptr, NoFlags, "call-start", nullptr},
};

// Computer Name, Computers On This Network, Current Restore Points and the start-up entry are also
// the targets of the "btnwinfo" drop-down. mnuRestorePoints and mnuStartup are reached from the
// "tools" drop-down as well, so a change to either id touches two rows of dropDownCommandTable.
constexpr MenuEntry infoEntries[] = {
    {"compname", QT_TRANSLATE_NOOP("frmMain", "Computer Name"), nullptr, NoFlags, "computer", nullptr},
    {"componnetwork", QT_TRANSLATE_NOOP("frmMain", "Computers On This Network"), nullptr, NoFlags, "network-workgroup",
     nullptr},
    {"mnu1", "-", nullptr, NoFlags, nullptr, nullptr},
    {"mnuRestorePoints", QT_TRANSLATE_NOOP("frmMain", "Current Restore Points"), nullptr, NoFlags, nullptr, nullptr},
    {"mnuStartup", QT_TRANSLATE_NOOP("frmMain", "Edit Windows Start Up Options"), nullptr, NoFlags, nullptr, nullptr},
    {"mnuWinVer", QT_TRANSLATE_NOOP("frmMain", "Windows Version Info"), nullptr, NoFlags, nullptr, nullptr},
    {"mnuWinEvent", QT_TRANSLATE_NOOP("frmMain", "Windows Event Viewer"), nullptr, NoFlags, nullptr, nullptr},
    {"mnu13", "-", nullptr, NoFlags, nullptr, nullptr},
    {"mnutipsandtricks", QT_TRANSLATE_NOOP("frmMain", "XP Tips and Tricks"), nullptr, NoFlags, "help-browser", nullptr},
    {"mnu14", "-", nullptr, NoFlags, nullptr, nullptr},
};

// The "NuboZip" drop-down reaches these two by way of its keys zipfiles and unzipfiles.
constexpr MenuEntry zipEntries[] = {
    {"zip", QT_TRANSLATE_NOOP("frmMain", "&Create Zip Archive"), nullptr, NoFlags, "package-x-generic", nullptr},
    {"unzip", QT_TRANSLATE_NOOP("frmMain", "&Extract Zip Archive"), nullptr, NoFlags, nullptr, nullptr},
};

// This menu and the next two have a single entry each, all captioned "&Open". Only the id tells
// them apart, and each id is also the command of a toolbar button, here "addressbook".
constexpr MenuEntry addressBookEntries[] = {
    {"mnuaddressbookopen", QT_TRANSLATE_NOOP("frmMain", "&Open"), nullptr, NoFlags, "x-office-address-book", nullptr},
};
// Also run by the toolbar's "ftpclient" button.
constexpr MenuEntry ftpEntries[] = {
    {"mnuftpopen", QT_TRANSLATE_NOOP("frmMain", "&Open"), nullptr, NoFlags, "folder-remote", nullptr},
};
// Also run by the toolbar's "nuboimage" button.
constexpr MenuEntry imageViewerEntries[] = {
    {"mnuimagevieweropen", QT_TRANSLATE_NOOP("frmMain", "&Open"), nullptr, NoFlags, "image-x-generic", nullptr},
};

// Contents is also the command of the toolbar's "helpme" button. The space at the end of "&About "
// is part of the source text by which Qt finds a translation, so removing it would leave existing
// translations of that caption unmatched. The search entry is hidden but, unlike the HD rows, not
// marked as disabled.
constexpr MenuEntry helpEntries[] = {
    {"mnuHelpContents", QT_TRANSLATE_NOOP("frmMain", "&Contents"), nullptr, NoFlags, "help-browser", nullptr},
    {"mnuHelpSearchForHelpOn", QT_TRANSLATE_NOOP("frmMain", "&Search For Help On..."), nullptr, Hidden, nullptr,
     nullptr},
    {"mnuHelpBar0", "-", nullptr, NoFlags, nullptr, nullptr},
    {"mnuHelpAbout", QT_TRANSLATE_NOOP("frmMain", "&About "), nullptr, NoFlags, "help-about", nullptr},
};

// mnubrowser is the id the toolbar's "wwwbrowser" button runs. The spacer rows are ordinary
// separators: the "-" caption makes them so, not their ids.
constexpr MenuEntry webEntries[] = {
    {"mnuvelmoraonweb", QT_TRANSLATE_NOOP("frmMain", "&Velmora on The Web"), nullptr, NoFlags, nullptr, nullptr},
    {"mnuquennixonweb", QT_TRANSLATE_NOOP("frmMain", "&Quennix on The Web"), nullptr, NoFlags, nullptr, nullptr},
    {"mnukorvesta", QT_TRANSLATE_NOOP("frmMain", "The &Korvesta"), nullptr, NoFlags, nullptr, nullptr},
    {"mnuportal", QT_TRANSLATE_NOOP("frmMain", "Quennix Web &Portal"), nullptr, NoFlags, nullptr, nullptr},
    {"mnuspacer77", "-", nullptr, NoFlags, nullptr, nullptr},
    {"mnubrowser", QT_TRANSLATE_NOOP("frmMain", "Web &Browser"), nullptr, NoFlags, "web-browser", nullptr},
    {"mnuspacer78", "-", nullptr, NoFlags, nullptr, nullptr},
};

// The "tools" drop-down reaches this entry too, through its key chkUpDt.
constexpr MenuEntry updatesEntries[] = {
    {"mnucheckupdates", QT_TRANSLATE_NOOP("frmMain", "&Check for Updates"), nullptr, NoFlags, nullptr, nullptr},
};

constexpr Menu menuTable[] = {
    {"mnuFile", QT_TRANSLATE_NOOP("frmMain", "&File"), NoFlags, fileEntries},
    {"mnuEdit", QT_TRANSLATE_NOOP("frmMain", "&Edit"), Doc, editEntries},
    {"mnuView", QT_TRANSLATE_NOOP("frmMain", "&View"), NoFlags, viewEntries},
    {"mnuTools", QT_TRANSLATE_NOOP("frmMain", "&Tools"), NoFlags, toolsEntries},
    {"mnuWindow", QT_TRANSLATE_NOOP("frmMain", "&Window"), NoFlags, windowEntries},
    {"diallermenu", QT_TRANSLATE_NOOP("frmMain", "&Dialler"), NoFlags, diallerEntries},
    {"info", QT_TRANSLATE_NOOP("frmMain", "&Info"), NoFlags, infoEntries},
    {"zipmenu", QT_TRANSLATE_NOOP("frmMain", "&Zip"), NoFlags, zipEntries},
    {"mnuaddressbook", QT_TRANSLATE_NOOP("frmMain", "&Address Book"), NoFlags, addressBookEntries},
    {"mnuftp", QT_TRANSLATE_NOOP("frmMain", "FTP &Client"), NoFlags, ftpEntries},
    {"mnuimageviewer", QT_TRANSLATE_NOOP("frmMain", "I&mage Viewer"), NoFlags, imageViewerEntries},
    {"mnuHelp", QT_TRANSLATE_NOOP("frmMain", "&Help"), NoFlags, helpEntries},
    {"mnuweb", QT_TRANSLATE_NOOP("frmMain", "We&b"), NoFlags, webEntries},
    {"mnuupdates", QT_TRANSLATE_NOOP("frmMain", "&Updates"), NoFlags, updatesEntries},
};

// Positions matter, and separators count: New is button 1, Undo is 24 and Calculator is 26, so
// DocumentButtonCount (24) ends at Undo. A row added or removed before Undo moves that border
// unless the count changes too. Key and command are separate names: "Align Left" runs "AlignLeft",
// and New runs LoadNewDocCommand instead of mnuFileNew. The four drop-down buttons have no command
// but a hint title, and their keys are repeated in dropDownTable. The three alignment buttons are
// the only Group rows and stand side by side.
constexpr ToolbarButton buttonTable[] = {
    {"New", QT_TRANSLATE_NOOP("frmMain", "New Nubo-Word Document"), B::Button, LoadNewDocCommand, "document-new",
     nullptr},
    {"Open", QT_TRANSLATE_NOOP("frmMain", "Open Existing Nubo-Word Document"), B::Button, "mnuFileOpen",
     "document-open", nullptr},
    {"Save", QT_TRANSLATE_NOOP("frmMain", "Save Current Nubo-Word Document"), B::Button, "mnusaveonly", "document-save",
     nullptr},
    {nullptr, nullptr, B::Separator, nullptr, nullptr, nullptr},
    {"Print", QT_TRANSLATE_NOOP("frmMain", "Print Current Nubo-Word Document"), B::DropDown, nullptr, "document-print",
     QT_TRANSLATE_NOOP("frmMain", "Print Options...")},
    {nullptr, nullptr, B::Separator, nullptr, nullptr, nullptr},
    {"Cut", QT_TRANSLATE_NOOP("frmMain", "Cut"), B::Button, "mnuEditCut", "edit-cut", nullptr},
    {"Copy", QT_TRANSLATE_NOOP("frmMain", "Copy"), B::Button, "mnuEditCopy", "edit-copy", nullptr},
    {"Paste", QT_TRANSLATE_NOOP("frmMain", "Paste"), B::Button, "mnuEditPaste", "edit-paste", nullptr},
    {nullptr, nullptr, B::Separator, nullptr, nullptr, nullptr},
    {"Bold", QT_TRANSLATE_NOOP("frmMain", "Bold"), B::Button, "Bold", "format-text-bold", nullptr},
    {"Italic", QT_TRANSLATE_NOOP("frmMain", "Italic"), B::Button, "Italic", "format-text-italic", nullptr},
    {"Underline", QT_TRANSLATE_NOOP("frmMain", "Underline"), B::Button, "Underline", "format-text-underline", nullptr},
    {"Align Left", QT_TRANSLATE_NOOP("frmMain", "Align Left"), B::Group, "AlignLeft", "format-justify-left", nullptr},
    {"Center", QT_TRANSLATE_NOOP("frmMain", "Center"), B::Group, "Center", "format-justify-center", nullptr},
    {"Align Right", QT_TRANSLATE_NOOP("frmMain", "Align Right"), B::Group, "AlignRight", "format-justify-right",
     nullptr},
    {"Font Colour", QT_TRANSLATE_NOOP("frmMain", "Font Colour"), B::Button, "FontColour", "format-text-color", nullptr},
    {"Font", QT_TRANSLATE_NOOP("frmMain", "Font Face"), B::Button, "FontFace", "preferences-desktop-font", nullptr},
    {"pageformat", QT_TRANSLATE_NOOP("frmMain", "Set Margins"), B::Button, "Margins", "document-page-setup", nullptr},
    {"bullet", QT_TRANSLATE_NOOP("frmMain", "Bullets"), B::Button, "Bullet", "format-list-unordered", nullptr},
    {"indent", QT_TRANSLATE_NOOP("frmMain", "Increase Bullet Indent"), B::Button, "Indent", "format-indent-more",
     nullptr},
    {"removeindent", QT_TRANSLATE_NOOP("frmMain", "Decrease Bullet Indent"), B::Button, "RemoveIndent",
     "format-indent-less", nullptr},
    {nullptr, nullptr, B::Separator, nullptr, nullptr, nullptr},
    {"undo", QT_TRANSLATE_NOOP("frmMain", "Undo"), B::Button, "mnuEditUndo", "edit-undo", nullptr},
    {nullptr, nullptr, B::Separator, nullptr, nullptr, nullptr},
    {"Calculator", QT_TRANSLATE_NOOP("frmMain", "Nubo-Calculator"), B::Button, "Calculator", "accessories-calculator",
     nullptr},
    {nullptr, nullptr, B::Separator, nullptr, nullptr, nullptr},
    {"dialler", QT_TRANSLATE_NOOP("frmMain", "Nubo-Dialler"), B::Button, "dialleruse", "call-start", nullptr},
    {nullptr, nullptr, B::Separator, nullptr, nullptr, nullptr},
    {"NuboZip", QT_TRANSLATE_NOOP("frmMain", "Nubo Zip - Zip and UnZip Files"), B::DropDown, nullptr,
     "package-x-generic", QT_TRANSLATE_NOOP("frmMain", "NuboZip Options...")},
    {nullptr, nullptr, B::Separator, nullptr, nullptr, nullptr},
    {"btnwinfo", QT_TRANSLATE_NOOP("frmMain", "Nubo-Network Info"), B::DropDown, nullptr, "network-workgroup",
     QT_TRANSLATE_NOOP("frmMain", "Network Info. Options...")},
    {nullptr, nullptr, B::Separator, nullptr, nullptr, nullptr},
    {"ftpclient", QT_TRANSLATE_NOOP("frmMain", "Nubo-FTP Client"), B::Button, "mnuftpopen", "folder-remote", nullptr},
    {nullptr, nullptr, B::Separator, nullptr, nullptr, nullptr},
    {"nuboimage", QT_TRANSLATE_NOOP("frmMain", "Nubo-Image Viewer"), B::Button, "mnuimagevieweropen", "image-x-generic",
     nullptr},
    {nullptr, nullptr, B::Separator, nullptr, nullptr, nullptr},
    {"addressbook", QT_TRANSLATE_NOOP("frmMain", "Nubo-Address Book"), B::Button, "mnuaddressbookopen",
     "x-office-address-book", nullptr},
    {nullptr, nullptr, B::Separator, nullptr, nullptr, nullptr},
    {"wwwbrowser", QT_TRANSLATE_NOOP("frmMain", "Web Browser"), B::Button, "mnubrowser", "web-browser", nullptr},
    {nullptr, nullptr, B::Separator, nullptr, nullptr, nullptr},
    {"tools", QT_TRANSLATE_NOOP("frmMain", "Tools"), B::DropDown, nullptr, "preferences-system",
     QT_TRANSLATE_NOOP("frmMain", "Tools Options...")},
    {nullptr, nullptr, B::Separator, nullptr, nullptr, nullptr},
    {"helpme", QT_TRANSLATE_NOOP("frmMain", "Help"), B::Button, "mnuHelpContents", "help-browser", nullptr},
};

// The first column repeats the key of a DropDown button in buttonTable, and the rows sharing it
// form that button's list, in this order. A separator needs the button's key as well, or it would
// belong to no list; its own key is null, so code that looks up keys has to pass over it. Each key
// is used once, even where captions are much alike: the start-up entry is winstartup under
// "btnwinfo" and dwinstart under "tools".
constexpr DropDownEntry dropDownTable[] = {
    {"Print", QT_TRANSLATE_NOOP("frmMain", "Selection"), "prtselection"},
    {"Print", QT_TRANSLATE_NOOP("frmMain", "All Document"), "prtalldocument"},
    {"NuboZip", QT_TRANSLATE_NOOP("frmMain", "Zip Files"), "zipfiles"},
    {"NuboZip", QT_TRANSLATE_NOOP("frmMain", "UnZip Files"), "unzipfiles"},
    {"btnwinfo", QT_TRANSLATE_NOOP("frmMain", "This Computer Name"), "bmcname"},
    {"btnwinfo", QT_TRANSLATE_NOOP("frmMain", "Computers on Network"), "bmcnwork"},
    {"btnwinfo", "-", nullptr},
    {"btnwinfo", QT_TRANSLATE_NOOP("frmMain", "Restore Points"), "restpnts"},
    {"btnwinfo", QT_TRANSLATE_NOOP("frmMain", "Edit Windows StartUp Options"), "winstartup"},
    {"tools", QT_TRANSLATE_NOOP("frmMain", "Program Options"), "dprogopts"},
    {"tools", "-", nullptr},
    {"tools", QT_TRANSLATE_NOOP("frmMain", "Add a Message Before Windows Login"), "messb4login"},
    {"tools", QT_TRANSLATE_NOOP("frmMain", "Component Services Config"), "components"},
    {"tools", QT_TRANSLATE_NOOP("frmMain", "Edit Windows Start Up Options"), "dwinstart"},
    {"tools", QT_TRANSLATE_NOOP("frmMain", "Group Policy Editor"), "gpedit"},
    {"tools", QT_TRANSLATE_NOOP("frmMain", "Iinternet Options (IE)"), "intopts"},
    {"tools", QT_TRANSLATE_NOOP("frmMain", "Windows Security Centre"), "securityctr"},
    {"tools", "-", nullptr},
    {"tools", QT_TRANSLATE_NOOP("frmMain", "Clean Up Hard Disks"), "ddiskclean"},
    {"tools", QT_TRANSLATE_NOOP("frmMain", "Defragment Disks"), "defrag"},
    {"tools", "-", nullptr},
    {"tools", QT_TRANSLATE_NOOP("frmMain", "Restore Points"), "dcreaterestore"},
    {"tools", QT_TRANSLATE_NOOP("frmMain", "Restore Computer to Stored Restore Point"), "restore"},
    {"tools", "-", nullptr},
    {"tools", QT_TRANSLATE_NOOP("frmMain", "Add/Remove Programs"), "addremove"},
    {"tools", QT_TRANSLATE_NOOP("frmMain", "Administer Windows Firewall"), "managefirewall"},
    {"tools", QT_TRANSLATE_NOOP("frmMain", "Windows Task Manager"), "tskmgr"},
    {"tools", "-", nullptr},
    {"tools", QT_TRANSLATE_NOOP("frmMain", "Basic System Info"), "basicsysinfo"},
    {"tools", "-", nullptr},
    {"tools", QT_TRANSLATE_NOOP("frmMain", "Direct X Diagnostics (If Direct X Installed)"), "directxdiag"},
    {"tools", "-", nullptr},
    {"tools", QT_TRANSLATE_NOOP("frmMain", "Check for Updates"), "chkUpDt"},
    {"tools", "-", nullptr},
};

// Second step from a drop-down choice to its command. Picking Clean Up Hard Disks under "tools"
// gives the key ddiskclean, which leads here to mnuCleanUp, the id of a row in toolsEntries. Each
// key in dropDownTable has one row here, and each command is the id of a menu entry, so both ways
// in end at the same command. Two keys may share a command: restpnts and dcreaterestore both give
// mnuRestorePoints, and winstartup and dwinstart both give mnuStartup. A new drop-down entry
// without a row here would have no command to run.
constexpr KeyCommand dropDownCommandTable[] = {
    {"prtselection", "printselected"},
    {"prtalldocument", "printall"},
    {"zipfiles", "zip"},
    {"unzipfiles", "unzip"},
    {"bmcname", "compname"},
    {"bmcnwork", "componnetwork"},
    {"restpnts", "mnuRestorePoints"},
    {"dcreaterestore", "mnuRestorePoints"},
    {"winstartup", "mnuStartup"},
    {"dwinstart", "mnuStartup"},
    {"dprogopts", "mnuToolsOptions"},
    {"ddiskclean", "mnuCleanUp"},
    {"messb4login", "mnuMessB4Login"},
    {"components", "mnuComponents"},
    {"gpedit", "mnuGpEdit"},
    {"intopts", "mnuIntOpts"},
    {"securityctr", "mnuSecurityCtr"},
    {"defrag", "mnuDefrag"},
    {"restore", "mnuRestore"},
    {"addremove", "mnuAddRemove"},
    {"managefirewall", "mnuManageFirewall"},
    {"tskmgr", "mnuTskMgr"},
    {"basicsysinfo", "mnuBasicSysInfo"},
    {"directxdiag", "mnuDirectXDiag"},
    {"chkUpDt", "mnucheckupdates"},
};

} // namespace

// The span refers to the table itself and copies nothing. The table lives as long as the program,
// so callers may keep the span and the pointers in its rows.
std::span<const Menu> menus()
{
    return menuTable;
}
// Separators are included, so an index into this span is also the position on the toolbar, counted
// from zero.
std::span<const ToolbarButton> toolbarButtons()
{
    return buttonTable;
}
// The lists of all four buttons come back as one span; a caller picks the rows whose button field
// names the one it is filling.
std::span<const DropDownEntry> dropDownEntries()
{
    return dropDownTable;
}
// Pairs come in no sorted order, so a lookup has to go through them by comparing the key's text,
// not its pointer.
std::span<const KeyCommand> dropDownCommands()
{
    return dropDownCommandTable;
}

} // namespace MainCommands
