/*
 * Turns the hex digits and size words of one RTF picture into an image. Bytes gather in data
 * through appendHex, and toImage then decodes them by kind: Qt reads PNG and JPEG directly, a DIB
 * first gets a BMP file header, and a device-dependent bitmap is copied row by row. Metafiles and
 * data that fails to decode become a grey crossed box. displaySize sets the size of that box and
 * can also work without any pixels, from the sizes stated in the file.
 */
#include "editor/rtf/RtfPicture.h"

#include "editor/rtf/RtfTokenizer.h"

#include <QPainter>
#include <QtEndian>

#include <algorithm>

namespace {

// Metafile sizes are in 0.01 mm.
double himetricToUnits(int v)
{
    // There are 2540 of these to an inch and 96 units, so 2540 gives 96.
    return v * 96.0 / 2540.0;
}

// A picture that cannot be drawn still takes its place; a huge size is not worth the memory.
constexpr int MaxPlaceholderSide = 1024;
// Sizes beyond this (in units, about 2.6 m) are nonsense from a damaged file.
constexpr double MaxDisplaySide = 10000.0;

} // namespace

void RtfPicture::appendHex(QByteArrayView digits)
{
    for (char c : digits) {
        const int n = RtfTokenizer::hexValue(c);
        if (n < 0)
            continue;
        // A byte's two digits may arrive in separate calls, so the first waits in m_pendingNibble,
        // with -1 for none. Line breaks and other characters between them are skipped without
        // breaking the pair.
        if (m_pendingNibble < 0) {
            m_pendingNibble = n;
        } else {
            data.append(static_cast<char>(m_pendingNibble * 16 + n));
            m_pendingNibble = -1;
        }
    }
}

QString RtfPicture::formatName() const
{
    switch (kind) {
    case Kind::Png: return QStringLiteral("png");
    case Kind::Jpeg: return QStringLiteral("jpeg");
    case Kind::Wmf: return QStringLiteral("wmf");
    case Kind::Emf: return QStringLiteral("emf");
    case Kind::Mac: return QStringLiteral("pict");
    // Bitmaps and unknown data also go by this name.
    default: return QStringLiteral("png");
    }
}

QImage RtfPicture::toImage() const
{
    QImage image;
    switch (kind) {
    case Kind::Png: image = QImage::fromData(data, "PNG"); break;
    case Kind::Jpeg: image = QImage::fromData(data, "JPEG"); break;
    case Kind::Dib: image = decodeDib(); break;
    case Kind::Wbitmap: image = decodeWbitmap(); break;
    case Kind::Unknown: image = QImage::fromData(data); break; // let Qt guess
    // WMF, EMF and Mac pictures are not decoded, so they stay null and get the placeholder.
    default: break;
    }
    if (image.isNull())
        image = placeholder(displaySize(image));
    return image;
}

QSizeF RtfPicture::displaySize(const QImage& image) const
{
    double w = 0;
    double h = 0;
    // Goals are in twips, 1440 to an inch, so dividing by 15 gives 96 units an inch. Both must be
    // set, or the next source is tried.
    if (picwgoal > 0 && pichgoal > 0) {
        w = picwgoal / 15.0;
        h = pichgoal / 15.0;
    } else if (isMetafile() && picw > 0 && pich > 0) {
        w = himetricToUnits(picw);
        h = himetricToUnits(pich);
    } else if (!image.isNull()) {
        w = image.width();
        h = image.height();
    } else if (picw > 0 && pich > 0) {
        w = picw;
        h = pich;
    } else {
        w = h = 32;
    }
    // Scales are percentages: a goal of 2880 at 50 gives 96. A zero or negative scale counts as 1,
    // and no side falls below one unit.
    w = std::clamp(w * std::clamp(scalex, 1, 1000) / 100.0, 1.0, MaxDisplaySide);
    h = std::clamp(h * std::clamp(scaley, 1, 1000) / 100.0, 1.0, MaxDisplaySide);
    return {w, h};
}

