#pragma once

#include <QIcon>
#include <QString>

class ImageList;

// Icons and type names of file types, from the MIME database and the icon theme.
namespace mFileIcons {

// Key of the file type's image in `images`, adding it when missing; `defaultKey` for names
// without an extension, executables, and whenever the type's icon cannot be found.
QString GetIconKey(const QString& fileName, ImageList& images, const QString& defaultKey);
// size 2 = large (32 pixels), anything else small (16 pixels); a null icon when there is none.
QIcon GetFileIcon(const QString& path, int size);
// The picture of an icon: the icon itself, which owns its pixmaps.
QIcon IconToPicture(const QIcon& icon);
QString GetFileTypeName(const QString& path);
void DeleteFileQuietly(const QString& path);
QString GetTempFolder();

} // namespace mFileIcons
