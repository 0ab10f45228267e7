#pragma once

#include <QString>

class QAction;
class QMenu;

// The entries every tool window repeats from the main window: a new document, exiting the suite,
// and the window arrangement commands with the list of open child windows. Each runs exactly what
// the main window's own entry runs. Captions differ slightly between the tool windows, so they are
// given by the caller.
namespace ToolWindowMenus {

QAction* addNewDocument(QMenu* menu, const QString& caption);
QAction* addExit(QMenu* menu, const QString& caption);
// "&Cascade", "Tile &Horizontal", "Tile &Vertical", "Arrange &Icons", then the window list, which
// is brought up to date each time the menu opens.
void fillWindowMenu(QMenu* menu);

} // namespace ToolWindowMenus
