/*
 * Builds the address book window's menus, context menu and toolbar from constant tables and ties
 * them together through command ids. Each action that runs a command is filed under its id in
 * m_actions, so one id can drive a menu entry, a context entry and a toolbar button at once. The
 * owner supplies the behaviour with setHandler() and may switch a command off with setWanted();
 * updateCommand() then brings its actions in line. Clicks on these actions end in run(), which
 * checks the state again before calling the handler. Without a handler a command stays disabled.
 */
#include "addressbook/ui/AddressBookMenus.h"

#include "platform/IconProvider.h"
#include "platform/UiServices.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace {

// One row per menu entry: object name, caption ("-" a separator), command id (nullptr: a submenu
// whose entries follow with `parent` set to this name).
struct Entry
{
    const char* name;
    const char* caption;
    const char* command;
    const char* parent; // submenu name, or nullptr for the top-level menu itself
};

struct Menu
{
    const char* name;
    const char* caption;
    // An initializer_list does not own its rows. It works here because menuTable is initialised in
    // place at namespace scope, which keeps the row arrays alive as long as the table; a list
    // assigned later would be left dangling.
    std::initializer_list<Entry> entries;
};

// Order matters: menus and rows appear as listed, and a submenu's row must stand before the rows
// naming it as parent. A new row with a command id needs a setHandler() call for that id to become
// usable.
const Menu menuTable[] = {
    {"mnuFile",
     QT_TRANSLATE_NOOP("AddressBookMenus", "&File"),
     {
         {"mnuFileNew", QT_TRANSLATE_NOOP("AddressBookMenus", "&New"), nullptr, nullptr},
         {"mnuNewContact", QT_TRANSLATE_NOOP("AddressBookMenus", "Contact"), "newContact", "mnuFileNew"},
         {"mnuNewGroup", QT_TRANSLATE_NOOP("AddressBookMenus", "Group"), "newGroup", "mnuFileNew"},
         {"mnuNewCity", QT_TRANSLATE_NOOP("AddressBookMenus", "City"), "newCity", "mnuFileNew"},
         {"mnuNewState", QT_TRANSLATE_NOOP("AddressBookMenus", "County/State/Province"), "newState", "mnuFileNew"},
         {"mnuNewDocument", QT_TRANSLATE_NOOP("AddressBookMenus", "New Nubo &Word Document"), "newDocument",
          "mnuFileNew"},
         {"mnuFileBar0", "-", nullptr, nullptr},
         {"mnuPageSetup", QT_TRANSLATE_NOOP("AddressBookMenus", "Page &Setup.."), "pageSetup", nullptr},
         {"mnuPrint", QT_TRANSLATE_NOOP("AddressBookMenus", "Print"), nullptr, nullptr},
         {"mnuPrintRecords", QT_TRANSLATE_NOOP("AddressBookMenus", "Selected &Records"), "printRecords", "mnuPrint"},
         {"mnuPrintSummary", QT_TRANSLATE_NOOP("AddressBookMenus", "&Summary"), "printSummary", "mnuPrint"},
         {"mnuFileBar1", "-", nullptr, nullptr},
         {"mnuClose", QT_TRANSLATE_NOOP("AddressBookMenus", "&Close"), "close", nullptr},
         {"mnuFileBar2", "-", nullptr, nullptr},
         {"mnuExit", QT_TRANSLATE_NOOP("AddressBookMenus", "E&xit Velmora"), "exit", nullptr},
     }},
    {"mnuBirthdays",
     QT_TRANSLATE_NOOP("AddressBookMenus", "&Birthdays"),
     {{"mnuFindBirthdays", QT_TRANSLATE_NOOP("AddressBookMenus", "&Find.."), "birthdays", nullptr}}},
    {"mnuDelete",
     QT_TRANSLATE_NOOP("AddressBookMenus", "&Delete"),
     {{"mnuDeleteSelected", QT_TRANSLATE_NOOP("AddressBookMenus", "&Selected"), "deleteChecked", nullptr}}},
    {"mnuData",
     QT_TRANSLATE_NOOP("AddressBookMenus", "Da&ta"),
     {{"mnuRefresh", QT_TRANSLATE_NOOP("AddressBookMenus", "&Refresh"), "refresh", nullptr}}},
    {"mnuSelect",
     QT_TRANSLATE_NOOP("AddressBookMenus", "&Select"),
     {
         {"mnuSelectAll", QT_TRANSLATE_NOOP("AddressBookMenus", "Select &All Records in List"), "selectAll", nullptr},
         {"mnuDeselectAll", QT_TRANSLATE_NOOP("AddressBookMenus", "&De-Select All Records in List"), "deselectAll",
          nullptr},
     }},
    {"mnuWindow",
     QT_TRANSLATE_NOOP("AddressBookMenus", "&Window"),
     {
         {"mnuArrangeIcons", QT_TRANSLATE_NOOP("AddressBookMenus", "&Arrange Icons"), "arrangeIcons", nullptr},
         {"mnuCascade", QT_TRANSLATE_NOOP("AddressBookMenus", "&Cascade"), "cascade", nullptr},
         {"mnuTileHorizontal", QT_TRANSLATE_NOOP("AddressBookMenus", "Tile &Horizontal"), "tileHorizontal", nullptr},
         {"mnuTileVertical", QT_TRANSLATE_NOOP("AddressBookMenus", "Tile &Vertical"), "tileVertical", nullptr},
     }},
    {"mnuHelp",
     QT_TRANSLATE_NOOP("AddressBookMenus", "&Help"),
     {
         {"mnuAbout", QT_TRANSLATE_NOOP("AddressBookMenus", "About"), "about", nullptr},
         {"mnuHowTo", QT_TRANSLATE_NOOP("AddressBookMenus", "How to..."), "howTo", nullptr},
     }},
};

