#pragma once

#include "platform/AppPaths.h"

#include <QString>

#include <functional>

class QApplication;
class QListWidget;
class frmMain;

// The entry routine, the process-wide values several windows share, and the small shared routines.
namespace mMain {

inline constexpr int VersionMajor = VELMORA_VERSION_MAJOR;
inline constexpr int VersionMinor = VELMORA_VERSION_MINOR;
inline constexpr int VersionRevision = VELMORA_VERSION_REVISION;
QString versionText();

inline const QString AppName = AppPaths::appName();

// Process-wide values.
extern int ShowSplashAtStartup;
extern QString DiallerMode;
extern bool NewDocumentLoaded;
frmMain* mainWindow();

// Each subsystem adds its commands and child windows to the main window before it loads.
using Installer = std::function<void(frmMain&)>;

// Start-up: reads the settings, shows the splash window when wanted, loads and shows the main window.
// Returns false when start-up failed (the error box has been shown and the program must end).
bool Main(const Installer& installSubsystems);
// Ends the process-wide state of a finished run (tests start the suite several times in one process).
void Shutdown();

QString GetSystemDirectoryPath();
QString GetLocalComputerName();
void ListNetworkComputers(QListWidget* list);
void WindowCascade();
void WindowTileHorizontal();
void WindowTileVertical();
void WindowArrangeIcons();
// Closes every top-level window and main-window child whose object name differs from `name`.
void UnloadFormsExcept(const QString& name);
void ShowDocumentButtons();

} // namespace mMain

// Registers the shell's pictures and icons and picks the icon theme; safe to call more than once.
void initShellResources();
