#include "archive/ziplib/LineEndConverter.h"

void LineEndConverter::convert(const char* data, size_t length, std::string& out)
{
    if (m_mode == Mode::None) {
        out.append(data, length);
        return;
    }
    out.reserve(out.size() + length + length / 16);
    for (size_t i = 0; i < length; ++i) {
        const char c = data[i];
        if (m_mode == Mode::ToLF) {
            if (m_pendingCR) {
                m_pendingCR = false;
                if (c != '\n')
                    out.push_back('\r');
            }
            if (c == '\r')
                m_pendingCR = true;
            else
                out.push_back(c);
        } else {
            if (c == '\n' && m_previous != '\r')
                out.push_back('\r');
            out.push_back(c);
            m_previous = c;
        }
    }
}

void LineEndConverter::finish(std::string& out)
{
    if (m_pendingCR)
        out.push_back('\r');
    m_pendingCR = false;
}

bool LineEndConverter::looksLikeText(const char* data, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v' && c != 0x1a && c != 0x1b)
            return false;
    }
    return true;
}
