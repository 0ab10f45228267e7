#pragma once

#include "platform/Result.h"

#include <QString>

// The errors the archive engines return, numbered as the older program raised them.
namespace ArchiveErrors {

constexpr qint64 kOutOfMemory = 7;
constexpr qint64 kSubscriptOutOfRange = 9;
constexpr qint64 kInternalError = 51;

AppError subscriptOutOfRange(const QString& source);
// An exception that escaped the library run, as the error the caller gets instead.
AppError fromException(const std::exception& e, const QString& source);

} // namespace ArchiveErrors
