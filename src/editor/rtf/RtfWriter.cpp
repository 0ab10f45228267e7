#include "editor/rtf/RtfWriter.h"

#include "editor/rtf/DocumentImages.h"
#include "editor/rtf/RtfCodePage.h"

#include <QHash>
#include <QImageReader>
#include <QBuffer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <cmath>

namespace {

// Page width used for tables whose columns have no fixed width (6.5 in, Letter or A4 with margins).
constexpr int TableWidthTwips = 9360;

int twips(double units)
{
    return int(std::lround(units * 15.0));
}

// The character formatting as written: what a reader's state is at each point of the output.
struct CharState
{
    int font = 0;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool caps = false;
    QTextCharFormat::UnderlineStyle underline = QTextCharFormat::NoUnderline;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
    int foreground = 0;
    int background = 0;
};

class Writer
{
public:
    explicit Writer(const QTextDocument& document) : m_document(document)
    {
        const QFont font = document.defaultFont();
        m_defaultFamily = font.family();
        m_defaultPoints = font.pointSizeF() > 0 ? font.pointSizeF() : 12.0;
        fontIndex(m_defaultFamily); // \deff0
    }

    QByteArray write();

private:
    void writeFrame(const QTextFrame* frame, bool inTable);
    void writeTable(const QTextTable* table);
    void writeCell(const QTextTableCell& cell);
    void writeBlock(const QTextBlock& block, bool inTable, bool lastInCell);
    void writeParagraphFormat(const QTextBlock& block, bool inTable);
    void writeListPrefix(const QTextBlock& block, QTextList* list);
    void writeRuns(const QTextBlock& block);
    void writeCharFormat(const QTextCharFormat& format);
    void collectFormat(const QTextCharFormat& format);
    QString familyOf(const QTextCharFormat& format) const;
    void writeText(QStringView text);
    void writeImage(const QTextImageFormat& format);
    void word(const char* name);
    void word(const char* name, int value);

    int fontIndex(const QString& family);
    int colorIndex(const QColor& color);
    int listIndex(QTextList* list);
    QByteArray header() const;

    const QTextDocument& m_document;
    QByteArray m_out;
    CharState m_state;
    bool m_needSpace = false; // the last thing written was a control word

    QString m_defaultFamily;
    double m_defaultPoints = 12;
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    QList<QRgb> m_colors;
    QHash<QRgb, int> m_colorIndex;
    QList<QTextList*> m_lists;
    QHash<QTextList*, int> m_listIndex;
    QHash<qint64, int> m_bulletIndex; // bullet look (style, indent) -> its shared list
};

void Writer::word(const char* name)
{
    m_out.append('\\');
    m_out.append(name);
    m_needSpace = true;
}

void Writer::word(const char* name, int value)
{
    m_out.append('\\');
    m_out.append(name);
    m_out.append(QByteArray::number(value));
    m_needSpace = true;
}

int Writer::fontIndex(const QString& family)
{
    const auto it = m_fontIndex.constFind(family);
    if (it != m_fontIndex.constEnd())
        return *it;
    const int index = int(m_fonts.size());
    m_fonts.append(family);
    m_fontIndex.insert(family, index);
    return index;
}

int Writer::colorIndex(const QColor& color)
{
    const QRgb rgb = color.rgb();
    const auto it = m_colorIndex.constFind(rgb);
    if (it != m_colorIndex.constEnd())
        return *it;
    m_colors.append(rgb);
    const int index = int(m_colors.size()); // 0 is "automatic"
    m_colorIndex.insert(rgb, index);
    return index;
}

int Writer::listIndex(QTextList* list)
{
    const auto it = m_listIndex.constFind(list);
    if (it != m_listIndex.constEnd())
        return *it;
    // Numbered lists count on their own; bullet lists of one look can share a list definition,
    // so a document with many short bullet lists does not get as many definitions.
    const QTextListFormat f = list->format();
    const bool bullet = f.style() == QTextListFormat::ListDisc || f.style() == QTextListFormat::ListCircle
                        || f.style() == QTextListFormat::ListSquare;
    const qint64 look = (qint64(-f.style()) << 8) | f.indent();
    if (bullet) {
        if (const int shared = m_bulletIndex.value(look); shared != 0) {
            m_listIndex.insert(list, shared);
            return shared;
        }
    }
    m_lists.append(list);
    const int index = int(m_lists.size());
    m_listIndex.insert(list, index);
    if (bullet)
        m_bulletIndex.insert(look, index);
    return index;
}

QByteArray Writer::write()
{
    // The tables come first in the file but are known only from the text, so a first pass collects
    // them (in the order the text uses them); the body is then written after the header, in one
    // buffer, instead of being copied behind it.
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        if (block.textList())
            listIndex(block.textList());
        if (block.length() <= 1) {
            collectFormat(block.charFormat());
            continue;
        }
        for (auto it = block.begin(); !it.atEnd(); ++it)
            collectFormat(it.fragment().charFormat());
    }
    m_out = header();
    m_out.reserve(m_out.size() + qsizetype(m_document.characterCount() * 1.3) + 1024);
    writeFrame(m_document.rootFrame(), false);
    m_out.append("}\r\n");
    return std::move(m_out);
}

