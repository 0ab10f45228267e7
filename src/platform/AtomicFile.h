#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

// Writes `data` to a temporary file beside `path`, flushes it to disk and renames it over `path`,
// so the old file stays whole until the new one is complete. A symbolic link is followed to the
// file it names, so the link stays a link and its target gets the new content. A read-only target
// is refused rather than silently replaced. Errors carry the errno value and its system text.
Status writeFileAtomically(const QString& path, const QByteArray& data);

// Reads a whole file.
Result<QByteArray> readWholeFile(const QString& path);

// The file a save of `path` really writes: `path` with every symbolic link along the final
// component followed (a dangling link names the file it would create).
Result<QString> resolveSaveTarget(const QString& path);
