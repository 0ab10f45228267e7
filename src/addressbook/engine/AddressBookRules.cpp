/*
 * Decides what the address book window's commands may do and where its parts go, working from
 * plain values and callbacks and keeping no state between calls. The command state builds on the
 * previous one, which the caller passes back in. The delete scan drives the caller's list through
 * callbacks, and the layout turns sizes in twips into pixel rectangles.
 */
#include "addressbook/engine/AddressBookRules.h"

#include <algorithm>
#include <cmath>

namespace AddressBookRules {

CommandState afterFill(CommandState before, ListMode mode, int rows)
{
    // An empty fill switches the record commands off but leaves the summary command as it was, so
    // after a lookup table it stays off and after contacts it stays on.
    if (rows <= 0)
        return {false, before.summary};
    if (mode == ListMode::Lookup)
        return {false, false};
    return {true, true};
}

Status runDeleteScan(const DeleteScan& scan)
{
    bool restart = true;
    while (restart) {
        restart = false;
        for (int row = 0; row < scan.count(); ++row) {
            if (!scan.checked(row) || !scan.confirm(row))
                continue;
            // Worked out before the removal, because count() shrinks with it: row 3 of 4 is the
            // last now, but afterwards the count would be 3.
            const bool last = row == scan.count() - 1;
            if (Status removed = scan.remove(row); !removed)
                return removed;
            restart = !last;
            break;
        }
    }
    return {};
}

Layout layout(const LayoutInput& in)
{
    const double tpp = in.twipsPerPixel > 0 ? in.twipsPerPixel : 15;
    auto px = [tpp](double twips) { return int(std::lround(twips / tpp)); };
    const int outerW = in.client.width() + in.frame.width();
    const int outerH = in.client.height() + in.frame.height();
    const int sideBorder = in.frame.width() / 2;
    const int bottom = in.client.height() - Margin;
    const int right = in.client.width() - Margin;

    Layout l;
    const int top = in.toolbarHeight;
    l.separator = QRect(0, top, std::max(0, outerW - sideBorder - px(150)), 2);

    // The list's left edge puts its right edge on the window's inside when its width is W - 2750.
    const int listLeft = std::max(2 * Margin, px(2750) - in.frame.width() - Margin);
    const int rowTop = top + Margin;
    l.label = QRect(Margin, rowTop, std::max(0, listLeft - 2 * Margin), in.rowHeight);

    const int treeTop = rowTop + in.rowHeight + Margin;
    const int treeRoom = bottom - in.pictureHeight - treeTop;
    // At 15 twips per pixel an outer height of 600 pixels is 9000 twips, less 2100 is 6900, so 460
    // pixels. The inner max keeps the upper bound from falling below zero, which std::clamp does
    // not allow.
    const int treeHeight = std::clamp(px(outerH * tpp - 2100), 0, std::max(0, treeRoom));
    l.tree = QRect(Margin, treeTop, l.label.width(), treeHeight);
    l.picture = QRect(Margin, treeTop + treeHeight, l.label.width(), in.pictureHeight);

    const int listTop = treeTop;
    const int listWidth = std::clamp(px(outerW * tpp - 2750), 0, std::max(0, right - listLeft));
    const int listHeight = std::clamp(px(outerH * tpp - 1600), 0, std::max(0, bottom - listTop));
    l.list = QRect(listLeft, listTop, listWidth, listHeight);
    l.letters = QRect(listLeft, rowTop, listWidth, in.rowHeight);

    // Where the window is too small even for the fixed parts, controls are cut at its inside.
    const QRect inside(QPoint(0, 0), in.client);
    for (QRect* r : {&l.label, &l.tree, &l.picture, &l.letters, &l.list}) {
        const QRect cut = r->intersected(inside);
        *r = cut.isValid() ? cut : QRect(r->topLeft(), QSize(0, 0));
    }
    return l;
}

} // namespace AddressBookRules
