/*
 * Turns a drop into a flat list of file paths: localPaths() takes the local paths out of the drag
 * data, and expand() replaces each real folder by the files in it.
 */
#include "shell/widgets/DroppedFiles.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace DroppedFiles {

QStringList localPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

QStringList expand(const QStringList& paths, bool recurse)
{
    QStringList files;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // isDir() follows links, hence the second test: a link to a folder is added as one path,
        // and a path that does not exist is dropped.
        if (!info.isDir() || info.isSymLink()) {
            if (info.exists())
                files << info.absoluteFilePath();
            continue;
        }
        QStringList found;
        QDirIterator it(info.absoluteFilePath(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                        recurse ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
        while (it.hasNext())
            found << it.next();
        // QDirIterator promises no order. Sorting is done per folder, so the dropped items keep
        // their own order.
        std::sort(found.begin(), found.end());
        files << found;
    }
    return files;
}

} // namespace DroppedFiles
