#pragma once

#include <QByteArray>

class QTextDocument;

// Writes a QTextDocument as RTF (the units are those RtfReader reads). The same document always
// gives the same bytes.
class RtfWriter
{
public:
    static QByteArray write(const QTextDocument& document);
};