// Rows work as in menuTable, with command ids shared where the action is the same: "Exit" here
// runs "close", as mnuClose does, and not "exit".
const Entry contextTable[] = {
    {"ctxNew", QT_TRANSLATE_NOOP("AddressBookMenus", "New"), nullptr, nullptr},
    {"ctxNewContact", QT_TRANSLATE_NOOP("AddressBookMenus", "Contact"), "newContact", "ctxNew"},
    {"ctxNewGroup", QT_TRANSLATE_NOOP("AddressBookMenus", "Group"), "newGroup", "ctxNew"},
    {"ctxNewCity", QT_TRANSLATE_NOOP("AddressBookMenus", "City"), "newCity", "ctxNew"},
    {"ctxNewState", QT_TRANSLATE_NOOP("AddressBookMenus", "County/State/Province"), "newState", "ctxNew"},
    {"ctxView", QT_TRANSLATE_NOOP("AddressBookMenus", "View"), nullptr, nullptr},
    {"ctxLargeIcons", QT_TRANSLATE_NOOP("AddressBookMenus", "Large Icons"), "viewLargeIcons", "ctxView"},
    {"ctxSmallIcons", QT_TRANSLATE_NOOP("AddressBookMenus", "Small Icons"), "viewSmallIcons", "ctxView"},
    {"ctxList", QT_TRANSLATE_NOOP("AddressBookMenus", "List"), "viewList", "ctxView"},
    {"ctxDetails", QT_TRANSLATE_NOOP("AddressBookMenus", "Details"), "viewDetails", "ctxView"},
    {"ctxRefresh", QT_TRANSLATE_NOOP("AddressBookMenus", "Refresh"), "refresh", nullptr},
    {"ctxBar0", "-", nullptr, nullptr},
    {"ctxExit", QT_TRANSLATE_NOOP("AddressBookMenus", "Exit"), "close", nullptr},
};

// Separator and Placeholder rows carry null strings, so code must sort them out before using the
// other fields.
enum class Kind { Separator, Placeholder, Button, DropDown };
struct Button
{
    Kind kind;
    // Serves as the action's object name and as what toolbarClick() looks up, so it has to be
    // unique in the table.
    const char* key;
    const char* tooltip;
    const char* command; // a drop-down button's own click shows its hint box instead
    const char* icon;
};

