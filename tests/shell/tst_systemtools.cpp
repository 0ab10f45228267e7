#include "TestWorld.h"

#include "platform/SettingsStore.h"
#include "platform/SystemInfo.h"
#include "shell/SystemTools.h"
#include "shell/SystemToolsCommands.h"
#include "shell/frmMain.h"
#include "shell/mMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <unistd.h>

// The Tools and Info entries that start system programs, against stand-in programs on a PATH of
// their own: each stand-in writes the words it was started with to a log folder.
class tst_SystemTools : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestWorld> m_world;
    // The only folder on PATH during a test, so a program is found just when the test has put it
    // here.
    std::unique_ptr<QTemporaryDir> m_bin;
    // Known to the scripts as STANDIN_LOG. New for each test and each data row, so logs of an
    // earlier row cannot be taken for this one's.
    std::unique_ptr<QTemporaryDir> m_log;
    // Fetched from mMain after each start; not deleted here, since mMain::Shutdown() ends the
    // suite.
    frmMain* m_main = nullptr;
    // The PATH from before the test, which cleanup() restores.
    QByteArray m_oldPath;

    ScriptedUiServices& ui() { return m_world->ui(); }

    // Only builds the full path; the file need not exist.
    QString bin(const QString& name) const { return QDir(m_bin->path()).filePath(name); }

    void install(const QString& name, const QByteArray& script = {})
    {
        QFile file(bin(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Written aside and renamed, so a log that is there is complete.
        file.write(script.isEmpty()
                       ? QByteArray("#!/bin/sh\n"
                                    "log=\"$STANDIN_LOG/${0##*/}\"\n"
                                    "for a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > \"$log.part\"\n"
                                    "/bin/mv \"$log.part\" \"$log.args\"\n")
                       : script);
        // Closing writes out the buffered text, so the script is whole before it can be run.
        file.close();
        // The execute permission is what makes the file count as installed; noneInstalled() relies
        // on the reverse.
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    // The programs that were started, each with the words it got ($0 first).
    QMap<QString, QStringList> started() const
    {
        QMap<QString, QStringList> result;
        const QDir dir(m_log->path());
        // Unfinished logs still end in .part and are passed over by the filter.
        for (const QString& name : dir.entryList({QStringLiteral("*.args")}, QDir::Files)) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // Each word ends with a line break, so "a\nb\n" splits into "a", "b" and an empty
            // string. Only that last one is dropped, which keeps an empty argument at the end of
            // the command line.
            QStringList words = QString::fromUtf8(file.readAll()).split(u'\n');
            if (!words.isEmpty() && words.last().isEmpty())
                words.removeLast();
            // Takes off ".args", five characters, leaving the program's name.
            result.insert(name.chopped(5), words);
        }
        return result;
    }

private slots:
    void init()
    {
        // The world comes first, as the settings saved and the suite started below are to run
        // inside it.
        m_world = std::make_unique<TestWorld>();
        m_bin = std::make_unique<QTemporaryDir>();
        m_log = std::make_unique<QTemporaryDir>();
        m_oldPath = qgetenv("PATH");
        // Only the stand-ins are installed.
        qputenv("PATH", QFile::encodeName(m_bin->path()));
        // Passed on through the environment, which the started programs inherit.
        qputenv("STANDIN_LOG", QFile::encodeName(m_log->path()));
        // No test here sends a key to a splash, so it is switched off before the start.
        QVERIFY(SettingsStore::save(mMain::AppName, QStringLiteral("Options"), QStringLiteral("Show Splash at Startup"),
                                    QStringLiteral("0")));
        QVERIFY(mMain::Main([](frmMain& main) { SystemToolsCommands::install(main); }));
        m_main = mMain::mainWindow();
    }

    void cleanup()
    {
        qputenv("PATH", m_oldPath);
        QVERIFY2(ui().unexpected().isEmpty(), qPrintable(ui().unexpected().join(u'\n')));
        QCOMPARE(ui().pendingAnswers(), 0);
        // The suite is shut down while the world it was started in still exists; only then are the
        // world and the folders released.
        mMain::Shutdown();
        m_world.reset();
        m_bin.reset();
        m_log.reset();
    }

    // Which program a command starts, given the stand-ins installed; "$BIN/" stands for their folder.
    void firstInstalledStarts_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        // Program names and arguments are split at spaces, so a single one cannot contain a space.
        // An empty text gives an empty list, meaning no arguments.
        auto row = [](const char* name, const char* command, const char* installed, const char* program,
                      const char* arguments) {
            QTest::newRow(name) << QString::fromLatin1(command)
                                << QString::fromLatin1(installed).split(u' ', Qt::SkipEmptyParts)
                                << QString::fromLatin1(program)
                                << QString::fromLatin1(arguments).split(u' ', Qt::SkipEmptyParts);
        };
        // The program expected is named last among those installed, so picking the first one
        // created would fail.
        row("task manager: GNOME first", "mnuTskMgr", "xfce4-taskmanager gnome-system-monitor", "gnome-system-monitor",
            "");
        // A program with a window of its own wins over htop, even though xterm is there to run
        // htop in.
        row("task manager: Xfce before a terminal one", "mnuTskMgr", "htop xterm xfce4-taskmanager",
            "xfce4-taskmanager", "");
        // Both top and htop could run in the terminal; htop comes first.
        row("task manager: htop in a terminal", "mnuTskMgr", "top htop xterm", "xterm", "-e $BIN/htop");
        row("terminals in order", "mnuTskMgr", "htop xterm konsole", "konsole", "-e $BIN/htop");
        row("the system's chosen terminal first", "mnuWinEvent", "journalctl xterm x-terminal-emulator",
            "x-terminal-emulator", "-e $BIN/journalctl -b -e");
        // Terminals differ in the switch that comes before the program to run: "-e" for xterm and
        // konsole, "--" for gnome-terminal, "-x" for xfce4-terminal. The program's own arguments
        // follow as separate words.
        row("gnome-terminal takes the program after --", "mnuWinEvent", "journalctl gnome-terminal", "gnome-terminal",
            "-- $BIN/journalctl -b -e");
        row("xfce4-terminal takes it after -x", "mnuComponents", "systemctl xfce4-terminal", "xfce4-terminal",
            "-x $BIN/systemctl list-units --type=service");
        row("event viewer", "mnuWinEvent", "ksystemlog gnome-logs journalctl xterm", "gnome-logs", "");
        row("event viewer: KDE", "mnuWinEvent", "ksystemlog journalctl xterm", "ksystemlog", "");
        // Some programs serve several commands, and the argument chooses the page:
        // gnome-control-center gets info-overview here and firmware-security for mnuSecurityCtr.
        row("system info: a settings panel", "mnuBasicSysInfo", "hardinfo gnome-control-center", "gnome-control-center",
            "info-overview");
        row("internet options: KDE proxy module", "mnuIntOpts", "systemsettings nm-connection-editor", "systemsettings",
            "kcm_proxy");
        row("firewall", "mnuManageFirewall", "gufw firewall-config", "firewall-config", "");
        row("firewall: KDE module", "mnuManageFirewall", "systemsettings", "systemsettings", "kcm_firewall");
        row("security centre", "mnuSecurityCtr", "clamtk gnome-control-center", "gnome-control-center",
            "firmware-security");
        row("disk clean-up", "mnuCleanUp", "bleachbit filelight", "filelight", "");
        row("components", "mnuComponents", "d-feet systemctl xterm", "d-feet", "");
        row("graphics diagnostics", "mnuDirectXDiag", "kinfocenter gnome-control-center", "kinfocenter", "");
        row("version info", "mnuWinVer", "xfce4-about hardinfo", "xfce4-about", "");
        row("restore point", "mnuRestore", "timeshift-launcher", "timeshift-launcher", "");
        row("defragment", "mnuDefrag", "partitionmanager", "partitionmanager", "");
        row("group policy", "mnuGpEdit", "systemsettings dconf-editor", "dconf-editor", "");
        row("add and remove programs", "mnuAddRemove", "synaptic-pkexec plasma-discover", "plasma-discover", "");
        row("start-up options, Tools menu", "mnuWinStart", "xfce4-session-settings systemsettings", "systemsettings",
            "kcm_autostart");
        row("start-up options, Info menu", "mnuStartup", "xfce4-session-settings", "xfce4-session-settings", "");
        // systemctl also serves two commands: mnuComponents asks it for list-units, mnuStartup for
        // list-unit-files.
        row("start-up options in a terminal", "mnuStartup", "systemctl xterm", "xterm",
            "-e $BIN/systemctl list-unit-files --type=service");
    }

    void firstInstalledStarts()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, installed);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        for (const QString& name : installed)
            install(name);
        // The folder's path is known only at run time, so the table holds a mark that is replaced
        // here.
        for (QString& argument : arguments)
            argument.replace(QStringLiteral("$BIN/"), m_bin->path() + u'/');

        // trigger() does nothing on a disabled action, so that case is told apart here and does
        // not end as a wait for a log that never comes.
        QVERIFY(m_main->menuAction(command)->isEnabled());
        m_main->menuAction(command)->trigger();
        // The program runs in a process of its own and its log appears some time after trigger()
        // returns, so it is waited for.
        QTRY_VERIFY(!started().isEmpty());
        QTest::qWait(100); // nothing else follows
        const QMap<QString, QStringList> ran = started();
        QCOMPARE(ran.keys(), QStringList{program});
        QCOMPARE(ran.value(program), QStringList{bin(program)} + arguments);
        QVERIFY(ui().messages().isEmpty());
    }

    // The drop-down keys run the same as their menu entries.
    void dropDownKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("program");
        // Two different keys that must both lead to gnome-tweaks.
        for (const char* key : {"winstartup", "dwinstart"})
            QTest::newRow(key) << QString::fromLatin1(key) << QStringLiteral("gnome-tweaks");
        QTest::newRow("tskmgr") << QStringLiteral("tskmgr") << QStringLiteral("gnome-system-monitor");
        QTest::newRow("defrag") << QStringLiteral("defrag") << QStringLiteral("gnome-disks");
        QTest::newRow("basicsysinfo") << QStringLiteral("basicsysinfo") << QStringLiteral("hardinfo");
    }

    void dropDownKeys()
    {
        QFETCH(QString, key);
        QFETCH(QString, program);
        install(program);
        // Goes by the drop-down's key and not by a menu action, with just the expected program
        // installed.
        m_main->dropDownClick(key);
        QTRY_COMPARE(started().keys(), QStringList{program});
    }

    void noneInstalled_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << QStringLiteral("mnuDefrag") << QStringList() << QStringLiteral("Defragment Disks")
                                 << QStringLiteral("No program for \"Defragment Disks\" is installed.\n\n"
                                                   "Any of these Debian packages provides one: gnome-disk-utility, "
                                                   "partitionmanager.");
        // Here the text gains a second paragraph: journalctl is found, but it needs a terminal, so
        // the packages that bring one are listed too.
        QTest::newRow("a terminal program but no terminal")
            << QStringLiteral("mnuWinEvent") << QStringList{QStringLiteral("journalctl")}
            << QStringLiteral("Windows Event Viewer")
            << QStringLiteral("No program for \"Windows Event Viewer\" is installed.\n\n"
                              "Any of these Debian packages provides one: gnome-logs, ksystemlog.\n\n"
                              "journalctl is installed but runs in a terminal window, and no terminal program is "
                              "installed. Any of these Debian packages provides one: gnome-terminal, konsole, "
                              "xfce4-terminal, mate-terminal, xterm.");
        // With no systemctl installed there is nothing to run in a terminal, so the text ends
        // after the list of packages.
        QTest::newRow("component services")
            << QStringLiteral("mnuComponents") << QStringList() << QStringLiteral("Component Services Config")
            << QStringLiteral("No program for \"Component Services Config\" is installed.\n\n"
                              "Any of these Debian packages provides one: d-feet, kde-config-systemd, systemd.");
    }

    void noneInstalled()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, installed);
        QFETCH(QString, title);
        QFETCH(QString, text);
        for (const QString& name : installed)
            install(name);
        // A file that is there but not executable is not installed.
        QFile plain(bin(QStringLiteral("gnome-logs")));
        // Opening for writing creates the file without execute permission. It matters most for
        // mnuWinEvent, which would otherwise take gnome-logs and show no message.
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();

        // The box comes up inside runCommand(), so its answer is laid ready first.
        ui().answerMessage(UiServices::Answer::Ok);
        // The command counts as carried out even though all it did was show the message.
        QVERIFY(m_main->runCommand(command));
        const QList<ScriptedUiServices::Call> shown = ui().messages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().title, title);
        QCOMPARE(shown.first().text, text);
        QCOMPARE(shown.first().icon, UiServices::Icon::Exclamation);
        QVERIFY(started().isEmpty());
    }

    // An installed program that cannot be started gives way to the next; when none is left, the
    // user learns which one failed.
    void programThatWillNotStart()
    {
        // The file is executable, so it is found as installed, but the system cannot run it
        // because its interpreter does not exist.
        install(QStringLiteral("gnome-disks"), "#!/nonexistent/interpreter\n");
        install(QStringLiteral("partitionmanager"));
        QVERIFY(m_main->runCommand(QStringLiteral("mnuDefrag")));
        // The broken script cannot log anything, so the one log shows that the next program in
        // order was started.
        QTRY_COMPARE(started().keys(), QStringList{QStringLiteral("partitionmanager")});

        // With the second program gone only the broken one is left. The log of the first run is
        // still there, so this half is judged by the message alone.
        QFile::remove(bin(QStringLiteral("partitionmanager")));
        ui().answerMessage(UiServices::Answer::Ok);
        QVERIFY(m_main->runCommand(QStringLiteral("mnuDefrag")));
        // One message over both runs: the first run, which found another program, stayed silent.
        QCOMPARE(ui().messages().size(), 1);
        QCOMPARE(ui().messages().first().text,
                 QStringLiteral("The program %1 could not be started.").arg(bin(QStringLiteral("gnome-disks"))));
    }

    void everyLauncherEntryIsLive()
    {
        const QStringList ids = {
            QStringLiteral("mnuComponents"),     QStringLiteral("mnuWinStart"),    QStringLiteral("mnuGpEdit"),
            QStringLiteral("mnuIntOpts"),        QStringLiteral("mnuSecurityCtr"), QStringLiteral("mnuCleanUp"),
            QStringLiteral("mnuDefrag"),         QStringLiteral("mnuRestore"),     QStringLiteral("mnuAddRemove"),
            QStringLiteral("mnuManageFirewall"), QStringLiteral("mnuTskMgr"),      QStringLiteral("mnuBasicSysInfo"),
            QStringLiteral("mnuDirectXDiag"),    QStringLiteral("compname"),       QStringLiteral("mnuStartup"),
            QStringLiteral("mnuWinVer"),         QStringLiteral("mnuWinEvent")};
        // The id is given as the failure text, since one check serves the whole list.
        for (const QString& id : ids)
            QVERIFY2(m_main->menuAction(id)->isEnabled(), qPrintable(id));
        const QStringList keys = {
            QStringLiteral("bmcname"),     QStringLiteral("winstartup"),   QStringLiteral("components"),
            QStringLiteral("dwinstart"),   QStringLiteral("gpedit"),       QStringLiteral("intopts"),
            QStringLiteral("securityctr"), QStringLiteral("ddiskclean"),   QStringLiteral("defrag"),
            QStringLiteral("restore"),     QStringLiteral("addremove"),    QStringLiteral("managefirewall"),
            QStringLiteral("tskmgr"),      QStringLiteral("basicsysinfo"), QStringLiteral("directxdiag")};
        // Gathers the enabled entries from two button menus, skipping those whose name is not in
        // keys. Only the number is compared: 15 keys call for 15 live entries.
        QStringList enabled;
        for (const char* button : {"btnwinfo", "tools"})
            for (QAction* entry : m_main->buttonByKey(QString::fromLatin1(button))->menu()->actions())
                if (keys.contains(entry->objectName()) && entry->isEnabled())
                    enabled.append(entry->objectName());
        QCOMPARE(enabled.size(), keys.size());
    }

    void computerName()
    {
        ui().answerMessage(UiServices::Answer::Ok);
        m_main->dropDownClick(QStringLiteral("bmcname"));
        QCOMPARE(ui().messages().size(), 1);
        const ScriptedUiServices::Call box = ui().messages().first();
        QCOMPARE(box.title, QStringLiteral("This Computer's Name...."));
        QCOMPARE(box.icon, UiServices::Icon::Information);
        // Filled with zeros and offered one byte short, so the name ends in a zero byte even if
        // gethostname() had to cut it.
        char host[256] = {};
        QCOMPARE(::gethostname(host, sizeof host - 1), 0);
        const QString prefix =
            QStringLiteral("This computer's name is : \n") + QString::fromLocal8Bit(host) + QStringLiteral("\nIP:");
        // The text is checked in two steps: first everything up to "IP:", then the rest, which
        // must be the address alone with no space before it and nothing after it.
        QVERIFY2(box.text.startsWith(prefix), qPrintable(box.text));
        QCOMPARE(box.text.mid(prefix.size()), SystemInfo::localAddress());
    }

    // The address shown is one of this machine's own, or the loopback one when no route leads out.
    void localAddressIsOurs()
    {
        const QString address = SystemInfo::localAddress();
        // The loopback address is listed from the start, so it is accepted whatever the interfaces
        // report.
        QStringList own{QStringLiteral("127.0.0.1")};
        ifaddrs* list = nullptr;
        // The system allocates the list; it is given back with freeifaddrs() before the last
        // check, so a failure there does not leak it.
        QCOMPARE(::getifaddrs(&list), 0);
        for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
            // An interface without an address has a null pointer here.
            if (!entry->ifa_addr)
                continue;
            // Large enough for either family's text form. Entries of other families leave it empty
            // and are not added below.
            char text[INET6_ADDRSTRLEN] = {};
            const int family = entry->ifa_addr->sa_family;
            if (family == AF_INET)
                ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr, text, sizeof text);
            else if (family == AF_INET6)
                ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(entry->ifa_addr)->sin6_addr, text, sizeof text);
            if (text[0])
                own.append(QString::fromLatin1(text));
        }
        ::freeifaddrs(list);
        // On failure the message names the address found and all those it was compared with.
        QVERIFY2(own.contains(address), qPrintable(address + QStringLiteral(" not in ") + own.join(u' ')));
    }
};

// Supplies main() with a QApplication, which the windows need.
QTEST_MAIN(tst_SystemTools)
#include "tst_systemtools.moc"
