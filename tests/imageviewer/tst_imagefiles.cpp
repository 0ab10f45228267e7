/*
 * Checks decoding and saving pictures, the loader that decodes in the background, DOS attributes
 * stored as extended attributes, and the copy, move and trash operations, all against real files.
 * Functions ending in _data fill tables, and the test of the same name then runs once for each
 * row. The tests share one temporary folder, so a file written by one is still there for the next
 * and names have to be chosen with that in mind. Helpers at the top build small hostile pictures
 * byte by byte, and helpers at the end ask Samba's Python modules for an independent reading of
 * the attribute values. Some tests time a full decode first and derive their limits from it, and
 * two need the right to mount a file system and are skipped without it.
 */
#include "imageviewer/engine/FileAttributes.h"
#include "imageviewer/engine/FileOperations.h"
#include "imageviewer/engine/ImageErrors.h"
#include "imageviewer/engine/PictureDecoder.h"
#include "platform/Job.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <limits>
#include <thread>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

// VELMORA_TEST_DATA has to be defined as a string literal by the build, because it is joined to
// "/images/" at compile time.
QString data(const QString& relative)
{
    return QStringLiteral(VELMORA_TEST_DATA "/images/") + relative;
}

// Names come back with the folder in front, such as "pngsuite/basn2c08.png", so one string serves
// both as the row's name and as the argument of data(). A missing folder gives an empty list and
// therefore no rows.
QStringList files(const QString& folder, const QString& pattern)
{
    QStringList found = QDir(data(folder)).entryList({pattern}, QDir::Files, QDir::Name);
    for (QString& name : found)
        name = folder + u'/' + name;
    return found;
}

// Reads the stored bytes with the system call and not through FileAttributes, so a test can hand
// them to Samba without trusting the code under test. An absent attribute, a failed call and a
// value over 256 bytes all give an empty array.
QByteArray readXattr(const QString& path)
{
    char value[256];
    const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), FileAttributes::XattrName, value, sizeof value);
    return n < 0 ? QByteArray() : QByteArray(value, int(n));
}

