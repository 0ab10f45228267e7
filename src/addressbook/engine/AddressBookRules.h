#pragma once

#include "platform/Result.h"

#include <QRect>
#include <QString>

#include <functional>

// The address book window's rules that need no widgets: the state of the commands that act on rows,
// the delete scan and the layout.
namespace AddressBookRules {

// The record commands (delete, print selected, select/de-select, the rows' check boxes) and the
// summary commands (print summary), after each fill of the list.
struct CommandState
{
    bool records = false;
    bool summary = false;
    friend bool operator==(const CommandState&, const CommandState&) = default;
};
// What the list holds: contacts (of a ContactFilter) or the rows of a lookup table.
enum class ListMode { Contacts, Lookup };
CommandState afterFill(CommandState before, ListMode mode, int rows);

// Deleting the checked contacts: each checked row is asked about from the first; a Yes deletes it and
// starts the scan again from the first row, unless the deleted row was the last. The scan ends after
// a pass without a deletion. A failed removal ends the scan with its error.
struct DeleteScan
{
    std::function<int()> count;
    std::function<bool(int)> checked;
    std::function<bool(int)> confirm;  // Yes for row n
    std::function<Status(int)> remove; // deletes row n from the database and from the list
};
Status runDeleteScan(const DeleteScan& scan);

// The window's layout. Sizes follow the window's outer size in twips (W, H): the list is W - 2750 wide
// and H - 1600 high, the tree H - 2100 high, the line under the toolbar ends 150 short of the right
// edge, and the picture sits right under the tree. Our frame, menu and toolbar can be taller than the
// ones those numbers were made for, so a size never reaches past the window's inside; it never goes
// below zero either.
struct LayoutInput
{
    QSize client; // the window's inside, pixels
    QSize frame;  // outer size minus inside, pixels (borders, title bar, menu bar)
    double twipsPerPixel = 15;
    int toolbarHeight = 0;
    int rowHeight = 0; // of the selection label and the letter buttons
    int pictureHeight = 0;
};
struct Layout
{
    QRect separator, label, tree, picture, letters, list;
};
inline constexpr int MinimumTwips = 400;
inline constexpr int Margin = 4; // pixels around the controls
Layout layout(const LayoutInput& in);

} // namespace AddressBookRules
