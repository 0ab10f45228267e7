/*
 * Cuts RTF bytes into tokens on demand, one per call, moving a single position forward through the
 * input. The main loop handles braces, text runs and line ends; at a backslash it hands over to a
 * second method for escapes, control words and binary data. Text and binary tokens are views, not
 * copies. Once the input is used up, further calls keep returning End.
 */
#include "editor/rtf/RtfTokenizer.h"

#include "editor/rtf/RtfControlWords.h"

#include <limits>

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Real control words are short; the limit keeps garbage from making endless names.
constexpr qsizetype MaxNameLength = 32;
// Ten digits are enough for every int, and their largest value, 9999999999, fits a qint64, so the
// number can be clamped afterwards without overflowing on the way.
constexpr qsizetype MaxDigits = 10;

RtfTokenizer::Token token(RtfTokenizer::Type type)
{
    RtfTokenizer::Token t;
    t.type = type;
    return t;
}

} // namespace

RtfTokenizer::RtfTokenizer(QByteArrayView input) : m_input(input) {}

int RtfTokenizer::hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

RtfTokenizer::Token RtfTokenizer::next()
{
    const qsizetype size = m_input.size();
    const char* data = m_input.data();
    while (m_pos < size) {
        const char c = data[m_pos];
        if (c == '{') {
            ++m_pos;
            return token(Type::GroupOpen);
        }
        if (c == '}') {
            ++m_pos;
            return token(Type::GroupClose);
        }
        if (c == '\\')
            return readControl();
        if (c == '\r' || c == '\n') {
            ++m_pos;
            continue;
        }
        // A run also stops at a line end, which the next call skips: "ab", CR LF, "cd" gives two
        // Text tokens.
        const qsizetype start = m_pos;
        while (m_pos < size) {
            const char d = data[m_pos];
            if (d == '{' || d == '}' || d == '\\' || d == '\r' || d == '\n')
                break;
            ++m_pos;
        }
        Token t = token(Type::Text);
        t.name = m_input.sliced(start, m_pos - start);
        return t;
    }
    return token(Type::End);
}

RtfTokenizer::Token RtfTokenizer::readControl()
{
    const qsizetype size = m_input.size();
    const char* data = m_input.data();
    ++m_pos; // the backslash
    if (m_pos >= size)
        return token(Type::End);
    const char c = data[m_pos];
    if (!isLetter(c)) {
        ++m_pos;
        if (c == '\'') {
            // A truncated or malformed escape gives whatever digits are there.
            int value = 0;
            int digits = 0;
            while (digits < 2 && m_pos < size && hexValue(data[m_pos]) >= 0) {
                // For \'e9 the value goes 14, then 14 * 16 + 9 = 233.
                value = value * 16 + hexValue(data[m_pos]);
                ++m_pos;
                ++digits;
            }
            Token t = token(Type::HexByte);
            t.byte = static_cast<unsigned char>(value);
            return t;
        }
        if (c == '\r' || c == '\n') {
            // A backslash before a line end is an old spelling of \par.
            Token t = token(Type::ControlWord);
            // Of a CR LF pair only the CR is consumed here; next() skips the LF, so the pair gives
            // one \par.
            t.name = QByteArrayView("par");
            return t;
        }
        Token t = token(Type::ControlSymbol);
        t.symbol = c;
        return t;
    }

    const qsizetype start = m_pos;
    while (m_pos < size && isLetter(data[m_pos]) && m_pos - start < MaxNameLength)
        ++m_pos;
    Token t = token(Type::ControlWord);
    t.name = m_input.sliced(start, m_pos - start);
    while (m_pos < size && isLetter(data[m_pos])) // overlong name: drop the rest
        ++m_pos;

    bool negative = false;
    // A minus counts only when a digit follows; otherwise it stays in the input and is read as
    // text.
    if (m_pos + 1 < size && data[m_pos] == '-' && isDigit(data[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    if (m_pos < size && isDigit(data[m_pos])) {
        qint64 value = 0;
        qsizetype digits = 0;
        // Digits past the limit are still consumed, or they would turn up as text.
        while (m_pos < size && isDigit(data[m_pos])) {
            if (digits < MaxDigits)
                value = value * 10 + (data[m_pos] - '0');
            ++digits;
            ++m_pos;
        }
        if (negative)
            value = -value;
        value = std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        t.param = static_cast<int>(value);
        t.hasParam = true;
    }
    if (m_pos < size && data[m_pos] == ' ')
        ++m_pos; // the delimiting space belongs to the control word

    if (t.name == "bin"_rtf && t.hasParam) {
        // Binary data may hold braces and backslashes, so it is taken by count, not scanned. A
        // negative count gives no bytes, and one past the end is cut to what is left.
        const qsizetype length = std::clamp<qsizetype>(t.param, 0, size - m_pos);
        Token b = token(Type::Binary);
        b.name = m_input.sliced(m_pos, length);
        m_pos += length;
        return b;
    }
    return t;
}