// A DropDown row has no command of its own; its choices are the dropDownTable rows, and its hint
// the hintTable row, whose `button` equals its key.
const Button toolbarTable[] = {
    {Kind::Separator, nullptr, nullptr, nullptr, nullptr},
    {Kind::Button, "newcontact", QT_TRANSLATE_NOOP("AddressBookMenus", "Add A New Contact"), "newContact",
     "contact-new"},
    {Kind::Button, "newgroup", QT_TRANSLATE_NOOP("AddressBookMenus", "Add New Group"), "newGroup", "system-users"},
    {Kind::Button, "newcity", QT_TRANSLATE_NOOP("AddressBookMenus", "Add New City"), "newCity", "go-home"},
    {Kind::Button, "newstate", QT_TRANSLATE_NOOP("AddressBookMenus", "Add New County/State/Province"), "newState",
     "applications-internet"},
    {Kind::Placeholder, nullptr, nullptr, nullptr, nullptr},
    {Kind::Button, "reminder", QT_TRANSLATE_NOOP("AddressBookMenus", "Birthday Reminder"), "birthdays",
     "x-office-calendar"},
    {Kind::Placeholder, nullptr, nullptr, nullptr, nullptr},
    {Kind::Button, "deleteselected", QT_TRANSLATE_NOOP("AddressBookMenus", "Delete Selected Records"), "deleteChecked",
     "edit-delete"},
    {Kind::Placeholder, nullptr, nullptr, nullptr, nullptr},
    {Kind::Button, "refreshdata", QT_TRANSLATE_NOOP("AddressBookMenus", "Refresh Data"), "refresh", "view-refresh"},
    {Kind::Separator, nullptr, nullptr, nullptr, nullptr},
    {Kind::DropDown, "mprint", QT_TRANSLATE_NOOP("AddressBookMenus", "Print"), nullptr, "document-print"},
    {Kind::Placeholder, nullptr, nullptr, nullptr, nullptr},
    {Kind::Button, "selectall", QT_TRANSLATE_NOOP("AddressBookMenus", "Select All Records in List"), "selectAll",
     "edit-select-all"},
    {Kind::Button, "deselectall", QT_TRANSLATE_NOOP("AddressBookMenus", "Un-Select All Records in List"), "deselectAll",
     "edit-clear"},
    {Kind::Separator, nullptr, nullptr, nullptr, nullptr},
    {Kind::DropDown, "helpme", QT_TRANSLATE_NOOP("AddressBookMenus", "Help"), nullptr, "help-browser"},
};

struct DropDownEntry
{
    const char* button;
    const char* caption;
    // dropDownClick() takes the first row with this key, so two rows must not share one, even
    // under different buttons.
    const char* key;
    const char* command;
};
const DropDownEntry dropDownTable[] = {
    {"mprint", QT_TRANSLATE_NOOP("AddressBookMenus", "Selected"), "prtselected", "printRecords"},
    {"mprint", QT_TRANSLATE_NOOP("AddressBookMenus", "Print Summary"), "prtsummary", "printSummary"},
    {"helpme", QT_TRANSLATE_NOOP("AddressBookMenus", "About"), "helpmeabout", "about"},
    {"helpme", QT_TRANSLATE_NOOP("AddressBookMenus", "How To.."), "helpmehowto", "howTo"},
};

struct HintBox
{
    const char* button;
    const char* text;
    const char* title;
};
const HintBox hintTable[] = {
    {"mprint", QT_TRANSLATE_NOOP("AddressBookMenus", "Select a Print item from the drop down beside this button."),
     QT_TRANSLATE_NOOP("AddressBookMenus", "Printing Information..")},
    {"helpme", QT_TRANSLATE_NOOP("AddressBookMenus", "Select a Help item from the drop down beside this button."),
     QT_TRANSLATE_NOOP("AddressBookMenus", "Help Information..")},
};

QString latin(const char* text)
{
    return QString::fromLatin1(text);
}

} // namespace

