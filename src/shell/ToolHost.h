#pragma once

#include <QList>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QWidget;
struct QMetaObject;

// What a tool window needs of the frame it lives in, and nothing more: tools never see the main
// window itself, so a tool can be opened, tested and moved without the rest of the frame.
class ToolHost
{
public:
    using Command = std::function<void()>;

    // Fixed: a border the user cannot drag and no maximise box (the tool is laid out for one size).
    enum class Border { Sizable, Fixed };

    ToolHost(const ToolHost&) = delete;
    ToolHost& operator=(const ToolHost&) = delete;
    virtual ~ToolHost();

    // The frame of the running suite; null before it is built and after it has gone.
    static ToolHost* current();

    // Main-window commands by id: what the toolbar, the menus and the tools' own entries run.
    virtual void setCommand(const QString& id, Command command) = 0;
    virtual bool runCommand(const QString& id) = 0;

    // The one open window of kind T brought back (restored when minimised) and made active, or when
    // none is open the window `make` builds, shown as a child; a null from `make` opens nothing.
    template <typename T> T* showTool(Border border, const std::function<T*()>& make)
    {
        return static_cast<T*>(showToolWindow(T::staticMetaObject, border, [&make]() -> QWidget* { return make(); }));
    }
    virtual QWidget* showToolWindow(const QMetaObject& kind, Border border, const std::function<QWidget*()>& make) = 0;

    // Closes the child frame holding `window` (the window itself when it stands alone).
    static void closeFrame(QWidget* window);

    // The menu bar entries (menus and plain commands, left to right) the frame shows while `window`
    // is the active child, in place of the document menus. Kept with the window, so they may be
    // given before it is shown.
    static void setMenus(QWidget* window, const QList<QAction*>& entries);
    static QList<QAction*> menusOf(const QWidget* window);

    // The arrangement commands, then the open windows (numbered up to 9, `&` shown as itself),
    // listed afresh each time the menu opens.
    virtual void fillWindowMenu(QMenu* menu) = 0;
    // Only the list of open windows, after a separator, for a Window menu with entries of its own.
    virtual void listWindowsWhenShown(QMenu* menu) = 0;
    // The same for a window built before or without a frame (left empty without one).
    static void fillWindowMenuOf(QMenu* menu);

    // The main-window commands tools repeat in their File menus.
    static constexpr const char* NewDocumentCommand = "LoadNewDoc";
    static constexpr const char* ExitCommand = "mnuFileExit";
    // An entry of a tool's menu that runs main-window command `id` in the frame of the moment.
    static QAction* addCommandEntry(QMenu* menu, const QString& caption, const char* id);

    // Twips per pixel of the screen the suite is on, for sizes given in twips.
    static double twipsPerPixel();

protected:
    ToolHost();
};
