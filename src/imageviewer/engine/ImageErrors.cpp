#include "imageviewer/engine/ImageErrors.h"

#include <cerrno>
#include <cstring>

namespace ImageErrors {

namespace {

QString defaultSource()
{
    return QStringLiteral("VelmoraV2.modImageMain");
}

qint64 numberForErrno(int err)
{
    switch (err) {
    case 0:
        return None;
    case EIO:
        return DeviceIO;
    case ENOSPC:
    case EDQUOT: // a full quota is a full disk to the user
        return DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return PermissionDenied;
    case ENXIO:
    case ENOMEDIUM:
        return DiskNotReady;
    case ENOENT:
        return FileNotFound;
    case ENOTDIR:
        return PathNotFound;
    case EEXIST:
        return FileExists;
    case EMFILE:
    case ENFILE:
        return TooManyFiles;
    case ENOMEM:
        return OutOfMemory;
    default:
        return PathFileAccess;
    }
}

} // namespace

AppError fromErrno(int err, const QString& source)
{
    return AppError{numberForErrno(err), source.isEmpty() ? defaultSource() : source,
                    QString::fromLocal8Bit(std::strerror(err))};
}

AppError invalidPicture(const QString& decoderText, const QString& source)
{
    QString description = QStringLiteral("Invalid picture");
    if (!decoderText.isEmpty())
        description += QStringLiteral(" (") + decoderText + u')';
    return AppError{InvalidPicture, source.isEmpty() ? defaultSource() : source, description};
}

AppError tooLarge(QSize size, qint64 bytes, qint64 limitBytes, const QString& source)
{
    const auto megabytes = [](qint64 n) { return QString::number((n + (1 << 20) - 1) >> 20); };
    QString what = QStringLiteral("The picture");
    if (size.isValid())
        what += QStringLiteral(" is ") + QString::number(size.width()) + QStringLiteral(" × ") +
                QString::number(size.height()) + QStringLiteral(" pixels and");
    return AppError{OutOfMemory, source.isEmpty() ? defaultSource() : source,
                    what + QStringLiteral(" would need ") + megabytes(bytes) +
                        QStringLiteral(" MB of memory to show; pictures needing up to ") + megabytes(limitBytes) +
                        QStringLiteral(" MB are shown.")};
}

Report report(const AppError& error)
{
    using I = Report::Icon;
    switch (error.number) {
    case None:
    case Cancelled:
        return {};
    case DeviceIO:
        return {true, QStringLiteral("Drive Error"), I::Error,
                QStringLiteral("Device I/O error. There is a Hardware Problem. Please Check the Disc Drive.")};
    case DiskFull:
        return {true, QStringLiteral("Disk Full Error"), I::Error,
                QStringLiteral("The disk is full. Try deleting some files before saving.")};
    case PermissionDenied:
        return {true, QStringLiteral("Access Error"), I::Error,
                QStringLiteral("Access denied. Make sure the write protection is turned off at the source you are "
                               "saving to.")};
    case DiskNotReady:
        return {true, QStringLiteral("Drive Not Ready Error"), I::Warning,
                QStringLiteral("Device not ready. It may be that the drive door is open - please check and try "
                               "again.")};
    case MediaError:
        return {true, QStringLiteral("Media Error"), I::Error, QStringLiteral("Disk media error. Cannot Continue!")};
    default:
        return {true, QStringLiteral("System Error"), I::Error,
                QStringLiteral("Error ") + QString::number(error.number) + QStringLiteral(": ") + error.description};
    }
}

} // namespace ImageErrors
