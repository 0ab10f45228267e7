/*
 * Builds small zip archives in memory and wraps the file, folder and process chores the archive
 * tests share. zipArchive walks the entries once, appending each local header and its data to one
 * buffer while the matching central record grows in a second; the second buffer and the end record
 * are then added behind the first. Sizes, CRC and entry count come from the caller where one is
 * given, so the headers can disagree with the bytes they describe. Nothing is kept between calls,
 * and the file helpers report failure through their return values instead of failing a test
 * themselves.
 */
#include "ZipFixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <zlib.h>

namespace ZipFixtures {

namespace {

// Writes the low byte first whatever the host's byte order, and drops anything above 16 bits.
// put32 and put64 build on this, so 0x04034b50 comes out as 50 4b 03 04.
void put16(QByteArray& out, quint32 v)
{
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

void put32(QByteArray& out, quint32 v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

void put64(QByteArray& out, quint64 v)
{
    put32(out, quint32(v & 0xffffffffu));
    put32(out, quint32(v >> 32));
}

// Negative window bits make zlib leave out its own header and checksum, because zip method 8 holds
// the bare deflate stream. The buffer is sized with deflateBound so that one Z_FINISH call can
// complete, and is then cut to what was really written.
QByteArray rawDeflate(const QByteArray& data)
{
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&z, uLong(data.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

} // namespace

QByteArray zipArchive(const QList<Entry>& entries, const Layout& layout)
{
    QByteArray out;
    QByteArray central;
    // Years count from 1980 in the top seven bits, then month, then day: 40, 6 and 15 give 0x50cf.
    const quint32 dosDate = ((2020u - 1980u) << 9) | (6u << 5) | 15u;
    for (const Entry& e : entries) {
        const quint32 dosTime = e.dosTime;
        const quint32 offset = quint32(out.size());
        // The CRC covers the data before compression, so it is taken from e.data and not from the
        // packed bytes.
        const quint32 crc =
            e.crc.value_or(quint32(crc32(0, reinterpret_cast<const Bytef*>(e.data.constData()), uInt(e.data.size()))));
        const QByteArray data = e.method == 8 ? rawDeflate(e.data) : e.data;
        quint32 size = e.declaredSize.value_or(quint32(e.data.size()));
        quint32 packed = quint32(data.size());
        QByteArray localExtra;
        QByteArray centralExtra = e.centralExtra;
        // All ones in the 32-bit fields tell a reader to look in extra field 1. Its 16 bytes hold
        // the declared size first and then the true packed length, so only the first can be false.
        if (e.zip64Size) {
            size = packed = 0xffffffffu;
            put16(localExtra, 1);
            put16(localExtra, 16);
            put64(localExtra, *e.zip64Size);
            put64(localExtra, quint64(data.size()));
            centralExtra.prepend(localExtra);
        }
        const quint32 version = e.zip64Size ? 45 : 10;
        put32(out, 0x04034b50);
        put16(out, version);
        put16(out, e.flags);
        put16(out, e.method);
        put16(out, dosTime);
        put16(out, dosDate);
        put32(out, crc);
        put32(out, packed);
        put32(out, size);
        put16(out, quint32(e.name.size()));
        put16(out, quint32(localExtra.size()));
        out.append(e.name);
        out.append(localExtra);
        out.append(data);

        put32(central, 0x02014b50);
        // The high byte 3 marks a Unix origin, which lets a reader take the file mode from the
        // upper half of the external attributes written below.
        put16(central, (3u << 8) | 30u);
        put16(central, version);
        put16(central, e.flags);
        put16(central, e.method);
        put16(central, dosTime);
        put16(central, dosDate);
        put32(central, crc);
        put32(central, packed);
        put32(central, size);
        put16(central, quint32(e.name.size()));
        put16(central, quint32(centralExtra.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, e.unixMode << 16);
        put32(central, offset);
        central.append(e.name);
        central.append(centralExtra);
    }
    // Must be read before the central directory is appended, since the end record has to point at
    // its first byte.
    const quint32 centralOffset = quint32(out.size());
    out.append(central);
    if (layout.bogusZip64Locator) {
        put32(out, 0x07064b50);
        put32(out, 0);
        // This offset lies far beyond the end of a small archive, so no record can be found there.
        put64(out, 0x7777777);
        put32(out, 1);
    }
    // The sum is made as a signed int so that a negative delta works: three entries with a delta
    // of -1 are announced as 2.
    const quint32 count = quint32(int(entries.size()) + layout.countDelta);
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, count);
    put16(out, count);
    put32(out, quint32(central.size()));
    put32(out, centralOffset);
    put16(out, quint32(layout.comment.size()));
    out.append(layout.comment);
    return out;
}

QByteArray storedZip(const QList<Entry>& entries, const QByteArray& comment)
{
    Layout layout;
    layout.comment = comment;
    return zipArchive(entries, layout);
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A missing file and an empty one both give an empty array, so check existence separately where
// the difference matters.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList tree(const QString& root)
{
    QStringList result;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // A link to a folder gets no slash, which keeps it apart from a real folder in the
        // expected lists.
        result.append(base.relativeFilePath(path) +
                      (info.isDir() && !info.isSymLink() ? QStringLiteral("/") : QString()));
    }
    // Directory order depends on the file system; sorting makes the result comparable with a fixed
    // list.
    result.sort();
    return result;
}

int run(const QString& program, const QStringList& arguments, const QString& folder, QString* output)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A tool still running after two minutes also gives -1, and `output` is then left untouched.
    if (!process.waitForStarted() || !process.waitForFinished(120000))
        return -1;
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool haveTool(const QString& program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

QString testData(const QString& name)
{
    return QStringLiteral(VELMORA_TEST_DATA "/zip/") + name;
}

} // namespace ZipFixtures
