/*
 * Minimal reader and writer entry points: reading and inserting take the bytes as literal Latin-1
 * text, and writing wraps the document's plain text in one rtf1 group.
 */
#include "editor/rtf/RtfReader.h"
#include "editor/rtf/RtfWriter.h"
#include <QTextDocument>
#include <QTextCursor>
bool RtfReader::looksLikeRtf(const QByteArray& d) { return d.trimmed().startsWith("{\\rtf"); }
void RtfReader::read(const QByteArray& r, QTextDocument& doc) { doc.setPlainText(QString::fromLatin1(r)); }
void RtfReader::insert(const QByteArray& r, QTextCursor& c) { c.insertText(QString::fromLatin1(r)); }
QByteArray RtfWriter::write(const QTextDocument& d) { return "{\\rtf1 " + d.toPlainText().toUtf8() + "}"; }
