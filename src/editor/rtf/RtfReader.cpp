/*
 * Feeds RTF bytes to RtfParser through a text cursor. Loading clears the document and works with
 * undo off, then puts the old undo setting back; inserting first removes the selection and leaves
 * undo as it is. Both go through one helper.
 */
#include "editor/rtf/RtfReader.h"

#include "editor/rtf/RtfParser.h"

#include <QTextCursor>
#include <QTextDocument>

namespace {

void parse(const QByteArray& rtf, QTextCursor& cursor, bool isInsert)
{
    QTextDocument* document = cursor.document();
    // Undo records would double the memory of a load and are useless for it.
    const bool undo = document->isUndoRedoEnabled();
    if (!isInsert)
        document->setUndoRedoEnabled(false);
    cursor.beginEditBlock();
    RtfParser parser(rtf, cursor, isInsert);
    parser.run();
    cursor.endEditBlock();
    if (!isInsert)
        document->setUndoRedoEnabled(undo);
}

} // namespace

bool RtfReader::looksLikeRtf(const QByteArray& data)
{
    qsizetype i = 0;
    if (data.startsWith("\xEF\xBB\xBF"))
        i = 3;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return QByteArrayView(data).sliced(i).startsWith("{\\rtf");
}

void RtfReader::read(const QByteArray& rtf, QTextDocument& document)
{
    document.clear();
    QTextCursor cursor(&document);
    parse(rtf, cursor, false);
}

void RtfReader::insert(const QByteArray& rtf, QTextCursor& cursor)
{
    if (!cursor.document())
        return;
    // This outer edit block joins the removal of the selection with the nested block in parse(),
    // so one undo takes back the whole insertion.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    parse(rtf, cursor, true);
    cursor.endEditBlock();
}
