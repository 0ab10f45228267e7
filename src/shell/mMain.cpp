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
#include <QCoreApplication>
#include <QIcon>
#include <QLayout>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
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

namespace {

// Creates and loads the main window without showing it; the load's error when it failed.
Status buildMainWindow(const Installer& installSubsystems)
{
    auto* main = new frmMain;
    main->setAttribute(Qt::WA_DeleteOnClose);
    mainWindowRef() = main;
    installShellCommands(*main);
    if (installSubsystems)
        installSubsystems(*main);
    Status loaded = main->load();
    if (!loaded)
        delete main;
    return loaded;
}

// Does now what the first show would do besides mapping the window: the native window, styles and
// layouts, and one drawing that fills the caches of fonts and icons.
void prepareToShow(frmMain& main)
{
    main.winId();
    main.ensurePolished();
    if (QLayout* layout = main.layout())
        layout->activate();
    main.grab();
}

} // namespace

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

    std::optional<Status> built; // set once the main window has been built
    if (ShowSplashAtStartup == 1) {
        frmSplash splashWindow;
        // The main window is built while the splash is up (once it is on the screen), so it can be
        // shown the moment the splash goes. A failed load ends the splash at once.
        QObject::connect(
            &splashWindow, &frmSplash::firstPainted, &splashWindow,
            [&] {
                if (built)
                    return;
                built = buildMainWindow(installSubsystems);
                if (!*built)
                    splashWindow.accept();
                else
                    prepareToShow(*mainWindowRef());
            },
            Qt::QueuedConnection);
        // Mapped before the splash goes, so there is no moment without a window.
        QObject::connect(&splashWindow, &frmSplash::closing, &splashWindow, [&] {
            if (built && *built)
                mainWindowRef()->show();
        });
        splashWindow.exec();
    }
    if (!built)
        built = buildMainWindow(installSubsystems);
    if (!*built) {
        ShowApplicationError(built->error().number, built->error().description);
        return false;
    }
    mainWindowRef()->show();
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
        list->addItem(name == self ? QCoreApplication::translate("mMain", "%1 (This Machine)").arg(name) : name);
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
