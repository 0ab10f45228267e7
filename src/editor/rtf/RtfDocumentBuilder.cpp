#include "editor/rtf/RtfDocumentBuilder.h"

#include <QTextList>
#include <QTextTable>

namespace {

// Qt's cost of adding a list item grows with the list's length (every item is marked for relayout),
// so a longer list continues in a new one: its numbering then starts again, but loading stays linear.
constexpr int MaxListItems = 500;

} // namespace

RtfDocumentBuilder::RtfDocumentBuilder(const QTextCursor& cursor) : m_cursor(cursor) {}

void RtfDocumentBuilder::setCharFormat(const QTextCharFormat& format)
{
    m_format = format;
}

void RtfDocumentBuilder::appendText(QStringView text, bool inTable)
{
    if (text.isEmpty())
        return;
    if (!m_text.isEmpty() && m_textFormat != m_format)
        flushText();
    if (m_text.isEmpty()) {
        beginContent(inTable);
        m_textFormat = m_format;
    }
    m_text.append(text);
}

void RtfDocumentBuilder::appendImage(const QTextImageFormat& format, bool inTable)
{
    flushText();
    beginContent(inTable);
    QTextCharFormat merged = m_format; // a picture inside a link stays part of it
    merged.merge(format);
    m_cursor.insertImage(merged.toImageFormat());
}

void RtfDocumentBuilder::flushText()
{
    if (m_text.isEmpty())
        return;
    m_cursor.insertText(m_text, m_textFormat);
    m_text.clear();
}

void RtfDocumentBuilder::beginContent(bool inTable)
{
    m_hasContent = true;
    if (inTable) {
        ensureTable();
        ensureCell();
    } else if (m_table) {
        leaveTable();
    }
    if (m_blockPending) {
        m_cursor.insertBlock();
        m_blockPending = false;
    }
}

void RtfDocumentBuilder::ensureTable()
{
    if (m_table)
        return;
    // The table goes after the current paragraph, which stays before it: inserted at an empty
    // paragraph, QTextDocument keeps that paragraph (it always has one before a table).
    m_blockPending = false;
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellPadding(2);
    format.setCellSpacing(0);
    const int columns = std::max<int>(1, m_rowEdges.size());
    if (m_rowEdges.size() > 0) {
        QList<QTextLength> widths;
        int left = 0;
        for (int edge : m_rowEdges) {
            widths.append(QTextLength(QTextLength::FixedLength, std::max(edge - left, 15) / 15.0));
            left = edge;
        }
        format.setColumnWidthConstraints(widths);
    }
    m_table = m_cursor.insertTable(1, columns, format);
    m_verticalStart.clear();
    m_row = 0;
    m_column = 0;
    m_cellReady = true;
    m_rowPending = false;
}

void RtfDocumentBuilder::ensureCell()
{
    if (m_cellReady)
        return;
    if (m_rowPending) {
        m_table->appendRows(1);
        ++m_row;
        m_column = 0;
        m_rowPending = false;
    }
    if (m_column >= m_table->columns()) {
        m_table->appendColumns(m_column - m_table->columns() + 1);
        QTextTableFormat format = m_table->format();
        format.clearColumnWidthConstraints();
        m_table->setFormat(format);
    }
    m_cursor = m_table->cellAt(m_row, m_column).firstCursorPosition();
    m_cellReady = true;
    m_blockPending = false;
}

void RtfDocumentBuilder::leaveTable()
{
    m_cursor = m_table->lastCursorPosition();
    m_cursor.movePosition(QTextCursor::NextBlock);
    m_table = nullptr;
    m_blockPending = false;
}

void RtfDocumentBuilder::applyParagraph(const QTextBlockFormat& format, const ListItem& list)
{
    QTextBlockFormat f = format;
    if (m_pageBreakPending) {
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_pageBreakPending = false;
    }
    // A new block inherits its predecessor's formats, so most paragraphs need no change.
    if (m_cursor.blockFormat() != f)
        m_cursor.setBlockFormat(f);
    if (m_cursor.block().length() <= 1 && m_cursor.blockCharFormat() != m_format)
        m_cursor.setBlockCharFormat(m_format); // what an empty paragraph's height comes from
    const int previousKey = m_previousListKey;
    m_previousListKey = list.key;
    if (list.key == 0)
        return;
    const auto style = list.format.style();
    if (previousKey != list.key
        && (style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
            || style == QTextListFormat::ListSquare)) {
        // Bullets look the same in one list or many; a list per run keeps lists short, which
        // matters because Qt's cost of adding an item grows with the list's length.
        m_lists.erase(list.key);
    }
    auto it = m_lists.find(list.key);
    if (it != m_lists.end() && it->second->format().style() == list.format.style()
        && it->second->count() < MaxListItems) {
        it->second->add(m_cursor.block());
    } else {
        m_lists[list.key] = m_cursor.createList(list.format);
    }
}

void RtfDocumentBuilder::endParagraph(const QTextBlockFormat& format, const ListItem& list, bool inTable)
{
    flushText();
    if (m_blockPending || (inTable != (m_table != nullptr)) || (m_table && !m_cellReady))
        beginContent(inTable); // an empty paragraph is content too
    m_hasContent = true;
    applyParagraph(format, list);
    m_blockPending = true;
}

void RtfDocumentBuilder::pageBreak()
{
    m_pageBreakPending = true;
}

void RtfDocumentBuilder::endCell(const QTextBlockFormat& format, const ListItem& list)
{
    flushText();
    beginContent(true);
    applyParagraph(format, list);
    ++m_column;
    m_cellReady = false;
}

void RtfDocumentBuilder::endRow()
{
    flushText();
    if (!m_table)
        return;
    mergeRowCells();
    m_rowPending = true;
    m_cellReady = false;
    m_blockPending = false;
}

void RtfDocumentBuilder::mergeRowCells()
{
    const int columns = std::min<int>(m_rowMerges.size(), m_table->columns());
    if (m_verticalStart.size() < columns)
        m_verticalStart.resize(columns, -1);
    int first = -1;
    for (int c = 0; c < columns; ++c) {
        const int merge = m_rowMerges[c];
        if ((merge & MergeNext) && first >= 0)
            m_table->mergeCells(m_row, first, 1, c - first + 1);
        else
            first = c;
        const int top = m_verticalStart[c];
        if ((merge & VerticalMergeNext) && top >= 0 && top < m_row && m_table->cellAt(m_row, c).columnSpan() == 1
            && m_table->cellAt(top, c).columnSpan() == 1)
            m_table->mergeCells(top, c, m_row - top + 1, 1);
        else
            m_verticalStart[c] = m_row;
    }
}

void RtfDocumentBuilder::finish(const QTextBlockFormat& format, const ListItem& list, bool isInsert)
{
    flushText();
    if (m_table)
        leaveTable();
    if (m_blockPending || isInsert)
        return;
    if (m_hasContent)
        applyParagraph(format, list);
}
