/*
 * Turns a QTextDocument into one RTF byte string. A first pass over the text and tables registers
 * fonts, colours and lists, because the header that declares them precedes the body; the second
 * pass walks frames, blocks and fragments and refers to them by index. A flag remembers whether
 * the last control word still needs a space before text. Character formatting is written as
 * differences from the last state written, so that record must match what a reader has in force,
 * also after a group closes.
 */
#include "editor/rtf/RtfWriter.h"

#include "editor/rtf/RtfCodePage.h"
#include "editor/rtf/RtfDocumentWriter.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <charconv>
#include <iterator>

RtfDocumentWriter::RtfDocumentWriter(const QTextDocument& document) : m_document(document)
{
    const QFont font = document.defaultFont();
    // The family the default font really is: Qt's aliases ("Sans Serif") exist on no other machine.
    m_defaultFamily = qGuiApp ? QFontInfo(font).family() : font.family();
    if (m_defaultFamily.isEmpty())
        m_defaultFamily = font.family();
    // A font sized in pixels reports a point size of -1; 12 points stand in for it.
    m_defaultPoints = font.pointSizeF() > 0 ? font.pointSizeF() : 12.0;
    fontIndex(m_defaultFamily); // \deff0
}

// Leaves the separating space to whatever comes next: another control word starts with a backslash
// and needs none, but plain text would be read as part of the name or number.
void RtfDocumentWriter::word(const char* name)
{
    m_out.append('\\');
    m_out.append(name);
    m_needSpace = true;
}

void RtfDocumentWriter::word(const char* name, int value)
{
    m_out.append('\\');
    m_out.append(name);
    // The longest int, -2147483648, takes 11 characters, so the conversion always fits.
    char digits[12];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    m_out.append(digits, end - digits);
    m_needSpace = true;
}

// Returns the family's place in m_fonts, adding it when new. A family first met after the header
// is written would get a number that the font table lacks, so the first pass has to see every one
// the body uses.
int RtfDocumentWriter::fontIndex(const QString& family)
{
    const auto it = m_fontIndex.constFind(family);
    if (it != m_fontIndex.constEnd())
        return *it;
    const int index = int(m_fonts.size());
    m_fonts.append(family);
    m_fontIndex.insert(family, index);
    return index;
}

int RtfDocumentWriter::colorIndex(const QColor& color)
{
    // rgb() drops the alpha channel, so colours that differ only in transparency share one entry.
    const QRgb rgb = color.rgb();
    const auto it = m_colorIndex.constFind(rgb);
    if (it != m_colorIndex.constEnd())
        return *it;
    m_colors.append(rgb);
    // Taken after the append, the size is one more than the colour's place in m_colors: the first
    // colour gets 1.
    const int index = int(m_colors.size()); // 0 is "automatic"
    m_colorIndex.insert(rgb, index);
    return index;
}

QByteArray RtfDocumentWriter::write()
{
    // The tables come first in the file but are known only from the text, so a first pass collects
    // them (in the order the text uses them); the body is then written after the header, in one
    // buffer, instead of being copied behind it.
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        if (block.textList())
            listIndex(block.textList());
        // The length counts the paragraph separator, so 1 means an empty block. It has no
        // fragments, and its font and colours come from the block's own character format, as in
        // writeBlock().
        if (block.length() <= 1) {
            collectFormat(block.charFormat());
            continue;
        }
        for (auto it = block.begin(); !it.atEnd(); ++it)
            collectFormat(it.fragment().charFormat());
    }
    collectTableColors(m_document.rootFrame());
    m_out = header();
    // Allows 1.3 bytes a character plus 1 KB; a low guess costs only a reallocation.
    m_out.reserve(m_out.size() + qsizetype(m_document.characterCount() * 1.3) + 1024);
    writeFrame(m_document.rootFrame(), false);
    // Closes the group that header() opened with {\rtf1.
    m_out.append("}\r\n");
    return std::move(m_out);
}

// Has to register the same family and colours that writeCharFormat() looks up later, so the brush
// tests in the two methods must stay alike.
void RtfDocumentWriter::collectFormat(const QTextCharFormat& format)
{
    fontIndex(familyOf(format));
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        colorIndex(format.foreground().color());
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        colorIndex(format.background().color());
}

// The list of families wins over the single family property, and only its first entry counts. An
// empty name falls back to the default family.
QString RtfDocumentWriter::familyOf(const QTextCharFormat& format)
{
    QString family;
    const QVariant families = format.property(QTextFormat::FontFamilies);
    if (families.isValid())
        family = families.toStringList().value(0);
    if (family.isEmpty())
        family = format.property(QTextFormat::FontFamily).toString();
    return family.isEmpty() ? m_defaultFamily : realFamily(family);
}

