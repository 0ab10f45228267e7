/*
 * Reads an RTF token stream and feeds the result to m_builder. A stack holds one RtfState per open
 * group; the top state's destination decides whether text, bytes and words go to the font, color
 * or list tables, a picture, a field instruction or the body. Body and field bytes gather in
 * m_bytes under one code page until flushBytes() decodes them and emitText() passes them on.
 * Whatever changes the state or emits by another route has to flush first, or text would come out
 * in the wrong order or format.
 */
#include "editor/rtf/RtfParser.h"

#include "editor/rtf/DocumentImages.h"

#include <QTextDocument>

namespace {

// Deeper nesting than this is ignored (its text still counts for nothing); real files stay far below.
constexpr std::size_t MaxDepth = 512;
// Pseudo code pages of the symbol fonts: their bytes are pictures, decoded by RtfSymbolFonts.
constexpr int SymbolCodePage = -1;
// Negative, so neither can be mistaken for a real page or for 0, which stands for the document's
// page.
constexpr int WingdingsCodePage = -2;

// Text that would change the document's structure if inserted as is.
bool isStructural(char16_t c)
{
    // QTextDocument itself uses U+2029 between blocks, U+FFFC for inline objects and U+FDD0 and
    // U+FDD1 as frame marks. A tab is ordinary text.
    return (c < 0x20 && c != '\t') || c == 0x7F || c == 0x2029 || c == 0xFFFC || c == 0xFDD0 || c == 0xFDD1
           || c == QChar::ParagraphSeparator;
}

RtfSymbolFonts::Kind symbolKind(int codePage)
{
    return codePage == SymbolCodePage      ? RtfSymbolFonts::Kind::Symbol
           : codePage == WingdingsCodePage ? RtfSymbolFonts::Kind::Wingdings
                                           : RtfSymbolFonts::Kind::None;
}

} // namespace

RtfParser::RtfParser(QByteArrayView rtf, const QTextCursor& cursor, bool isInsert)
    : m_tokenizer(rtf), m_builder(cursor), m_document(cursor.document()), m_isInsert(isInsert)
{
    m_stack.reserve(64);
    // This bottom state stays: closeGroup() refuses to pop the last one, so state() has something
    // to return even with unbalanced braces.
    m_stack.emplace_back();
    // Outside any group (text before the first brace) is read as well; the outermost group is the body.
}

void RtfParser::run()
{
    for (;;) {
        const RtfTokenizer::Token t = m_tokenizer.next();
        switch (t.type) {
        case RtfTokenizer::Type::End:
            // The input may end with groups still open, so the last text can still be in the
            // buffer. It must reach the builder before finish() formats the last paragraph.
            flushBytes();
            m_builder.finish(blockFormat(), listItem(), m_isInsert);
            return;
        case RtfTokenizer::Type::GroupOpen: openGroup(); break;
        case RtfTokenizer::Type::GroupClose: closeGroup(); break;
        case RtfTokenizer::Type::ControlWord:
            // Inside an ignored group just the braces are followed, to find its end.
            if (m_ignoredDepth == 0)
                handleControlWord(t);
            break;
        case RtfTokenizer::Type::ControlSymbol:
            if (m_ignoredDepth == 0)
                handleControlSymbol(t.symbol);
            break;
        case RtfTokenizer::Type::HexByte:
            if (m_ignoredDepth == 0)
                handleHexByte(t.byte);
            break;
        case RtfTokenizer::Type::Text:
            if (m_ignoredDepth == 0)
                handleText(t.name);
            break;
        case RtfTokenizer::Type::Binary:
            if (m_ignoredDepth == 0 && state().destination == RtfDestination::Picture && m_picture)
                m_picture->appendBinary(t.name);
            else if (m_ignoredDepth == 0 && m_skipCount > 0)
                --m_skipCount;
            break;
        }
        // Control symbols leave the flag alone because \* stands between the brace and the name:
        // in {\*\foo the word still counts as the group's first.
        if (t.type != RtfTokenizer::Type::GroupOpen && t.type != RtfTokenizer::Type::ControlSymbol)
            m_groupStart = false;
    }
}

void RtfParser::openGroup()
{
    m_skipCount = 0;
    m_starred = false;
    // Ignored groups are counted instead of pushed, which keeps braces paired. With 512 states on
    // the stack, two more opening braces raise the count to 2 and their closing braces bring it
    // back to 0, the stack untouched.
    if (m_ignoredDepth > 0 || m_stack.size() >= MaxDepth) {
        ++m_ignoredDepth;
        return;
    }
    // Buffered text belongs to the outer group and must go out before the copy is on top. The copy
    // lets the new group inherit everything and lose its own changes on closing.
    flushBytes();
    m_stack.push_back(m_stack.back());
    m_groupStart = true;
}

