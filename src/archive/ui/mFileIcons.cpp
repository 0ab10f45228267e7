/*
 * Maps file names to MIME types and those to icons and type names. The list path caches its result
 * in the caller's ImageList under the upper-case extension, so the icon theme is asked once for a
 * type that has an icon; the single-file lookups keep nothing.
 */
#include "archive/ui/mFileIcons.h"

#include "archive/ui/ImageList.h"

#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QMimeDatabase>

namespace mFileIcons {

namespace {

QIcon iconOfType(const QMimeType& type, int size)
{
    // The size only decides which pixmap is tried below; the icon returned is not scaled.
    const int pixels = size == 2 ? 32 : 16;
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull()) {
        // Without an icon theme, the style's own file icon.
        icon = QFileIconProvider().icon(QAbstractFileIconProvider::File);
    }
    // A theme icon can exist and still render nothing, so this becomes a null icon, which
    // GetIconKey answers with the default key.
    if (icon.isNull() || icon.pixmap(pixels, pixels).isNull())
        return {};
    return IconToPicture(icon);
}

} // namespace

QString GetIconKey(const QString& fileName, ImageList& images, const QString& defaultKey)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // The key starts at the last dot: "a.tar.gz" gives ".GZ".
    const QString extension = dot < 0 ? QString() : fileName.mid(dot).toUpper();
    if (extension.isEmpty() || extension == QStringLiteral(".EXE"))
        return defaultKey;
    if (images.contains(extension))
        return extension;
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(QStringLiteral("file") + extension.toLower(), QMimeDatabase::MatchExtension);
    const QIcon icon = iconOfType(type, 1);
    // Nothing is stored on failure, so the next file of this type repeats the search.
    if (icon.isNull())
        return defaultKey;
    images.add(extension, icon);
    images.setTag(extension, type.isValid() ? type.comment() : QString());
    return extension;
}

QIcon GetFileIcon(const QString& path, int size)
{
    return iconOfType(QMimeDatabase().mimeTypeForFile(path), size);
}

QIcon IconToPicture(const QIcon& icon)
{
    return icon;
}

QString GetFileTypeName(const QString& path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    return type.isValid() ? type.comment() : QString();
}

void DeleteFileQuietly(const QString& path)
{
    // The result is dropped, so a failed removal goes unreported.
    QFile::remove(path);
}

QString GetTempFolder()
{
    return QDir::tempPath();
}

} // namespace mFileIcons
