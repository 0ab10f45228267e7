/*
 * Runs the edit and formatting commands on whichever document is active when a command is used,
 * and mirrors that document's selection on the toolbar. Each command passes through
 * onActiveDocument, which finds the control, applies the action, returns the focus and refreshes
 * the buttons. The control describes a selection with optionals, where an empty one means mixed,
 * so the way a value is compared with true or false decides what happens to a mixed selection.
 * Indent changes store the new indent first and then rebuild the bullets from it.
 */
#include "editor/FormattingCommands.h"

#include "editor/DocumentCommands.h"
#include "editor/RichTextBox.h"
#include "editor/frmDocument.h"
#include "editor/rtf/DocumentImages.h"
#include "platform/UiServices.h"
#include "shell/frmMain.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTextCursor>

namespace FormattingCommands {

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(FormattingCommands)
};

// Runs `action` on the active document's control and leaves the focus there, so the keys the user
// types next go to the document even when the command came from a toolbar button.
template <typename Action> void onActiveDocument(frmMain& main, Action action)
{
    frmDocument* document = DocumentCommands::activeDocument(main);
    if (!document)
        return;
    RichTextBox& box = *document->rtfTextBox;
    action(box);
    box.setFocus();
    refreshToolbar(main, box);
}

// A picture on the clipboard wins over text offered with it. Once there is one, an insertion that
// fails ends the command without falling back to the ordinary paste, and the control's cursor
// moves only after a success.
void pasteImage(RichTextBox& box)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data && data->hasImage()) {
        QTextCursor cursor = box.textCursor();
        if (DocumentImages::insertImage(cursor, qvariant_cast<QImage>(data->imageData())))
            box.setTextCursor(cursor);
        return;
    }
    box.paste();
}

void chooseColour(frmMain& main, RichTextBox& box)
{
    // A mixed selection has no single colour to show, so the dialog then opens on black.
    const std::optional<QColor> colour =
        ui().chooseColor(&main, box.SelColor().value_or(QColor(Qt::black)), Text::tr("Colour Picker"));
    if (colour)
        box.setSelColor(*colour);
}

void chooseFont(frmMain& main, RichTextBox& box)
{
    const std::optional<QString> name = box.SelFontName();
    const std::optional<double> size = box.SelFontSize();
    const std::optional<bool> bold = box.SelBold();
    const std::optional<bool> italic = box.SelItalic();
    const std::optional<bool> strike = box.SelStrikeThru();
    const std::optional<bool> underline = box.SelUnderline();
    // Starts from the document's default font, so a mixed face or size shows the default in the
    // dialog.
    UiServices::FontChoice initial{box.document()->defaultFont(), box.SelColor()};
    if (name)
        initial.font.setFamilies({*name});
    if (size && *size > 0)
        initial.font.setPointSizeF(*size);
    initial.font.setBold(bold == true);
    initial.font.setItalic(italic == true);
    initial.font.setStrikeOut(strike == true);
    initial.font.setUnderline(underline == true);
    const std::optional<UiServices::FontChoice> chosen = ui().chooseFont(&main, initial, Text::tr("Font Chooser"));
    if (!chosen)
        return;
    const QFont& font = chosen->font;
    // What the dialog shows goes to the whole selection, yet what the user left as it was changes
    // nothing: a light or semibold face stays so, and a face, size or colour the selection has
    // several of (which the dialog cannot show) stays mixed. One undo step for the whole choice.
    QTextCursor group = box.textCursor();
    // An edit block belongs to the document, not to this cursor, so the changes the control makes
    // through cursors of its own join it.
    group.beginEditBlock();
    if (font.family() != name.value_or(initial.font.family()))
        box.setSelFontName(font.family());
    // Compared with what the dialog was given: for a selection of 10 and 14 pt and a default of
    // 11, leaving 11 keeps both sizes, while picking 12 sets 12 everywhere.
    if (font.pointSizeF() > 0 && font.pointSizeF() != size.value_or(initial.font.pointSizeF()))
        box.setSelFontSize(font.pointSizeF());
    // An empty optional equals neither true nor false, so a mixed style is written whatever the
    // dialog returns, unlike a mixed face or size.
    if (bold != font.bold())
        box.setSelBold(font.bold());
    if (italic != font.italic())
        box.setSelItalic(font.italic());
    if (strike != font.strikeOut())
        box.setSelStrikeThru(font.strikeOut());
    if (underline != font.underline())
        box.setSelUnderline(font.underline());
    if (chosen->colour && chosen->colour != box.SelColor())
        box.setSelColor(*chosen->colour);
    group.endEditBlock();
}