// The window becomes the QObject parent, which deletes this object with it and lets toolbarClick()
// find it again for the hint box. No handler is set yet, so each command starts disabled.
AddressBookMenus::AddressBookMenus(QWidget* window) : QObject(window)
{
    buildMenuBar(window);
    buildContextMenu(window);
    buildToolBar(window);
}

// The action is filed before updateCommand() runs, so that it is among the actions whose state is
// set. The id is captured by value because the lambda outlives this call.
QAction* AddressBookMenus::addEntry(QMenu* menu, const char* name, const char* caption, const char* command)
{
    QAction* action = menu->addAction(tr(caption));
    action->setObjectName(latin(name));
    if (command) {
        const QString id = latin(command);
        m_actions[id].append(action);
        connect(action, &QAction::triggered, this, [this, id] { run(id); });
        updateCommand(id);
    }
    return action;
}

void AddressBookMenus::buildMenuBar(QWidget* window)
{
    for (const Menu& table : menuTable) {
        auto* menu = new QMenu(tr(table.caption), window);
        m_barEntries.append(menu->menuAction());
        menu->setObjectName(latin(table.name));
        m_menuActions.insert(latin(table.name), menu->menuAction());
        // Made anew for each menu, so a parent name is looked up only among the same menu's
        // submenus.
        QHash<QString, QMenu*> submenus;
        for (const Entry& e : table.entries) {
            // "mnuNewGroup" names "mnuFileNew" and lands in the submenu that row created. A name
            // not yet inserted would give a null menu, hence the order the table keeps.
            QMenu* into = e.parent ? submenus.value(latin(e.parent)) : menu;
            // Tested before the command, because a separator has none either and would otherwise
            // become a submenu.
            if (qstrcmp(e.caption, "-") == 0) {
                into->addSeparator()->setObjectName(latin(e.name));
            } else if (!e.command) {
                QMenu* sub = into->addMenu(tr(e.caption));
                sub->setObjectName(latin(e.name));
                submenus.insert(latin(e.name), sub);
            } else {
                addEntry(into, e.name, e.caption, e.command);
            }
        }
        if (qstrcmp(table.name, "mnuWindow") == 0)
            m_windowMenu = menu;
    }
    // Kept from the older design: a menu that is never shown.
    auto* test = new QAction(tr("Test"), window);
    m_barEntries.append(test);
    test->setObjectName(QStringLiteral("mnuTest"));
    test->setVisible(false);
    test->setEnabled(false);
}

void AddressBookMenus::buildContextMenu(QWidget* window)
{
    m_contextMenu = new QMenu(window);
    m_contextMenu->setObjectName(QStringLiteral("mnuContext"));
    QHash<QString, QMenu*> submenus;
    for (const Entry& e : contextTable) {
        QMenu* into = e.parent ? submenus.value(latin(e.parent)) : m_contextMenu;
        if (qstrcmp(e.caption, "-") == 0) {
            into->addSeparator();
        } else if (!e.command) {
            QMenu* sub = into->addMenu(tr(e.caption));
            sub->setObjectName(latin(e.name));
            submenus.insert(latin(e.name), sub);
        } else {
            addEntry(into, e.name, e.caption, e.command);
        }
    }
}

