#pragma once

#include "platform/Result.h"

#include <QString>

// The errors the archive engines return, numbered as the older program raised them.
namespace ArchiveErrors {

constexpr qint64 kOutOfMemory = 7;
constexpr qint64 kSubscriptOutOfRange = 9;
constexpr qint64 kInternalError = 51;

// The program's file name without extension, which starts the source of the engines' errors.
QString programName();
// "<program>.<name>": where an error came from, as the error boxes show it.
QString source(const QString& name);
AppError subscriptOutOfRange(const QString& source);
// An exception that escaped the library run, as the error the caller gets instead.
AppError fromException(const std::exception& e, const QString& source);

} // namespace ArchiveErrors
