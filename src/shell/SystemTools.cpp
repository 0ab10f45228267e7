/*
 * Maps main-window command ids to lists of Linux programs and starts the first one that is
 * installed and launches. The program arrays stand before the tool table because its rows hold
 * spans over them, and a second table lists the terminal emulators for programs flagged to run in
 * one. start() walks one tool's list through ProcessLauncher and builds an error text from the
 * same tables when nothing starts. The tables are constants, so the pointers and spans handed out
 * stay valid while the program runs.
 */
#include "shell/SystemTools.h"

#include "platform/ProcessLauncher.h"

#include <QCoreApplication>
#include <QStringList>

#include <cerrno>

namespace SystemTools {

namespace {

// Desktop by desktop: GNOME first, then KDE Plasma, Xfce and the lighter ones, then what a plain
// terminal offers. Keep docs/system-tools.md in step with this table.
constexpr Program addRemove[] = {
    {"gnome-software", nullptr, false, "gnome-software"},
    {"plasma-discover", nullptr, false, "plasma-discover"},
    {"synaptic-pkexec", nullptr, false, "synaptic"},
};
constexpr Program systemInfo[] = {
    {"gnome-control-center", "info-overview", false, "gnome-control-center"},
    {"kinfocenter", nullptr, false, "kinfocenter"},
    {"xfce4-about", nullptr, false, "libxfce4ui-utils"},
    {"hardinfo", nullptr, false, "hardinfo"},
};
constexpr Program internetOptions[] = {
    {"gnome-control-center", "network", false, "gnome-control-center"},
    {"systemsettings", "kcm_proxy", false, "systemsettings"},
    {"nm-connection-editor", nullptr, false, "network-manager-gnome"},
};
constexpr Program firewall[] = {
    {"firewall-config", nullptr, false, "firewall-config"},
    {"gufw", nullptr, false, "gufw"},
    {"systemsettings", "kcm_firewall", false, "plasma-firewall"},
};
constexpr Program securityCentre[] = {
    {"gnome-control-center", "firmware-security", false, "gnome-control-center"},
    {"systemsettings", "kcm_firewall", false, "plasma-firewall"},
    {"gufw", nullptr, false, "gufw"},
    {"firewall-config", nullptr, false, "firewall-config"},
    {"clamtk", nullptr, false, "clamtk"},
};
constexpr Program diskCleanUp[] = {
    {"baobab", nullptr, false, "baobab"},
    {"filelight", nullptr, false, "filelight"},
    {"bleachbit", nullptr, false, "bleachbit"},
    {"qdirstat", nullptr, false, "qdirstat"},
};
// words() splits the argument text at spaces, so "list-units --type=service" reaches systemctl as
// two arguments. An argument that itself contains a space cannot be written in these tables.
constexpr Program componentServices[] = {
    {"d-feet", nullptr, false, "d-feet"},
    {"systemsettings", "kcm_systemd", false, "kde-config-systemd"},
    {"systemctl", "list-units --type=service", true, "systemd"},
};
constexpr Program graphicsDiagnostics[] = {
    {"hardinfo", nullptr, false, "hardinfo"},
    {"kinfocenter", nullptr, false, "kinfocenter"},
    {"gnome-control-center", "info-overview", false, "gnome-control-center"},
};
// The entries marked true need a terminal emulator. They stand last, so a graphical monitor that
// is installed wins over htop and top.
constexpr Program taskManager[] = {
    {"gnome-system-monitor", nullptr, false, "gnome-system-monitor"},
    {"plasma-systemmonitor", nullptr, false, "plasma-systemmonitor"},
    {"xfce4-taskmanager", nullptr, false, "xfce4-taskmanager"},
    {"mate-system-monitor", nullptr, false, "mate-system-monitor"},
    {"lxtask", nullptr, false, "lxtask"},
    {"htop", nullptr, true, "htop"},
    {"top", nullptr, true, "procps"},
};
constexpr Program versionInfo[] = {
    {"gnome-control-center", "info-overview", false, "gnome-control-center"},
    {"kinfocenter", nullptr, false, "kinfocenter"},
    {"xfce4-about", nullptr, false, "libxfce4ui-utils"},
    {"hardinfo", nullptr, false, "hardinfo"},
};
constexpr Program restorePoint[] = {
    {"snapper-gui", nullptr, false, "snapper-gui"},
    {"timeshift-launcher", nullptr, false, "timeshift"},
};
constexpr Program disks[] = {
    {"gnome-disks", nullptr, false, "gnome-disk-utility"},
    {"partitionmanager", nullptr, false, "partitionmanager"},
};
constexpr Program policyEditor[] = {
    {"dconf-editor", nullptr, false, "dconf-editor"},
    {"systemsettings", nullptr, false, "systemsettings"},
};
constexpr Program eventViewer[] = {
    {"gnome-logs", nullptr, false, "gnome-logs"},
    {"ksystemlog", nullptr, false, "ksystemlog"},
    {"journalctl", "-b -e", true, "systemd"},
};
constexpr Program startupOptions[] = {
    {"gnome-tweaks", nullptr, false, "gnome-tweaks"},
    {"systemsettings", "kcm_autostart", false, "plasma-workspace"},
    {"xfce4-session-settings", nullptr, false, "xfce4-session"},
    {"systemctl", "list-unit-files --type=service", true, "systemd"},
};

// QT_TRANSLATE_NOOP merely marks the captions for extraction. They are translated where they are
// shown, and the context used there must be "SystemTools" as it is here. The command ids are
// matched by find(), and two ids may share one program list, as the two start-up entries do.
constexpr Tool toolTable[] = {
    {"mnuAddRemove", QT_TRANSLATE_NOOP("SystemTools", "Add/Remove Programs"), addRemove},
    {"mnuBasicSysInfo", QT_TRANSLATE_NOOP("SystemTools", "Basic System Info"), systemInfo},
    {"mnuIntOpts", QT_TRANSLATE_NOOP("SystemTools", "Internet Options (IE)"), internetOptions},
    {"mnuManageFirewall", QT_TRANSLATE_NOOP("SystemTools", "Administer Windows Firewall"), firewall},
    {"mnuSecurityCtr", QT_TRANSLATE_NOOP("SystemTools", "Windows Security Centre"), securityCentre},
    {"mnuCleanUp", QT_TRANSLATE_NOOP("SystemTools", "Clean Up Hard Disks"), diskCleanUp},
    {"mnuComponents", QT_TRANSLATE_NOOP("SystemTools", "Component Services Config"), componentServices},
    {"mnuDirectXDiag", QT_TRANSLATE_NOOP("SystemTools", "Direct X Diagnostics (If Direct X Installed)"),
     graphicsDiagnostics},
    {"mnuTskMgr", QT_TRANSLATE_NOOP("SystemTools", "Windows Task Manager"), taskManager},
    {"mnuWinVer", QT_TRANSLATE_NOOP("SystemTools", "Windows Version Info"), versionInfo},
    {"mnuRestore", QT_TRANSLATE_NOOP("SystemTools", "Restore Computer to Stored Restore Point"), restorePoint},
    {"mnuDefrag", QT_TRANSLATE_NOOP("SystemTools", "Defragment Disks"), disks},
    {"mnuGpEdit", QT_TRANSLATE_NOOP("SystemTools", "Group Policy Editor (XP Pro)"), policyEditor},
    {"mnuWinEvent", QT_TRANSLATE_NOOP("SystemTools", "Windows Event Viewer"), eventViewer},
    {"mnuWinStart", QT_TRANSLATE_NOOP("SystemTools", "Edit Windows Start Up Options"), startupOptions},
    {"mnuStartup", QT_TRANSLATE_NOOP("SystemTools", "Edit Windows Start Up Options"), startupOptions},
};

// Debian's x-terminal-emulator is the user's chosen one; every one below takes the program and its
// arguments as separate words after its option.
constexpr Terminal terminalTable[] = {
    {"x-terminal-emulator", "-e", nullptr},
    {"gnome-terminal", "--", "gnome-terminal"},
    {"konsole", "-e", "konsole"},
    {"xfce4-terminal", "-x", "xfce4-terminal"},
    {"mate-terminal", "-x", "mate-terminal"},
    {"xterm", "-e", "xterm"},
};

// Gives the free functions below a tr() whose context is the same one the captions are marked
// with.
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(SystemTools)
};

QString str(const char* text)
{
    return QString::fromLatin1(text);
}

// A null text gives an empty list, and SkipEmptyParts keeps doubled spaces from producing empty
// arguments.
QStringList words(const char* text)
{
    return text ? str(text).split(u' ', Qt::SkipEmptyParts) : QStringList();
}

// The terminal emulator to run terminal programs in, with its run option; empty when none is installed.
QStringList terminalCommand()
{
    // Table order decides, so the user's chosen x-terminal-emulator is preferred whenever it is
    // found.
    for (const Terminal& terminal : terminalTable) {
        const QString path = ProcessLauncher::findProgram(str(terminal.program));
        if (!path.isEmpty())
            return {path, str(terminal.runOption)};
    }
    return {};
}

// The packages of the programs that are not installed.
QString packageList(std::span<const Program> programs)
{
    QStringList packages;
    // A package already listed is skipped before its program is looked up, so two programs from
    // one package name it once.
    for (const Program& program : programs)
        if (!packages.contains(str(program.package)) && ProcessLauncher::findProgram(str(program.program)).isEmpty())
            packages.append(str(program.package));
    return packages.join(QStringLiteral(", "));
}

QString terminalPackageList()
{
    QStringList packages;
    // x-terminal-emulator has a null package and is left out, as there is no single package to
    // suggest for it.
    for (const Terminal& terminal : terminalTable)
        if (terminal.package)
            packages.append(str(terminal.package));
    return packages.join(QStringLiteral(", "));
}

} // namespace

