#pragma once

#include <QStringList>

class QMimeData;

// Files and folders dragged from a file manager.
namespace DroppedFiles {

// The local paths among the dragged items, in order.
QStringList localPaths(const QMimeData* data);
// Files stay as they are; a folder gives its files, sorted, with those of every subfolder when
// `recurse` is true. Symbolic links to folders are not followed.
QStringList expand(const QStringList& paths, bool recurse);

} // namespace DroppedFiles