void RtfParser::closeGroup()
{
    m_skipCount = 0;
    m_starred = false;
    if (m_ignoredDepth > 0) {
        --m_ignoredDepth;
        return;
    }
    if (m_stack.size() <= 1)
        return; // an unbalanced brace: keep reading the body
    // Has to run before the pop: emitText() looks at the top state for destination, hidden text
    // and table membership.
    flushBytes();
    const RtfState closing = m_stack.back();
    m_stack.pop_back();
    closeDestination(closing);
    // A field ends once the stack is shallower than the depth recorded for it.
    if (!m_fields.empty() && m_stack.size() < m_fields.back().depth) {
        if (!m_fields.back().symbolShown)
            showSymbolField(m_fields.back());
        m_fields.pop_back();
    }
    const RtfCharProps& now = state().chars;
    const RtfCharProps& was = closing.chars;
    // Leaving {\b x} changes bold, so the format must be rebuilt; a group that changed nothing
    // keeps the current one. A new character property that affects the format has to be compared
    // here too, or text after the brace would keep the inner look.
    if (was.font != now.font || was.hidden != now.hidden || was.link != now.link || was.halfPoints != now.halfPoints
        || was.bold != now.bold || was.italic != now.italic || was.underline != now.underline
        || was.strike != now.strike || was.foreground != now.foreground || was.background != now.background
        || was.vertical != now.vertical || was.caps != now.caps)
        markFormatChanged();
}

// What ends with a group of the destination `closing` (the stack is already back at its parent).
void RtfParser::closeDestination(const RtfState& closing)
{
    // Nested groups inherit the destination, so an equal outer one means that just an inner brace
    // closed and the collected data is not complete yet.
    const RtfDestination outer = state().destination;
    switch (closing.destination) {
    case RtfDestination::Picture:
        if (outer != RtfDestination::Picture)
            finishPicture();
        break;
    case RtfDestination::FontTable:
        // An entry is still open if no semicolon ended it.
        if (m_currentFont >= 0)
            finishFontEntry();
        break;
    case RtfDestination::Pn:
        if (outer != RtfDestination::Pn) {
            // Written to the parent's state, because the closing group's own copy is already gone.
            state().para.pnStyle = m_pnStyle == PnContinuation ? 0 : m_pnStyle;
            state().para.pnLevel = m_pnLevel;
        }
        break;
    case RtfDestination::StyleSheet:
        if (outer != RtfDestination::StyleSheet)
            m_currentStyle = nullptr;
        break;
    case RtfDestination::ListTable:
        if (m_inList && m_stack.size() < m_listDepth) { // the \list group ended
            // Caps what a file can make us store; lists beyond the limit are dropped.
            if (m_lists.size() < 4096)
                m_lists[m_listBuildingId] = std::move(m_listBuilding);
            m_listBuilding = ListDefinition{};
            m_inList = false;
        }
        break;
    default: break;
    }
}

const RtfParser::Font* RtfParser::currentFont() const
{
    // A negative number means that no font was chosen, so the default applies. The result is null
    // when the font table lacks the number.
    const RtfState& s = m_stack.back();
    const auto it = m_fonts.find(s.chars.font >= 0 ? s.chars.font : m_defaultFont);
    return it == m_fonts.end() ? nullptr : &it->second;
}

int RtfParser::codePage() const
{
    const Font* font = currentFont();
    return font && font->codePage != 0 ? font->codePage : m_documentCodePage;
}

void RtfParser::handleText(QByteArrayView bytes)
{
    if (m_skipCount > 0) {
        // A run may hold more or less than the fallback: a count of 1 turns "?abc" into "abc",
        // while a count of 5 uses up "abc" and leaves 2 for the next token.
        const qsizetype skipped = std::min<qsizetype>(m_skipCount, bytes.size());
        m_skipCount -= int(skipped);
        bytes = bytes.sliced(skipped);
        if (bytes.isEmpty())
            return;
    }
    switch (state().destination) {
    case RtfDestination::Body:
    case RtfDestination::FieldInstruction:
        break;
    case RtfDestination::Picture:
        if (m_picture)
            m_picture->appendHex(bytes);
        return;
    case RtfDestination::FontTable:
        if (m_currentFont >= 0) {
            for (char c : bytes) {
                if (c == ';') {
                    finishFontEntry();
                    // finishFontEntry() has set m_currentFont to -1, so going on would append to a
                    // font of that number.
                    break;
                }
                // Kept as bytes until the entry ends, when its code page is known.
                m_fonts[m_currentFont].rawName.append(c);
            }
        }
        return;
    case RtfDestination::ColorTable:
        for (char c : bytes) {
            if (c == ';') {
                // An entry without components is stored as an invalid color, so the indexes of
                // later entries stay right.
                m_colors.push_back(m_colorEntryHasValue ? m_colorEntry : QColor());
                m_colorEntry = QColor(0, 0, 0);
                m_colorEntryHasValue = false;
            }
        }
        return;
    case RtfDestination::ListLevelText:
        if (!m_listBuilding.levels.empty()) {
            for (char c : bytes) {
                if (c != ';')
                    m_listBuilding.levels.back().text.append(QLatin1Char(c));
            }
        }
        return;
    case RtfDestination::ShapePropertyName:
        if (m_shapePropertyName.size() < 64)
            m_shapePropertyName += QString::fromLatin1(bytes).trimmed();
        return;
    default: return;
    }
    const int cp = codePage();
    // The buffer holds bytes of a single page.
    if (!m_bytes.isEmpty() && cp != m_bytesCodePage)
        flushBytes();
    m_bytesCodePage = cp;
    m_bytes.append(bytes);
}

