#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QTextFormat>

class QTextCursor;
class QTextDocument;
class QTextImageFormat;

// Pictures inside a QTextDocument. Each picture is an image resource (what the view draws) plus,
// in its QTextImageFormat, the encoded bytes it came from, so that saving writes back the
// original PNG, JPEG or metafile rather than a re-encoded copy.
class DocumentImages
{
public:
    // Extra QTextImageFormat properties that carry the original picture.
    enum Property {
        OriginalData = QTextFormat::UserProperty + 0x5200, // QByteArray: the encoded bytes
        OriginalFormat,                                    // QString: "png", "jpeg", "wmf" or "emf"
        OriginalWidth,                                     // int: \picw as the file gave it (metafiles: 0.01 mm)
        OriginalHeight,                                    // int: \pich as the file gave it
        MetafileMode                                       // int: the N of \wmetafileN
    };

    // Registers `image` (what is drawn) with `bytes` in `format` and returns the format to insert.
    // `size` is the display size in document units (96 per inch); empty means the image's own size.
    static QTextImageFormat add(QTextDocument& document, const QImage& image, const QByteArray& bytes,
                                const QString& format, QSizeF size = {});

    // Inserts an encoded PNG or JPEG at the cursor (replacing its selection). False, and nothing
    // inserted, when the bytes are not a picture of that format.
    static bool insertEncoded(QTextCursor& cursor, const QByteArray& bytes, const QString& format, QSizeF size = {});

    // Inserts a picture, stored as PNG. False for a null image.
    static bool insertImage(QTextCursor& cursor, const QImage& image, QSizeF size = {});

    // The picture a format stands for, or a null image.
    static QImage image(const QTextDocument& document, const QTextImageFormat& format);

    // The PNG bytes for an image (used when a picture has no original bytes).
    static QByteArray encodePng(const QImage& image);
};
