#pragma once

class QTextDocument;

// The layout the editor's documents are typed in. The fast one (DocumentLayout) lays an edit out at
// once and leaves Qt's walk over the rest of the document until the frame is drawn. It repeats
// private layout code of the Qt it was checked against, so only builds for that Qt have it (see
// VELMORA_TYPING_LAYOUT in CMake); elsewhere, and when the user chooses so in the settings store
// ([Options] "Typing Layout" = "Qt"), documents get Qt's own layout.
namespace TypingLayout {

enum class Kind { Fast, Qt };

// Whether the fast layout is built in and runs on the Qt it was built for.
bool available();
// The user's choice: "Qt" chooses Qt's layout; anything else, or nothing, the fast one.
Kind chosen();
// Gives `document` the layout of `kind` (Qt's when the fast one is not available), unless it has it.
void install(QTextDocument* document, Kind kind);
// The layout `document` has.
Kind installed(const QTextDocument& document);

} // namespace TypingLayout
