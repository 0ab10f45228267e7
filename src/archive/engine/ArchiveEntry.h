#pragma once

#include <QDateTime>
#include <QString>

// One entry of an archive as cUnzip lists it.
struct ArchiveEntry
{
    QString name;                // without folder
    QString folder;              // "\"-separated, empty at the top
    qint64 size = 0;             // the library's compressed-size value
    qint64 uncompressedSize = 0; // what the window shows as the entry's size
    int factor = 0;              // compression factor in percent
    QString method;
    QDateTime date;
    quint32 CRC = 0;
    bool encrypted = false;
    bool selected = false;
};