void AddressBookMenus::buildToolBar(QWidget* window)
{
    m_toolBar = new QToolBar(window);
    m_toolBar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setMovable(false);
    for (const Button& b : toolbarTable) {
        if (b.kind == Kind::Separator) {
            m_toolBar->addSeparator();
            continue;
        }
        if (b.kind == Kind::Placeholder) {
            auto* gap = new QWidget(m_toolBar);
            gap->setFixedWidth(8);
            m_toolBar->addWidget(gap);
            continue;
        }
        const QString key = latin(b.key);
        auto* action = new QAction(IconProvider::themed(latin(b.icon)), tr(b.tooltip), m_toolBar);
        action->setObjectName(key);
        action->setToolTip(tr(b.tooltip));
        // Sent by key and not straight to run(), since a drop-down button has no command and shows
        // its hint instead.
        connect(action, &QAction::triggered, this, [this, key] { toolbarClick(key); });
        // Only a plain button is tied to a command. A drop-down's own action stays out of
        // m_actions, so it remains enabled and can show its hint while its entries are disabled.
        if (b.kind == Kind::Button) {
            m_actions[latin(b.command)].append(action);
            updateCommand(latin(b.command));
        } else {
            auto* menu = new QMenu(m_toolBar);
            menu->setObjectName(key + QStringLiteral("Menu"));
            // For "mprint" this picks up prtselected and prtsummary and passes over the help rows.
            // Each entry is filed under the same command as its menu bar counterpart, so both turn
            // on and off together.
            for (const DropDownEntry& d : dropDownTable) {
                if (qstrcmp(d.button, b.key) != 0)
                    continue;
                QAction* entry = menu->addAction(tr(d.caption));
                entry->setObjectName(latin(d.key));
                const QString entryKey = latin(d.key);
                connect(entry, &QAction::triggered, this, [this, entryKey] { dropDownClick(entryKey); });
                m_actions[latin(d.command)].append(entry);
                updateCommand(latin(d.command));
            }
            action->setMenu(menu);
        }
        m_toolBar->addAction(action);
        // The toolbar creates the button when the action is added, so it can be looked up only
        // after that.
        if (auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(action))) {
            button->setObjectName(key);
            button->setAccessibleName(tr(b.tooltip));
            // MenuButtonPopup splits off an arrow for the menu, which leaves a click on the button
            // itself to trigger the action.
            if (b.kind == Kind::DropDown)
                button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
}

void AddressBookMenus::setHandler(const QString& command, Handler handler)
{
    m_handlers.insert(command, std::move(handler));
    updateCommand(command);
}

// May come before setHandler(): the wish is stored and takes effect once there is a handler.
void AddressBookMenus::setWanted(const QString& command, bool enabled)
{
    m_wanted.insert(command, enabled);
    updateCommand(command);
}

bool AddressBookMenus::isEnabled(const QString& command) const
{
    // A command never mentioned to setWanted() counts as wanted, so a handler alone enables it.
    // Being wanted without a handler does not.
    return m_handlers.contains(command) && m_wanted.value(command, true);
}

void AddressBookMenus::updateCommand(const QString& command)
{
    const bool enabled = isEnabled(command);
    // "refresh" reaches three actions here, from the menu bar, the context menu and the toolbar.
    // An id with no actions gives an empty list and changes nothing.
    for (QAction* action : m_actions.value(command))
        action->setEnabled(enabled);
}

bool AddressBookMenus::run(const QString& command)
{
    // The id need not come from an enabled action, as toolbarClick() and dropDownClick() go by key
    // alone, so the state is checked here too. The check also ensures that a handler exists for
    // the call below; false means nothing ran.
    if (!isEnabled(command))
        return false;
    // value() returns a copy, so the handler may even replace itself through setHandler() while it
    // runs.
    m_handlers.value(command)();
    return true;
}

void AddressBookMenus::toolbarClick(const QString& key)
{
    for (const Button& b : toolbarTable) {
        // Separators and placeholders have no key and are passed over first, as there is nothing
        // to compare. Letter case in the key does not matter.
        if (!b.key || key.compare(latin(b.key), Qt::CaseInsensitive) != 0)
            continue;
        if (b.kind == Kind::Button) {
            run(latin(b.command));
            return;
        }
        for (const HintBox& h : hintTable) {
            if (qstrcmp(h.button, b.key) == 0) {
                QWidget* parent = qobject_cast<QWidget*>(this->parent());
                ui().message(parent, tr(h.text), UiServices::Buttons::Ok, UiServices::Icon::Information, tr(h.title));
            }
        }
        return;
    }
}

// Maps the entry's key to its command through the table and leaves the enabled check to run(); an
// unknown key does nothing.
void AddressBookMenus::dropDownClick(const QString& key)
{
    for (const DropDownEntry& d : dropDownTable) {
        if (key.compare(latin(d.key), Qt::CaseInsensitive) == 0) {
            run(latin(d.command));
            return;
        }
    }
}
