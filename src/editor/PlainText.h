#pragma once

#include <QByteArray>
#include <QString>

// Plain-text files: read as UTF-8 when they are valid UTF-8, otherwise as Windows-1252 (what older
// editors wrote); always written as UTF-8.
namespace PlainText {

struct Decoded
{
    QString text;     // line breaks as "\n"
    bool crlf = false; // the file used CR LF line ends
};

Decoded decode(const QByteArray& bytes);
QByteArray encode(const QString& text, bool crlf);
QString fromWindows1252(const QByteArray& bytes);

} // namespace PlainText
