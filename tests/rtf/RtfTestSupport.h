/*
 * Builds input for the RTF tests and picks single facts out of the documents read from it. A body
 * wrapped by rtf() goes through readRtf() into a new document, and the finders then return copies
 * of its formats and text, or a pointer into it. The caller owns the document and has to keep it
 * alive while it uses a table or block taken from it.
 */
#pragma once

// Helpers the RTF tests share: reading and writing documents, finding formats and pictures.
#include "editor/rtf/RtfReader.h"
#include "editor/rtf/RtfWriter.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <memory>

inline const QString DataDir = QStringLiteral(VELMORA_TEST_DATA "/rtf");

inline std::unique_ptr<QTextDocument> readRtf(const QByteArray& rtf)
{
    auto doc = std::make_unique<QTextDocument>();
    RtfReader::read(rtf, *doc);
    return doc;
}

inline std::unique_ptr<QTextDocument> roundTrip(const QTextDocument& doc)
{
    return readRtf(RtfWriter::write(doc));
}

// As toPlainText(), but line breaks and no-break spaces stay as they are.
inline QString rawText(const QTextDocument& doc)
{
    // The raw text keeps U+2029 between paragraphs and U+FDD0 and U+FDD1 at cell and table edges;
    // each becomes one newline.
    QString text = doc.toRawText();
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == u'\uFDD0' || c == u'\uFDD1')
            c = u'\n';
    }
    return text;
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The format of the first character of `text` in the document.
inline QTextCharFormat formatOf(const QTextDocument& doc, const QString& text)
{
    // The search ignores case and stops at the first hit, so a probe has to be unique in the
    // document.
    const QTextCursor found = doc.find(text);
    if (found.isNull())
        return {};
    QTextCursor c(found);
    // charFormat() describes the character before the cursor, hence one position past the start of
    // the match.
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

inline QByteArray encodeImage(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline QImage testImage(int w, int h)
{
    // Red grows with x and green with y, so shifted or flipped pixels differ.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 128));
    return image;
}

inline QList<QTextImageFormat> imagesOf(const QTextDocument& doc)
{
    QList<QTextImageFormat> images;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                images.append(it.fragment().charFormat().toImageFormat());
        }
    }
    return images;
}

inline QByteArray rtf(const QByteArray& body)
{
    // Colour 0 is the empty entry before the first semicolon, which makes \cf1 red, \cf2 blue and
    // \cf3 yellow; \deff0 makes Arial the default font.
    return QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}{\\f2\\fcharset2 Symbol;}}"
                      "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red255\\green255\\blue0;}")
           + body + '}';
}


// The first table among the document's top-level frames.
inline QTextTable* firstTable(const QTextDocument& doc)
{
    for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame))
            return table;
    }
    return nullptr;
}

// The text of one table cell, paragraphs separated by U+2029.
inline QString cellText(const QTextTableCell& cell)
{
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c.selectedText();
}
