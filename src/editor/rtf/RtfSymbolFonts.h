#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Fonts whose bytes are pictures, not letters: Symbol (Greek and mathematics) and Wingdings. Their
// characters are read as the Unicode characters they show, so they survive on machines without
// these fonts and in other programs.
class RtfSymbolFonts
{
public:
    enum class Kind { None, Symbol, Wingdings };

    // The kind of a font table entry, by its name (case and a trailing " MT" do not matter).
    static Kind kindOf(QStringView fontName);
    // The character shown for byte `code` (0x20..0xFF) of the font; U+F000 + code (Word's private
    // use mapping) where Unicode has no equivalent.
    static char32_t toUnicode(Kind kind, int code);
    static QString decode(Kind kind, QByteArrayView bytes);
};
