#include "archive/engine/ArchiveErrors.h"

#include <new>

namespace ArchiveErrors {

AppError subscriptOutOfRange(const QString& source)
{
    return AppError::application(kSubscriptOutOfRange, source, QStringLiteral("Subscript out of range"));
}

AppError fromException(const std::exception& e, const QString& source)
{
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return AppError::application(kOutOfMemory, source, QStringLiteral("Out of memory"));
    return AppError::application(kInternalError, source, QString::fromLocal8Bit(e.what()));
}

} // namespace ArchiveErrors
