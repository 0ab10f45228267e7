#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QToolBar;
class QWidget;

// The address book window's menus, context menu and toolbar, built from tables. Every entry runs a
// command by id; several entries may share one. An entry whose command has no handler stays disabled,
// so a tool that is not built yet never pretends to work.
class AddressBookMenus : public QObject
{
    Q_OBJECT

public:
    explicit AddressBookMenus(QWidget* window);

    // The menu bar's entries, left to right, for the frame to show while the window is active.
    const QList<QAction*>& menuBarEntries() const { return m_barEntries; }
    QToolBar* toolBar() const { return m_toolBar; }
    QMenu* contextMenu() const { return m_contextMenu; }
    QMenu* windowMenu() const { return m_windowMenu; }

    using Handler = std::function<void()>;
    void setHandler(const QString& command, Handler handler);
    bool hasHandler(const QString& command) const { return m_handlers.contains(command); }
    // The state the window wants for a command; the entries are enabled when it is on and the
    // command has a handler.
    void setWanted(const QString& command, bool enabled);
    bool isEnabled(const QString& command) const;
    // A top-level menu by its object name, e.g. "mnuDelete".
    QAction* menuAction(const QString& name) const { return m_menuActions.value(name); }

    // What a click on toolbar button `key`, or a drop-down entry `key`, does (keys without regard to
    // case); an unknown key does nothing.
    void toolbarClick(const QString& key);
    void dropDownClick(const QString& key);
    bool run(const QString& command);

    // Commands the window registers.
    static inline const QString NewContact = QStringLiteral("newContact");
    static inline const QString NewGroup = QStringLiteral("newGroup");
    static inline const QString NewCity = QStringLiteral("newCity");
    static inline const QString NewState = QStringLiteral("newState");
    static inline const QString NewDocument = QStringLiteral("newDocument");
    static inline const QString PageSetup = QStringLiteral("pageSetup");
    static inline const QString PrintRecords = QStringLiteral("printRecords");
    static inline const QString PrintSummary = QStringLiteral("printSummary");
    static inline const QString Close = QStringLiteral("close");
    static inline const QString Exit = QStringLiteral("exit");
    static inline const QString Birthdays = QStringLiteral("birthdays");
    static inline const QString DeleteChecked = QStringLiteral("deleteChecked");
    static inline const QString Refresh = QStringLiteral("refresh");
    static inline const QString SelectAll = QStringLiteral("selectAll");
    static inline const QString DeselectAll = QStringLiteral("deselectAll");
    static inline const QString ArrangeIcons = QStringLiteral("arrangeIcons");
    static inline const QString Cascade = QStringLiteral("cascade");
    static inline const QString TileHorizontal = QStringLiteral("tileHorizontal");
    static inline const QString TileVertical = QStringLiteral("tileVertical");
    static inline const QString About = QStringLiteral("about");
    static inline const QString HowTo = QStringLiteral("howTo");
    static inline const QString ViewLargeIcons = QStringLiteral("viewLargeIcons");
    static inline const QString ViewSmallIcons = QStringLiteral("viewSmallIcons");
    static inline const QString ViewList = QStringLiteral("viewList");
    static inline const QString ViewDetails = QStringLiteral("viewDetails");

private:
    QAction* addEntry(QMenu* menu, const char* name, const char* caption, const char* command);
    void buildMenuBar(QWidget* window);
    void buildContextMenu(QWidget* window);
    void buildToolBar(QWidget* window);
    void updateCommand(const QString& command);

    QList<QAction*> m_barEntries;
    QToolBar* m_toolBar = nullptr;
    QMenu* m_contextMenu = nullptr;
    QMenu* m_windowMenu = nullptr;
    QHash<QString, QList<QAction*>> m_actions; // by command
    QHash<QString, Handler> m_handlers;
    QHash<QString, bool> m_wanted;
    QHash<QString, QAction*> m_menuActions;
};