void Writer::collectFormat(const QTextCharFormat& format)
{
    fontIndex(familyOf(format));
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        colorIndex(format.foreground().color());
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        colorIndex(format.background().color());
}

QString Writer::familyOf(const QTextCharFormat& format) const
{
    QString family;
    const QVariant families = format.property(QTextFormat::FontFamilies);
    if (families.isValid())
        family = families.toStringList().value(0);
    if (family.isEmpty())
        family = format.property(QTextFormat::FontFamily).toString();
    return family.isEmpty() ? m_defaultFamily : family;
}

void Writer::writeFrame(const QTextFrame* frame, bool inTable)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (const QTextFrame* child = it.currentFrame()) {
            if (const auto* table = qobject_cast<const QTextTable*>(child); table && !inTable)
                writeTable(table);
            else
                writeFrame(child, inTable); // nested tables and other frames: their paragraphs
        } else {
            writeBlock(it.currentBlock(), inTable, false);
        }
    }
}

void Writer::writeTable(const QTextTable* table)
{
    const int rows = table->rows();
    const int columns = table->columns();
    const QTextTableFormat format = table->format();
    const QList<QTextLength> constraints = format.columnWidthConstraints();
    QList<int> edges;
    int edge = 0;
    for (int c = 0; c < columns; ++c) {
        int width = TableWidthTwips / std::max(columns, 1);
        if (c < constraints.size()) {
            const QTextLength& l = constraints[c];
            if (l.type() == QTextLength::FixedLength)
                width = twips(l.rawValue());
            else if (l.type() == QTextLength::PercentageLength)
                width = int(TableWidthTwips * l.rawValue() / 100.0);
        }
        edge += std::max(width, 15);
        edges.append(edge);
    }
    const bool borders = format.border() > 0;
    for (int r = 0; r < rows; ++r) {
        m_out.append("\r\n");
        word("trowd");
        word("trgaph", 108);
        word("trleft", 0);
        // Every grid position is a cell; those a merged cell covers are empty and marked as merged.
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.column() != c)
                word("clmrg");
            else if (cell.columnSpan() > 1)
                word("clmgf");
            if (cell.row() != r)
                word("clvmrg");
            else if (cell.rowSpan() > 1)
                word("clvmgf");
            if (borders) {
                for (const char* side : {"clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr"}) {
                    word(side);
                    word("brdrs");
                    word("brdrw", 10);
                }
            }
            word("cellx", edges[c]);
        }
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() == r && cell.column() == c) {
                writeCell(cell);
            } else {
                m_out.append("\r\n");
                word("pard");
                word("intbl");
                word("cell");
            }
        }
        word("row");
    }
    m_out.append("\r\n");
}

