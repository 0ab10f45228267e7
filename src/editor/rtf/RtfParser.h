#pragma once

#include "editor/rtf/RtfCodePage.h"
#include "editor/rtf/RtfControlWords.h"
#include "editor/rtf/RtfDocumentBuilder.h"
#include "editor/rtf/RtfPicture.h"
#include "editor/rtf/RtfState.h"
#include "editor/rtf/RtfSymbolFonts.h"
#include "editor/rtf/RtfTokenizer.h"

#include <QColor>
#include <QTextCharFormat>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <vector>

class QTextDocument;

// The destination/state machine: reads tokens, keeps the group stack of RtfState, fills the font,
// colour, style and list tables, and hands text and paragraphs to the RtfDocumentBuilder.
// RtfParser.cpp holds the groups and text, RtfParserWords.cpp the control words of each
// destination, RtfParserFormat.cpp the formatting words and their Qt formats.
class RtfParser
{
public:
    RtfParser(QByteArrayView rtf, const QTextCursor& cursor, bool isInsert);
    void run();

private:
    // List styles are negative; a positive value marks an unnumbered continuation paragraph (\pnlvlcont).
    static constexpr int PnContinuation = 1;
    // Twips beyond this (about 2.8 m) are clamped; they come only from damaged files.
    static constexpr int MaxTwips = 0x3FFFF;
    static int clampTwips(int v) { return std::clamp(v, -MaxTwips, MaxTwips); }

    struct Font
    {
        QByteArray rawName;
        QString name;
        int codePage = 0; // 0 = the document's; negative: a symbol font (see codePageOf)
    };
    // A style is replayed as the control words that define it.
    struct StyleWord
    {
        QByteArray name;
        int param = 0;
        bool hasParam = false;
    };
    struct Style
    {
        std::vector<StyleWord> words;
        int basedOn = -1;
        bool isCharacterStyle = false;
    };
    struct ListLevel
    {
        int numberFormat = 0; // \levelnfc
        QString text; // \leveltext, for telling bullet shapes apart
    };
    struct ListDefinition
    {
        std::vector<ListLevel> levels;
    };
    struct Field
    {
        std::size_t depth = 0; // stack size at \field; the field ends with that group
        QString instruction;
        bool symbolShown = false;
    };
    // One border of a cell or row as the file gives it (\clbrdrt \brdrs \brdrw20 \brdrcf2).
    struct Border
    {
        bool given = false; // named for this side (\brdrnone included)
        bool visible = false;
        int width = 0; // twips, 0 = not given
        int color = 0; // colour table index, 0 = automatic
        QTextFrameFormat::BorderStyle style = QTextFrameFormat::BorderStyle_Solid;
    };
    enum BorderSide { Top, Left, Bottom, Right };
    struct RowBuilding
    {
        int left = 0;
        std::array<Border, 4> cellBorders; // of the cell being defined
        int cellMerge = 0;
        int cellShading = 0;
        struct Cell
        {
            int rightEdge = 0;
            int merge = 0;
            int shading = 0;
            std::array<Border, 4> borders;
        };
        QList<Cell> cells;
    };

    void handleControlWord(const RtfTokenizer::Token& token);
    void handleControlSymbol(char symbol);
    void handleText(QByteArrayView bytes);
    void handleHexByte(unsigned char byte);
    void openGroup();
    void closeGroup();
    void closeDestination(const RtfState& closing);

    // RtfParserWords.cpp: the control words of each destination.
    bool beginDestination(RtfWord word);
    bool beginShapeDestination(RtfWord word);
    void fontTableWord(RtfWord word, int param);
    void colorTableWord(RtfWord word, int param);
    void styleSheetWord(RtfWord word, const RtfTokenizer::Token& token);
    void listTableWord(RtfWord word, int param);
    void pictureWord(RtfWord word, int param);
    void pnWord(RtfWord word, int param);
    void bodyWord(RtfWord word, const RtfTokenizer::Token& token, RtfDestination destination);
    bool characterWord(RtfWord word);
    void unicodeCharacter(int param);
    void tableWord(RtfWord word, QByteArrayView name, int param);
    bool borderWord(RtfWord word, QByteArrayView name, int param);
    void showSymbolField(Field& field);

    // RtfParserFormat.cpp: formatting words and the Qt formats they make.
    bool applyCharWord(QByteArrayView name, int param, bool hasParam);
    bool applyParaWord(QByteArrayView name, int param, bool hasParam);
    void applyStyle(int number, int depth);
    QTextCharFormat charFormat();
    QTextBlockFormat blockFormat() const;
    RtfDocumentBuilder::ListItem listItem();
    RtfDocumentBuilder::RowDefinition rowDefinition() const;
    QColor color(int index) const;

    // Text of the current destination: bytes wait in m_bytes until something else comes.
    void flushBytes();
    void emitText(QStringView text);
    void endParagraph();
    void finishPicture();
    void finishFontEntry();
    void applyPendingFormat();

    RtfState& state() { return m_stack.back(); }
    int codePage() const;
    const Font* currentFont() const;
    static RtfSymbolFonts::Kind symbolFontOf(const Font& font);
    void markFormatChanged() { m_formatDirty = true; }

    RtfTokenizer m_tokenizer;
    RtfDocumentBuilder m_builder;
    QTextDocument* m_document;
    bool m_isInsert;

    std::vector<RtfState> m_stack;
    std::size_t m_ignoredDepth = 0; // groups beyond the nesting limit
    bool m_starred = false;         // \* seen: the next destination may be skipped
    bool m_groupStart = false;      // no token yet in the current group

    RtfCodePage m_codePages;
    int m_documentCodePage = 1252;
    int m_defaultFont = 0;
    QByteArray m_bytes; // undecoded text bytes
    int m_bytesCodePage = 1252;
    int m_skipCount = 0; // fallback characters still to skip after \u

    std::map<int, Font> m_fonts;
    int m_currentFont = -1;
    std::vector<QColor> m_colors;
    QColor m_colorEntry;
    bool m_colorEntryHasValue = false;
    std::map<int, Style> m_styles;
    Style* m_currentStyle = nullptr;
    int m_currentStyleNumber = 0;

    std::map<int, ListDefinition> m_lists;   // by \listid
    std::map<int, int> m_listOverrides;      // \ls -> \listid
    ListDefinition m_listBuilding;
    int m_listBuildingId = 0;
    bool m_inList = false;
    std::size_t m_listDepth = 0; // stack size at \list
    int m_overrideListId = 0; // \listid of the \listoverride being read
    int m_pnStyle = 0; // legacy numbering being read in a \pn group
    int m_pnLevel = 0;
    int m_lastPnKey = 0;
    int m_lastPnStyle = 0;
    int m_nextPnKey = -1;

    std::vector<Field> m_fields;
    std::optional<RtfPicture> m_picture;
    bool m_shapeHasPicture = false; // the \shp being read showed its picture
    QString m_shapePropertyName;

    RowBuilding m_row;
    Border* m_border = nullptr; // where \brdr* words go

    QTextCharFormat m_charFormat;
    bool m_formatDirty = true;
};
