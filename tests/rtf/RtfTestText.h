#pragma once

#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

// Plain text with the markers numbered lists show ("1.", "a."), as text converters print them.
inline QString textWithMarkers(const QTextDocument& doc)
{
    QString text;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (QTextList* list = b.textList()) {
            const auto style = list->format().style();
            if (style != QTextListFormat::ListDisc && style != QTextListFormat::ListCircle &&
                style != QTextListFormat::ListSquare)
                text += list->itemText(b) + u' ';
        }
        text += b.text() + u'\n';
    }
    return text;
}

// Only letters and digits, in order: converters differ in spacing, line breaks and bullet glyphs.
inline QString wordCharacters(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            out += c;
    }
    return out;
}
