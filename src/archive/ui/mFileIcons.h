#pragma once

#include <QIcon>
#include <QString>

class ImageList;

// Icons and type names of file types, from the MIME database and the icon theme. The extraction
// window shows them beside each entry; the engines never need them.
namespace mFileIcons {

// Key of the file type's image in `images` (the extension in upper case, dot included), adding
// the type's small icon and name when missing; `defaultKey` for names without an extension,
// executables, and whenever the type's icon cannot be found. The type is found by name alone:
// no file is made for it.
QString GetIconKey(const QString& fileName, ImageList& images, const QString& defaultKey);
// size 2 = large (32 pixels), anything else small (16 pixels); a null icon when there is none.
QIcon GetFileIcon(const QString& path, int size);
// The picture of an icon: the icon itself, which owns its pixmaps.
QIcon IconToPicture(const QIcon& icon);
QString GetFileTypeName(const QString& path);
void DeleteFileQuietly(const QString& path);
QString GetTempFolder();

} // namespace mFileIcons
