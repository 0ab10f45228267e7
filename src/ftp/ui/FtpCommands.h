#pragma once

class frmFTP;
class ToolHost;

// The main window's FTP entries: FTP Client > Open and the "ftpclient" toolbar button.
namespace FtpCommands {

void install(ToolHost& host);
// Shows the one FTP window, made on first use, and brings it to the front.
frmFTP* open(ToolHost& host);

} // namespace FtpCommands
