#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Small archives written byte by byte, so a test can hold exactly the fault it is about, and
// helpers around the real zip tools.
namespace ZipFixtures {

struct Entry
{
    Entry() = default;
    Entry(QByteArray n, QByteArray d, std::optional<quint32> declared = std::nullopt,
          std::optional<quint32> storedCrc = std::nullopt, quint32 mode = 0100644)
        : name(std::move(n)), data(std::move(d)), declaredSize(declared), crc(storedCrc), unixMode(mode)
    {
    }

    QByteArray name;
    QByteArray data;
    std::optional<quint32> declaredSize;        // what the headers claim, when it differs from the data
    std::optional<quint32> crc;                 // a stored CRC other than the real one
    quint32 unixMode = 0100644;                 // 0120777 makes a symbolic link whose target is `data`
    quint16 flags = 0;                          // general purpose flags (1 encrypted, 0x800 UTF-8 name)
    quint16 method = 0;                         // 0 stored; 8 deflates `data`; anything else is written as is
    QByteArray centralExtra;                    // extra fields of the central header
    std::optional<quint64> zip64Size;           // sizes in a Zip64 extra field, declaring this size
    quint16 dosTime = (12u << 11) | (30u << 5); // 12:30:00 (on 15 June 2020)
};

// How the end of the archive is laid out, for archives that must be wrong in one place.
struct Layout
{
    QByteArray comment;
    int countDelta = 0;             // added to the entry count of the end record
    bool bogusZip64Locator = false; // a Zip64 locator pointing nowhere, before the end record
};

// A zip archive made on Unix.
QByteArray zipArchive(const QList<Entry>& entries, const Layout& layout = {});
// A zip archive of stored entries.
QByteArray storedZip(const QList<Entry>& entries, const QByteArray& comment = {});
bool writeFile(const QString& path, const QByteArray& data);
QByteArray readFile(const QString& path);

// Every path below `root`, relative to it, folders ending in "/".
QStringList tree(const QString& root);

// Runs a tool; its exit code, or -1 when it cannot be started. Output is collected in `output`.
int run(const QString& program, const QStringList& arguments, const QString& folder, QString* output = nullptr);
bool haveTool(const QString& program);

// A file of the test data folder tests/data/zip/.
QString testData(const QString& name);

} // namespace ZipFixtures
