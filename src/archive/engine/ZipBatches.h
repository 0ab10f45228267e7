#pragma once

#include "platform/Result.h"

#include <QStringList>

#include <functional>

class cZip;

// The library takes at most 1022 names per run; a window may hold many more files.
namespace ZipBatches {

inline constexpr int NamesPerRun = 1022;

// Packs `files` into `target` with the options set on `zip`, in runs of at most NamesPerRun names.
// One run when they fit. With more, the runs fill a temporary archive beside the target (a copy of
// it when it exists) that replaces the target only when every run succeeded, so a failed or stopped
// run leaves the target as it was. True when every run succeeded; an error when a run broke down or
// the temporary archive could not be made or put in place. `stopped` is asked between runs.
Result<bool> pack(cZip& zip, const QStringList& files, const QString& target, const std::function<bool()>& stopped);

} // namespace ZipBatches