// A family as other machines know it: Qt's generic names become the family they stand for here;
// any other name is kept, installed or not, as the document gave it.
QString RtfDocumentWriter::realFamily(const QString& family)
{
    // Keyed by the name as given, so the font lookup runs once a name however many fragments use
    // it.
    const auto known = m_realFamilies.constFind(family);
    if (known != m_realFamilies.constEnd())
        return *known;
    static const QStringList generic = {
        QStringLiteral("sans serif"), QStringLiteral("sans-serif"), QStringLiteral("sans"),
        QStringLiteral("serif"),      QStringLiteral("monospace"),  QStringLiteral("mono"),
        QStringLiteral("cursive"),    QStringLiteral("fantasy"),    QStringLiteral("system-ui")};
    QString real = family;
    if (qGuiApp && generic.contains(family.toLower())) {
        const QString resolved = QFontInfo(QFont(family)).family();
        if (!resolved.isEmpty())
            real = resolved;
    }
    m_realFamilies.insert(family, real);
    return real;
}

void RtfDocumentWriter::writeFrame(const QTextFrame* frame, bool inTable)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (const QTextFrame* child = it.currentFrame()) {
            // Only an outermost table is written as rows and cells. Paragraphs of a table nested
            // in it keep inTable, and so \intbl, and end in \par rather than \cell.
            if (const auto* table = qobject_cast<const QTextTable*>(child); table && !inTable)
                writeTable(table);
            else
                writeFrame(child, inTable); // nested tables and other frames: their paragraphs
        } else {
            writeBlock(it.currentBlock(), inTable, false);
        }
    }
}

void RtfDocumentWriter::writeBlock(const QTextBlock& block, bool inTable, bool lastInCell)
{
    m_out.append("\r\n");
    writeParagraphFormat(block, inTable);
    if (block.length() <= 1)
        writeCharFormat(block.charFormat()); // an empty paragraph keeps its font size
    else
        writeRuns(block);
    // \par and \cell end a paragraph, so they follow its text. The last paragraph of a cell takes
    // \cell in place of \par; writing both would add an empty paragraph.
    word(lastInCell ? "cell" : "par");
}

void RtfDocumentWriter::writeParagraphFormat(const QTextBlock& block, bool inTable)
{
    const QTextBlockFormat f = block.blockFormat();
    // \pard puts paragraph properties back to their defaults, so only values that differ need
    // writing below. It leaves character formatting alone, which is why m_state carries over from
    // one paragraph to the next.
    word("pard");
    if (inTable)
        word("intbl");
    switch (f.alignment() & Qt::AlignHorizontal_Mask) {
    case Qt::AlignRight:
        word("qr");
        break;
    case Qt::AlignHCenter:
        word("qc");
        break;
    case Qt::AlignJustify:
        word("qj");
        break;
    default:
        break;
    }
    QTextList* list = block.textList();
    if (list) {
        // The list indents by the document's indent width a level; RTF has only the paragraph's
        // indents. The marker hangs in the last level's width, as it does on screen.
        const int level = std::max(1, list->format().indent());
        // The negative first-line indent is capped at 360 twips, a quarter inch. With an indent
        // width of 40 units (600 twips), level 2 and no left margin, this gives \fi-360 and
        // \li1200.
        word("fi", -std::min(360, twips(m_document.indentWidth())));
        word("li", twips(f.leftMargin() + m_document.indentWidth() * level));
    } else {
        if (f.textIndent() != 0)
            word("fi", twips(f.textIndent()));
        if (f.leftMargin() != 0)
            word("li", twips(f.leftMargin()));
    }
    if (f.rightMargin() != 0)
        word("ri", twips(f.rightMargin()));
    if (f.topMargin() != 0)
        word("sb", twips(f.topMargin()));
    if (f.bottomMargin() != 0)
        word("sa", twips(f.bottomMargin()));
    if (f.hasProperty(QTextFormat::LineHeight)) {
        switch (f.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            // With \slmult1 the value counts 240ths of a single line: 150 percent gives 150 * 240
            // / 100 = 360.
            word("sl", int(std::lround(f.lineHeight() * 240.0 / 100.0)));
            word("slmult", 1);
            break;
        case QTextBlockFormat::FixedHeight:
            // The sign carries the meaning: a negative \sl is an exact height, a positive one a
            // minimum.
            word("sl", -twips(f.lineHeight()));
            word("slmult", 0);
            break;
        case QTextBlockFormat::MinimumHeight:
            word("sl", twips(f.lineHeight()));
            word("slmult", 0);
            break;
        default:
            break;
        }
    }
    for (const QTextOption::Tab& tab : f.tabPositions()) {
        // A kind word applies to the \tx after it, so it has to come first. A left tab needs none.
        switch (tab.type) {
        case QTextOption::RightTab:
            word("tqr");
            break;
        case QTextOption::CenterTab:
            word("tqc");
            break;
        case QTextOption::DelimiterTab:
            word("tqdec");
            break;
        default:
            break;
        }
        word("tx", twips(tab.position));
    }
    if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        word("pagebb");
    if (list)
        writeListPrefix(block, list);
}

