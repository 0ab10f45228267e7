#pragma once

#include <QList>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextListFormat>

#include <map>

class QTextList;
class QTextTable;

// Puts what the parser reads into a QTextDocument through one QTextCursor: text runs are buffered
// and inserted once per format change; a paragraph break is inserted only when more content
// follows, so a file ending in \par gets no empty last paragraph; table cells are filled as their
// content arrives, growing the table by rows and columns.
class RtfDocumentBuilder
{
public:
    // Where a paragraph belongs: `key` names the list (0 = none), `format` is the list's style.
    struct ListItem
    {
        int key = 0;
        QTextListFormat format;
    };

    // `replaceFirstBlockFormat` is false when inserting into existing text (the paragraph the
    // cursor is in keeps its format unless the inserted RTF ends it).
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
    // How a cell joins its neighbours (\clmgf, \clmrg, \clvmgf, \clvmrg).
    enum CellMerge { MergeFirst = 1, MergeNext = 2, VerticalMergeFirst = 4, VerticalMergeNext = 8 };

    // The \cellx right edges (twips) of the row being read, and each cell's CellMerge flags; the first
    // row gives the column widths.
    void setRowDefinition(const QList<int>& cellRightEdges, const QList<int>& cellMerges)
    {
        m_rowEdges = cellRightEdges;
        m_rowMerges = cellMerges;
    }
    // Applies the last paragraph's format when it was never ended by \par.
    void finish(const QTextBlockFormat& format, const ListItem& list, bool isInsert);

private:
    void flushText();
    void beginContent(bool inTable);
    void ensureTable();
    void ensureCell();
    void leaveTable();
    void mergeRowCells();
    void applyParagraph(const QTextBlockFormat& format, const ListItem& list);

    QTextCursor m_cursor;
    QString m_text;
    QTextCharFormat m_format;
    QTextCharFormat m_textFormat; // format of the buffered text
    bool m_blockPending = false;  // a paragraph ended; its successor is not inserted yet
    bool m_pageBreakPending = false;
    bool m_hasContent = false;

    QTextTable* m_table = nullptr;
    int m_row = 0;
    int m_column = 0;
    bool m_cellReady = false;
    bool m_rowPending = false;
    QList<int> m_rowEdges;
    QList<int> m_rowMerges;
    QList<int> m_verticalStart; // per column: the row where its vertical merge began

    std::map<int, QTextList*> m_lists;
    int m_previousListKey = 0;
};