// On a bulleted selection the first call takes the bullets off and the second puts them back in a
// new list, which reads its level from the indent just stored. Without bullets the first call adds
// them and the second removes them again.
void bulletTwice(RichTextBox& box)
{
    bullet(box);
    bullet(box);
}

} // namespace

void refreshToolbar(frmMain& main, const RichTextBox& box)
{
    const RichTextBox::SelectionFormat& format = box.selectionFormat();
    main.setButtonPressed(QStringLiteral("Bold"), format.bold.value_or(false));
    main.setButtonPressed(QStringLiteral("Italic"), format.italic.value_or(false));
    main.setButtonPressed(QStringLiteral("Underline"), format.underline.value_or(false));
    // An empty alignment equals none of the three codes, so a mixed selection leaves all three
    // buttons released.
    main.setButtonPressed(QStringLiteral("Align Left"), format.alignment == 0);
    main.setButtonPressed(QStringLiteral("Center"), format.alignment == 2);
    main.setButtonPressed(QStringLiteral("Align Right"), format.alignment == 1);
    const bool mixed = !format.bullet.has_value();
    for (const QString& key : {QStringLiteral("bullet"), QStringLiteral("indent"), QStringLiteral("removeindent")})
        main.setButtonMixed(key, mixed);
    if (!mixed)
        main.setButtonPressed(QStringLiteral("bullet"), *format.bullet);
}

void bullet(RichTextBox& box)
{
    // Compared with false rather than negated: an empty optional gives false here, so mixed
    // bullets are removed.
    box.setSelBullet(box.SelBullet() == false);
}

void getindent(RichTextBox& box)
{
    const std::optional<double> indent = box.BulletIndent();
    if (!indent || *indent >= MaxBulletIndent)
        return;
    QTextCursor group = box.textCursor();
    group.beginEditBlock();
    // 48 mm goes to 50, not 53. It must be stored before the bullets are rebuilt, since the new
    // list takes its level from it.
    box.setBulletIndent(std::min(*indent + BulletIndentStep, MaxBulletIndent));
    bulletTwice(box);
    group.endEditBlock();
}

void removeindent(RichTextBox& box)
{
    const std::optional<double> indent = box.BulletIndent();
    if (!indent || *indent <= 0)
        return;
    QTextCursor group = box.textCursor();
    group.beginEditBlock();
    // 3 mm goes to 0 and 12 mm to 7.
    box.setBulletIndent(*indent < BulletIndentStep ? 0.0 : *indent - BulletIndentStep);
    bulletTwice(box);
    group.endEditBlock();
}

void install(frmMain& main)
{
    frmMain* m = &main;
    // The active document is looked up at each run of the command, not here, so one installation
    // also serves documents opened later.
    auto add = [m](const char* id, auto action) {
        m->setCommand(QString::fromLatin1(id), [m, action] { onActiveDocument(*m, action); });
    };
    add("mnuEditUndo", [](RichTextBox& box) { box.undo(); });
    add("mnuEditCut", [](RichTextBox& box) { box.cut(); });
    add("mnuEditCopy", [](RichTextBox& box) { box.copy(); });
    // One paste: the control's own, which takes pictures as well as text.
    add("mnuEditPaste", [](RichTextBox& box) { box.paste(); });
    add("mnupasteimage", [](RichTextBox& box) { pasteImage(box); });
    add("Bold", [](RichTextBox& box) { box.setSelBold(box.SelBold() != true); });
    add("Italic", [](RichTextBox& box) { box.setSelItalic(box.SelItalic() != true); });
    add("Underline", [](RichTextBox& box) { box.setSelUnderline(box.SelUnderline() != true); });
    add("AlignLeft", [](RichTextBox& box) { box.setSelAlignment(0); });
    add("Center", [](RichTextBox& box) { box.setSelAlignment(2); });
    add("AlignRight", [](RichTextBox& box) { box.setSelAlignment(1); });
    add("FontColour", [m](RichTextBox& box) { chooseColour(*m, box); });
    add("FontFace", [m](RichTextBox& box) { chooseFont(*m, box); });
    add("Bullet", [](RichTextBox& box) { bullet(box); });
    add("Indent", [](RichTextBox& box) { getindent(box); });
    add("RemoveIndent", [](RichTextBox& box) { removeindent(box); });

    // Without an active document the buttons keep the state they had.
    main.setButtonStateRefresh([m] {
        if (frmDocument* document = DocumentCommands::activeDocument(*m))
            refreshToolbar(*m, *document->rtfTextBox);
    });
}

} // namespace FormattingCommands
