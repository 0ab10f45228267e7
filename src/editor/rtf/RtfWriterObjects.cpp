// RtfDocumentWriter's lists, tables and pictures.
#include "editor/rtf/DocumentImages.h"
#include "editor/rtf/RtfDocumentWriter.h"
#include "editor/rtf/RtfFormatProperties.h"

#include <QBuffer>
#include <QImageReader>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <optional>

namespace {

// Page width used for tables whose columns have no fixed width (6.5 in, Letter or A4 with margins).
constexpr int TableWidthTwips = 9360;

// Any style not named here counts as numbered in listIndex and writeListPrefix. writeListTable has
// its own switch over the styles, so a new bullet style has to be handled in both places.
bool isBullet(QTextListFormat::Style style)
{
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
           || style == QTextListFormat::ListSquare;
}

// The marker Qt shows for item `number` of a numbered list, for readers that know no lists.
QString markerText(const QTextListFormat& format, int number)
{
    QString text;
    switch (format.style()) {
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
        if (number > 18278) { // three letters at most, as Qt does
            text = QString::number(number);
            break;
        }
        // Letters count in base 26 without a zero digit, hence the n - 1, and come out last letter
        // first. For 28 the first pass gives 27 % 26 = 1, "b", and leaves n = 27 / 26 = 1, which
        // puts "a" in front: "ab". The number 0 gives no letters at all.
        for (int n = number; n > 0; n = (n - 1) / 26)
            text.prepend(QChar(u'a' + (n - 1) % 26));
        if (format.style() == QTextListFormat::ListUpperAlpha)
            text = text.toUpper();
        break;
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman: {
        // Values must stay in descending order, with the subtractive pairs in between, because the
        // loop below takes the largest value that fits. So 49 takes 40 and then 9 and becomes
        // "xlix".
        static const std::pair<int, const char*> numerals[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                               {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                               {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"},
                                                               {1, "i"}};
        // The largest numeral here is m, so 5000 and above would only pile up more of them; a
        // question mark stands in instead.
        if (number >= 5000) {
            text = QStringLiteral("?");
            break;
        }
        int n = number;
        for (const auto& [value, letters] : numerals) {
            for (; n >= value; n -= value)
                text += QLatin1String(letters);
        }
        if (format.style() == QTextListFormat::ListUpperRoman)
            text = text.toUpper();
        break;
    }
    default: text = QString::number(number); break;
    }
    // hasProperty tells a suffix that was never set, which gets the usual dot, from one set to an
    // empty string, which stays empty.
    const QString prefix = format.hasProperty(QTextFormat::ListNumberPrefix) ? format.numberPrefix() : QString();
    const QString suffix =
        format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix() : QStringLiteral(".");
    return prefix + text + suffix;
}

// One side of a cell as it is drawn: its own border, else the table's.
struct Border
{
    double width = 0;
    QTextFrameFormat::BorderStyle style = QTextFrameFormat::BorderStyle_Solid;
    QColor color; // invalid: automatic (black)
};

// The values index the property table in borderOf and the edge and words arrays in
// writeCellDefinition, and loops run from Top to Right. All of these have to keep the same order.
enum Side { Top, Left, Bottom, Right };

// Gives nothing when no line is drawn on that side. A border width set on the cell replaces the
// table's border as a whole, so a cell width of 0 hides the line even if the table's border is 1.
std::optional<Border> borderOf(const QTextTableFormat& table, const QTextTableCellFormat& cell, Side side)
{
    static const int properties[4][3] = {
        {QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellTopBorderBrush},
        {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle,
         QTextFormat::TableCellLeftBorderBrush},
        {QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle,
         QTextFormat::TableCellBottomBorderBrush},
        {QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle,
         QTextFormat::TableCellRightBorderBrush}};
    // The three entries are the width, style and brush properties of the side.
    const int* p = properties[side];
    Border b;
    QBrush brush;
    if (cell.hasProperty(p[0])) {
        b.width = cell.doubleProperty(p[0]);
        if (cell.hasProperty(p[1]))
            b.style = QTextFrameFormat::BorderStyle(cell.intProperty(p[1]));
        brush = cell.brushProperty(p[2]);
    } else if (table.border() > 0) {
        b.width = table.border();
        b.style = table.borderStyle();
        if (table.hasProperty(QTextFormat::FrameBorderBrush))
            brush = table.borderBrush();
    }
    if (b.width <= 0 || b.style == QTextFrameFormat::BorderStyle_None)
        return std::nullopt;
    // Black stays an invalid colour, so it needs neither a \brdrcf word nor an entry in the colour
    // table.
    if (brush.style() != Qt::NoBrush && brush.color() != QColor(Qt::black))
        b.color = brush.color();
    return b;
}

// Styles without a word of their own here are written as a single line.
const char* borderStyleWord(QTextFrameFormat::BorderStyle style)
{
    switch (style) {
    case QTextFrameFormat::BorderStyle_Double: return "brdrdb";
    case QTextFrameFormat::BorderStyle_Dotted: return "brdrdot";
    case QTextFrameFormat::BorderStyle_Dashed: return "brdrdash";
    default: return "brdrs";
    }
}

// A cell's paragraphs, those of tables nested in it included (nested tables are written flat).
void appendBlocks(QTextFrame::iterator it, QList<QTextBlock>& blocks)
{
    // A position holds either a child frame or a block. Going down into the frame where it stands
    // keeps the paragraphs in document order.
    for (; !it.atEnd(); ++it) {
        if (const QTextFrame* child = it.currentFrame())
            appendBlocks(child->begin(), blocks);
        else
            blocks.append(it.currentBlock());
    }
}

} // namespace

// Gives the list's number for \ls, which is its position in m_lists plus one. The first list of a
// look or group is appended and later ones reuse its number, so m_lists holds one representative
// for each definition that writeListTable writes.
int RtfDocumentWriter::listIndex(QTextList* list)
{
    const auto it = m_listIndex.constFind(list);
    if (it != m_listIndex.constEnd())
        return *it;
    // Bullet lists of one look can share a list definition, so a document with many short bullet
    // lists does not get as many definitions; numbered lists count on their own, the parts of a
    // long list (see RtfFormatProperty::ListGroup) together.
    const QTextListFormat f = list->format();
    const bool bullet = isBullet(f.style());
    // Packs style and indent into one key. Qt's style values are negative, so the sign is turned
    // first: a disc list (-1) at indent 2 gives 256 + 2 = 258.
    const qint64 look = (qint64(-f.style()) << 8) | f.indent();
    const int group = f.hasProperty(RtfFormatProperty::ListGroup) ? f.intProperty(RtfFormatProperty::ListGroup)
                                                                    : list->objectIndex();
    // Numbers start at 1, so the 0 that value() returns for a missing key can only mean that no
    // list of this look or group has been met.
    const int shared = bullet ? m_bulletIndex.value(look) : m_groupIndex.value(group);
    if (shared != 0) {
        m_listIndex.insert(list, shared);
        return shared;
    }
    m_lists.append(list);
    const int index = int(m_lists.size());
    m_listIndex.insert(list, index);
    if (bullet)
        m_bulletIndex.insert(look, index);
    else
        m_groupIndex.insert(group, index);
    return index;
}

// Writes the same marker three ways, for readers of different age: the \ls and \ilvl reference
// into the list table, the \pn group, and the plain text in \pntext.
void RtfDocumentWriter::writeListPrefix(const QTextBlock& block, QTextList* list)
{
    const QTextListFormat lf = list->format();
    const int index = listIndex(list);
    word("ls", index);
    // Qt counts indents from 1 and RTF levels from 0 to 8, so indent 3 is level 2 and anything
    // deeper than 9 stays at level 8.
    word("ilvl", std::clamp(lf.indent() - 1, 0, 8));
    // Readers from before list tables understand \pn; \pntext is the marker for those knowing neither.
    const bool bullet = isBullet(lf.style());
    m_out.append("{\\*\\pn");
    if (bullet) {
        m_out.append("\\pnlvlblt\\pnindent0{\\pntxtb\\'95}}");
    } else {
        m_out.append("\\pnlvlbody\\pnindent0\\pnstart1");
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
        // itemNumber counts from 0 within this QTextList. For a list whose first number is 5, the
        // third item is 5 + 2 = 7.
        const int first = lf.hasProperty(RtfFormatProperty::ListFirstNumber)
                              ? lf.intProperty(RtfFormatProperty::ListFirstNumber)
                              : 1;
        // The blank after \plain already ends that control word; a second one would show up as
        // text before the marker.
        m_needSpace = false;
        writeText(markerText(lf, first + list->itemNumber(block)));
    }
    m_out.append("\\tab}");
    // The closing brace has ended the last control word, so the paragraph's text needs no blank
    // before it.
    m_needSpace = false;
}

// Covers only the lists in m_lists at the time of the call, so listIndex must have seen every list
// of the document before. Definitions and overrides are both numbered i + 1, which is the number
// listIndex handed out.
void RtfDocumentWriter::writeListTable(QByteArray& h) const
{
    if (m_lists.isEmpty())
        return;
    // Levels indent as the document does; the marker hangs in one level's width (at most 1/4 in).
    const double levelWidth = m_document.indentWidth();
    // Negative because it is a first-line indent: it pulls the marker to the left of the text. 360
    // twips are a quarter of an inch.
    const QByteArray hanging = QByteArray::number(-std::min(360, twips(levelWidth)));
    h.append("{\\*\\listtable");
    for (qsizetype i = 0; i < m_lists.size(); ++i) {
        const QTextListFormat lf = m_lists[i]->format();
        // A definition holds the levels down to the one its list uses, so the \ilvl from
        // writeListPrefix finds its level: indent 3 writes levels 0 to 2 and its items refer to
        // level 2.
        const int levels = std::clamp(lf.indent(), 1, 9);
        h.append("\r\n{\\list\\listtemplateid" + QByteArray::number(i + 1));
        for (int level = 0; level < levels; ++level) {
            // 23 is RTF's number format for bullets. The numbered styles below replace it, while
            // the bullet styles keep it and set the marker text instead.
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
            // The first byte is the length of the marker, the second the place holder for the
            // number of that level, and a dot follows. Level 2 gives \'02\'02. and \levelnumbers
            // says that the place holder is character 1. Levels stop at 8, so one digit after \'0
            // is enough.
            if (nfc != 23)
                text = "\\'02\\'0" + QByteArray::number(level) + ".";
            h.append("{\\listlevel\\levelnfc" + QByteArray::number(nfc) + "\\levelnfcn" + QByteArray::number(nfc)
                     + "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1"
                     + "{\\leveltext" + text + ";}{\\levelnumbers" + (nfc != 23 ? "\\'01" : "")
                     + ";}\\fi" + hanging + "\\li" + QByteArray::number(twips(levelWidth * (level + 1))) + "}");
        }
        h.append("{\\listname ;}\\listid" + QByteArray::number(i + 1) + "}");
    }
    h.append("}\r\n{\\*\\listoverridetable");
    // \ls refers to an override and not to the list itself, so each list gets one that changes
    // nothing.
    for (qsizetype i = 0; i < m_lists.size(); ++i) {
        h.append("{\\listoverride\\listid" + QByteArray::number(i + 1) + "\\listoverridecount0\\ls"
                 + QByteArray::number(i + 1) + "}");
    }
    h.append("}\r\n");
}

// Writes the table row by row, each row with its full set of cell definitions first and then the
// contents, as RTF wants it. A row must have as many \cell as \cellx words, which is why covered
// positions are written too.
void RtfDocumentWriter::writeTable(const QTextTable* table)
{
    const int rows = table->rows();
    const int columns = table->columns();
    const QTextTableFormat format = table->format();
    const QList<QTextLength> constraints = format.columnWidthConstraints();
    const int left = format.intProperty(RtfFormatProperty::TableLeft);
    // \cellx takes the right edge of a cell and not its width, so widths are added up from the
    // table's left edge. Three columns without constraints are 9360 / 3 = 3120 wide each and, from
    // left 0, end at 3120, 6240 and 9360.
    QList<int> edges;
    int edge = left;
    for (int c = 0; c < columns; ++c) {
        // The even share is kept for columns with no constraint or one of variable length. A
        // percentage is taken of the full width: 25 gives 2340.
        int width = TableWidthTwips / std::max(columns, 1);
        if (c < constraints.size()) {
            const QTextLength& l = constraints[c];
            if (l.type() == QTextLength::FixedLength)
                width = twips(l.rawValue());
            else if (l.type() == QTextLength::PercentageLength)
                width = int(TableWidthTwips * l.rawValue() / 100.0);
        }
        // A least width keeps the edges rising, so no column ends at or before the one to its
        // left.
        edge += std::max(width, 15);
        edges.append(edge);
    }
    for (int r = 0; r < rows; ++r) {
        m_out.append("\r\n");
        word("trowd");
        word("trgaph", 108);
        word("trleft", left);
        // Every grid position is a cell; those a merged cell covers are empty and marked as merged.
        for (int c = 0; c < columns; ++c) {
            writeCellDefinition(table, r, c);
            // \cellx closes the definition of a cell, so its merge flags, borders and shading must
            // already be written.
            word("cellx", edges[c]);
        }
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // For a position that a merged cell covers, cellAt returns the merged cell with the
            // row and column of its first position. The contents are therefore written only there,
            // once.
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

// Merge flags, borders and shading of grid position (row, column). A merged cell's borders are
// written where they are drawn: its top on its first row, its right on its last column, and so on.
void RtfDocumentWriter::writeCellDefinition(const QTextTable* table, int row, int column)
{
    // A cell spanning columns 0 and 1 gets \clmgf at column 0 and \clmrg at column 1; rows work
    // the same way with \clvmgf and \clvmrg. A cell merged both ways carries one flag of each
    // kind.
    const QTextTableCell cell = table->cellAt(row, column);
    if (cell.column() != column)
        word("clmrg");
    else if (cell.columnSpan() > 1)
        word("clmgf");
    if (cell.row() != row)
        word("clvmrg");
    else if (cell.rowSpan() > 1)
        word("clvmgf");
    const QTextTableCellFormat format = cell.format().toTableCellFormat();
    // In the order of Side. A cell starting at row 1 with a row span of 2 has its bottom edge on
    // row 1 + 2 - 1 = 2, so row 1 writes no bottom border for it.
    const bool edge[4] = {cell.row() == row, cell.column() == column, cell.row() + cell.rowSpan() - 1 == row,
                          cell.column() + cell.columnSpan() - 1 == column};
    static const char* const words[4] = {"clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr"};
    for (int side = Top; side <= Right; ++side) {
        const std::optional<Border> border = edge[side] ? borderOf(table->format(), format, Side(side)) : std::nullopt;
        if (!border)
            continue;
        word(words[side]);
        word(borderStyleWord(border->style));
        // The lower bound keeps a very thin border from being rounded to width 0.
        word("brdrw", std::clamp(twips(border->width), 1, 255));
        if (border->color.isValid())
            word("brdrcf", colorIndex(border->color));
    }
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        word("clcbpat", colorIndex(format.background().color()));
}

void RtfDocumentWriter::writeCell(const QTextTableCell& cell)
{
    // Every paragraph ends with \par except the cell's last, which ends with \cell.
    QList<QTextBlock> blocks;
    appendBlocks(cell.begin(), blocks);
    // Even without a paragraph the cell needs its \cell, or the contents that follow would move
    // one column to the left.
    if (blocks.isEmpty()) {
        word("pard");
        word("intbl");
        word("cell");
        return;
    }
    for (qsizetype i = 0; i < blocks.size(); ++i)
        writeBlock(blocks[i], true, i + 1 == blocks.size());
}

// The colours of cell borders and shading, in the order writing meets them (the colour table
// comes first in the file).
void RtfDocumentWriter::collectTableColors(const QTextFrame* frame)
{
    // Goes through all frames, so tables inside other frames or cells are found as well.
    for (QTextFrame* child : frame->childFrames()) {
        if (const auto* table = qobject_cast<const QTextTable*>(child)) {
            for (int r = 0; r < table->rows(); ++r) {
                for (int c = 0; c < table->columns(); ++c) {
                    const QTextTableCellFormat format = table->cellAt(r, c).format().toTableCellFormat();
                    for (int side = Top; side <= Right; ++side) {
                        // Uses the same tests as writeCellDefinition, so a colour that it asks for
                        // has been met here first. A change to one of them has to be made in the
                        // other.
                        const std::optional<Border> border = borderOf(table->format(), format, Side(side));
                        if (border && border->color.isValid())
                            colorIndex(border->color);
                    }
                    if (format.hasProperty(QTextFormat::BackgroundBrush)
                        && format.background().style() != Qt::NoBrush)
                        colorIndex(format.background().color());
                }
            }
        }
        collectTableColors(child);
    }
}

void RtfDocumentWriter::writeImage(const QTextImageFormat& format)
{
    // A picture that still has its original bytes is written with them unchanged. Only one without
    // them is encoded anew, as PNG, and if it cannot be loaded either, nothing is written.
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
        // The picture could not be loaded, but its bytes are there, so the reader is asked for the
        // size in their header.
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
    // Metafiles and PICT data have no pixel size of their own, so the size stored with the
    // original data is written.
    if (kind == u"wmf" || kind == u"emf" || kind == u"pict") {
        word("picw", format.intProperty(DocumentImages::OriginalWidth));
        word("pich", format.intProperty(DocumentImages::OriginalHeight));
    } else {
        word("picw", pixels.width());
        word("pich", pixels.height());
    }
    // \picw and \pich describe the data; the goal words give the size at which the picture is
    // shown.
    word("picwgoal", twips(width));
    word("pichgoal", twips(height));
    static const char hex[] = "0123456789abcdef";
    const qsizetype size = data.size();
    // Two digits for each byte, a line break after every 64 bytes and one at the start. For 130
    // bytes that is 260 + 4 + 2 = 266 characters.
    QByteArray text(size * 2 + size / 64 * 2 + 2, Qt::Uninitialized);
    // The line break at the start also ends \pichgoal; without it, hex digits would be read as
    // part of its number.
    char* out = text.data();
    *out++ = '\r';
    *out++ = '\n';
    for (qsizetype i = 0; i < size; ++i) {
        // Through unsigned, because a plain char may be negative and would then give an index
        // outside the hex digits.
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
