#pragma once

#include <QByteArray>

class QTextCursor;
class QTextDocument;

// Reads RTF into a QTextDocument. Document lengths (indents, tab stops, picture sizes) are in Qt's
// document units, fixed at 96 per inch (one unit = 15 twips); font sizes are in points.
// Malformed input never throws or crashes: whatever can be read is kept.
class RtfReader
{
public:
    // True when the bytes start like an RTF file ("{\rtf", leading white space allowed).
    static bool looksLikeRtf(const QByteArray& data);
    // Replaces the whole content of `document` with the RTF.
    static void read(const QByteArray& rtf, QTextDocument& document);
    // Inserts the RTF's content at the cursor (replacing its selection), as pasting would.
    static void insert(const QByteArray& rtf, QTextCursor& cursor);
};
