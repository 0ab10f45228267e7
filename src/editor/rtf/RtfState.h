#pragma once

#include <QList>
#include <QString>
#include <QTextOption>

// Where the text of a group goes. Every group starts in its parent's destination; a destination
// control word at the start of a group (\fonttbl, \pict, \*\anything...) changes it.
enum class RtfDestination {
    Body,          // document text
    Skip,          // ignored, with everything nested in it
    FontTable,     // \fonttbl and its entries
    ColorTable,    // \colortbl
    StyleSheet,    // \stylesheet and its entries
    ListTable,     // \listtable, \list, \listlevel
    ListLevelText, // \leveltext: a level's marker (first byte: its length)
    ListOverrides, // \listoverridetable
    Picture,       // \pict: hex or \bin data
    FieldInstruction, // \fldinst: the field code
    Object,        // \object: only its \result shows
    Pn,            // \pn: legacy numbering of the current paragraph
    Shape,         // \shp: a drawing object; its picture (if any) shows, else its \shprslt
    ShapeInstructions, // \shpinst: the shape's properties, read only for its picture
    ShapeProperty,     // \sp: one property
    ShapePropertyName, // \sn: its name
    ShapePicture       // \sv of the "pib" property: a \pict that shows in the body
};

// Character formatting as RTF describes it (raw RTF values; the builder maps them to Qt).
struct RtfCharProps
{
    enum Underline { NoUnderline, Single, Double, Dotted, Dash, DashDot, DashDotDot, Wave, Thick, Word };
    enum Vertical { Baseline, Super, Sub };

    int font = -1;     // \f index, -1 = \deff
    int halfPoints = 24; // \fs
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool hidden = false;
    bool caps = false;
    Underline underline = NoUnderline;
    Vertical vertical = Baseline;
    int foreground = 0; // \cf, 0 = automatic
    int background = 0; // \highlight, \cb or \chcbpat
    QString link;       // href while inside a HYPERLINK field's result
};

// Paragraph formatting: lengths in twips as RTF gives them.
struct RtfParaProps
{
    enum Align { Left, Right, Center, Justify };

    Align align = Left;
    int leftIndent = 0;  // \li
    int rightIndent = 0; // \ri
    int firstIndent = 0; // \fi
    int spaceBefore = 0; // \sb
    int spaceAfter = 0;  // \sa
    int lineSpacing = 0; // \sl (0 = single)
    bool lineMultiple = false; // \slmult1
    QList<QTextOption::Tab> tabs; // positions in twips
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
    bool pageBreakBefore = false; // \pagebb
    bool inTable = false; // \intbl
    int nesting = 0;      // \itap
    int listOverride = 0; // \ls (0 = none)
    int listLevel = 0;    // \ilvl
    // Legacy \pn numbering: 0 none, otherwise a QTextListFormat::Style value.
    int pnStyle = 0;
    int pnLevel = 0;
};

// Everything a group saves and restores.
struct RtfState
{
    RtfDestination destination = RtfDestination::Body;
    RtfCharProps chars;
    RtfParaProps para;
    int unicodeSkip = 1; // \uc
};