void RtfParser::handleHexByte(unsigned char byte)
{
    if (m_skipCount > 0) {
        --m_skipCount;
        return;
    }
    const RtfDestination d = state().destination;
    if (d == RtfDestination::FontTable) {
        if (m_currentFont >= 0)
            m_fonts[m_currentFont].rawName.append(char(byte));
        return;
    }
    if (d == RtfDestination::ListLevelText) {
        // Stored as its number, not decoded: \'01 becomes U+0001.
        if (!m_listBuilding.levels.empty())
            m_listBuilding.levels.back().text.append(QChar(byte));
        return;
    }
    if (d != RtfDestination::Body && d != RtfDestination::FieldInstruction)
        return;
    const int cp = codePage();
    if (!m_bytes.isEmpty() && cp != m_bytesCodePage)
        flushBytes();
    m_bytesCodePage = cp;
    // Shares the buffer with plain text because a double-byte character can be split between them:
    // in page 932, \'83 followed by A is the single character 83 41.
    m_bytes.append(char(byte));
}

void RtfParser::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    const RtfSymbolFonts::Kind symbol = symbolKind(m_bytesCodePage);
    const QString text = symbol != RtfSymbolFonts::Kind::None ? RtfSymbolFonts::decode(symbol, m_bytes)
                                                              : m_codePages.decode(m_bytes, m_bytesCodePage);
    m_bytes.clear();
    emitText(text);
}

void RtfParser::applyPendingFormat()
{
    // Format words just mark the format as dirty, so a run of them costs one rebuild when text, a
    // picture or a paragraph end needs it.
    if (m_formatDirty) {
        m_builder.setCharFormat(charFormat());
        m_formatDirty = false;
    }
}

void RtfParser::emitText(QStringView text)
{
    RtfState& s = state();
    if (s.destination == RtfDestination::FieldInstruction) {
        // The size is tested before appending, so the last piece may go past the limit.
        if (!m_fields.empty() && m_fields.back().instruction.size() < 4096)
            m_fields.back().instruction.append(text);
        return;
    }
    if (s.destination != RtfDestination::Body || s.chars.hidden)
        return;
    applyPendingFormat();
    const bool inTable = s.para.inTable;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Cuts the text around such characters: "ab", U+0001, "cd" goes out as "ab" and "cd".
        // Empty pieces are ignored by the builder.
        if (isStructural(text[i].unicode())) {
            m_builder.appendText(text.sliced(start, i - start), inTable);
            start = i + 1;
        }
    }
    m_builder.appendText(text.sliced(start), inTable);
}

void RtfParser::handleControlSymbol(char symbol)
{
    // Tested before the skip count, so \* does not use up a unit of a fallback.
    if (symbol == '*') {
        m_starred = true;
        return;
    }
    if (m_skipCount > 0) {
        --m_skipCount;
        return;
    }
    switch (symbol) {
    case '\\':
    case '{':
    case '}': {
        const char c[1] = {symbol};
        // Goes through the byte buffer like other text, since a backslash can be the second half
        // of a character: 95 5C is one in page 932.
        handleText(QByteArrayView(c, 1));
        break;
    }
    // These bypass the byte buffer, so it is emptied first to keep the character behind the text
    // before it.
    case '~': flushBytes(); emitText(u"\u00A0"); break;
    case '_': flushBytes(); emitText(u"\u2011"); break;
    case '-': flushBytes(); emitText(u"\u00AD"); break;
    case '\t': flushBytes(); emitText(u"\t"); break;
    default: break; // \: \| and others carry nothing we show
    }
}

