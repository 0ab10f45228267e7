#include "archive/engine/ArchiveErrors.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <new>

namespace ArchiveErrors {

QString programName()
{
    return QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                                        : QStringLiteral("VelmoraV2");
}

QString source(const QString& name)
{
    return programName() + u'.' + name;
}

AppError subscriptOutOfRange(const QString& source)
{
    return {kSubscriptOutOfRange, source, QStringLiteral("Subscript out of range")};
}

AppError fromException(const std::exception& e, const QString& source)
{
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return {kOutOfMemory, source, QStringLiteral("Out of memory")};
    return {kInternalError, source, QString::fromLocal8Bit(e.what())};
}

} // namespace ArchiveErrors
