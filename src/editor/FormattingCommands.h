#pragma once

class frmMain;
class RichTextBox;

// The Edit menu and the formatting buttons of the main toolbar, acting on the active document, and the
// toolbar's pressed and mixed states following that document's selection.
//
// Bold, Italic and Underline on a mixed selection make all of it bold (italic, underlined), as
// word processors do: the button was shown released, so a click presses it.
namespace FormattingCommands {

void install(frmMain& main);

// Sets the formatting buttons from the selection of `box`. Cheap when nothing changed.
void refreshToolbar(frmMain& main, const RichTextBox& box);

// Bullets on a selection with bullets or mixed ones are removed, on one without them added.
void bullet(RichTextBox& box);
// Bullet indent up (to 50 mm at most) or down (to 0) by 5 mm; bullets are put back in the new indent.
void getindent(RichTextBox& box);
void removeindent(RichTextBox& box);

inline constexpr double BulletIndentStep = 5.0;
inline constexpr double MaxBulletIndent = 50.0;

} // namespace FormattingCommands
