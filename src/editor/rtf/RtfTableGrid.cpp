// The table half of RtfDocumentBuilder. RTF describes each row on its own (its cells' right edges);
// a QTextTable has one grid of columns. The grid holds every edge any row names, so a cell that
// spans several edges of other rows becomes a merged cell instead of a cell with narrow neighbours.
#include "editor/rtf/RtfDocumentBuilder.h"

#include "editor/rtf/RtfFormatProperties.h"

#include <QTextTable>

namespace {

// Edges this close (twips, about 0.35 mm) are one: writers round cell widths differently per row.
constexpr int EdgeTolerance = 20;
// More columns come only from damaged files; their cells share the last column.
constexpr int MaxColumns = 128;
// Width of a column that no row definition gives (one inch).
constexpr int DefaultColumnTwips = 1440;
constexpr int MinColumnTwips = 15;

// A merged cell's right border is its last column's, its bottom border its last row's.
void takeBorder(QTextTableCellFormat& to, const QTextTableCellFormat& from, bool bottom)
{
    const int properties[3] = {
        bottom ? QTextFormat::TableCellBottomBorder : QTextFormat::TableCellRightBorder,
        bottom ? QTextFormat::TableCellBottomBorderStyle : QTextFormat::TableCellRightBorderStyle,
        bottom ? QTextFormat::TableCellBottomBorderBrush : QTextFormat::TableCellRightBorderBrush};
    for (int property : properties) {
        if (from.hasProperty(property))
            to.setProperty(property, from.property(property));
        else
            to.clearProperty(property);
    }
}

} // namespace

void RtfDocumentBuilder::ensureTable()
{
    if (m_table)
        return;
    // The table goes after the current paragraph, which stays before it: inserted at an empty
    // paragraph, QTextDocument keeps that paragraph (it always has one before a table).
    m_blockPending = false;
    m_gridLeft = m_rowDefinition.left;
    m_grid.clear();
    for (const CellDefinition& cell : std::as_const(m_rowDefinition.cells)) {
        const int previous = m_grid.isEmpty() ? m_gridLeft : m_grid.last();
        if (cell.rightEdge > previous + EdgeTolerance && m_grid.size() < MaxColumns)
            m_grid.append(cell.rightEdge);
    }
    if (m_grid.isEmpty())
        m_grid.append(m_gridLeft + DefaultColumnTwips);
    QTextTableFormat format;
    format.setBorder(0); // the lines are the cells' own borders, as the file gives them
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellPadding(2);
    format.setCellSpacing(0);
    m_table = m_cursor.insertTable(1, int(m_grid.size()), format);
    m_areas.clear();
    m_previousRowAreas.clear();
    m_row = 0;
    m_rowPending = false;
    m_cellReady = false;
    startRow();
}

void RtfDocumentBuilder::ensureCell()
{
    if (m_cellReady)
        return;
    if (m_rowPending) {
        m_table->appendRows(1);
        ++m_row;
        m_rowPending = false;
        startRow();
    }
    if (m_cellIndex >= m_cellStart.size()) {
        // A cell the row definition does not name: a column of its own at the right.
        const int column = m_cellStart.isEmpty() ? 0 : m_cellEnd.last() + 1;
        if (column >= m_table->columns())
            addEdge(m_grid.last() + DefaultColumnTwips);
        const int c = std::min(column, m_table->columns() - 1);
        m_cellStart.append(c);
        m_cellEnd.append(c);
    }
    // The last position: in a damaged file two cells can share a column, and the second follows.
    m_cursor = m_table->cellAt(m_row, m_cellStart[m_cellIndex]).lastCursorPosition();
    m_cellReady = true;
    m_blockPending = false;
}

void RtfDocumentBuilder::leaveTable()
{
    if (m_rowOpen)
        finishRow(); // the table ended without \row
    applyCellAreas();
    QTextTableFormat format = m_table->format();
    QList<QTextLength> widths;
    int left = m_gridLeft;
    for (int edge : std::as_const(m_grid)) {
        widths.append(QTextLength(QTextLength::FixedLength, std::max(edge - left, MinColumnTwips) / 15.0));
        left = edge;
    }
    format.setColumnWidthConstraints(widths);
    if (m_gridLeft != 0)
        format.setProperty(RtfFormatProperty::TableLeft, m_gridLeft);
    m_table->setFormat(format);
    m_cursor = m_table->lastCursorPosition();
    m_cursor.movePosition(QTextCursor::NextBlock);
    m_table = nullptr;
    m_blockPending = false;
}

void RtfDocumentBuilder::startRow()
{
    m_currentRow = m_rowDefinition;
    m_cellStart.clear();
    m_cellEnd.clear();
    m_cellIndex = 0;
    m_rowOpen = true;
    const RowDefinition& row = m_currentRow;
    if (!row.cells.isEmpty()) {
        if (row.left < m_gridLeft - EdgeTolerance && m_grid.size() < MaxColumns)
            addOuterColumn(-1, row.left);
        addEdge(row.left);
        for (const CellDefinition& cell : row.cells)
            addEdge(cell.rightEdge);
    }
    int next = row.left > m_gridLeft + EdgeTolerance ? columnOf(row.left) + 1 : 0;
    for (const CellDefinition& cell : row.cells) {
        if (next >= m_table->columns())
            break;
        const int last = std::max(columnOf(cell.rightEdge), next);
        m_cellStart.append(next);
        m_cellEnd.append(last);
        next = last + 1;
    }
}

