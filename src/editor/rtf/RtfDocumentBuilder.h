#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextList>
#include <QTextListFormat>
#include <QTextTableCellFormat>

#include <map>
#include <vector>

class QTextTable;

// Puts what the parser reads into a QTextDocument through one QTextCursor: text runs are buffered
// and inserted once per format change; a paragraph break is inserted only when more content
// follows, so a file ending in \par gets no empty last paragraph; table cells are filled as their
// content arrives (RtfTableGrid.cpp), the table's columns growing to every cell edge its rows name.
class RtfDocumentBuilder
{
public:
    // Where a paragraph belongs: `key` names the list (0 = none), `format` is the list's style.
    struct ListItem
    {
        int key = 0;
        QTextListFormat format;
    };

    // How a cell joins its neighbours (\clmgf, \clmrg, \clvmgf, \clvmrg).
    enum CellMerge { MergeFirst = 1, MergeNext = 2, VerticalMergeFirst = 4, VerticalMergeNext = 8 };

    // One \cellx of a row definition: its right edge in twips, merge flags, borders and shading.
    struct CellDefinition
    {
        int rightEdge = 0;
        int merge = 0;
        QTextTableCellFormat format;
    };
    struct RowDefinition
    {
        int left = 0; // \trleft, twips
        QList<CellDefinition> cells;
    };

    // Inserting into a table cell puts a pasted table's cells in the cell as text (cells separated
    // by tabs, rows as paragraphs), as a nested table would be saved.
    explicit RtfDocumentBuilder(const QTextCursor& cursor);

    void setCharFormat(const QTextCharFormat& format);
    // Text without paragraph separators (the parser removes them).
    void appendText(QStringView text, bool inTable);
    void appendImage(const QTextImageFormat& format, bool inTable);

    void endParagraph(const QTextBlockFormat& format, const ListItem& list, bool inTable);
    // \page: the next paragraph starts on a new page.
    void pageBreak();
    void endCell(const QTextBlockFormat& format, const ListItem& list);
    void endRow();
    // The definition of the rows that follow (until the next one).
    void setRowDefinition(const RowDefinition& row) { m_rowDefinition = row; }
    // Applies the last paragraph's format when it was never ended by \par.
    void finish(const QTextBlockFormat& format, const ListItem& list, bool isInsert);

private:
    void flushText();
    void beginContent(bool inTable);
    void ensureTable();
    void ensureCell();
    void leaveTable();
    void applyParagraph(const QTextBlockFormat& format, const ListItem& list);
    void addToList(const ListItem& list);
    void takeCellTab();

    // RtfTableGrid.cpp: the table's column edges and the cells of the row being filled. Cells are
    // merged and formatted when the table is complete: Qt's grid goes wrong when rows are added
    // after cells of the last row were merged.
    void startRow();
    void finishRow();
    void addEdge(int edge);
    int columnOf(int edge) const;
    void splitColumn(int column, int edge);
    void addOuterColumn(int edge, int left);
    void applyCellAreas();

    // A cell of the finished table: where it is, what it covers, and its format.
    struct CellArea
    {
        int row = 0;
        int column = 0;
        int rows = 1;
        int columns = 1;
        QTextTableCellFormat format;
    };

    QTextCursor m_cursor;
    QString m_text;
    QTextCharFormat m_format;
    QTextCharFormat m_textFormat; // format of the buffered text
    bool m_blockPending = false;  // a paragraph ended; its successor is not inserted yet
    bool m_pageBreakPending = false;
    bool m_hasContent = false;
    bool m_flattenTables = false;
    bool m_cellTabPending = false; // flattened: a cell ended, its tab waits for the next cell
    QTextBlockFormat m_flatRowFormat;
    ListItem m_flatRowList;

    QTextTable* m_table = nullptr;
    int m_row = 0;
    bool m_cellReady = false;
    bool m_rowPending = false; // \row seen: the next cell starts a new row
    bool m_rowOpen = false;    // the current row has not ended with \row
    RowDefinition m_rowDefinition;
    RowDefinition m_currentRow; // the definition the row being filled started with
    QList<int> m_grid;          // right edges of the table's columns, twips
    int m_gridLeft = 0;
    QList<int> m_cellStart; // per cell of the current row: its first grid column
    QList<int> m_cellEnd;   // and its last
    int m_cellIndex = 0;    // the cell being filled
    std::vector<CellArea> m_areas;
    QList<int> m_previousRowAreas; // per grid column: the area holding it in the previous row, or -1

    // Qt deletes a list when its last paragraph leaves it (a table built around a list paragraph).
    std::map<int, QPointer<QTextList>> m_lists;
    int m_previousListKey = 0;
};
