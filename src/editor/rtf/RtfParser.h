#pragma once

#include "editor/rtf/RtfCodePage.h"
#include "editor/rtf/RtfDocumentBuilder.h"
#include "editor/rtf/RtfPicture.h"
#include "editor/rtf/RtfState.h"
#include "editor/rtf/RtfTokenizer.h"

#include <QColor>
#include <QTextCharFormat>

#include <map>
#include <optional>
#include <vector>

class QTextDocument;

// The destination/state machine: reads tokens, keeps the group stack of RtfState, fills the font,
// colour, style and list tables, and hands text and paragraphs to the RtfDocumentBuilder.
class RtfParser
{
public:
    RtfParser(QByteArrayView rtf, const QTextCursor& cursor, bool isInsert);
    void run();

private:
    struct Font
    {
        QByteArray rawName;
        QString name;
        int codePage = 0; // 0 = the document's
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
    };

    void handleControlWord(const RtfTokenizer::Token& token);
    void handleControlSymbol(char symbol);
    void handleText(QByteArrayView bytes);
    void handleHexByte(unsigned char byte);
    void openGroup();
    void closeGroup();

    bool applyCharWord(QByteArrayView name, int param, bool hasParam);
    bool applyParaWord(QByteArrayView name, int param, bool hasParam);
    void applyStyle(int number, int depth);
    bool beginDestination(QByteArrayView name);
    void handleTableWord(QByteArrayView name, int param);

    // Text of the current destination: bytes wait in m_bytes until something else comes.
    void flushBytes();
    void emitText(QStringView text);
    void endParagraph();
    void finishPicture();
    void finishFontEntry();

    RtfState& state() { return m_stack.back(); }
    int codePage() const;
    QTextCharFormat charFormat();
    QTextBlockFormat blockFormat() const;
    RtfDocumentBuilder::ListItem listItem();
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
    QList<int> m_rowEdges;  // \cellx of the row being defined
    QList<int> m_rowMerges; // its cells' RtfDocumentBuilder::CellMerge flags
    int m_cellMerge = 0;    // flags for the next \cellx

    QTextCharFormat m_charFormat;
    bool m_formatDirty = true;
};
