#include "shell/SystemToolsCommands.h"

#include "platform/SystemInfo.h"
#include "platform/UiServices.h"
#include "shell/SystemTools.h"
#include "shell/frmMain.h"
#include "shell/mMain.h"

namespace SystemToolsCommands {

void install(frmMain& main)
{
    frmMain* window = &main;
    for (const SystemTools::Tool& tool : SystemTools::tools()) {
        const SystemTools::Tool* row = &tool;
        main.setCommand(QString::fromLatin1(tool.command), [window, row] {
            const Status started = SystemTools::start(*row);
            if (!started)
                ui().message(window, started.error().description, UiServices::Buttons::Ok,
                             UiServices::Icon::Exclamation, QString::fromLatin1(row->caption));
        });
    }
    main.setCommand(QStringLiteral("compname"), [window] { showComputerName(window); });
}

void showComputerName(QWidget* parent)
{
    const QString text = QStringLiteral("This computer's name is : \n") + mMain::GetLocalComputerName() +
                         QStringLiteral("\nIP:") + SystemInfo::localAddress();
    ui().message(parent, text, UiServices::Buttons::Ok, UiServices::Icon::Information,
                 QStringLiteral("This Computer's Name...."));
}

} // namespace SystemToolsCommands
