/*
 * Fills tool window menus with entries that run main-window commands. Each entry keeps a command
 * id and finds the main window when it is triggered, so it does nothing while there is none. The
 * window list is rebuilt each time the menu is about to show, using the entries remembered from
 * the previous time.
 */
#include "shell/ToolWindowMenus.h"

#include "shell/MainCommands.h"
#include "shell/frmMain.h"
#include "shell/mMain.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>

#include <memory>

namespace ToolWindowMenus {

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(ToolWindowMenus)
};

QAction* addMainCommand(QMenu* menu, const QString& caption, const QString& command)
{
    QAction* action = menu->addAction(caption);
    // The menu is the context object, so the connection ends with it.
    QObject::connect(action, &QAction::triggered, menu, [command] {
        if (frmMain* main = mMain::mainWindow())
            main->runCommand(command);
    });
    return action;
}

} // namespace

QAction* addNewDocument(QMenu* menu, const QString& caption)
{
    return addMainCommand(menu, caption, QString::fromLatin1(MainCommands::LoadNewDocCommand));
}

QAction* addExit(QMenu* menu, const QString& caption)
{
    return addMainCommand(menu, caption, QStringLiteral("mnuFileExit"));
}

void fillWindowMenu(QMenu* menu)
{
    addMainCommand(menu, Text::tr("&Cascade"), QStringLiteral("mnuWindowCascade"));
    addMainCommand(menu, Text::tr("Tile &Horizontal"), QStringLiteral("mnuWindowTileHorizontal"));
    addMainCommand(menu, Text::tr("Tile &Vertical"), QStringLiteral("mnuWindowTileVertical"));
    addMainCommand(menu, Text::tr("Arrange &Icons"), QStringLiteral("mnuWindowArrangeIcons"));

    // The lambda holds this list through a shared pointer, so it lasts from one opening to the
    // next and goes with the connection. QPointer turns null for entries deleted in the meantime.
    auto listed = std::make_shared<QList<QPointer<QAction>>>();
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, listed] {
        for (const QPointer<QAction>& action : std::as_const(*listed)) {
            if (action) {
                menu->removeAction(action);
                // Deferred deletion keeps the old entries alive until control is back in the event
                // loop, not destroyed in the middle of the signal.
                action->deleteLater();
            }
        }
        listed->clear();
        if (frmMain* main = mMain::mainWindow())
            for (QAction* action : main->appendWindowList(menu))
                listed->append(action);
    });
}

} // namespace ToolWindowMenus
