#pragma once

#include "shell/ToolHost.h"

#include <QString>

#include <span>

// The main window's menus, toolbar and drop-down lists as tables: one row per entry, in order.
// frmMain builds itself from these, and every command is looked up by the id in its row.
namespace MainCommands {

enum Flag : unsigned {
    NoFlags = 0,
    Hidden = 1,       // never shown
    Disabled = 2,     // never enabled
    Checked = 4,      // a check mark that starts set
    DocumentMenu = 8, // shown only while a document exists
};

struct MenuEntry
{
    const char* id;
    const char* caption; // "-" is a separator line
    const char* shortcut;
    unsigned flags;
    const char* icon;   // freedesktop icon name, or nullptr
    const char* parent; // id of the entry whose submenu holds this one, or nullptr
};

struct Menu
{
    const char* id;
    const char* caption;
    unsigned flags;
    std::span<const MenuEntry> entries;
};

enum class ButtonKind { Button, Separator, Group, DropDown };

struct ToolbarButton
{
    const char* key; // nullptr for separators
    const char* tooltip;
    ButtonKind kind;
    const char* command; // id of the command a click runs (nullptr: drop-down hint box)
    const char* icon;
    const char* hintTitle; // drop-down buttons only
};

struct DropDownEntry
{
    const char* button; // key of the drop-down button
    const char* caption;
    const char* key; // nullptr for separators
};

struct KeyCommand
{
    const char* key;
    const char* command;
};

std::span<const Menu> menus();
// Index 0 is button 1.
std::span<const ToolbarButton> toolbarButtons();
std::span<const DropDownEntry> dropDownEntries();
std::span<const KeyCommand> dropDownCommands();

inline constexpr int DocumentButtonCount = 24;
inline constexpr const char* HintText =
    QT_TRANSLATE_NOOP("frmMain", "Click the drop down on the right of this button to select an option.");

// Ids of commands that are not menu entries.
inline constexpr const char* LoadNewDocCommand = ToolHost::NewDocumentCommand;

} // namespace MainCommands