void Writer::writeCell(const QTextTableCell& cell)
{
    // Every paragraph ends with \par except the cell's last, which ends with \cell.
    QList<QTextBlock> blocks;
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        if (const QTextFrame* child = it.currentFrame()) {
            for (QTextBlock b = child->firstCursorPosition().block();
                 b.isValid() && b.position() < child->lastPosition(); b = b.next())
                blocks.append(b);
        } else {
            blocks.append(it.currentBlock());
        }
    }
    if (blocks.isEmpty()) {
        word("pard");
        word("intbl");
        word("cell");
        return;
    }
    for (qsizetype i = 0; i < blocks.size(); ++i)
        writeBlock(blocks[i], true, i + 1 == blocks.size());
}

void Writer::writeBlock(const QTextBlock& block, bool inTable, bool lastInCell)
{
    m_out.append("\r\n");
    writeParagraphFormat(block, inTable);
    if (block.length() <= 1)
        writeCharFormat(block.charFormat()); // an empty paragraph keeps its font size
    else
        writeRuns(block);
    word(lastInCell ? "cell" : "par");
}

void Writer::writeParagraphFormat(const QTextBlock& block, bool inTable)
{
    const QTextBlockFormat f = block.blockFormat();
    word("pard");
    if (inTable)
        word("intbl");
    switch (f.alignment() & Qt::AlignHorizontal_Mask) {
    case Qt::AlignRight: word("qr"); break;
    case Qt::AlignHCenter: word("qc"); break;
    case Qt::AlignJustify: word("qj"); break;
    default: break;
    }
    QTextList* list = block.textList();
    if (list) {
        // The list indents by 40 units a level; RTF has only the paragraph's indents.
        const int level = std::max(1, list->format().indent());
        word("fi", -360);
        word("li", twips(f.leftMargin() + 40.0 * level));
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
            word("sl", int(std::lround(f.lineHeight() * 240.0 / 100.0)));
            word("slmult", 1);
            break;
        case QTextBlockFormat::FixedHeight:
            word("sl", -twips(f.lineHeight()));
            word("slmult", 0);
            break;
        case QTextBlockFormat::MinimumHeight:
            word("sl", twips(f.lineHeight()));
            word("slmult", 0);
            break;
        default: break;
        }
    }
    for (const QTextOption::Tab& tab : f.tabPositions()) {
        switch (tab.type) {
        case QTextOption::RightTab: word("tqr"); break;
        case QTextOption::CenterTab: word("tqc"); break;
        case QTextOption::DelimiterTab: word("tqdec"); break;
        default: break;
        }
        word("tx", twips(tab.position));
    }
    if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        word("pagebb");
    if (list)
        writeListPrefix(block, list);
}

void Writer::writeListPrefix(const QTextBlock& block, QTextList* list)
{
    const QTextListFormat lf = list->format();
    const int index = listIndex(list);
    word("ls", index);
    word("ilvl", std::clamp(lf.indent() - 1, 0, 8));
    // Readers from before list tables understand \pn; \pntext is the marker for those knowing neither.
    const bool bullet = lf.style() == QTextListFormat::ListDisc || lf.style() == QTextListFormat::ListCircle
                        || lf.style() == QTextListFormat::ListSquare;
    m_out.append("{\\*\\pn");
    if (bullet) {
        m_out.append("\\pnlvlblt\\pnindent0{\\pntxtb\\'95}}");
    } else {
        m_out.append("\\pnlvlbody\\pnindent0\\pnstart");
        m_out.append("1");
        switch (lf.style()) {
        case QTextListFormat::ListLowerAlpha: m_out.append("\\pnlcltr"); break;
        case QTextListFormat::ListUpperAlpha: m_out.append("\\pnucltr"); break;
        case QTextListFormat::ListLowerRoman: m_out.append("\\pnlcrm"); break;
        case QTextListFormat::ListUpperRoman: m_out.append("\\pnucrm"); break;
        default: m_out.append("\\pndec"); break;
        }
        m_out.append("{\\pntxta.}}");
    }
    m_out.append("{\\pntext\\pard\\plain ");
    if (bullet) {
        m_out.append("\\'95");
    } else {
        QString marker = list->itemText(block);
        m_needSpace = false;
        writeText(marker);
    }
    m_out.append("\\tab}");
    m_needSpace = false;
}

