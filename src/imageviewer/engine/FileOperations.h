#pragma once

#include "platform/Result.h"

#include <QDateTime>
#include <QString>

// The file work of the image viewer: sizes and times, copy, move and delete. Failures carry the
// viewer's error numbers (ImageErrors), so the window reports them through its one error table.
namespace FileOperations {

// "1023 Bytes", "1 KB", "1.9531 KB": the length in KB rounded to four places, halves to even.
QString sizeText(qint64 bytes);
Result<qint64> fileLength(const QString& path);
Result<QDateTime> modificationTime(const QString& path);

// Copies `from` to `to` through a temporary file renamed over `to`, so an existing target stays
// whole until the copy is complete. Keeps the permission bits and the DOS attributes.
// A read-only target is refused, as is copying a file onto itself.
Status copyFile(const QString& from, const QString& to);
// Renames `from` to `to`, or copies and then deletes across file systems. A failed delete after
// the copy leaves both files.
Status moveFile(const QString& from, const QString& to);

// Moves the file to the user's trash (the freedesktop.org trash). False when there is no trash
// for it (the file is untouched); an error when the file cannot be deleted at all.
Result<bool> moveToTrash(const QString& path);
Status deletePermanently(const QString& path);

} // namespace FileOperations
