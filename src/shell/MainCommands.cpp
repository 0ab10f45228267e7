#include "shell/MainCommands.h"

namespace MainCommands {

namespace {

using B = ButtonKind;
constexpr unsigned HD = Hidden | Disabled;
constexpr unsigned Doc = DocumentMenu;

constexpr MenuEntry fileEntries[] = {
    {"mnuFileNew", "&New", "Ctrl+N", NoFlags, "document-new", nullptr},
    {"mnuFileOpen", "&Open...", "Ctrl+O", NoFlags, "document-open", nullptr},
    {"mnuFileClose", "&Close", nullptr, Doc, nullptr, nullptr},
    {"mnusaveonly", "&Save", nullptr, Doc, "document-save", nullptr},
    {"mnuFileBar0", "-", nullptr, Doc, nullptr, nullptr},
    {"mnuFileSave", "Save As &RTF", nullptr, Doc, "document-save-as", nullptr},
    {"mnuFileSaveAs", "Save As &TXT", nullptr, Doc, nullptr, nullptr},
    {"mnuFileSaveAll", "Save A&ll", nullptr, HD, nullptr, nullptr},
    {"mnuFileBar1", "-", nullptr, Doc, nullptr, nullptr},
    {"mnuFileProperties", "Propert&ies", nullptr, HD, nullptr, nullptr},
    {"mnuFilePageSetup", "Page Set&up...", nullptr, Doc, "document-page-setup", nullptr},
    {"mnuFilePrintPreview", "Print Pre&view", nullptr, HD, nullptr, nullptr},
    {"mnuFilePrint", "&Print...", nullptr, Doc, "document-print", nullptr},
    {"printselected", "&Selected Text", nullptr, NoFlags, nullptr, "mnuFilePrint"},
    {"printall", "&All Document", nullptr, NoFlags, nullptr, "mnuFilePrint"},
    {"mnuFileBar3", "-", nullptr, NoFlags, nullptr, nullptr},
    {"mnuFileMRU(1)", "", nullptr, Hidden, nullptr, nullptr},
    {"mnuFileMRU(2)", "", nullptr, Hidden, nullptr, nullptr},
    {"mnuFileMRU(3)", "", nullptr, Hidden, nullptr, nullptr},
    {"mnuFileBar5", "-", nullptr, Hidden, nullptr, nullptr},
    {"mnuFileExit", "E&xit", nullptr, NoFlags, "application-exit", nullptr},
};

constexpr MenuEntry editEntries[] = {
    {"mnuEditUndo", "&Undo", "Ctrl+Z", NoFlags, "edit-undo", nullptr},
    {"mnuEditBar0", "-", nullptr, Hidden, nullptr, nullptr},
    {"mnuEditCut", "Cu&t", "Ctrl+X", NoFlags, "edit-cut", nullptr},
    {"mnuEditCopy", "&Copy", "Ctrl+C", NoFlags, "edit-copy", nullptr},
    {"mnuEditPaste", "&Paste", "Ctrl+V", NoFlags, "edit-paste", nullptr},
    {"mnupasteimage", "Paste &Image", "Ctrl+I", NoFlags, "insert-image", nullptr},
    {"mnuEditPasteSpecial", "Paste &Special...", nullptr, HD, nullptr, nullptr},
};

constexpr MenuEntry viewEntries[] = {
    {"mnuViewToolbar", "&Toolbar", nullptr, Checked, nullptr, nullptr},
    {"mnuViewStatusBar", "Status &Bar", nullptr, Checked, nullptr, nullptr},
    {"mnuViewBar0", "-", nullptr, NoFlags, nullptr, nullptr},
    {"mnuViewRefresh", "&Refresh", nullptr, HD, nullptr, nullptr},
    {"mnuViewOptions", "&Options...", nullptr, NoFlags, "preferences-system", nullptr},
    {"mnuViewWebBrowser", "&Web Browser", nullptr, NoFlags, "web-browser", nullptr},
};

constexpr MenuEntry toolsEntries[] = {
    {"mnuToolsOptions", "Program Options...", nullptr, NoFlags, "preferences-system", nullptr},
    {"mnu2", "-", nullptr, NoFlags, nullptr, nullptr},
    {"mnuMessB4Login", "Add a Message Before Windows LogIn", nullptr, NoFlags, nullptr, nullptr},
    {"mnuComponents", "Component Services Config", nullptr, NoFlags, nullptr, nullptr},
    {"mnuWinStart", "Edit Windows Start Up Options", nullptr, NoFlags, nullptr, nullptr},
    {"mnuGpEdit", "Group Policy Editor (XP Pro)", nullptr, NoFlags, nullptr, nullptr},
    {"mnuIntOpts", "Internet Options (IE)", nullptr, NoFlags, nullptr, nullptr},
    {"mnuSecurityCtr", "Windows Security Centre", nullptr, NoFlags, nullptr, nullptr},
    {"mnu7", "-", nullptr, NoFlags, nullptr, nullptr},
    {"mnuCleanUp", "Clean Up Hard Disks", nullptr, NoFlags, nullptr, nullptr},
    {"mnuDefrag", "Defragment Disks", nullptr, NoFlags, nullptr, nullptr},
    {"mnu8", "-", nullptr, NoFlags, nullptr, nullptr},
    {"mnuCreateRestore", "Create Restore Point", nullptr, NoFlags, nullptr, nullptr},
    {"mnuRestore", "Restore Computer to Stored Restore Point", nullptr, NoFlags, nullptr, nullptr},
    {"mnu9", "-", nullptr, NoFlags, nullptr, nullptr},
    {"mnuAddRemove", "Add/Remove Programs", nullptr, NoFlags, nullptr, nullptr},
    {"mnuManageFirewall", "Administer Windows Firewall", nullptr, NoFlags, nullptr, nullptr},
    {"mnuTskMgr", "Windows Task Manager", nullptr, NoFlags, nullptr, nullptr},
    {"mnu10", "-", nullptr, NoFlags, nullptr, nullptr},
    {"mnuBasicSysInfo", "Basic System Info", nullptr, NoFlags, nullptr, nullptr},
    {"mnu6", "-", nullptr, NoFlags, nullptr, nullptr},
    {"mnuDirectXDiag", "Direct X Diagnostics (If Direct X Installed)", nullptr, NoFlags, nullptr, nullptr},
};

constexpr MenuEntry windowEntries[] = {
    {"mnuWindowNewWindow", "&New Window", nullptr, NoFlags, "window-new", nullptr},
    {"mnuWindowBar0", "-", nullptr, NoFlags, nullptr, nullptr},
    {"mnuWindowCascade", "&Cascade", nullptr, NoFlags, nullptr, nullptr},
    {"mnuWindowTileHorizontal", "Tile &Horizontal", nullptr, NoFlags, nullptr, nullptr},
    {"mnuWindowTileVertical", "Tile &Vertical", nullptr, NoFlags, nullptr, nullptr},
    {"mnuWindowArrangeIcons", "&Arrange Icons", nullptr, NoFlags, nullptr, nullptr},
};

constexpr MenuEntry diallerEntries[] = {
    {"diallersetup", "Set Up Modem && Line", nullptr, NoFlags, nullptr, nullptr},
    {"dialleruse", "Use Dialler", nullptr, NoFlags, "call-start", nullptr},
};

constexpr MenuEntry infoEntries[] = {
    {"compname", "Computer Name", nullptr, NoFlags, "computer", nullptr},
    {"componnetwork", "Computers On This Network", nullptr, NoFlags, "network-workgroup", nullptr},
    {"mnu1", "-", nullptr, NoFlags, nullptr, nullptr},
    {"mnuRestorePoints", "Current Restore Points", nullptr, NoFlags, nullptr, nullptr},
    {"mnuStartup", "Edit Windows Start Up Options", nullptr, NoFlags, nullptr, nullptr},
    {"mnuWinVer", "Windows Version Info", nullptr, NoFlags, nullptr, nullptr},
    {"mnuWinEvent", "Windows Event Viewer", nullptr, NoFlags, nullptr, nullptr},
    {"mnu13", "-", nullptr, NoFlags, nullptr, nullptr},
    {"mnutipsandtricks", "XP Tips and Tricks", nullptr, NoFlags, "help-browser", nullptr},
    {"mnu14", "-", nullptr, NoFlags, nullptr, nullptr},
};

constexpr MenuEntry zipEntries[] = {
    {"zip", "&Create Zip Archive", nullptr, NoFlags, "package-x-generic", nullptr},
    {"unzip", "&Extract Zip Archive", nullptr, NoFlags, nullptr, nullptr},
};

constexpr MenuEntry addressBookEntries[] = {
    {"mnuaddressbookopen", "&Open", nullptr, NoFlags, "x-office-address-book", nullptr},
};
constexpr MenuEntry ftpEntries[] = {
    {"mnuftpopen", "&Open", nullptr, NoFlags, "folder-remote", nullptr},
};
constexpr MenuEntry imageViewerEntries[] = {
    {"mnuimagevieweropen", "&Open", nullptr, NoFlags, "image-x-generic", nullptr},
};

constexpr MenuEntry helpEntries[] = {
    {"mnuHelpContents", "&Contents", nullptr, NoFlags, "help-browser", nullptr},
    {"mnuHelpSearchForHelpOn", "&Search For Help On...", nullptr, Hidden, nullptr, nullptr},
    {"mnuHelpBar0", "-", nullptr, NoFlags, nullptr, nullptr},
    {"mnuHelpAbout", "&About ", nullptr, NoFlags, "help-about", nullptr},
};

constexpr MenuEntry webEntries[] = {
    {"mnuvelmoraonweb", "&Velmora on The Web", nullptr, NoFlags, nullptr, nullptr},
    {"mnuquennixonweb", "&Quennix on The Web", nullptr, NoFlags, nullptr, nullptr},
    {"mnukorvesta", "The &Korvesta", nullptr, NoFlags, nullptr, nullptr},
    {"mnuportal", "Quennix Web &Portal", nullptr, NoFlags, nullptr, nullptr},
    {"mnuspacer77", "-", nullptr, NoFlags, nullptr, nullptr},
    {"mnubrowser", "Web &Browser", nullptr, NoFlags, "web-browser", nullptr},
    {"mnuspacer78", "-", nullptr, NoFlags, nullptr, nullptr},
};

constexpr MenuEntry updatesEntries[] = {
    {"mnucheckupdates", "&Check for Updates", nullptr, NoFlags, nullptr, nullptr},
};

constexpr Menu menuTable[] = {
    {"mnuFile", "&File", NoFlags, fileEntries},
    {"mnuEdit", "&Edit", Doc, editEntries},
    {"mnuView", "&View", NoFlags, viewEntries},
    {"mnuTools", "&Tools", NoFlags, toolsEntries},
    {"mnuWindow", "&Window", NoFlags, windowEntries},
    {"diallermenu", "&Dialler", NoFlags, diallerEntries},
    {"info", "&Info", NoFlags, infoEntries},
    {"zipmenu", "&Zip", NoFlags, zipEntries},
    {"mnuaddressbook", "&Address Book", NoFlags, addressBookEntries},
    {"mnuftp", "FTP &Client", NoFlags, ftpEntries},
    {"mnuimageviewer", "I&mage Viewer", NoFlags, imageViewerEntries},
    {"mnuHelp", "&Help", NoFlags, helpEntries},
    {"mnuweb", "We&b", NoFlags, webEntries},
    {"mnuupdates", "&Updates", NoFlags, updatesEntries},
};

constexpr ToolbarButton buttonTable[] = {
    {"New", "New Nubo-Word Document", B::Button, LoadNewDocCommand, "document-new", nullptr},
    {"Open", "Open Existing Nubo-Word Document", B::Button, "mnuFileOpen", "document-open", nullptr},
    {"Save", "Save Current Nubo-Word Document", B::Button, "mnusaveonly", "document-save", nullptr},
    {nullptr, nullptr, B::Separator, nullptr, nullptr, nullptr},
    {"Print", "Print Current Nubo-Word Document", B::DropDown, nullptr, "document-print", "Print Options..."},
    {nullptr, nullptr, B::Separator, nullptr, nullptr, nullptr},
    {"Cut", "Cut", B::Button, "mnuEditCut", "edit-cut", nullptr},
    {"Copy", "Copy", B::Button, "mnuEditCopy", "edit-copy", nullptr},
    {"Paste", "Paste", B::Button, "mnuEditPaste", "edit-paste", nullptr},
    {nullptr, nullptr, B::Separator, nullptr, nullptr, nullptr},
    {"Bold", "Bold", B::Button, "Bold", "format-text-bold", nullptr},
    {"Italic", "Italic", B::Button, "Italic", "format-text-italic", nullptr},
    {"Underline", "Underline", B::Button, "Underline", "format-text-underline", nullptr},
    {"Align Left", "Align Left", B::Group, "AlignLeft", "format-justify-left", nullptr},
    {"Center", "Center", B::Group, "Center", "format-justify-center", nullptr},
    {"Align Right", "Align Right", B::Group, "AlignRight", "format-justify-right", nullptr},
    {"Font Colour", "Font Colour", B::Button, "FontColour", "format-text-color", nullptr},
    {"Font", "Font Face", B::Button, "FontFace", "preferences-desktop-font", nullptr},
    {"pageformat", "Set Margins", B::Button, "Margins", "document-page-setup", nullptr},
    {"bullet", "Bullets", B::Button, "Bullet", "format-list-unordered", nullptr},
    {"indent", "Increase Bullet Indent", B::Button, "Indent", "format-indent-more", nullptr},
    {"removeindent", "Decrease Bullet Indent", B::Button, "RemoveIndent", "format-indent-less", nullptr},
    {nullptr, nullptr, B::Separator, nullptr, nullptr, nullptr},
    {"undo", "Undo", B::Button, "mnuEditUndo", "edit-undo", nullptr},
    {nullptr, nullptr, B::Separator, nullptr, nullptr, nullptr},
    {"Calculator", "Nubo-Calculator", B::Button, "Calculator", "accessories-calculator", nullptr},
    {nullptr, nullptr, B::Separator, nullptr, nullptr, nullptr},
    {"dialler", "Nubo-Dialler", B::Button, "dialleruse", "call-start", nullptr},
    {nullptr, nullptr, B::Separator, nullptr, nullptr, nullptr},
    {"NuboZip", "Nubo Zip - Zip and UnZip Files", B::DropDown, nullptr, "package-x-generic", "NuboZip Options..."},
    {nullptr, nullptr, B::Separator, nullptr, nullptr, nullptr},
    {"btnwinfo", "Nubo-Network Info", B::DropDown, nullptr, "network-workgroup", "Network Info. Options..."},
    {nullptr, nullptr, B::Separator, nullptr, nullptr, nullptr},
    {"ftpclient", "Nubo-FTP Client", B::Button, "mnuftpopen", "folder-remote", nullptr},
    {nullptr, nullptr, B::Separator, nullptr, nullptr, nullptr},
    {"nuboimage", "Nubo-Image Viewer", B::Button, "mnuimagevieweropen", "image-x-generic", nullptr},
    {nullptr, nullptr, B::Separator, nullptr, nullptr, nullptr},
    {"addressbook", "Nubo-Address Book", B::Button, "mnuaddressbookopen", "x-office-address-book", nullptr},
    {nullptr, nullptr, B::Separator, nullptr, nullptr, nullptr},
    {"wwwbrowser", "Web Browser", B::Button, "mnubrowser", "web-browser", nullptr},
    {nullptr, nullptr, B::Separator, nullptr, nullptr, nullptr},
    {"tools", "Tools", B::DropDown, nullptr, "preferences-system", "Tools Options..."},
    {nullptr, nullptr, B::Separator, nullptr, nullptr, nullptr},
    {"helpme", "Help", B::Button, "mnuHelpContents", "help-browser", nullptr},
};

constexpr DropDownEntry dropDownTable[] = {
    {"Print", "Selection", "prtselection"},
    {"Print", "All Document", "prtalldocument"},
    {"NuboZip", "Zip Files", "zipfiles"},
    {"NuboZip", "UnZip Files", "unzipfiles"},
    {"btnwinfo", "This Computer Name", "bmcname"},
    {"btnwinfo", "Computers on Network", "bmcnwork"},
    {"btnwinfo", "-", nullptr},
    {"btnwinfo", "Restore Points", "restpnts"},
    {"btnwinfo", "Edit Windows StartUp Options", "winstartup"},
    {"tools", "Program Options", "dprogopts"},
    {"tools", "-", nullptr},
    {"tools", "Add a Message Before Windows Login", "messb4login"},
    {"tools", "Component Services Config", "components"},
    {"tools", "Edit Windows Start Up Options", "dwinstart"},
    {"tools", "Group Policy Editor", "gpedit"},
    {"tools", "Iinternet Options (IE)", "intopts"},
    {"tools", "Windows Security Centre", "securityctr"},
    {"tools", "-", nullptr},
    {"tools", "Clean Up Hard Disks", "ddiskclean"},
    {"tools", "Defragment Disks", "defrag"},
    {"tools", "-", nullptr},
    {"tools", "Restore Points", "dcreaterestore"},
    {"tools", "Restore Computer to Stored Restore Point", "restore"},
    {"tools", "-", nullptr},
    {"tools", "Add/Remove Programs", "addremove"},
    {"tools", "Administer Windows Firewall", "managefirewall"},
    {"tools", "Windows Task Manager", "tskmgr"},
    {"tools", "-", nullptr},
    {"tools", "Basic System Info", "basicsysinfo"},
    {"tools", "-", nullptr},
    {"tools", "Direct X Diagnostics (If Direct X Installed)", "directxdiag"},
    {"tools", "-", nullptr},
    {"tools", "Check for Updates", "chkUpDt"},
    {"tools", "-", nullptr},
};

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

std::span<const Menu> menus()
{
    return menuTable;
}
std::span<const ToolbarButton> toolbarButtons()
{
    return buttonTable;
}
std::span<const DropDownEntry> dropDownEntries()
{
    return dropDownTable;
}
std::span<const KeyCommand> dropDownCommands()
{
    return dropDownCommandTable;
}

} // namespace MainCommands
