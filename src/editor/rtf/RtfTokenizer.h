#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Splits RTF bytes into tokens. It knows nothing about destinations or formatting: it only
// understands braces, control words, control symbols, \'hh escapes, \bin data and plain text.
// Every token refers into the input, which must outlive the tokenizer.
class RtfTokenizer
{
public:
    enum class Type {
        End,           // no more input
        GroupOpen,     // {
        GroupClose,    // }
        ControlWord,   // \name or \nameN (N in `param`, `hasParam`)
        ControlSymbol, // \x for a non-letter x other than ' (the symbol is `symbol`)
        HexByte,       // \'hh (the byte is `byte`)
        Text,          // a run of plain bytes, CR and LF removed
        Binary         // the bytes following \binN
    };

    struct Token
    {
        Type type = Type::End;
        QByteArrayView name; // ControlWord name; Text and Binary bytes
        int param = 0;
        bool hasParam = false;
        char symbol = 0;
        unsigned char byte = 0;
    };

    explicit RtfTokenizer(QByteArrayView input);

    Token next();
    qsizetype position() const { return m_pos; }

    // The value of a hex digit, or -1.
    static int hexValue(char c);

private:
    Token readControl();

    QByteArrayView m_input;
    qsizetype m_pos = 0;
};
