#pragma once

class frmFTP;
class frmMain;

// The main window's FTP entries: FTP Client > Open and the "ftpclient" toolbar button.
namespace FtpCommands {

void install(frmMain& main);
// Shows the one FTP window, made on first use, and brings it to the front.
frmFTP* open(frmMain& main);

} // namespace FtpCommands