// Opening with WriteOnly truncates, so a file left by an earlier test or row is replaced and not
// appended to.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives the same empty array as an empty one, so callers compare with
// contents that are not empty.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The mean difference of two pictures per channel (0-255), compared at a small common size.
double difference(const QImage& a, const QImage& b)
{
    // Both pictures are forced to 36 × 24 whatever their shape, so the loop below can use the same
    // coordinates in both. Shrinking also averages away fine JPEG noise, leaving the coarse layout
    // that tells a turned picture from an upright one.
    const QImage x =
        a.scaled(36, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    const QImage y =
        b.scaled(36, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    // 36 × 24 pixels with 3 channels make a divisor of 2592. If every pixel differed by 12 in red
    // alone, the sum would be 10368 and the result 4.
    return sum / (3.0 * x.width() * x.height());
}

// PNG and MNG chunks: length, type, data, CRC-32 of type and data.
QByteArray chunk(const char* type, const QByteArray& data)
{
    // The checksum covers the type and the data but not the length, so these two are joined first
    // and the length is written separately.
    QByteArray body = QByteArray(type) + data;
    quint32 crc = 0xffffffffu;
    for (const char byte : std::as_const(body)) {
        crc ^= uchar(byte);
        // One step for each bit, lowest first. The term 0u - (crc & 1u) is all ones when the low
        // bit is set and zero otherwise, so the polynomial is applied only in the first case,
        // without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    QByteArray out;
    // QDataStream writes big-endian unless told otherwise, which is the byte order PNG and MNG ask
    // for.
    QDataStream stream(&out, QIODevice::WriteOnly);
    stream << quint32(data.size());
    out += body;
    // A second stream is needed: the first still stands at byte 4, just after the length, and
    // would write the checksum over the body. Append starts at the new end.
    QDataStream tail(&out, QIODevice::Append);
    tail << crc;
    return out;
}

// Packs header fields back to back, 4 bytes each, so two values give 8 bytes and seven give 28.
QByteArray bigEndian32(std::initializer_list<quint32> values)
{
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    for (const quint32 value : values)
        stream << value;
    return out;
}

// Small files whose headers promise a small or allowed picture while decoding them takes gigabytes.
// An MNG of 1 × 1 pixels holding a frame of 30000 × 30000 (named .png: the content picks the reader).
QByteArray mngWithAHugeFrame()
{
    const QByteArray signature = QByteArray::fromHex("8a4d4e470d0a1a0a");
    // The outer header states the 1 × 1 size, so a check that looks at this header alone lets the
    // file through.
    const QByteArray mhdr = chunk("MHDR", bigEndian32({1, 1, 1, 0, 0, 0, 0}));
    // The inner frame states its own size: at 4 bytes a pixel, 30000 × 30000 is 3,600,000,000
    // bytes, more than three times the 1024 MB budget. Five more bytes complete the 13 that an
    // IHDR chunk holds.
    const QByteArray ihdr = chunk("IHDR", bigEndian32({30000, 30000}) + QByteArray::fromHex("0806000000"));
    const QByteArray idat = chunk("IDAT", QByteArray::fromHex("789c030000000001"));
    return signature + mhdr + ihdr + idat + chunk("IEND", {}) + chunk("MEND", {});
}

// A progressive JPEG of 16000 × 16000 pixels (1000 MB shown, under the budget) whose coefficient
// arrays take hundreds of megabytes more: a small one with its frame header's size changed.
QByteArray progressiveJpegOfAllowedSize()
{
    // The encoder gets just 16 × 16 pixels, so making the file is quick and its data stays tiny.
    // Only the stated size is changed afterwards.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // Progressive writing is what makes the frame header start with the marker ffc2 searched for
    // below. A baseline file would have another marker, and the function would return nothing.
    writer.setProgressiveScanWrite(true);
    if (!writer.write(image))
        return {};
    const qsizetype frame = bytes.indexOf(QByteArray::fromHex("ffc2"));
    if (frame < 0)
        return {};
    // Marker, length (2), precision (1), then height and width (2 each).
    const QByteArray size = QByteArray::fromHex("3e803e80");
    // The size starts 2 + 2 + 1 = 5 bytes after the start of the marker. 3e80 is 16000, once for
    // the height and once for the width. Four bytes replace four, so the segment lengths in the
    // file stay right.
    bytes.replace(frame + 5, 4, size);
    return bytes;
}

// A GIF animation of two one-pixel frames on a screen of 16000 × 16000 pixels: each frame is a
// whole screen of 1000 MB when read.
QByteArray gifAnimationOfAllowedSize()
{
    // GIF stores numbers with the low byte first, so 16000, which is 3e80, is written as 803e.
    QByteArray gif("GIF89a");
    gif += QByteArray::fromHex("803e803e"
                               "00"
                               "00"
                               "00"); // screen 16000 × 16000, no colour table
    // One screen at 4 bytes a pixel is 1,024,000,000 bytes and fits in 1024 MB, which is
    // 1,073,741,824 bytes. Two screens are 2,048,000,000 bytes and do not, so it takes the second
    // frame to go over the budget.
    for (int frame = 0; frame < 2; ++frame) {
        gif += QByteArray::fromHex("2c"
                                   "0000"
                                   "0000"
                                   "0100"
                                   "0100"
                                   "80"); // 1 × 1 with 2 local colours
        gif += QByteArray::fromHex("000000"
                                   "ffffff");
        gif += QByteArray::fromHex("02"
                                   "02"
                                   "4401"
                                   "00"); // LZW: clear, one pixel, end
    }
    // The semicolon is the trailer byte that ends a GIF file.
    gif += ';';
    return gif;
}

// Peak resident memory in bytes of this process, or of the largest child waited for.
qint64 peakResident(int who)
{
    // The empty braces zero the structure, so a failed call gives 0 and not a random number.
    struct rusage usage
    {
    };
    ::getrusage(who, &usage);
    // Linux reports ru_maxrss in kilobytes, hence the factor 1024. The value is a high-water mark
    // and never falls, so growth has to be measured as a difference between two calls.
    return qint64(usage.ru_maxrss) * 1024;
}

} // namespace

// Decoding third-party pictures, saving bitmaps, and the file work behind the file operations
// window: attributes in Samba's form, copy, move, trash.
class tst_ImageFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The folder lives as long as the test object and is removed with it. Since all tests write
    // here, a name used twice refers to the same file.
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A 35-megapixel JPEG (the libjpeg-turbo path), written once for the tests that time decoding.
    QString largeJpeg() const
    {
        // The first caller pays for encoding and later callers get the same file, so a test that
        // changes the picture has to work on a copy. An empty string means that writing failed.
        const QString file = path(QStringLiteral("large.jpg"));
        if (QFile::exists(file))
            return file;
        QImage image(7000, 5000, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            // RGB32 has 4 bytes a pixel, so a scan line can be filled as an array of QRgb, which
            // is much faster than setPixel for 35 million pixels.
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb((x * 7 + y) & 255, (x ^ y) & 255, ((x * y) >> 4) & 255);
        }
        // The pattern changes from pixel to pixel, so at quality 90 much detail survives and the
        // decoder has real work to do. A flat picture of this size would decode too quickly to be
        // interrupted halfway.
        QImageWriter writer(file, "jpeg");
        writer.setQuality(90);
        return writer.write(image) ? file : QString();
    }

private slots:
    // Qt Test calls this before each test function and each of its rows, and skips the test body
    // when the check fails, so no test runs without its folder.
    void init() { QVERIFY(m_dir.isValid()); }

    // Good pictures decode, corrupt ones are reported as invalid pictures, the questionable and bad
    // ones may go either way. Never a crash or a hang.
    void corpus_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("outcome"); // 1 decodes, 0 fails, −1 either
        for (const QString& f : files(QStringLiteral("bmpsuite/g"), QStringLiteral("*.bmp")))
            QTest::newRow(qPrintable(f)) << f << 1;
        for (const QString& f : files(QStringLiteral("bmpsuite/q"), QStringLiteral("*.bmp")) +
                                    files(QStringLiteral("bmpsuite/b"), QStringLiteral("*.bmp")) +
                                    files(QStringLiteral("bmpsuite/x"), QStringLiteral("*.bmp")))
            QTest::newRow(qPrintable(f)) << f << -1;
        // The corrupt files of this set are recognised by a leading x in the file name. The folder
        // is cut off first: "pngsuite/basn2c08.png" becomes "basn2c08.png", which has to decode.
        for (const QString& f : files(QStringLiteral("pngsuite"), QStringLiteral("*.png")))
            QTest::newRow(qPrintable(f)) << f << (f.section(u'/', -1).startsWith(u'x') ? 0 : 1);
        for (const QString& f : files(QStringLiteral("other"), QStringLiteral("*.*")))
            if (!f.contains(QStringLiteral("LICENSE")))
                QTest::newRow(qPrintable(f)) << f << -1;
    }

    // The outcome decides which branch is allowed: 1 forbids failure, 0 forbids success and −1
    // accepts both. Whatever fails must still fail as an invalid picture, so running out of memory
    // or a file error is not an acceptable answer for a questionable file.
    void corpus()
    {
        QFETCH(QString, file);
        QFETCH(int, outcome);
        QElapsedTimer clock;
        clock.start();
        const Result<Picture> picture = PictureDecoder::decode(data(file), {});
        // The limit is for a single file, as the clock starts anew with each row. It turns a very
        // slow decode into a failure that names the file.
        QVERIFY2(clock.elapsed() < 10000, "decoding took too long");
        if (picture) {
            QVERIFY(outcome != 0);
            QVERIFY(!picture->isNull());
            QVERIFY(picture->size().width() > 0 && picture->size().height() > 0);
        } else {
            QVERIFY2(outcome != 1, qPrintable(picture.error().description));
            QCOMPARE(picture.error().number, ImageErrors::InvalidPicture);
        }
    }

    // Pins the exact size and frame count of files for which the corpus test accepts either
    // outcome. A default QSize counts as empty and marks a row that has to be refused.
    void namedOutcomes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size"); // empty: an invalid picture
        QTest::addColumn<int>("frames");
        // The bomb claims 65535 × 65535 pixels inside a 16 × 16 icon: read at its stated icon size.
        QTest::newRow("decompression bomb icon") << "other/decompression_bomb.ico" << QSize(16, 16) << 1;
        QTest::newRow("cursor") << "other/deerstalker.cur" << QSize(32, 32) << 1;
        QTest::newRow("targa without a signature, by its extension")
            << "other/200x32_rgba_tl_raw.tga" << QSize(200, 32) << 1;
        QTest::newRow("run-length targa the plugin does not read") << "other/200x32_rgba_tl_rle.tga" << QSize() << 0;
        QTest::newRow("tiff") << "other/small.tiff" << QSize(90, 60) << 1;
        QTest::newRow("webp") << "other/small.webp" << QSize(90, 60) << 1;
        QTest::newRow("lossless webp") << "other/small-lossless.webp" << QSize(90, 60) << 1;
        QTest::newRow("animated gif") << "other/any-disposal.gif" << QSize(32, 32) << 5;
        QTest::newRow("cmyk jpeg") << "other/video-001.cmyk.jpeg" << QSize(150, 103) << 1;
        QTest::newRow("truncated progressive jpeg")
            << "other/video-001.progressive.truncated.jpeg" << QSize(150, 103) << 1;
        QTest::newRow("broken zlib stream") << "other/invalid-zlib.png" << QSize() << 0;
        // Qt's MNG reader reports success for this damaged file but hands back no picture.
        QTest::newRow("animation read without a frame") << "other/empty-frame.mng" << QSize() << 0;
    }

    void namedOutcomes()
    {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(int, frames);
        const Result<Picture> picture = PictureDecoder::decode(data(file), {});
        if (size.isEmpty()) {
            QVERIFY(!picture);
            QCOMPARE(picture.error().number, ImageErrors::InvalidPicture);
            // Leaves before the checks below, which read the picture and would have none to read.
            return;
        }
        // The message may be built even when the check passes, so error() is asked for only if
        // there is no picture.
        QVERIFY2(picture, qPrintable(picture ? QString() : picture.error().description));
        QCOMPARE(picture->size(), size);
        QCOMPARE(int(picture->frames.size()), frames);
        // Each frame has its delay, and this holds for a still picture too: one frame, one delay.
        QCOMPARE(picture->delays.size(), picture->frames.size());
    }

    // The fast JPEG path gives the picture the general reader gives, turned the same way.
    void jpegAsTheGeneralReaderReadsIt_data()
    {
        QTest::addColumn<QString>("file");
        for (const char* file :
             {"exif/Landscape_1.jpg", "exif/Landscape_6.jpg", "exif/Landscape_7.jpg", "other/video-005.gray.jpeg",
              "other/video-001.progressive.truncated.jpeg", "other/video-001.cmyk.jpeg", "exif/Landscape_3.jpg"})
            QTest::newRow(file) << QString::fromLatin1(file);
    }

    // Compares pixel by pixel with what QImageReader gives for the same file. The rows cover
    // turned, gray, CMYK and truncated files, where a separate JPEG path could most easily differ.
    void jpegAsTheGeneralReaderReadsIt()
    {
        QFETCH(QString, file);
        const Result<Picture> ours = PictureDecoder::decode(data(file), {});
        QVERIFY(ours);
        QImageReader reader(data(file));
        // QImageReader ignores the EXIF orientation by default, while the decoder's default
        // options apply it. Without this line the turned pictures would not match.
        reader.setAutoTransform(true);
        const QImage general = reader.read().convertToFormat(QImage::Format_RGB32);
        // The sizes have to match before the loop, because it reads our picture at the coordinates
        // of the general one.
        QCOMPARE(ours->image().size(), general.size());
        int worst = 0;
        for (int y = 0; y < general.height(); ++y)
            for (int x = 0; x < general.width(); ++x) {
                const QRgb a = ours->image().pixel(x, y);
                const QRgb b = general.pixel(x, y);
                // Keeps the largest deviation of any channel, not an average, so a single wrong
                // pixel is enough to fail. (100, 50, 20) against (101, 50, 18) gives 2, which is
                // over the limit; a difference of 1 is accepted as rounding.
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        QVERIFY2(worst <= 1, qPrintable(QString::number(worst)));
    }

    void wrongExtensionStillReads()
    {
        // QFile::copy does not overwrite, so this name must not be used by another test in the
        // shared folder.
        QVERIFY(QFile::copy(data(QStringLiteral("pngsuite/basn2c08.png")), path(QStringLiteral("png.jpg"))));
        const Result<Picture> picture = PictureDecoder::decode(path(QStringLiteral("png.jpg")), {});
        QVERIFY(picture);
        QCOMPARE(picture->size(), QSize(32, 32));
    }

    void unreadableFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("number");
        QTest::newRow("missing") << "missing.png" << qint64(ImageErrors::FileNotFound);
        // The dot is joined to the temporary folder's path and so names the folder itself, which
        // exists but is not a file that can be read.
        QTest::newRow("a folder") << "." << qint64(ImageErrors::PathFileAccess);
        QTest::newRow("empty") << "empty.png" << qint64(ImageErrors::InvalidPicture);
        QTest::newRow("text") << "text.jpg" << qint64(ImageErrors::InvalidPicture);
    }

    void unreadableFiles()
    {
        QFETCH(QString, file);
        QFETCH(qint64, number);
        // Both files are written for every row, including those that do not use them, so that the
        // rows can run alone and in any order.
        QVERIFY(writeFile(path(QStringLiteral("empty.png")), {}));
        QVERIFY(writeFile(path(QStringLiteral("text.jpg")), "not a picture at all"));
        const Result<Picture> picture = PictureDecoder::decode(path(file), {});
        QVERIFY(!picture);
        QCOMPARE(picture.error().number, number);
    }

    // A picture that would need more than 1 GiB decoded is refused from its header, at once.
    void tooLargeIsRefused()
    {
        // A PNG whose header says 20000 × 20000 pixels, with almost nothing behind it.
        const QByteArray png = QByteArray::fromHex(
            "89504e470d0a1a0a0000000d4948445200004e2000004e2008020000006c12d16e0000000c49444154789c6360a03d00"
            "000064000186643c350000000049454e44ae426082");
        // The message below follows from 4 bytes a pixel: 20000 × 20000 × 4 is 1,600,000,000
        // bytes, and divided by 1,048,576 that is 1525.9, shown as 1526 MB.
        QVERIFY(writeFile(path(QStringLiteral("huge.png")), png));
        QElapsedTimer clock;
        clock.start();
        const Result<Picture> picture = PictureDecoder::decode(path(QStringLiteral("huge.png")), {});
        // The time limit separates a refusal based on the header from one that comes after trying
        // to allocate or decode the picture.
        QVERIFY(clock.elapsed() < 2000);
        QVERIFY(!picture);
        QCOMPARE(picture.error().number, ImageErrors::OutOfMemory);
        QCOMPARE(picture.error().description,
                 QStringLiteral("The picture is 20000 × 20000 pixels and would need 1526 MB of memory to show; "
                                "pictures needing up to 1024 MB are shown."));
    }

    // A file another program cuts short while it is decoded gives what was read, never a signal.
    void fileCutShortWhileDecoding()
    {
        const QString file = path(QStringLiteral("cut.jpg"));
        // A copy is cut, not the shared picture, because the timing test for the loader uses
        // large.jpg as well.
        QVERIFY(QFile::copy(largeJpeg(), file));
        QElapsedTimer clock;
        clock.start();
        // An undisturbed decode comes first. It proves that the file is good and gives the time
        // from which the moment of the cut is derived.
        QVERIFY(PictureDecoder::decodeHere(file, {}));
        const qint64 full = clock.elapsed();
        // The thread writes this variable through a reference, and it is read only after join(),
        // so no lock is needed.
        Result<Picture> cut = Picture();
        std::thread decoding([&] { cut = PictureDecoder::decodeHere(file, {}); });
        // With a full decode of 500 ms the file is cut after 100 ms, while most of the picture is
        // still to be read. A fixed delay would miss that moment on a much faster or slower
        // machine.
        QThread::msleep(quint64(full / 5));
        QVERIFY(QFile::resize(file, 1000));
        decoding.join();
        // How much had been read at the cut depends on timing, so both a partial picture and an
        // error are accepted, but the error has to be the one for an invalid picture.
        QVERIFY(cut || cut.error().number == ImageErrors::InvalidPicture);
        // Cut before the decode starts: the part that is there, or the decoder's words.
        const Result<Picture> stub = PictureDecoder::decode(file, {});
        QVERIFY(stub || stub.error().number == ImageErrors::InvalidPicture);
    }

    // The three rows get past a check of the stated size in different ways: a frame larger than
    // its container says, working memory beyond the finished picture, and several frames that fit
    // only one at a time.
    void decodingStaysInTheBudget_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("MNG named .png") << "frame.png" << mngWithAHugeFrame();
        QTest::newRow("progressive JPEG") << "progressive.jpg" << progressiveJpegOfAllowedSize();
        QTest::newRow("GIF animation") << "screen.gif" << gifAnimationOfAllowedSize();
    }

    // What the readers allocate counts, not only what the header says: such files are refused with
    // the budget named, the decoder's memory stays near the budget and the viewer's does not grow.
    void decodingStaysInTheBudget()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        // An empty array means that the progressive JPEG could not be built, which should not pass
        // for a refused picture.
        QVERIFY(!bytes.isEmpty());
        // Shows that the file itself is tiny, so the refusal can only come from what decoding it
        // would take.
        QVERIFY(bytes.size() < 3000);
        QVERIFY(writeFile(path(name), bytes));
        // Taken just before decoding, because earlier tests have already raised this process's
        // peak and only the growth from here on counts.
        const qint64 ownBefore = peakResident(RUSAGE_SELF);
        const Result<Picture> picture = PictureDecoder::decode(path(name), {});
        QVERIFY(!picture);
        QCOMPARE(picture.error().number, ImageErrors::OutOfMemory);
        // This wording differs from the one in tooLargeIsRefused, which states the picture's size.
        // Comparing the whole text shows that the file got past the check of its header and was
        // stopped while decoding.
        QCOMPARE(picture.error().description,
                 QStringLiteral("Decoding the picture would need more than 1024 MB of memory; pictures needing up to "
                                "1024 MB are shown."));
        const qint64 budget = PictureDecoder::MemoryLimitBytes;
        // Allows 1024 + 256 = 1280 MB. The figure is the largest among all children waited for so
        // far, not just the latest, which does no harm for an upper limit.
        QVERIFY2(peakResident(RUSAGE_CHILDREN) < budget + (qint64(256) << 20),
                 qPrintable(QString::number(peakResident(RUSAGE_CHILDREN) >> 20)));
        // The test process may grow by less than 64 MB, far below one decoded screen, so the large
        // buffers cannot have been allocated here.
        QVERIFY2(peakResident(RUSAGE_SELF) - ownBefore < (qint64(64) << 20),
                 qPrintable(QString::number((peakResident(RUSAGE_SELF) - ownBefore) >> 20)));
    }

    // Each EXIF orientation turns the picture upright; without turning, 5 to 8 lie on their side.
    void exifOrientation_data()
    {
        QTest::addColumn<int>("orientation");
        for (int i = 0; i <= 8; ++i)
            QTest::newRow(qPrintable(QString::number(i))) << i;
    }

    // The sample files show the same scene stored in different orientations. Turned upright, each
    // has to resemble the first one; read as stored, it has to differ clearly from it.
    void exifOrientation()
    {
        QFETCH(int, orientation);
        const QString file = data(QStringLiteral("exif/Landscape_%1.jpg").arg(orientation));
        const Result<Picture> reference = PictureDecoder::decode(data(QStringLiteral("exif/Landscape_1.jpg")), {});
        const Result<Picture> turned = PictureDecoder::decode(file, {});
        QVERIFY(reference && turned);
        QCOMPARE(turned->size(), QSize(180, 120));
        // Each file was compressed on its own, so the pictures are not identical. A mean
        // difference below 12 out of 255 accepts that, while the check further down expects more
        // than 20 for a picture left unturned.
        QVERIFY2(difference(turned->image(), reference->image()) < 12, "not turned upright");

        PictureDecoder::Options asStored;
        asStored.autoOrient = false;
        const Result<Picture> stored = PictureDecoder::decode(file, asStored);
        QVERIFY(stored);
        // Orientations 5 to 8 swap the sides, so the stored picture is 120 × 180. The others, 0
        // included, keep 180 × 120.
        QCOMPARE(stored->size(), orientation >= 5 ? QSize(120, 180) : QSize(180, 120));
        // 0 and 1 need no turning, so their stored form already looks like the reference and there
        // is no difference to look for.
        if (orientation >= 2)
            QVERIFY2(difference(stored->image().scaled(180, 120), reference->image()) > 20, "turned anyway");
    }

    void formatsInTheFilter()
    {
        // Checks for lower-case names without a dot. The list may hold more than these, as the
        // available Qt plugins differ between systems.
        const QStringList extensions = PictureDecoder::readableExtensions();
        for (const char* wanted : {"bmp", "gif", "jpg", "jpeg", "png", "ico", "cur", "tga", "tif", "tiff", "webp"})
            QVERIFY2(extensions.contains(QLatin1String(wanted)), wanted);
    }

    void saveAsBitmap_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("opaque") << "pngsuite/basn2c08.png";
        QTest::newRow("transparent") << "pngsuite/basn6a08.png";
    }

    void saveAsBitmap()
    {
        QFETCH(QString, file);
        const Result<Picture> picture = PictureDecoder::decode(data(file), {});
        QVERIFY(picture);
        const QString target = path(QStringLiteral("out.bmp"));
        // An existing file makes the save replace something, so leftovers of the old contents
        // would show.
        QVERIFY(writeFile(target, "old contents"));
        QVERIFY(PictureDecoder::saveAsBitmap(picture->image(), target));
        QImageReader reader(target);
        QCOMPARE(reader.format(), QByteArray("bmp"));
        const QImage back = reader.read().convertToFormat(QImage::Format_RGB32);
        // A bitmap has no transparency: what shows through is white.
        QImage expected(picture->size(), QImage::Format_RGB32);
        // White goes in first and the picture is painted over it, which gives the blend that the
        // saved file should hold. For the opaque row this changes nothing.
        expected.fill(Qt::white);
        // The painter is a temporary and ends with this statement, so drawing is complete before
        // the picture is compared.
        QPainter(&expected).drawImage(0, 0, picture->image());
        QCOMPARE(back, expected);
        // No helper file with this word in its name may remain after a save. The Hidden filter
        // matters, since names that begin with a dot would otherwise not be listed.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*velmora*")}, QDir::Files | QDir::Hidden).size(), 0);
    }

    // The bytes written are always of the format the name says; a name Qt cannot write is refused.
    void savedFormatFollowsTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format"); // empty: refused
        QTest::newRow("bmp") << "out.bmp" << QByteArray("bmp");
        QTest::newRow("png") << "out.png" << QByteArray("png");
        QTest::newRow("jpg, any case") << "out.JPG" << QByteArray("jpeg");
        QTest::newRow("not a picture format") << "out.xyz" << QByteArray();
    }
    void savedFormatFollowsTheName()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QImage image(6, 4, QImage::Format_ARGB32);
        // The half-transparent colour gives the PNG row something to lose: an alpha of 128 has to
        // come back exactly.
        image.fill(QColor(10, 200, 30, 128));
        const QString target = path(name);
        const Status saved = PictureDecoder::savePicture(image, target);
        if (format.isEmpty()) {
            QVERIFY(!saved);
            // The message has to name the extension, so the user can see what was wrong with the
            // name.
            QVERIFY2(saved.error().description.contains(QLatin1String(".xyz")), qPrintable(saved.error().description));
            // The refusal has to come before the target is created, or an empty file would be left
            // behind.
            QVERIFY(!QFile::exists(target));
            return;
        }
        QVERIFY(saved);
        QImageReader reader(target);
        QCOMPARE(reader.format(), format);
        QCOMPARE(reader.read().size(), image.size());
        // Only this row checks alpha, because JPEG cannot store it and a bitmap is saved without
        // it.
        if (format == "png")
            QCOMPARE(QImage(target).pixelColor(0, 0).alpha(), 128);
    }

    void saveAsBitmapFailures()
    {
        // The pixels are left unset on purpose of the test alone: only whether the save succeeds
        // matters here, not what it writes.
        const QImage image(4, 4, QImage::Format_RGB32);
        const Status noFolder = PictureDecoder::saveAsBitmap(image, path(QStringLiteral("no/such/folder.bmp")));
        QVERIFY(!noFolder);
        QCOMPARE(noFolder.error().number, ImageErrors::FileNotFound);
        const QString readOnly = path(QStringLiteral("readonly.bmp"));
        QVERIFY(writeFile(readOnly, "keep me"));
        QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner));
        const Status refused = PictureDecoder::saveAsBitmap(image, readOnly);
        if (::geteuid() != 0) { // the superuser may write anyway
            QVERIFY(!refused);
            QCOMPARE(refused.error().number, ImageErrors::PermissionDenied);
            // Putting a new file in its place by renaming would need rights on the folder only,
            // not on the file. The target's own permissions therefore have to be respected for its
            // contents to survive.
            QCOMPARE(readFile(readOnly), QByteArray("keep me"));
        }
        // A null picture has to be refused without creating the target.
        QVERIFY(!PictureDecoder::saveAsBitmap(QImage(), path(QStringLiteral("none.bmp"))));
        QVERIFY(!QFile::exists(path(QStringLiteral("none.bmp"))));
    }

    void loaderAnswersTheLatestRequest()
    {
        PictureLoader loader;
        QSignalSpy busy(&loader, &PictureLoader::busyChanged);
        QStringList answered;
        loader.load(data(QStringLiteral("exif/Landscape_1.jpg")), {},
                    [&](Result<Picture>) { answered.append(QStringLiteral("first")); });
        // Follows the first request without returning to the event loop, so the first cannot have
        // been answered yet. Its answer has to be dropped for good, not just delivered late.
        loader.load(data(QStringLiteral("pngsuite/basn2c08.png")), {}, [&](Result<Picture> picture) {
            answered.append(picture ? QString::number(picture->size().width()) : QStringLiteral("failed"));
        });
        QVERIFY(loader.busy());
        // Runs the event loop while waiting, without which the loader could not deliver its
        // answer.
        QTRY_VERIFY(!loader.busy());
        QTest::qWait(100); // a late answer to the first request would come now
        QCOMPARE(answered, QStringList{QStringLiteral("32")});
        // Once to busy and once back to idle. The second request arrives while the loader is
        // already busy and must not signal again.
        QCOMPARE(busy.size(), 2);

        loader.load(data(QStringLiteral("exif/Landscape_1.jpg")), {},
                    [&](Result<Picture>) { answered.append(QStringLiteral("cancelled")); });
        loader.cancel();
        QTest::qWait(200);
        // The list still holds just the "32" from before, so the cancelled request was never
        // answered.
        QCOMPARE(answered.size(), 1);
    }

    void loaderStopsADecodeNobodyWaitsFor_data()
    {
        QTest::addColumn<bool>("replaced"); // by a newer request; otherwise the viewer closes
        QTest::newRow("a newer request") << true;
        QTest::newRow("the viewer closes") << false;
    }

    // Measured against a full decode of the same picture timed here, with room to spare.
    void loaderStopsADecodeNobodyWaitsFor()
    {
        QFETCH(bool, replaced);
        const QString large = largeJpeg();
        QVERIFY(!large.isEmpty());
        // Starts at the largest value so that the first run replaces it.
        qint64 full = std::numeric_limits<qint64>::max();
        for (int run = 0; run < 2; ++run) {
            QElapsedTimer clock;
            clock.start();
            QVERIFY(PictureDecoder::decode(large, {}));
            // Keeps the faster of two runs. The first may include reading the file from disk, and
            // too long a time would make the limit below too generous.
            full = std::min(full, clock.elapsed());
        }

        // Held by a pointer so that the test can destroy the loader in the middle of a decode.
        auto loader = std::make_unique<PictureLoader>();
        QStringList answered;
        loader->load(large, {}, [&](Result<Picture>) { answered.append(QStringLiteral("large")); });
        // The job is a child object of the loader. QPointer turns null once the job is destroyed,
        // and this is how the test learns that the decode has ended.
        const QPointer<Job> decoding = loader->findChild<Job*>();
        QVERIFY(decoding);
        QTest::qWait(int(full / 5)); // well into the scanlines
        QElapsedTimer stopping;
        stopping.start();
        if (replaced) {
            loader->load(data(QStringLiteral("pngsuite/basn2c08.png")), {},
                         [&](Result<Picture>) { answered.append(QStringLiteral("small")); });
            // The old job ends while events are processed, so the test has to keep the event loop
            // running until the pointer is null.
            QVERIFY(QTest::qWaitFor([&] { return decoding.isNull(); }, 10000));
        } else {
            loader.reset(); // waits for the decode it stops
            QVERIFY(decoding.isNull());
        }
        const qint64 stopped = stopping.elapsed();
        // If a whole decode takes 500 ms, 100 ms have passed before the stop. Letting it finish
        // would take about 400 ms more, so the limit of 250 ms tells a real stop from a decode
        // that simply ran to its end.
        QVERIFY2(stopped < full / 2,
                 qPrintable(QStringLiteral("stopped after %1 ms; a whole decode takes %2 ms").arg(stopped).arg(full)));
        QTest::qWait(100); // a late answer to the large picture would come now
        // After a replacement only the newer request is answered; after closing, nobody is.
        QCOMPARE(answered, replaced ? QStringList{QStringLiteral("small")} : QStringList());
    }

    // Samba's own NDR code (python3-samba) writes values we read, and reads the values we write.
    void dosAttribMatchesSamba_data()
    {
        QTest::addColumn<int>("version"); // Samba writes a value of this version; 0: `value` as given
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("attributes"); // −1: not a value Samba reads either
        QTest::newRow("version 5") << 5 << QByteArray() << 0x22;
        QTest::newRow("version 4") << 4 << QByteArray() << 0x23;
        QTest::newRow("version 3 with its hex text") << 3 << QByteArray() << 0x20;
        QTest::newRow("version 2") << 2 << QByteArray() << 0x26;
        QTest::newRow("version 1") << 1 << QByteArray() << 0x21;
        QTest::newRow("the oldest hex text") << 0 << QByteArray("0x22") << 0x22;
        // The explicit length of 4 takes in the terminating zero byte, so the text with its
        // terminator has to parse like the text without it.
        QTest::newRow("hex text ended") << 0 << QByteArray("0x2", 4) << 0x2;
        // The value is complete and holds 0x22, but its flags do not mark the attributes as valid,
        // so they must not be used.
        QTest::newRow("version 5 without the attribute flag")
            << 0 << QByteArray::fromHex("000005000500000010000000220000000000000000000000") << -1;
        QTest::newRow("noise") << 0 << QByteArray("hello") << -1;
        QTest::newRow("cut short") << 0 << QByteArray::fromHex("0000050005000000010000") << -1;
    }

    void dosAttribMatchesSamba()
    {
        QFETCH(int, version);
        QFETCH(QByteArray, value);
        QFETCH(int, attributes);
        if (version > 0) {
            // From here on the value is one written by Samba. An empty array means that Python or
            // its Samba modules did not run, and this fails the test instead of skipping it.
            value = sambaWrites(version, attributes);
            QVERIFY(!value.isEmpty());
        }
        const std::optional<quint32> parsed = FileAttributes::parseDosAttrib(value);
        if (attributes < 0) {
            QVERIFY(!parsed);
            return;
        }
        QVERIFY(parsed);
        QCOMPARE(int(*parsed), attributes);
        // Rewritten with other attributes, the value keeps its version where Samba still writes it.
        const QByteArray rewritten = FileAttributes::encodeDosAttrib(0x6, value);
        QCOMPARE(FileAttributes::parseDosAttrib(rewritten), std::optional<quint32>(0x6));
        // Samba reads the result as well, because an error made in the same way by our writer and
        // our parser would pass the line above.
        QCOMPARE(sambaReads(rewritten), 0x6);
        // Versions 4 and 5 have to keep their length. For the older ones only the attributes are
        // compared, as their form may change.
        if (version >= 4)
            QCOMPARE(rewritten.size(), value.size());
    }

    void dosAttribKeepsTheCreationTime()
    {
        // In these 24 bytes the flags are at offset 8, the attributes at offset 12 and the
        // creation time in the last 8. Flags of 0x11 carry one more bit than the attribute flag,
        // and that bit has to survive along with the time.
        QByteArray value = QByteArray::fromHex("000005000500000011000000200000000102030405060708");
        const QByteArray rewritten = FileAttributes::encodeDosAttrib(0x2, value);
        QCOMPARE(rewritten.size(), 24);
        QCOMPARE(rewritten.right(8), QByteArray::fromHex("0102030405060708"));
        QCOMPARE(rewritten.mid(8, 4), QByteArray::fromHex("11000000"));
        // Without an old value there is no time to keep: the flags hold just 1 for the attributes,
        // and the last 8 bytes are zero.
        QCOMPARE(FileAttributes::encodeDosAttrib(0x2),
                 QByteArray::fromHex("000005000500000001000000020000000000000000000000"));
    }

    void attributesOnAFile()
    {
        const QString file = path(QStringLiteral("a.jpg"));
        QVERIFY(writeFile(file, "x"));
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        // A new file without a stored value has no attributes and is writable, so the answer is 0
        // and not an error.
        QCOMPARE(*FileAttributes::get(file), 0u);

        QVERIFY(FileAttributes::set(file, FileAttributes::Hidden | FileAttributes::Archive | FileAttributes::ReadOnly));
        QCOMPARE(*FileAttributes::get(file),
                 quint32(FileAttributes::Hidden | FileAttributes::Archive | FileAttributes::ReadOnly));
        struct stat st
        {
        };
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        // 0222 are the write bits of owner, group and others. Read-only has to be visible in the
        // file's mode too, so that programs which know nothing of the stored value respect it.
        QCOMPARE(st.st_mode & 0222, 0u);
        // Hidden 0x2, Archive 0x20 and Read-Only 0x1 add up to 0x23.
        QCOMPARE(sambaReads(readXattr(file)), 0x23);
        QCOMPARE(FileAttributes::text(*FileAttributes::get(file)), QStringLiteral("Archive, Hidden, Read-Only"));

        // Normal: every bit cleared, the file writable again for its owner.
        QVERIFY(FileAttributes::set(file, 0));
        QCOMPARE(*FileAttributes::get(file), 0u);
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        QVERIFY(st.st_mode & S_IWUSR);
        // A result of 0 needs a stored value that Samba can read, as sambaReads() gives −1
        // otherwise. Clearing the attributes therefore writes a zero value and does not remove it.
        QCOMPARE(sambaReads(readXattr(file)), 0);
    }

    void attributeTexts_data()
    {
        QTest::addColumn<int>("attributes");
        QTest::addColumn<QString>("text");
        QTest::newRow("read-only and archive") << 33 << "Archive, Read-Only";
        QTest::newRow("none") << 0 << "";
        // The order is not that of the bits: the first seven names are alphabetical, and
        // Compressed and Temporary follow at the end.
        QTest::newRow("all, in the viewer's order")
            << (1 | 2 | 4 | 8 | 16 | 32 | 64 | 256 | 2048)
            << "Alias, Archive, Directory, Hidden, Read-Only, System, Volume, Compressed, Temporary";
    }

    void attributeTexts()
    {
        QFETCH(int, attributes);
        QFETCH(QString, text);
        QCOMPARE(FileAttributes::text(quint32(attributes)), text);
    }

    // A file system without extended attributes keeps read-only only, and says so for the rest.
    void fileSystemWithoutExtendedAttributes()
    {
        const QString mountPoint = path(QStringLiteral("ramfs"));
        QVERIFY(QDir().mkpath(mountPoint));
        if (::mount("none", QFile::encodeName(mountPoint).constData(), "ramfs", 0, nullptr) != 0)
            QSKIP("cannot mount a ramfs here (needs the right to mount)");
        // Created only after the mount has succeeded. It also runs when a failed check leaves the
        // function early, so the mount does not outlive the test.
        const auto unmount = qScopeGuard([&] { ::umount(QFile::encodeName(mountPoint).constData()); });
        const QString file = mountPoint + QStringLiteral("/a.png");
        QVERIFY(writeFile(file, "x"));
        // Read-only can be kept in the file's mode, so it works without extended attributes.
        // Hidden has no such place, and the request below has to fail instead of being dropped
        // silently.
        QVERIFY(FileAttributes::set(file, FileAttributes::ReadOnly));
        QCOMPARE(*FileAttributes::get(file), quint32(FileAttributes::ReadOnly));
        const Status hidden = FileAttributes::set(file, FileAttributes::Hidden);
        QVERIFY(!hidden);
        QVERIFY2(hidden.error().description.contains(QStringLiteral("no extended attributes")),
                 qPrintable(hidden.error().description));

        // Moving across file systems copies and then deletes.
        const QString away = path(QStringLiteral("moved.png"));
        // Clearing has to succeed here too, although there is nowhere to store a value.
        QVERIFY(FileAttributes::set(file, 0));
        // A rename cannot cross from one mounted file system to another, so this takes a different
        // route from the moves in moveFile().
        QVERIFY(FileOperations::moveFile(file, away));
        QVERIFY(!QFile::exists(file));
        QCOMPARE(readFile(away), QByteArray("x"));
    }

    void copyFile()
    {
        const QString source = path(QStringLiteral("source.png"));
        const QString target = path(QStringLiteral("target.png"));
        QVERIFY(writeFile(source, "picture bytes"));
        QVERIFY(FileAttributes::set(source, FileAttributes::Hidden));
        // Set after the attributes, since setting those may change the mode as well. Reading for
        // others but not for the group is an unusual mixture, so equal permissions below are
        // unlikely to be a coincidence.
        QVERIFY(QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        QVERIFY(writeFile(target, "older"));
        QVERIFY(FileOperations::copyFile(source, target));
        QCOMPARE(readFile(target), QByteArray("picture bytes"));
        QCOMPARE(QFile::permissions(target), QFile::permissions(source));
        QCOMPARE(*FileAttributes::get(target), quint32(FileAttributes::Hidden));
        QCOMPARE(readFile(source), QByteArray("picture bytes"));

        // A read-only target stays as it is, and so does a copy onto the file itself.
        QVERIFY(FileAttributes::set(target, FileAttributes::ReadOnly));
        // The target stays read-only from here on, so the later copies use other targets.
        const Status readOnly = FileOperations::copyFile(source, target);
        QVERIFY(!readOnly);
        QCOMPARE(readOnly.error().number, ImageErrors::PermissionDenied);
        const Status itself = FileOperations::copyFile(source, source);
        QVERIFY(!itself);
        QCOMPARE(readFile(source), QByteArray("picture bytes"));
        // The target is still read-only, yet the answer has to be that the source was not found,
        // so the missing source takes precedence.
        const Status missing = FileOperations::copyFile(path(QStringLiteral("missing.png")), target);
        QCOMPARE(missing.error().number, ImageErrors::FileNotFound);

        // Names up to the file system's 255 bytes take a copy, also with no room left for a suffix.
        for (const int length : {241, 255}) {
            // The extension takes 4 of the bytes: 237 letters give a name of 241, and 251 give
            // 255. Each letter is one byte, so characters and bytes agree.
            const QString longName = path(QString(length - 4, u'l') + QStringLiteral(".png"));
            QVERIFY2(FileOperations::copyFile(source, longName), qPrintable(QString::number(length)));
            QCOMPARE(readFile(longName), QByteArray("picture bytes"));
        }
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*velmora*")}, QDir::Files | QDir::Hidden).size(), 0);
    }

    void moveFile()
    {
        const QString source = path(QStringLiteral("m.png"));
        QVERIFY(writeFile(source, "m"));
        // Moving a file onto itself must not delete it.
        QVERIFY(!FileOperations::moveFile(source, source));
        QCOMPARE(readFile(source), QByteArray("m"));
        const QString target = path(QStringLiteral("renamed.png"));
        QVERIFY(FileOperations::moveFile(source, target));
        QVERIFY(!QFile::exists(source));
        QCOMPARE(readFile(target), QByteArray("m"));
        QCOMPARE(FileOperations::moveFile(source, target).error().number, ImageErrors::FileNotFound);

        // A link moved onto the file it points to is refused, and both stay as they were.
        const QString link = path(QStringLiteral("link.png"));
        QVERIFY(QFile::link(target, link));
        // A plain rename would put the link in the place of the file it points to. The picture
        // would be lost and the link would point to itself.
        QVERIFY(!FileOperations::moveFile(link, target));
        QCOMPARE(readFile(target), QByteArray("m"));
        QVERIFY(!QFileInfo(target).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    }

    // Deleted files go to the user's trash with a note of where they came from.
    void deleteGoesToTheTrash()
    {
        const QString home = path(QStringLiteral("data")); // made by the trash when missing
        const QByteArray old = qgetenv("XDG_DATA_HOME");
        // Sends the home trash into the temporary folder, so the user's own trash is not touched.
        // It also lies on the same file system as the file, which the home trash requires.
        qputenv("XDG_DATA_HOME", QFile::encodeName(home));
        const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", old); });
        const QString file = path(QStringLiteral("my picture.png"));
        // Deletes two files of the same name one after the other. The second must not replace the
        // first in the trash and gets a number before its extension.
        for (const char* contents : {"first", "second"}) {
            QVERIFY(writeFile(file, contents));
            const Result<bool> trashed = FileOperations::moveToTrash(file);
            // There are two questions in one result: whether the call failed, and whether there
            // was a trash to use. Both have to be answered well here.
            QVERIFY(trashed && *trashed);
            QVERIFY(!QFile::exists(file));
        }
        QCOMPARE(readFile(home + QStringLiteral("/Trash/files/my picture.png")), QByteArray("first"));
        QCOMPARE(readFile(home + QStringLiteral("/Trash/files/my picture.2.png")), QByteArray("second"));
        const QStringList info =
            QString::fromUtf8(readFile(home + QStringLiteral("/Trash/info/my picture.png.trashinfo")))
                .split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(info.size(), 3);
        QCOMPARE(info.at(0), QStringLiteral("[Trash Info]"));
        // The path is percent-encoded, but the slashes stay as they are, so a space becomes %20
        // and the folders remain readable.
        QCOMPARE(info.at(1), QStringLiteral("Path=") + QString::fromLatin1(QUrl::toPercentEncoding(file, "/")));
        QVERIFY(info.at(1).contains(QStringLiteral("my%20picture.png")));
        // "DeletionDate=" has 13 characters, so the time starts at position 13.
        const QDateTime deleted = QDateTime::fromString(info.at(2).mid(13), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        QVERIFY(info.at(2).startsWith(QStringLiteral("DeletionDate=")));
        QVERIFY(qAbs(deleted.secsTo(QDateTime::currentDateTime())) < 60);

        QCOMPARE(FileOperations::moveToTrash(file).error().number, ImageErrors::FileNotFound);
        QVERIFY(writeFile(file, "c"));
        QVERIFY(FileOperations::deletePermanently(file));
        QVERIFY(!QFile::exists(file));
        // Nothing lands in the current folder, whatever happens.
        QVERIFY(!QDir(QDir::currentPath()).exists(QStringLiteral("files/my picture.png")));
    }

    // On another file system the trash is the one at its top; where none can be made, the file stays.
    void trashOnAnotherFileSystem()
    {
        const QString top = path(QStringLiteral("other-fs"));
        QVERIFY(QDir().mkpath(top));
        if (::mount("none", QFile::encodeName(top).constData(), "ramfs", 0, nullptr) != 0)
            QSKIP("cannot mount a ramfs here (needs the right to mount)");
        // MNT_DETACH takes the mount away even if something still has a file open on it, so the
        // temporary folder can be removed afterwards.
        const auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(top).constData(), MNT_DETACH); });
        QVERIFY(QDir().mkpath(top + QStringLiteral("/pictures")));
        const QString file = top + QStringLiteral("/pictures/p.png");
        QVERIFY(writeFile(file, "p"));
        const QString trash = top + QStringLiteral("/.Trash-") + QString::number(::getuid());
        QVERIFY(writeFile(trash, "in the way")); // not a folder: no trash here
        const Result<bool> none = FileOperations::moveToTrash(file);
        // Having no trash is not an error but a success holding false, which lets the caller tell
        // it from a failed move. The file must still be in its place.
        QVERIFY(none && !*none);
        QCOMPARE(readFile(file), QByteArray("p"));

        QVERIFY(QFile::remove(trash));
        const Result<bool> trashed = FileOperations::moveToTrash(file);
        QVERIFY(trashed && *trashed);
        QCOMPARE(readFile(trash + QStringLiteral("/files/p.png")), QByteArray("p"));
        // In a trash at the top of a file system the path is noted relative to that top, unlike
        // the full path in the home trash. The line breaks on both sides make sure that the whole
        // line matches.
        QVERIFY(readFile(trash + QStringLiteral("/info/p.png.trashinfo")).contains("\nPath=pictures/p.png\n"));
    }

    void fileDetails()
    {
        const QString file = path(QStringLiteral("d.png"));
        QVERIFY(writeFile(file, QByteArray(2000, 'd')));
        QCOMPARE(*FileOperations::fileLength(file), 2000);
        QVERIFY(qAbs(FileOperations::modificationTime(file)->secsTo(QDateTime::currentDateTime())) < 60);
        QCOMPARE(FileOperations::fileLength(path(QStringLiteral("none"))).error().number, ImageErrors::FileNotFound);
    }

