#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Plain-text files: read as UTF-8 when they are valid UTF-8, otherwise as Windows-1252 (what older
// editors wrote), and written back in the encoding they were read in.
namespace PlainText {

enum class Encoding { Utf8, Windows1252 };

struct Decoded
{
    QString text;      // line breaks as "\n"
    bool crlf = false; // the file used CR LF line ends
    Encoding encoding = Encoding::Utf8;
};

Decoded decode(const QByteArray& bytes);
// nullopt when a character of `text` has no place in the encoding.
std::optional<QByteArray> encode(const QString& text, bool crlf, Encoding encoding = Encoding::Utf8);
QString fromWindows1252(const QByteArray& bytes);
std::optional<QByteArray> toWindows1252(const QString& text);

} // namespace PlainText
