#include "shell/mMain.h"

#include "platform/NetworkEnumerator.h"
#include "platform/SettingsStore.h"
#include "platform/SystemInfo.h"
#include "shell/ErrorBoxes.h"
#include "shell/frmAbout.h"
#include "shell/frmMain.h"
#include "shell/frmOptions.h"
#include "shell/frmSplash.h"

#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QIcon>
#include <QPointer>

// Resource initialisers are declared at global scope, so this cannot live in the namespace.
static void initShellResourceFile()
{
    Q_INIT_RESOURCE(shell);
}

namespace mMain {

int ShowSplashAtStartup = 0;
QString DiallerMode;
bool NewDocumentLoaded = false;

namespace {

QPointer<frmMain>& mainWindowRef()
{
    static QPointer<frmMain> window;
    return window;
}

void installShellCommands(frmMain& main)
{
    auto options = [&main] {
        frmOptions dialog(&main);
        dialog.exec();
    };
    main.setCommand(QStringLiteral("mnuViewOptions"), options);
    main.setCommand(QStringLiteral("mnuToolsOptions"), options);
    main.setCommand(QStringLiteral("mnuHelpAbout"), [&main] {
        frmAbout dialog(&main);
        dialog.exec();
    });
}

} // namespace

QString versionText()
{
    return QString::number(VersionMajor) + u'.' + QString::number(VersionMinor) + u'.' +
           QString::number(VersionRevision);
}

frmMain* mainWindow()
{
    return mainWindowRef().data();
}

bool Main(const Installer& installSubsystems)
{
    initShellResources();
    NewDocumentLoaded = false;

    ShowSplashAtStartup = 0;
    bool ok = false;
    const int splash = SettingsStore::get(AppName, QStringLiteral("Options"), QStringLiteral("Show Splash at Startup"),
                                          QStringLiteral("1"))
                           .trimmed()
                           .toInt(&ok);
    if (ok)
        ShowSplashAtStartup = splash;

    if (ShowSplashAtStartup == 1) {
        frmSplash splashWindow;
        splashWindow.exec();
    }

    auto* main = new frmMain;
    main->setAttribute(Qt::WA_DeleteOnClose);
    mainWindowRef() = main;
    installShellCommands(*main);
    if (installSubsystems)
        installSubsystems(*main);
    if (const std::optional<AppError> error = main->load()) {
        ShowApplicationError(error->number, error->description);
        delete main;
        return false;
    }
    main->show();
    return true;
}

void Shutdown()
{
    if (frmMain* main = mainWindowRef().data())
        delete main;
    mainWindowRef() = nullptr;
}

QString GetSystemDirectoryPath()
{
    return SystemInfo::systemDirectory();
}

QString GetLocalComputerName()
{
    return SystemInfo::computerName();
}

void ListNetworkComputers(QListWidget* list)
{
    const std::optional<QStringList> names = networkEnumerator().workstations();
    if (!names || !list)
        return;
    list->clear();
    const QString self = GetLocalComputerName();
    for (const QString& name : *names)
        list->addItem(name == self ? name + QStringLiteral(" (This Machine)") : name);
}

void WindowCascade()
{
    if (frmMain* main = mainWindow())
        main->WindowCascade();
}

void WindowTileHorizontal()
{
    if (frmMain* main = mainWindow())
        main->WindowTileHorizontal();
}

void WindowTileVertical()
{
    if (frmMain* main = mainWindow())
        main->WindowTileVertical();
}

void WindowArrangeIcons()
{
    if (frmMain* main = mainWindow())
        main->WindowArrangeIcons();
}

void UnloadFormsExcept(const QString& name)
{
    frmMain* main = mainWindow();
    if (main) {
        for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
            if (!sub->widget() || sub->widget()->objectName() != name)
                sub->close();
    }
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isWindow() && top->isVisible() && top->objectName() != name)
            top->close();
}

void ShowDocumentButtons()
{
    frmMain* main = mainWindow();
    if (!main)
        return;
    QWidget* child = main->activeChild();
    main->setDocumentButtonsVisible(child && child->objectName() == u"frmDocument");
}

} // namespace mMain

void initShellResources()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    initShellResourceFile();
    // Outside a desktop session Qt knows no theme; Adwaita is what the set-up installs.
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == u"hicolor")
        QIcon::setThemeName(QStringLiteral("Adwaita"));
}