void RtfParser::handleControlWord(const RtfTokenizer::Token& t)
{
    const bool starred = m_starred;
    m_starred = false;
    const RtfWord w = rtfWord(t.name);
    if (m_skipCount > 0 && w != RtfWord::U) {
        --m_skipCount;
        return;
    }
    const RtfDestination d = state().destination;
    // The order matters: inside a skipped group beginDestination() is not called, so nothing in
    // there can start a destination.
    if (d == RtfDestination::Skip || beginDestination(w))
        return;
    if (starred && m_groupStart && w == RtfWord::Unknown) {
        // An optional destination we do not know: ignore the whole group.
        flushBytes();
        state().destination = RtfDestination::Skip;
        return;
    }
    switch (d) {
    case RtfDestination::FontTable: fontTableWord(w, t.param); break;
    case RtfDestination::ColorTable: colorTableWord(w, t.param); break;
    case RtfDestination::StyleSheet: styleSheetWord(w, t); break;
    case RtfDestination::ListTable: listTableWord(w, t.param); break;
    case RtfDestination::ListLevelText:
        if (w == RtfWord::U && !m_listBuilding.levels.empty()) {
            m_listBuilding.levels.back().text.append(QChar(char16_t(t.param)));
            m_skipCount = state().unicodeSkip;
        }
        break;
    case RtfDestination::ListOverrides:
        // \ls files the override under its number with the list id seen last, so \listid has to
        // come first.
        if (w == RtfWord::Listid)
            m_overrideListId = t.param;
        else if (w == RtfWord::Ls && m_listOverrides.size() < 4096)
            m_listOverrides[std::clamp(t.param, 0, 0x7FFF)] = m_overrideListId;
        break;
    case RtfDestination::Picture: pictureWord(w, t.param); break;
    case RtfDestination::Pn: pnWord(w, t.param); break;
    case RtfDestination::Body:
    case RtfDestination::FieldInstruction: bodyWord(w, t, d); break;
    default: break;
    }
}

void RtfParser::endParagraph()
{
    // Needed even without text, because the builder gives an empty paragraph the current character
    // format. Buffered bytes are not flushed here; that must have happened before.
    applyPendingFormat();
    m_builder.endParagraph(blockFormat(), listItem(), state().para.inTable);
}

void RtfParser::finishFontEntry()
{
    Font& f = m_fonts[m_currentFont];
    // Zero and the negative symbol pages are no use for decoding a name, so the document's page
    // steps in.
    const int cp = f.codePage > 0 ? f.codePage : m_documentCodePage;
    f.name = QString(f.name + m_codePages.decode(f.rawName, cp)).trimmed();
    f.rawName.clear();
    // The name overrides the charset: from here on codePage() returns the pseudo page and
    // flushBytes() decodes this font's text as symbols.
    switch (RtfSymbolFonts::kindOf(f.name)) {
    case RtfSymbolFonts::Kind::Symbol: f.codePage = SymbolCodePage; break;
    case RtfSymbolFonts::Kind::Wingdings: f.codePage = WingdingsCodePage; break;
    case RtfSymbolFonts::Kind::None: break;
    }
    m_currentFont = -1;
    // The text may already be using this font number, and its name or page has just changed.
    markFormatChanged();
}

void RtfParser::finishPicture()
{
    if (!m_picture)
        return;
    // Taken out first, so the early return below leaves no picture behind for the next group.
    RtfPicture picture = std::move(*m_picture);
    m_picture.reset();
    const RtfDestination d = state().destination;
    // The top state is the parent's by now, so this asks where the picture stands, not what was
    // inside its group.
    if (picture.data.isEmpty() || (d != RtfDestination::Body && d != RtfDestination::ShapePicture)
        || state().chars.hidden)
        return;
    if (d == RtfDestination::ShapePicture)
        m_shapeHasPicture = true;
    const QImage image = picture.toImage();
    const QSizeF size = picture.displaySize(image);
    if (picture.kind == RtfPicture::Kind::Dib || picture.kind == RtfPicture::Kind::Wbitmap
        || picture.kind == RtfPicture::Kind::Unknown) {
        // Stored as PNG: what we write back is what we show.
        picture.kind = RtfPicture::Kind::Png;
        picture.data = DocumentImages::encodePng(image);
    }
    QTextImageFormat format = DocumentImages::add(*m_document, image, picture.data, picture.formatName(), size);
    if (picture.isMetafile()) {
        format.setProperty(DocumentImages::OriginalWidth, picture.picw);
        format.setProperty(DocumentImages::OriginalHeight, picture.pich);
        format.setProperty(DocumentImages::MetafileMode, picture.metafileMode);
    }
    // The builder merges the picture's format into the current character format, so that one must
    // be up to date, for instance for a link.
    applyPendingFormat();
    m_builder.appendImage(format, state().para.inTable);
}

RtfSymbolFonts::Kind RtfParser::symbolFontOf(const Font& font)
{
    // Gives the symbol kind only after finishFontEntry() has put the pseudo page in place.
    return symbolKind(font.codePage);
}
