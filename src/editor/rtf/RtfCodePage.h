#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <map>

// Windows code pages as RTF names them (\ansicpgN, \fcharsetN), decoded with Qt's ICU-backed codecs.
class RtfCodePage
{
public:
    // The code page a font's \fcharset selects; 0 when the charset names none (use the document's).
    static int forCharset(int charset);
    // The codec name Qt knows for a Windows code page; empty when unknown.
    static QByteArray codecName(int codePage);
    // Byte in code page 1252 for `c`, or -1 when 1252 has none.
    static int toCp1252(char16_t c);

    // Decodes bytes in `codePage`; pure ASCII never reaches a codec. Unknown code pages decode as 1252.
    QString decode(QByteArrayView bytes, int codePage);

private:
    QStringDecoder& decoder(int codePage);
    std::map<int, QStringDecoder> m_decoders;
};
