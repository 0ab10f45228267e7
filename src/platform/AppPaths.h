#pragma once

#include <QString>

// Where the program's own files live. `<app>` is the folder of the running program unless
// VELMORA_APP_DIR names another (tests, portable installs).
namespace AppPaths {

// The program's name: the settings store's application key and the source of its errors.
QString appName();

QString appDir();
QString docsDir();
QString helpDir();
QString upgradeDir();
// Per-user configuration folder: $XDG_CONFIG_HOME/VelmoraV2 (or ~/.config/VelmoraV2).
QString userConfigDir();
// Machine-wide configuration folder: VELMORA_MACHINE_DIR, else /etc/velmora.
QString machineConfigDir();

} // namespace AppPaths