// Writes the fragments, wrapping those that share a link target in one HYPERLINK field.
// Neighbouring fragments with the same target stay in one field even when their formatting
// differs; a change of target closes the open field before the next one starts.
void RtfDocumentWriter::writeRuns(const QTextBlock& block)
{
    QString link;
    CharState outside;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat format = fragment.charFormat();
        const QString href = format.isAnchor() ? format.anchorHref() : QString();
        if (href != link) {
            if (!link.isEmpty()) {
                m_out.append("}}}");
                // At the closing brace a reader returns to the formatting from before the field,
                // so the record goes back too. Without this, bold turned on inside the link would
                // count as still on, and bold text after it would lose its \b.
                m_state = outside;
                m_needSpace = false;
            }
            link = href;
            if (!link.isEmpty()) {
                outside = m_state;
                m_out.append("{\\field{\\*\\fldinst{HYPERLINK \"");
                m_needSpace = false;
                QString target = link;
                // A quotation mark would end the quoted target early, so it is percent-encoded.
                target.replace(u'"', QStringLiteral("%22"));
                writeText(target);
                m_out.append("\"}}{\\fldrslt{");
                m_needSpace = false;
            }
        }
        writeCharFormat(format);
        if (format.isImageFormat()) {
            const QTextImageFormat image = format.toImageFormat();
            // Equal images side by side can share a fragment, with one character for each, so the
            // picture is written once a character.
            for (qsizetype i = 0; i < fragment.length(); ++i)
                writeImage(image);
        } else {
            writeText(fragment.text());
        }
    }
    if (!link.isEmpty()) {
        m_out.append("}}}");
        m_state = outside;
        m_needSpace = false;
    }
}

void RtfDocumentWriter::writeCharFormat(const QTextCharFormat& format)
{
    CharState s;
    s.font = fontIndex(familyOf(format));
    // A format without a point size of its own takes the document's default.
    const double points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : m_defaultPoints;
    // \fs counts half points: 10.5 points gives 21. The limits correspond to 1 and 1638 points.
    s.halfPoints = std::clamp(int(std::lround(points * 2)), 2, 3276);
    // RTF knows bold only as on or off, so every weight from DemiBold up counts as bold.
    s.bold = format.fontWeight() >= QFont::DemiBold;
    s.italic = format.fontItalic();
    s.strike = format.fontStrikeOut();
    s.caps = format.fontCapitalization() == QFont::AllUppercase;
    s.underline = format.underlineStyle();
    // A format can carry the plain underline flag without a style; that counts as a single
    // underline.
    if (s.underline == QTextCharFormat::NoUnderline && format.fontUnderline())
        s.underline = QTextCharFormat::SingleUnderline;
    s.vertical = format.verticalAlignment();
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        s.foreground = colorIndex(format.foreground().color());
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        s.background = colorIndex(format.background().color());

    // From here on only differences are written: a run that differs from the one before just by
    // being italic gets \i and nothing else.
    if (s.font != m_state.font)
        word("f", s.font);
    if (s.halfPoints != m_state.halfPoints)
        word("fs", s.halfPoints);
    if (s.bold != m_state.bold)
        s.bold ? word("b") : word("b", 0);
    if (s.italic != m_state.italic)
        s.italic ? word("i") : word("i", 0);
    if (s.strike != m_state.strike)
        s.strike ? word("strike") : word("strike", 0);
    if (s.caps != m_state.caps)
        s.caps ? word("caps") : word("caps", 0);
    if (s.underline != m_state.underline) {
        switch (s.underline) {
        case QTextCharFormat::NoUnderline:
            word("ulnone");
            break;
        case QTextCharFormat::DashUnderline:
            word("uldash");
            break;
        case QTextCharFormat::DotLine:
            word("uld");
            break;
        case QTextCharFormat::DashDotLine:
            word("uldashd");
            break;
        case QTextCharFormat::DashDotDotLine:
            word("uldashdd");
            break;
        case QTextCharFormat::WaveUnderline:
        case QTextCharFormat::SpellCheckUnderline:
            word("ulwave");
            break;
        default:
            word("ul");
            break;
        }
    }
    if (s.vertical != m_state.vertical) {
        if (s.vertical == QTextCharFormat::AlignSuperScript)
            word("super");
        else if (s.vertical == QTextCharFormat::AlignSubScript)
            word("sub");
        else
            word("nosupersub");
    }
    if (s.foreground != m_state.foreground)
        word("cf", s.foreground);
    if (s.background != m_state.background)
        word("highlight", s.background);
    m_state = s;
}

