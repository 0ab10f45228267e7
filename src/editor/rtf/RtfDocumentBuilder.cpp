#include "editor/rtf/RtfDocumentBuilder.h"

#include "editor/rtf/RtfFormatProperties.h"

#include <QTextList>
#include <QTextTable>

namespace {

// Qt's cost of adding a list item grows with the list's length (every item is marked for relayout),
// so a longer list continues in a new part: loading stays linear, the parts are saved as one list,
// and only the screen numbers a part from 1 (Qt 6.4 lists have no start number).
constexpr int MaxListItems = 2000;

bool isBullet(QTextListFormat::Style style)
{
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
           style == QTextListFormat::ListSquare;
}

} // namespace

RtfDocumentBuilder::RtfDocumentBuilder(const QTextCursor& cursor)
    : m_cursor(cursor), m_flattenTables(cursor.currentTable() != nullptr)
{
}

void RtfDocumentBuilder::setCharFormat(const QTextCharFormat& format)
{
    m_format = format;
}

void RtfDocumentBuilder::takeCellTab()
{
    if (!m_cellTabPending)
        return;
    m_cellTabPending = false;
    appendText(u"\t", false);
}

void RtfDocumentBuilder::appendText(QStringView text, bool inTable)
{
    if (text.isEmpty())
        return;
    if (m_flattenTables) {
        inTable = false;
        takeCellTab();
    }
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
    if (m_flattenTables) {
        inTable = false;
        takeCellTab();
    }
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
    if (previousKey != list.key && isBullet(list.format.style())) {
        // Bullets look the same in one list or many; a list per run keeps lists short.
        m_lists.erase(list.key);
    }
    addToList(list);
}

void RtfDocumentBuilder::addToList(const ListItem& list)
{
    const auto it = m_lists.find(list.key);
    if (it != m_lists.end() && it->second && it->second->format().style() == list.format.style()) {
        QTextList* current = it->second;
        if (current->count() < MaxListItems) {
            current->add(m_cursor.block());
            return;
        }
        // The list goes on in a new part that the writer joins to this one.
        QTextListFormat part = list.format;
        const QTextListFormat previous = current->format();
        part.setProperty(RtfFormatProperty::ListGroup, previous.hasProperty(RtfFormatProperty::ListGroup)
                                                           ? previous.intProperty(RtfFormatProperty::ListGroup)
                                                           : current->objectIndex());
        const int first = previous.hasProperty(RtfFormatProperty::ListFirstNumber)
                              ? previous.intProperty(RtfFormatProperty::ListFirstNumber)
                              : 1;
        part.setProperty(RtfFormatProperty::ListFirstNumber, first + current->count());
        it->second = m_cursor.createList(part);
        return;
    }
    m_lists[list.key] = m_cursor.createList(list.format);
}

void RtfDocumentBuilder::endParagraph(const QTextBlockFormat& format, const ListItem& list, bool inTable)
{
    if (m_flattenTables) {
        inTable = false;
        takeCellTab();
    }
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
    if (m_flattenTables) {
        // The cell's text stays in the paragraph; the row ends it.
        takeCellTab();
        m_cellTabPending = true;
        m_flatRowFormat = format;
        m_flatRowList = list;
        return;
    }
    flushText();
    beginContent(true);
    applyParagraph(format, list);
    ++m_cellIndex;
    m_cellReady = false;
}

void RtfDocumentBuilder::endRow()
{
    if (m_flattenTables) {
        if (m_cellTabPending) {
            m_cellTabPending = false;
            endParagraph(m_flatRowFormat, m_flatRowList, false);
        }
        return;
    }
    flushText();
    if (!m_table)
        return;
    finishRow();
    m_rowPending = true;
    m_cellReady = false;
    m_blockPending = false;
}

void RtfDocumentBuilder::finish(const QTextBlockFormat& format, const ListItem& list, bool isInsert)
{
    if (m_cellTabPending) // a flattened row without its \row
        endRow();
    flushText();
    if (m_table)
        leaveTable();
    if (m_blockPending || isInsert)
        return;
    if (m_hasContent)
        applyParagraph(format, list);
}
