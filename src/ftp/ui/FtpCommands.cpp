#include "ftp/ui/FtpCommands.h"

#include "ftp/ui/frmFTP.h"
#include "shell/frmMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace FtpCommands {

void install(frmMain& main)
{
    main.setCommand(QStringLiteral("mnuftpopen"), [m = &main] { open(*m); });
}

frmFTP* open(frmMain& main)
{
    for (QMdiSubWindow* sub : main.mdiArea()->subWindowList()) {
        if (auto* existing = qobject_cast<frmFTP*>(sub->widget())) {
            sub->showNormal();
            main.mdiArea()->setActiveSubWindow(sub);
            return existing;
        }
    }
    auto* window = new frmFTP(&main);
    QMdiSubWindow* sub = main.addChild(window);
    // A fixed border without a maximise button.
    sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                        Qt::WindowCloseButtonHint);
    sub->setFixedSize(sub->sizeHint());
    sub->show();
    main.mdiArea()->setActiveSubWindow(sub);
    return window;
}

} // namespace FtpCommands
