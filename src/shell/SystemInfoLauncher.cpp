/*
 * Starts a system information program by trying sources in order until one launches. A command
 * line from the registry comes first, then a program built from a registry folder, then a fixed
 * list of Linux desktop tools. Each step reports plain success or failure, so start() can chain
 * them and show a message box when both fail.
 */
#include "shell/SystemInfoLauncher.h"

#include "platform/ProcessLauncher.h"
#include "platform/RegistryStore.h"
#include "platform/UiServices.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace SystemInfoLauncher {

namespace {

QString registryText(const QString& key, const QString& name)
{
    const auto value = RegistryStore::queryValue(RegistryStore::LocalMachine, key, name);
    // A missing value and a value that is not text both come back as an empty string, so callers
    // need one isEmpty() test.
    if (!value || (value->type != RegistryStore::Text && value->type != RegistryStore::ExpandText))
        return {};
    return value->toText();
}

bool startFromRegistry()
{
    const QString command =
        registryText(QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"), QStringLiteral("PATH"));
    // A command found here decides the result: when it fails to start, the folder below is not
    // tried and start() goes on to the desktop tools.
    if (!command.isEmpty())
        return ProcessLauncher::startCommandLine(command);

    const QString folder =
        registryText(QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"), QStringLiteral("MSINFO"));
    if (folder.isEmpty())
        return false;
    const QString program = folder + QStringLiteral("/MSINFO32.EXE");
    return QFileInfo::exists(program) && ProcessLauncher::startDetached(program);
}

bool startDesktopTool()
{
    const struct
    {
        const char* program;
        const char* argument;
    } candidates[] = {
        {"hardinfo", nullptr},
        {"gnome-control-center", "info-overview"},
        {"kinfocenter", nullptr},
    };
    for (const auto& candidate : candidates) {
        const QString program = QString::fromLatin1(candidate.program);
        if (ProcessLauncher::findProgram(program).isEmpty())
            continue;
        QStringList arguments;
        if (candidate.argument)
            arguments.append(QString::fromLatin1(candidate.argument));
        // A tool that is installed but fails to start does not end the search; the next one gets
        // its turn.
        if (ProcessLauncher::startDetached(program, arguments))
            return true;
    }
    return false;
}

} // namespace

void start(QWidget* parent)
{
    if (startFromRegistry() || startDesktopTool())
        return;
    ui().message(parent,
                 QCoreApplication::translate("SystemInfoLauncher", "System Information Is Unavailable At This Time"),
                 UiServices::Buttons::Ok, UiServices::Icon::None);
}

} // namespace SystemInfoLauncher