void Writer::writeRuns(const QTextBlock& block)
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
                m_state = outside;
                m_needSpace = false;
            }
            link = href;
            if (!link.isEmpty()) {
                outside = m_state;
                m_out.append("{\\field{\\*\\fldinst{HYPERLINK \"");
                m_needSpace = false;
                QString target = link;
                target.replace(u'"', QStringLiteral("%22"));
                writeText(target);
                m_out.append("\"}}{\\fldrslt{");
                m_needSpace = false;
            }
        }
        writeCharFormat(format);
        if (format.isImageFormat()) {
            const QTextImageFormat image = format.toImageFormat();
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

void Writer::writeCharFormat(const QTextCharFormat& format)
{
    CharState s;
    s.font = fontIndex(familyOf(format));
    const double points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : m_defaultPoints;
    s.halfPoints = std::clamp(int(std::lround(points * 2)), 2, 3276);
    s.bold = format.fontWeight() >= QFont::DemiBold;
    s.italic = format.fontItalic();
    s.strike = format.fontStrikeOut();
    s.caps = format.fontCapitalization() == QFont::AllUppercase;
    s.underline = format.underlineStyle();
    if (s.underline == QTextCharFormat::NoUnderline && format.fontUnderline())
        s.underline = QTextCharFormat::SingleUnderline;
    s.vertical = format.verticalAlignment();
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        s.foreground = colorIndex(format.foreground().color());
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        s.background = colorIndex(format.background().color());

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
        case QTextCharFormat::NoUnderline: word("ulnone"); break;
        case QTextCharFormat::DashUnderline: word("uldash"); break;
        case QTextCharFormat::DotLine: word("uld"); break;
        case QTextCharFormat::DashDotLine: word("uldashd"); break;
        case QTextCharFormat::DashDotDotLine: word("uldashdd"); break;
        case QTextCharFormat::WaveUnderline:
        case QTextCharFormat::SpellCheckUnderline: word("ulwave"); break;
        default: word("ul"); break;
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

void Writer::writeText(QStringView text)
{
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c >= 0x20 && c < 0x7F) {
            if (m_needSpace) {
                m_out.append(' ');
                m_needSpace = false;
            }
            if (c == '\\' || c == '{' || c == '}')
                m_out.append('\\');
            m_out.append(char(c));
            continue;
        }
        switch (c) {
        case '\t': word("tab"); continue;
        case 0x2028: word("line"); continue;
        case 0x00A0: m_out.append("\\~"); m_needSpace = false; continue;
        case 0x00AD: m_out.append("\\-"); m_needSpace = false; continue;
        case 0x2011: m_out.append("\\_"); m_needSpace = false; continue;
        default: break;
        }
        if (c < 0x20 || c == 0x7F || c == 0xFFFC || c == QChar::ParagraphSeparator)
            continue;
        const int b = RtfCodePage::toCp1252(c);
        static const char hex[] = "0123456789abcdef";
        if (b >= 0) {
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
            m_needSpace = false;
        }
    }
}