// The row's cells become areas: a cell with \clmrg joins the one before it, one with \clvmrg the
// area above it when that covers the same columns.
void RtfDocumentBuilder::finishRow()
{
    m_rowOpen = false;
    QList<int> rowAreas(m_table->columns(), -1);
    QList<int> started; // areas this row starts, by their first cell's index
    const int cells = int(std::min(m_currentRow.cells.size(), m_cellStart.size()));
    for (int k = 0; k < cells; ++k) {
        const CellDefinition& cell = m_currentRow.cells[k];
        if ((cell.merge & MergeNext) && !started.isEmpty()) {
            CellArea& area = m_areas[std::size_t(rowAreas[m_cellStart[started.last()]])];
            area.columns = m_cellEnd[k] - area.column + 1;
            takeBorder(area.format, cell.format, false);
        } else {
            started.append(k);
            m_areas.push_back({m_row, m_cellStart[k], 1, m_cellEnd[k] - m_cellStart[k] + 1, cell.format});
        }
        for (int c = m_cellStart[k]; c <= m_cellEnd[k]; ++c)
            rowAreas[c] = int(m_areas.size()) - 1;
    }
    for (int k : std::as_const(started)) {
        const int own = rowAreas[m_cellStart[k]];
        const int above = m_cellStart[k] < m_previousRowAreas.size() ? m_previousRowAreas[m_cellStart[k]] : -1;
        if (!(m_currentRow.cells[k].merge & VerticalMergeNext) || above < 0)
            continue;
        CellArea& top = m_areas[std::size_t(above)];
        CellArea& area = m_areas[std::size_t(own)];
        if (top.column != area.column || top.columns != area.columns || top.row + top.rows != m_row)
            continue;
        ++top.rows;
        takeBorder(top.format, area.format, true);
        area.rows = 0; // taken in by the area above
        for (int c = area.column; c < area.column + area.columns; ++c)
            rowAreas[c] = above;
    }
    m_previousRowAreas = rowAreas;
}

void RtfDocumentBuilder::addEdge(int edge)
{
    if (edge <= m_gridLeft + EdgeTolerance || m_grid.size() >= MaxColumns)
        return;
    int column = 0;
    while (column < m_grid.size() && m_grid[column] < edge - EdgeTolerance)
        ++column;
    if (column < m_grid.size() && m_grid[column] <= edge + EdgeTolerance)
        return; // an edge already
    if (column < m_grid.size())
        splitColumn(column, edge);
    else
        addOuterColumn(edge, 0);
}

int RtfDocumentBuilder::columnOf(int edge) const
{
    for (int c = 0; c < m_grid.size(); ++c) {
        if (m_grid[c] >= edge - EdgeTolerance)
            return c;
    }
    return int(m_grid.size()) - 1;
}

// Splits `column` at `edge`. The new column comes after it, so the text earlier rows put in the
// column stays in the cell that becomes the top left of their merged cell; areas that held the
// column hold both halves.
void RtfDocumentBuilder::splitColumn(int column, int edge)
{
    m_table->insertColumns(column + 1, 1);
    m_grid.insert(column, edge);
    for (CellArea& area : m_areas) {
        if (area.column <= column && column < area.column + area.columns)
            ++area.columns;
        else if (area.column > column)
            ++area.column;
    }
    if (column < m_previousRowAreas.size())
        m_previousRowAreas.insert(column + 1, m_previousRowAreas[column]);
}

// A column at the right (edge > every edge) or, with `edge` < 0, at the left from `left`.
void RtfDocumentBuilder::addOuterColumn(int edge, int left)
{
    if (edge >= 0) {
        m_table->appendColumns(1);
        m_grid.append(edge);
        if (!m_previousRowAreas.isEmpty())
            m_previousRowAreas.append(-1);
        return;
    }
    m_table->insertColumns(0, 1);
    m_grid.prepend(m_gridLeft);
    m_gridLeft = left;
    for (CellArea& area : m_areas)
        ++area.column;
    if (!m_previousRowAreas.isEmpty())
        m_previousRowAreas.prepend(-1);
}

void RtfDocumentBuilder::applyCellAreas()
{
    for (const CellArea& area : m_areas) {
        if (area.rows == 0)
            continue;
        if (area.rows > 1 || area.columns > 1)
            m_table->mergeCells(area.row, area.column, area.rows, area.columns);
        // The cell's format is also its first paragraph's character format: keep that.
        QTextTableCell cell = m_table->cellAt(area.row, area.column);
        QTextCharFormat format = cell.format();
        format.merge(area.format);
        cell.setFormat(format);
    }
    m_areas.clear();
}
