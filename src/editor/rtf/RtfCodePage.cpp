/*
 * Turns the bytes of RTF text into Unicode and maps charset numbers to code pages and code pages
 * to codec names. decode() handles ASCII and page 1252 by itself and sends the other named pages
 * through decoder(), which creates a codec on first use and keeps it in m_decoders. The lookup
 * functions hold no state, while decode() may add to that cache.
 */
#include "editor/rtf/RtfCodePage.h"

#include <array>

namespace {

// Code page 1252 in 0x80..0x9F; the rest of 0xA0..0xFF equals Latin-1.
constexpr std::array<char16_t, 32> Cp1252High = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                                 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

} // namespace

int RtfCodePage::forCharset(int charset)
{
    switch (charset) {
    case 0:
        return 1252;
    case 2:
        return 1252; // Symbol fonts: keep the bytes as they come
    case 77:
        return 10000;
    case 78:
        return 10001;
    case 79:
        return 10003;
    case 80:
        return 10008;
    case 81:
        return 10002;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0;
    }
}

QByteArray RtfCodePage::codecName(int codePage)
{
    switch (codePage) {
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 852:
        return "IBM852";
    case 866:
        return "IBM866";
    case 874:
        return "windows-874";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 1361:
        return "johab";
    case 10000:
        return "macintosh";
    case 10001:
        return "Shift_JIS";
    case 10007:
        return "x-mac-cyrillic";
    case 65001:
        return "UTF-8";
    default:
        // The name follows from the number in this range: 1251 gives "windows-1251".
        if (codePage >= 1250 && codePage <= 1258)
            return "windows-" + QByteArray::number(codePage);
        return {};
    }
}

int RtfCodePage::toCp1252(char16_t c)
{
    // These values are the same in 1252 and Unicode. U+0080 to U+009F go on to the table, which
    // has none of them, and end as -1.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (std::size_t i = 0; i < Cp1252High.size(); ++i) {
        // 0xFFFD marks a byte without a character, so U+FFFD itself must not match. U+2019 sits at
        // index 18 and gives 0x80 + 18 = 0x92.
        if (Cp1252High[i] == c && c != 0xFFFD)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

QStringDecoder& RtfCodePage::decoder(int codePage)
{
    auto it = m_decoders.find(codePage);
    if (it == m_decoders.end()) {
        QByteArray name = codecName(codePage);
        // Stateless: a character cut off at the end of one call does not leak into the next, which
        // may be unrelated text.
        QStringDecoder d(name.isEmpty() ? "windows-1252" : name.constData(), QStringDecoder::Flag::Stateless);
        if (!d.isValid())
            d = QStringDecoder("windows-1252", QStringDecoder::Flag::Stateless);
        // Stored under the requested page even after the fallback, so a failed codec is tried
        // once. Map nodes stay put, so the returned reference survives later insertions.
        it = m_decoders.emplace(codePage, std::move(d)).first;
    }
    return it->second;
}

QString RtfCodePage::decode(QByteArrayView bytes, int codePage)
{
    bool ascii = true;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return QString::fromLatin1(bytes);
    // One byte gives one character here: 0x80 becomes U+20AC through the table, 0xE9 stays U+00E9.
    if (codePage == 1252 || codecName(codePage).isEmpty()) {
        QString text(bytes.size(), Qt::Uninitialized);
        char16_t* out = reinterpret_cast<char16_t*>(text.data());
        for (char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            *out++ = (b >= 0x80 && b < 0xA0) ? Cp1252High[b - 0x80] : char16_t(b);
        }
        return text;
    }
    return decoder(codePage).decode(bytes);
}
