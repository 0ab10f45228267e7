/*
 * Turns a bad subscript or a caught exception into an AppError, which is returned, not thrown.
 */
#include "archive/engine/ArchiveErrors.h"

#include <QCoreApplication>

#include <new>

namespace ArchiveErrors {

namespace {

struct Text
{
    // Supplies tr() to free functions that have no QObject class.
    Q_DECLARE_TR_FUNCTIONS(ArchiveErrors)
};

} // namespace

AppError subscriptOutOfRange(const QString& source)
{
    return AppError::application(kSubscriptOutOfRange, source, Text::tr("Subscript out of range"));
}

AppError fromException(const std::exception& e, const QString& source)
{
    // The cast also matches classes derived from bad_alloc.
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return AppError::application(kOutOfMemory, source, Text::tr("Out of memory"));
    return AppError::application(kInternalError, source, QString::fromLocal8Bit(e.what()));
}

} // namespace ArchiveErrors