void RtfDocumentWriter::writeText(QStringView text)
{
    const auto asItIs = [](char16_t c) { return c >= 0x20 && c < 0x7F && c != '\\' && c != '{' && c != '}'; };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (asItIs(c)) {
            // Most text is plain ASCII: copied a run at a time, not appended character by character.
            qsizetype end = i + 1;
            while (end < text.size() && asItIs(text[end].unicode()))
                ++end;
            // The reader swallows this space as the end of the control word. Without it, \b before
            // "old" would read as \bold.
            if (m_needSpace) {
                m_out.append(' ');
                m_needSpace = false;
            }
            const qsizetype at = m_out.size();
            // Characters in the run are all below 0x7F and take one byte each, so the buffer grows
            // once and the loop fills it.
            m_out.resize(at + (end - i));
            char* out = m_out.data() + at;
            for (qsizetype k = i; k < end; ++k)
                *out++ = char(text[k].unicode());
            // `end` is the first character not copied; the loop's own ++i lands on it.
            i = end - 1;
            continue;
        }
        if (c == '\\' || c == '{' || c == '}') {
            if (m_needSpace) {
                m_out.append(' ');
                m_needSpace = false;
            }
            const char escaped[2] = {'\\', char(c)};
            m_out.append(escaped, 2);
            continue;
        }
        switch (c) {
        case '\t':
            word("tab");
            continue;
        case 0x2028:
            word("line");
            continue;
        case 0x00A0:
            m_out.append("\\~");
            // A control symbol is a single character and takes no delimiter, so a space after it
            // would show as text.
            m_needSpace = false;
            continue;
        case 0x00AD:
            m_out.append("\\-");
            m_needSpace = false;
            continue;
        case 0x2011:
            m_out.append("\\_");
            m_needSpace = false;
            continue;
        default:
            break;
        }
        // These have no text of their own to write; for an image, whose place 0xFFFC holds,
        // writeRuns() calls writeImage().
        if (c < 0x20 || c == 0x7F || c == 0xFFFC || c == QChar::ParagraphSeparator)
            continue;
        const int b = RtfCodePage::toCp1252(c);
        static const char hex[] = "0123456789abcdef";
        if (b >= 0) {
            // High digit first: byte 0xE9 gives \'e9.
            const char escape[4] = {'\\', '\'', hex[b >> 4], hex[b & 15]};
            m_out.append(escape, 4);
            m_needSpace = false;
        } else {
            word("u", c > 0x7FFF ? int(c) - 0x10000 : int(c));
            // What a reader without Unicode shows (skipped by others, \uc1): the letter without its
            // accent when code page 1252 has that, else "?".
            int fallback = '?';
            if (QChar::decompositionTag(c) != QChar::NoDecomposition) {
                const QString parts = QChar::decomposition(c);
                const int base = parts.isEmpty() ? -1 : RtfCodePage::toCp1252(parts[0].unicode());
                if (base > 0x20 && base != '\\' && base != '{' && base != '}')
                    fallback = base;
            }
            if (fallback < 0x80) {
                if (QChar::isLetterOrNumber(char32_t(fallback)))
                    m_out.append(' '); // a digit would continue the number
                m_out.append(char(fallback));
            } else {
                const char escape[4] = {'\\', '\'', hex[fallback >> 4], hex[fallback & 15]};
                m_out.append(escape, 4);
            }
            // The fallback has already ended the number, so text after it needs no space.
            m_needSpace = false;
        }
    }
}

QByteArray RtfDocumentWriter::header() const
{
    QByteArray h = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033";
    h.append("{\\fonttbl");
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        // The number is the family's place in m_fonts, the same one fontIndex() gives the body.
        h.append("{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ");
        for (const QChar qc : m_fonts[i]) {
            const int b = RtfCodePage::toCp1252(qc.unicode());
            if (qc == u'\\' || qc == u'{' || qc == u'}' || qc == u';' || (b >= 0 && b < 0x20))
                continue; // cannot be part of a name
            if (b < 0)
                h.append("\\u" + QByteArray::number(qint16(qc.unicode())) + '?');
            else if (b < 0x80)
                h.append(char(b));
            else
                h.append("\\'" + QByteArray::number(b, 16));
        }
        h.append(";}");
    }
    // The lone semicolon is entry 0, the automatic colour. It shifts the rest by one, which
    // matches what colorIndex() returns.
    h.append("}\r\n{\\colortbl ;");
    for (QRgb rgb : m_colors) {
        h.append("\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) + "\\blue" +
                 QByteArray::number(qBlue(rgb)) + ';');
    }
    h.append("}\r\n");
    writeListTable(h);
    h.append("\\viewkind4\\uc1");
    return h;
}

QByteArray RtfWriter::write(const QTextDocument& document)
{
    // Each call gets a fresh writer, since the tables and the character state belong to one
    // document.
    return RtfDocumentWriter(document).write();
}
