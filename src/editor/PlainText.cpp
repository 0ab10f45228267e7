/*
 * Turns file bytes into text with "\n" breaks and back, reporting the encoding and line ends it
 * found so that a caller can hand them to encode when saving. Decoding tries UTF-8 first and falls
 * back to Windows-1252, in which every byte has a character. Encoding to Windows-1252 can fail,
 * and then yields no bytes at all rather than a text with gaps.
 */
#include "editor/PlainText.h"

#include <QStringDecoder>

namespace PlainText {

namespace {

// 0x80-0x9F differ from Latin-1; the five undefined positions map to themselves, as Windows does.
constexpr char16_t High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                               0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::optional<char> windows1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    // U+20AC is found at index 0 and becomes byte 0x80.
    for (int i = 0; i < 32; ++i)
        if (High[i] == c)
            return char(0x80 + i);
    return std::nullopt;
}

} // namespace

QString fromWindows1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? High[b - 0x80] : char16_t(b));
    }
    return text;
}

std::optional<QByteArray> toWindows1252(const QString& text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar c : text) {
        const std::optional<char> b = windows1252Byte(c.unicode());
        if (!b)
            return std::nullopt;
        *out++ = *b;
    }
    return bytes;
}

Decoded decode(const QByteArray& bytes)
{
    Decoded result;
    // Stateless makes a sequence cut off at the end of the data an error too, so such a file is
    // read as Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        text = fromWindows1252(bytes);
        result.encoding = Encoding::Windows1252;
    } else if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    // Noted before the breaks are unified. The pair is replaced first, since turning lone CRs into
    // breaks first would make two of each CR LF.
    result.crlf = text.contains(QStringLiteral("\r\n"));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    result.text = std::move(text);
    return result;
}

std::optional<QByteArray> encode(const QString& text, bool crlf, Encoding encoding)
{
    QString copy = text;
    // Expects breaks as "\n" alone: a "\r\n" already in the text would come out as "\r\r\n".
    if (crlf)
        copy.replace(u'\n', QStringLiteral("\r\n"));
    if (encoding == Encoding::Windows1252)
        return toWindows1252(copy);
    return copy.toUtf8();
}

} // namespace PlainText
