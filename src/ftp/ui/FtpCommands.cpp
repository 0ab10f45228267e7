/*
 * Binds the mnuftpopen command to opening the FTP window; the handler holds a reference to the
 * host.
 */
#include "ftp/ui/FtpCommands.h"

#include "ftp/ui/frmFTP.h"
#include "shell/ToolHost.h"

namespace FtpCommands {

void install(ToolHost& host)
{
    host.setCommand(QStringLiteral("mnuftpopen"), [&host] { open(host); });
}

frmFTP* open(ToolHost& host)
{
    return host.showTool<frmFTP>(ToolHost::Border::Fixed, [] { return new frmFTP; });
}

} // namespace FtpCommands