void Writer::writeImage(const QTextImageFormat& format)
{
    QByteArray data = format.property(DocumentImages::OriginalData).toByteArray();
    QString kind = format.property(DocumentImages::OriginalFormat).toString();
    QSize pixels;
    const QImage image = DocumentImages::image(m_document, format);
    if (data.isEmpty()) {
        if (image.isNull())
            return;
        data = DocumentImages::encodePng(image);
        kind = QStringLiteral("png");
    }
    if (!image.isNull()) {
        pixels = image.size();
    } else {
        QBuffer buffer(&data);
        QImageReader reader(&buffer);
        pixels = reader.size();
    }
    double width = format.width();
    double height = format.height();
    if (width <= 0 || height <= 0) {
        width = pixels.width();
        height = pixels.height();
    }
    m_out.append("{\\pict");
    if (kind == u"jpeg") {
        m_out.append("\\jpegblip");
    } else if (kind == u"wmf") {
        word("wmetafile", format.intProperty(DocumentImages::MetafileMode));
    } else if (kind == u"emf") {
        m_out.append("\\emfblip");
    } else if (kind == u"pict") {
        m_out.append("\\macpict");
    } else {
        m_out.append("\\pngblip");
    }
    if (kind == u"wmf" || kind == u"emf" || kind == u"pict") {
        word("picw", format.intProperty(DocumentImages::OriginalWidth));
        word("pich", format.intProperty(DocumentImages::OriginalHeight));
    } else {
        word("picw", pixels.width());
        word("pich", pixels.height());
    }
    word("picwgoal", twips(width));
    word("pichgoal", twips(height));
    static const char hex[] = "0123456789abcdef";
    const qsizetype size = data.size();
    QByteArray text(size * 2 + size / 64 * 2 + 2, Qt::Uninitialized);
    char* out = text.data();
    *out++ = '\r';
    *out++ = '\n';
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        *out++ = hex[b >> 4];
        *out++ = hex[b & 15];
        if (i % 64 == 63) {
            *out++ = '\r';
            *out++ = '\n';
        }
    }
    text.truncate(out - text.data());
    m_out.append(text);
    m_out.append('}');
    m_needSpace = false;
}

QByteArray Writer::header() const
{
    QByteArray h = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033";
    h.append("{\\fonttbl");
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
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
    h.append("}\r\n{\\colortbl ;");
    for (QRgb rgb : m_colors) {
        h.append("\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) + "\\blue"
                 + QByteArray::number(qBlue(rgb)) + ';');
    }
    h.append("}\r\n");
    if (!m_lists.isEmpty()) {
        h.append("{\\*\\listtable");
        for (qsizetype i = 0; i < m_lists.size(); ++i) {
            const QTextListFormat lf = m_lists[i]->format();
            const int levels = std::clamp(lf.indent(), 1, 9);
            h.append("\r\n{\\list\\listtemplateid" + QByteArray::number(i + 1));
            for (int level = 0; level < levels; ++level) {
                int nfc = 23;
                QByteArray text;
                switch (lf.style()) {
                case QTextListFormat::ListDecimal: nfc = 0; break;
                case QTextListFormat::ListUpperRoman: nfc = 1; break;
                case QTextListFormat::ListLowerRoman: nfc = 2; break;
                case QTextListFormat::ListUpperAlpha: nfc = 3; break;
                case QTextListFormat::ListLowerAlpha: nfc = 4; break;
                case QTextListFormat::ListCircle: text = "\\'01o"; break;
                case QTextListFormat::ListSquare: text = "\\'01\\u9642 ?"; break;
                default: text = "\\'01\\u8226 ?"; break;
                }
                if (nfc != 23)
                    text = "\\'02\\'0" + QByteArray::number(level) + ".";
                h.append("{\\listlevel\\levelnfc" + QByteArray::number(nfc) + "\\levelnfcn" + QByteArray::number(nfc)
                         + "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1"
                         + "{\\leveltext" + text + ";}{\\levelnumbers" + (nfc != 23 ? "\\'01" : "")
                         + ";}\\fi-360\\li" + QByteArray::number(600 * (level + 1)) + "}");
            }
            h.append("{\\listname ;}\\listid" + QByteArray::number(i + 1) + "}");
        }
        h.append("}\r\n{\\*\\listoverridetable");
        for (qsizetype i = 0; i < m_lists.size(); ++i) {
            h.append("{\\listoverride\\listid" + QByteArray::number(i + 1) + "\\listoverridecount0\\ls"
                     + QByteArray::number(i + 1) + "}");
        }
        h.append("}\r\n");
    }
    h.append("\\viewkind4\\uc1");
    return h;
}

} // namespace

QByteArray RtfWriter::write(const QTextDocument& document)
{
    return Writer(document).write();
}
