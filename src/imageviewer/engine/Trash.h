#pragma once

#include "platform/Result.h"

#include <QString>

#include <optional>

// The freedesktop.org trash: deleted files go to the user's trash (or the trash at the top of
// their own file system) with a note of where they came from, so a file manager can restore them.
// Written here because Qt 6.4's QFile::moveToTrash moves a file into the current folder when it
// cannot set up the trash.
namespace Trash {

// Where a file lands in the trash, and the note beside it.
struct Trashed
{
    QString file;
    QString info;
};

// Moves `path` into a trash on its own file system. An empty result when no trash can take it
// (the file is untouched); an error (errno) when moving it failed.
Result<std::optional<Trashed>> moveToTrash(const QString& path);

} // namespace Trash
