/*
 * Finds the list image for a file name by its extension and adds it on first use. GetIconKey
 * writes a small probe file with that extension to the temporary folder, has the MIME lookups
 * examine it, stores icon and type name under the extension, and deletes the probe on each way
 * out.
 */
#include "archive/mFileIcons.h"

#include "archive/ImageList.h"

#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace mFileIcons {

QString GetIconKey(const QString& fileName, ImageList& images, const QString& defaultKey)
{
    // Upper case makes "a.txt" and "B.Txt" share the key ".TXT"; "x.tar.gz" gives ".GZ".
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : fileName.mid(dot).toUpper();
    if (extension.isEmpty() || extension == QStringLiteral(".EXE"))
        return defaultKey;
    if (images.contains(extension))
        return extension;

    QString folder = GetTempFolder();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    const QString probe = folder + QStringLiteral("VBUZTEMP") + extension;
    DeleteFileQuietly(probe);
    QFile file(probe);
    if (!file.open(QIODevice::WriteOnly) || file.write("TEMP", 4) != 4) {
        file.close();
        DeleteFileQuietly(probe);
        return defaultKey;
    }
    // Closing writes the buffered bytes out before the lookups read the probe.
    file.close();
    const QIcon icon = GetFileIcon(probe, 1);
    if (icon.isNull()) {
        DeleteFileQuietly(probe);
        return defaultKey;
    }
    // The image goes in first, because setTag ignores a key the list does not hold.
    images.add(extension, icon);
    images.setTag(extension, GetFileTypeName(probe));
    DeleteFileQuietly(probe);
    return extension;
}

QIcon GetFileIcon(const QString& path, int size)
{
    const int pixels = size == 2 ? 32 : 16;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull()) {
        // Without an icon theme, the style's own file icon.
        icon = QFileIconProvider().icon(QFileInfo(path));
    }
    // The size only decides which pixmap is tested here; the icon is returned unscaled.
    if (icon.isNull() || icon.pixmap(pixels, pixels).isNull())
        return {};
    return IconToPicture(icon);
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
    QFile::remove(path);
}

QString GetTempFolder()
{
    return QDir::tempPath();
}

} // namespace mFileIcons
