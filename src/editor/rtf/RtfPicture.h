#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

// One \pict group as read: its kind, its size words and its data. `toImage` gives what the
// document shows; `displaySize` the size in document units (96 per inch).
struct RtfPicture
{
    enum class Kind { Unknown, Png, Jpeg, Dib, Wbitmap, Wmf, Emf, Mac };

    Kind kind = Kind::Unknown;
    int metafileMode = 0; // N of \wmetafileN
    int picw = 0;         // pixels for bitmaps, 0.01 mm for metafiles
    int pich = 0;
    int picwgoal = 0; // twips
    int pichgoal = 0;
    int scalex = 100; // percent
    int scaley = 100;
    int bitsPerPixel = 1; // \wbmbitspixel
    int widthBytes = 0;   // \wbmwidthbytes
    QByteArray data;

    // Hex digits arrive split over text runs; an odd digit waits for its partner.
    void appendHex(QByteArrayView digits);
    void appendBinary(QByteArrayView bytes) { data.append(bytes); }

    bool isMetafile() const { return kind == Kind::Wmf || kind == Kind::Emf || kind == Kind::Mac; }
    // The format name stored with the picture ("png", "jpeg", "wmf", "emf", "pict").
    QString formatName() const;
    // The picture, or a grey placeholder of the right size when it cannot be drawn.
    QImage toImage() const;
    QSizeF displaySize(const QImage& image) const;

    static QImage placeholder(QSizeF size);

private:
    QImage decodeDib() const;
    QImage decodeWbitmap() const;
    int m_pendingNibble = -1;
};
