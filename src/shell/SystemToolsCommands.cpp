/*
 * Connects the system tool table to the main window's commands and shows the computer name box.
 * install() registers one command per table row, plus "compname"; when a command runs, the tool is
 * started and a failure is shown under the tool's translated caption. The commands capture the
 * window as a plain pointer, so they must not outlive it.
 */
#include "shell/SystemToolsCommands.h"

#include "platform/SystemInfo.h"
#include "platform/UiServices.h"
#include "shell/SystemTools.h"
#include "shell/frmMain.h"
#include "shell/mMain.h"

#include <QCoreApplication>

namespace SystemToolsCommands {

void install(frmMain& main)
{
    frmMain* window = &main;
    for (const SystemTools::Tool& tool : SystemTools::tools()) {
        // The row lives in the constant table, so its address can be captured for later runs.
        const SystemTools::Tool* row = &tool;
        main.setCommand(QString::fromLatin1(tool.command), [window, row] {
            const Status started = SystemTools::start(*row);
            if (!started)
                ui().message(window, started.error().description, UiServices::Buttons::Ok,
                             UiServices::Icon::Exclamation, QCoreApplication::translate("SystemTools", row->caption));
        });
    }
    main.setCommand(QStringLiteral("compname"), [window] { showComputerName(window); });
}

void showComputerName(QWidget* parent)
{
    const QString text = QCoreApplication::translate("SystemToolsCommands", "This computer's name is : \n%1\nIP:%2")
                             .arg(mMain::GetLocalComputerName(), SystemInfo::localAddress());
    ui().message(parent, text, UiServices::Buttons::Ok, UiServices::Icon::Information,
                 QCoreApplication::translate("SystemToolsCommands", "This Computer's Name...."));
}

} // namespace SystemToolsCommands
