/*
 * Stores pictures as resources of a text document and builds the image formats that refer to them.
 * Both insert functions end in add(), which ties the decoded picture to its encoded bytes through
 * a name hashed from those bytes. image() follows that name back to the picture.
 */
#include "editor/rtf/DocumentImages.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace {

// The name depends only on the content, so the same picture pasted twice is stored once and a
// document always gets the same names.
QString resourceName(const QByteArray& bytes)
{
    // The hash covers the encoded bytes, so one picture as PNG and as JPEG gets two names.
    return QStringLiteral("velmora-image:") +
           QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

} // namespace

QTextImageFormat DocumentImages::add(QTextDocument& document, const QImage& image, const QByteArray& bytes,
                                     const QString& format, QSizeF size)
{
    const QString name = resourceName(bytes);
    document.addResource(QTextDocument::ImageResource, QUrl(name), image);
    // A size with either side zero or negative counts as empty: 200 x 0 falls back to the
    // picture's full pixel size.
    if (size.isEmpty())
        size = image.size();
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(size.width());
    f.setHeight(size.height());
    // The encoded bytes travel with the format, so they can be had again without re-encoding.
    f.setProperty(OriginalData, bytes);
    f.setProperty(OriginalFormat, format);
    return f;
}

bool DocumentImages::insertEncoded(QTextCursor& cursor, const QByteArray& bytes, const QString& format, QSizeF size)
{
    // "JPG" becomes "jpeg", so both spellings are stored alike.
    const QString kind = format.toLower() == u"jpg" ? QStringLiteral("jpeg") : format.toLower();
    if (kind != u"png" && kind != u"jpeg")
        return false;
    const QImage picture = QImage::fromData(bytes, kind.toLatin1().constData());
    if (picture.isNull() || !cursor.document())
        return false;
    // add() runs first, so the resource exists before the text refers to it.
    cursor.insertImage(add(*cursor.document(), picture, bytes, kind, size));
    return true;
}

bool DocumentImages::insertImage(QTextCursor& cursor, const QImage& image, QSizeF size)
{
    if (image.isNull() || !cursor.document())
        return false;
    cursor.insertImage(add(*cursor.document(), image, encodePng(image), QStringLiteral("png"), size));
    return true;
}

QImage DocumentImages::image(const QTextDocument& document, const QTextImageFormat& format)
{
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(format.name()));
    if (resource.canConvert<QImage>())
        return resource.value<QImage>();
    return {};
}

// A null image gives an empty array.
QByteArray DocumentImages::encodePng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
