#pragma once

class QWidget;

// Starts the system information program: the one the registry names, else the desktop's own
// (hardinfo, GNOME's or KDE's information centre); tells the user when there is none.
namespace SystemInfoLauncher {

void start(QWidget* parent);

} // namespace SystemInfoLauncher
