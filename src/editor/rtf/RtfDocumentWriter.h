#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>

#include <cmath>

class QTextBlock;
class QTextDocument;
class QTextFrame;
class QTextList;
class QTextTable;
class QTextTableCell;
class QTextTableCellFormat;
class QTextTableFormat;

// RtfWriter's work (private to velmora_rtf). RtfWriter.cpp writes the header, paragraphs and runs;
// RtfWriterObjects.cpp writes lists, tables and pictures.
class RtfDocumentWriter
{
public:
    explicit RtfDocumentWriter(const QTextDocument& document);

    QByteArray write();

    static int twips(double units) { return int(std::lround(units * 15.0)); }

private:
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

    void writeFrame(const QTextFrame* frame, bool inTable);
    void writeBlock(const QTextBlock& block, bool inTable, bool lastInCell);
    void writeParagraphFormat(const QTextBlock& block, bool inTable);
    void writeRuns(const QTextBlock& block);
    void writeCharFormat(const QTextCharFormat& format);
    void collectFormat(const QTextCharFormat& format);
    QString familyOf(const QTextCharFormat& format);
    QString realFamily(const QString& family);
    void writeText(QStringView text);
    void word(const char* name);
    void word(const char* name, int value);
    int fontIndex(const QString& family);
    int colorIndex(const QColor& color);
    QByteArray header() const;

    // RtfWriterObjects.cpp
    int listIndex(QTextList* list);
    void writeListPrefix(const QTextBlock& block, QTextList* list);
    void writeListTable(QByteArray& out) const;
    void writeTable(const QTextTable* table);
    void writeCellDefinition(const QTextTable* table, int row, int column);
    void writeCell(const QTextTableCell& cell);
    void collectTableColors(const QTextFrame* frame);
    void writeImage(const QTextImageFormat& format);

    const QTextDocument& m_document;
    QByteArray m_out;
    CharState m_state;
    bool m_needSpace = false; // the last thing written was a control word

    QString m_defaultFamily;
    double m_defaultPoints = 12;
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    QHash<QString, QString> m_realFamilies; // a family as named -> as written
    QList<QRgb> m_colors;
    QHash<QRgb, int> m_colorIndex;
    QList<QTextList*> m_lists;
    QHash<QTextList*, int> m_listIndex;
    QHash<qint64, int> m_bulletIndex; // bullet look (style, indent) -> its shared list
    QHash<int, int> m_groupIndex;     // a list and its continuing parts -> their one list
};
