#pragma once

#include "platform/UiServices.h"
#include "shell/ErrorBoxes.h"
#include "shell/ToolHost.h"

#include <QHash>
#include <QMainWindow>

#include <functional>

class QAction;
class QActionGroup;
class QKeyEvent;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;

// The suite's one main window: a multiple-document frame whose menus, toolbar and drop-down lists
// route every command by id. Subsystems register the commands they implement; an entry whose
// command nobody registered stays disabled. While a tool window is the active child, the menu bar
// shows that tool's menus instead of the document menus.
class frmMain : public QMainWindow, public ToolHost
{
    Q_OBJECT

public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // Restores the stored position and opens Document 1. A stored position that is not a number
    // makes the load fail.
    Status load();

    using Command = ToolHost::Command;
    void setCommand(const QString& id, Command command) override;
    bool hasCommand(const QString& id) const;
    // Runs a command by id; false when no such command is registered.
    bool runCommand(const QString& id) override;
    // What a click on toolbar button `key` or a drop-down entry `key` does.
    void toolbarClick(const QString& key);
    void dropDownClick(const QString& key);

    using WindowFactory = std::function<QWidget*()>;
    void setDocumentFactory(WindowFactory factory);

    QWidget* LoadNewDoc();
    void checkForDocument();
    // Shows `child` as a child window of the frame and makes it the active child.
    QMdiSubWindow* addChild(QWidget* child);
    QWidget* activeChild() const;
    QList<QWidget*> childWindows() const;

    // Toolbar buttons by 1-based index.
    QAction* button(int index) const;
    QAction* buttonByKey(const QString& key) const;
    int buttonCount() const;
    void setDocumentButtonsEnabled(bool enabled);
    void setDocumentButtonsVisible(bool visible, int first = 1);
    QAction* menuAction(const QString& id) const;

    // Pressed and mixed (indeterminate) states of toolbar buttons, set by whoever knows the state
    // (the formatting buttons follow the active document's selection). Unchanged states cost nothing.
    void setButtonPressed(const QString& key, bool pressed);
    bool buttonPressed(const QString& key) const;
    void setButtonMixed(const QString& key, bool mixed);
    bool buttonMixed(const QString& key) const;
    // Runs with every tick of the timer while a child window is active, to keep button states current.
    void setButtonStateRefresh(Command refresh);
    void refreshButtonStates();
    QMenu* windowMenu() const;

    QWidget* showToolWindow(const QMetaObject& kind, Border border, const std::function<QWidget*()>& make) override;
    void fillWindowMenu(QMenu* menu) override;
    void listWindowsWhenShown(QMenu* menu) override;
    // The menu bar entry whose access key is Alt+`key`, when one is shown.
    QAction* menuBarEntryFor(const QKeyEvent* key) const;

    // The main window's common file dialog: its settings persist between uses.
    UiServices::FileRequest dlgCommonDialog;

    QMdiArea* mdiArea() const { return m_mdiArea; }
    int documentCounter() const { return m_documentCounter; }
    bool exiting() const { return m_exiting; }

    void WindowCascade();
    void WindowTileHorizontal();
    void WindowTileVertical();
    void WindowArrangeIcons();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void installOwnCommands();
    void refreshCommandStates();
    void updateButtonEnabled(int index);
    // A separator and one checkable entry per child window (the active one checked); returns what it added.
    QList<QAction*> appendWindowList(QMenu* menu);
    // The active tool's menus in the menu bar, or the frame's own when a document or nothing is active.
    void showMenusOfActiveChild();
    void showHint(const QString& title);
    void onTimer();
    void storePosition();
    // Where child windows go: the area they can use, the cascade's step, and a new window's place.
    QSize childArea() const;
    int cascadeStep() const;
    QPoint nextChildPosition(const QMdiSubWindow* newcomer, QSize size) const;

    QMdiArea* m_mdiArea = nullptr;
    QToolBar* m_toolBar = nullptr;
    QTimer* m_timer = nullptr;
    QLabel* m_datePanel = nullptr;
    QLabel* m_timePanel = nullptr;
    QMenu* m_windowMenu = nullptr;
    QActionGroup* m_alignGroup = nullptr;
    QList<QAction*> m_buttons; // index 0 is button 1
    QHash<QString, QAction*> m_buttonsByKey;
    QList<QString> m_buttonCommands; // command id a click runs, empty for separators and drop-downs
    QList<bool> m_buttonEnabled;     // the state the window asks for, before command availability
    QList<QAction*> m_frameMenus;
    QHash<QString, QAction*> m_menuActions;
    QHash<QString, QMenu*> m_menus;
    QHash<QString, Command> m_commands;
    Command m_buttonStateRefresh;
    WindowFactory m_documentFactory;
    int m_documentCounter = 0;
    bool m_exiting = false;
};
