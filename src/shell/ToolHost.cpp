/*
 * Implements the parts of the frame interface that need no knowledge of the concrete frame.
 * Constructing a host makes it the current one, and the static helpers look it up at the moment of
 * use. A tool's menu bar entries are held in a hidden child object of its window, where setMenus()
 * stores them and menusOf() reads them back.
 */
#include "shell/ToolHost.h"

#include <QAction>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScreen>

namespace {

ToolHost* g_current = nullptr;

// Kept as a child of the tool window, so the entries go with it; an entry deleted before its
// window (a menu rebuilt) drops out rather than dangle.
class MenuEntries : public QObject
{
public:
    explicit MenuEntries(QWidget* window) : QObject(window) { setObjectName(name()); }
    static QString name() { return QStringLiteral("velmoraToolMenus"); }
    static MenuEntries* of(const QWidget* window)
    {
        // The class has no Q_OBJECT, so the child is found by its name and cast without a check.
        // No other direct child of a tool window may use that name.
        return static_cast<MenuEntries*>(window->findChild<QObject*>(name(), Qt::FindDirectChildrenOnly));
    }
    QList<QPointer<QAction>> entries;
};

} // namespace

ToolHost::ToolHost()
{
    g_current = this;
}

ToolHost::~ToolHost()
{
    // A host created later may have taken over, and destroying the older one must not clear it.
    if (g_current == this)
        g_current = nullptr;
}

ToolHost* ToolHost::current()
{
    return g_current;
}

void ToolHost::closeFrame(QWidget* window)
{
    // Closing the inner widget alone would leave its child frame behind, so the frame is closed
    // when there is one.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        sub->close();
    else
        window->close();
}

void ToolHost::setMenus(QWidget* window, const QList<QAction*>& entries)
{
    MenuEntries* held = MenuEntries::of(window);
    if (!held)
        held = new MenuEntries(window);
    held->entries.clear();
    for (QAction* entry : entries)
        held->entries.append(entry);
}

QList<QAction*> ToolHost::menusOf(const QWidget* window)
{
    QList<QAction*> entries;
    if (!window)
        return entries;
    if (const auto* held = MenuEntries::of(window))
        for (const QPointer<QAction>& entry : held->entries)
            if (entry)
                entries.append(entry);
    return entries;
}

double ToolHost::twipsPerPixel()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Twips are 1440 to the inch: at 96 dpi this gives 15 per pixel, at 144 dpi 10. Without a
    // usable screen value 96 is assumed.
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

void ToolHost::fillWindowMenuOf(QMenu* menu)
{
    if (ToolHost* host = current())
        host->fillWindowMenu(menu);
}

QAction* ToolHost::addCommandEntry(QMenu* menu, const QString& caption, const char* id)
{
    QAction* action = menu->addAction(caption);
    QObject::connect(action, &QAction::triggered, menu, [command = QString::fromLatin1(id)] {
        if (ToolHost* host = current())
            host->runCommand(command);
    });
    return action;
}