private:
    // Runs a script with the system's Python and returns what it prints. The arguments arrive as
    // sys.argv[1] and onwards. Failing to start, taking over 30 seconds or a non-zero exit code
    // all give an empty array, with the script's error output in the test log.
    static QByteArray runPython(const QString& script, const QStringList& arguments)
    {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + arguments);
        if (!python.waitForFinished(30000) || python.exitCode() != 0) {
            qWarning() << python.readAllStandardError();
            return {};
        }
        return python.readAllStandardOutput().trimmed();
    }

    // A value of `version` holding `attributes`, written by Samba's NDR code.
    static QByteArray sambaWrites(int version, int attributes)
    {
        // Samba has a separate structure for each version, so the script picks it by number.
        // Version 2 also needs its flags and name filled in before it can be packed. From version
        // 3 on, valid_flags = 1 marks the attributes as present.
        const QByteArray hex = runPython(QStringLiteral("import sys\n"
                                                        "from samba.dcerpc import xattr\n"
                                                        "from samba.ndr import ndr_pack\n"
                                                        "v = int(sys.argv[1])\n"
                                                        "d = xattr.DOSATTRIB()\n"
                                                        "d.version = v\n"
                                                        "d.info = {1: xattr.DosInfo1, 2: xattr.DosInfo2Old,\n"
                                                        "          3: xattr.DosInfo3, 4: xattr.DosInfo4,\n"
                                                        "          5: xattr.DosInfo5}[v]()\n"
                                                        "if v == 2: d.info.flags, d.info.name = 1, ''\n"
                                                        "if v >= 3: d.info.valid_flags = 1\n"
                                                        "d.info.attrib = int(sys.argv[2])\n"
                                                        "print(ndr_pack(d).hex())\n"),
                                         {QString::number(version), QString::number(attributes)});
        // If the script failed, the text is empty and so is the result, which the caller checks
        // for.
        return QByteArray::fromHex(hex);
    }

    // The attributes Samba's NDR code reads from `value`, or −1.
    static int sambaReads(const QByteArray& value)
    {
        const QByteArray out = runPython(QStringLiteral("import sys\n"
                                                        "from samba.dcerpc import xattr\n"
                                                        "from samba.ndr import ndr_unpack\n"
                                                        "d = ndr_unpack(xattr.DOSATTRIB, bytes.fromhex(sys.argv[1]))\n"
                                                        "print(d.info.attrib)\n"),
                                         {QString::fromLatin1(value.toHex())});
        // 0 is a valid answer, so the number alone cannot show a failure. The flag tells a printed
        // 0 from empty output, which becomes −1.
        bool ok = false;
        const int attributes = out.toInt(&ok);
        return ok ? attributes : -1;
    }
};

// Starts a QCoreApplication, so the tests run without a display but still have the event loop that
// the loader needs. The class is declared in a source file, which is why its generated .moc file
// is included after it.
QTEST_GUILESS_MAIN(tst_ImageFiles)
#include "tst_imagefiles.moc"