QImage RtfPicture::placeholder(QSizeF size)
{
    const int w = std::clamp(qRound(size.width()), 1, MaxPlaceholderSide);
    const int h = std::clamp(qRound(size.height()), 1, MaxPlaceholderSide);
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(0xE0, 0xE0, 0xE0));
    QPainter painter(&image);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(0, 0, w - 1, h - 1);
    painter.drawLine(0, 0, w - 1, h - 1);
    painter.drawLine(0, h - 1, w - 1, 0);
    return image;
}

// A DIB is a BMP file without its 14-byte file header: add one and let Qt's BMP reader decode it.
QImage RtfPicture::decodeDib() const
{
    if (data.size() < 40)
        return {};
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    const quint32 headerSize = qFromLittleEndian<quint32>(p);
    if (headerSize < 12 || headerSize > quint32(data.size()))
        return {};
    quint32 paletteBytes = 0;
    if (headerSize >= 40) {
        const quint16 bitCount = qFromLittleEndian<quint16>(p + 14);
        const quint32 compression = qFromLittleEndian<quint32>(p + 16);
        quint32 colours = qFromLittleEndian<quint32>(p + 32);
        // Zero colours means a full palette: 8 bits give 256 entries of 4 bytes, or 1024.
        if (colours == 0 && bitCount <= 8)
            colours = 1u << bitCount;
        paletteBytes = std::min<quint32>(colours, 256) * 4;
        if (compression == 3 && headerSize == 40) // BI_BITFIELDS masks follow the header
            paletteBytes += 12;
    } else {
        const quint16 bitCount = qFromLittleEndian<quint16>(p + 10);
        // The short, older header has palette entries of 3 bytes.
        if (bitCount <= 8)
            paletteBytes = (1u << bitCount) * 3;
    }
    QByteArray file;
    file.reserve(14 + data.size());
    file.append("BM");
    uchar header[12] = {};
    qToLittleEndian<quint32>(quint32(14 + data.size()), header);
    // Where the pixels start, counted from the file's beginning: 14 + 40 + 1024 = 1078 for a full
    // 8-bit palette.
    qToLittleEndian<quint32>(quint32(14 + headerSize + paletteBytes), header + 8);
    file.append(reinterpret_cast<const char*>(header), 12);
    file.append(data);
    return QImage::fromData(file, "BMP");
}

// A device-dependent bitmap is raw rows (top row first) described by \picw, \pich and \wbm*.
QImage RtfPicture::decodeWbitmap() const
{
    const int bpp = bitsPerPixel;
    if (picw <= 0 || pich <= 0 || picw > 20000 || pich > 20000 || (bpp != 1 && bpp != 24 && bpp != 32))
        return {};
    // Rows are padded to 16 bits: 17 pixels of 1 bit take 4 bytes.
    const int stride = widthBytes > 0 ? widthBytes : ((picw * bpp + 15) / 16) * 2;
    // Counted in 64 bits to avoid overflow. Data too short for all rows, or rows too short for the
    // width, are refused before copying.
    if (qint64(stride) * pich > data.size() || qint64(stride) * 8 < qint64(picw) * bpp)
        return {};
    QImage image;
    if (bpp == 1) {
        image = QImage(picw, pich, QImage::Format_Mono);
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    } else if (bpp == 24) {
        image = QImage(picw, pich, QImage::Format_BGR888);
    } else {
        image = QImage(picw, pich, QImage::Format_RGB32);
    }
    // QImage pads its rows to 32 bits, so the lengths can differ; the smaller one stays within
    // both buffers.
    const int rowBytes = std::min<int>(image.bytesPerLine(), stride);
    for (int y = 0; y < pich; ++y)
        memcpy(image.scanLine(y), data.constData() + qint64(y) * stride, rowBytes);
    return image;
}