std::span<const Tool> tools()
{
    return toolTable;
}

std::span<const Terminal> terminals()
{
    return terminalTable;
}

// Looks the id up by exact, case-sensitive comparison. An unknown id gives nullptr; otherwise the
// pointer refers to a row of the constant table, which the caller may keep and must not delete.
const Tool* find(const QString& command)
{
    for (const Tool& tool : toolTable)
        if (str(tool.command) == command)
            return &tool;
    return nullptr;
}

// Tries the candidates in table order and returns at the first that starts. On the way it
// remembers the first program that failed and the first that lacked a terminal, because the error
// can be chosen only after the whole list has been tried.
Status start(const Tool& tool)
{
    const QString source = errorSource(u"SystemTools");
    QString notStarted;    // an installed program that would not start
    QString needsTerminal; // an installed terminal program with no terminal to run in
    for (const Program& candidate : tool.programs) {
        const QString path = ProcessLauncher::findProgram(str(candidate.program));
        if (path.isEmpty())
            continue;
        QString program = path;
        QStringList arguments = words(candidate.arguments);
        if (candidate.terminal) {
            // Looked up for each terminal candidate. Without an emulator the search goes on, since
            // a later candidate may open a window of its own.
            QStringList terminal = terminalCommand();
            if (terminal.isEmpty()) {
                if (needsTerminal.isEmpty())
                    needsTerminal = str(candidate.program);
                continue;
            }
            // Taking the emulator's path out of the list leaves its run option at the front. With
            // gnome-terminal and journalctl, program becomes the path of gnome-terminal and the
            // arguments become "--", the path of journalctl, "-b", "-e".
            program = terminal.takeFirst();
            arguments = terminal + QStringList{path} + arguments;
        }
        // A default Status means success.
        if (ProcessLauncher::startDetached(program, arguments))
            return {};
        // For a terminal program this is the emulator's path, because that is the process that
        // failed to start.
        if (notStarted.isEmpty())
            notStarted = program;
    }

    // An installed program that would not start takes precedence over missing ones: suggesting
    // packages would not help there. The two cases also differ in code, ENOEXEC here and ENOENT
    // below.
    if (!notStarted.isEmpty())
        return AppError::system(ENOEXEC, source, Text::tr("The program %1 could not be started.").arg(notStarted));
    // Reaching this point means that each candidate was either not found or found without a
    // terminal to run in. packageList() leaves out the second kind, so they get the extra
    // paragraph below.
    QString text = Text::tr("No program for \"%1\" is installed.\n\nAny of these Debian packages provides one: %2.")
                       .arg(Text::tr(tool.caption), packageList(tool.programs));
    if (!needsTerminal.isEmpty())
        text += Text::tr("\n\n%1 is installed but runs in a terminal window, and no terminal program is installed. "
                         "Any of these Debian packages provides one: %2.")
                    .arg(needsTerminal, terminalPackageList());
    return AppError::system(ENOENT, source, text);
}

} // namespace SystemTools
