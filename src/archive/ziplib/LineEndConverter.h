#pragma once

#include <cstddef>
#include <string>

// Line-end translation of a text stream that arrives in pieces: a CR at the end of one piece may
// belong to a CR LF pair that the next piece completes.
class LineEndConverter
{
public:
    enum class Mode { None, ToLF, ToCRLF };

    explicit LineEndConverter(Mode mode = Mode::None) : m_mode(mode) {}

    Mode mode() const { return m_mode; }
    // Appends the translation of `data` to `out`.
    void convert(const char* data, size_t length, std::string& out);
    // Appends what is still held back at the end of the stream.
    void finish(std::string& out);

    // Text by the rule Info-ZIP uses: no control characters besides the usual white space.
    static bool looksLikeText(const char* data, size_t length);

private:
    Mode m_mode;
    bool m_pendingCR = false;
    char m_previous = 0;
};
