/*
 * Turns failures into the viewer's numbered errors, and those errors into what the user is shown.
 * The functions that build an AppError pick a number and a description, and put modImageMain in
 * when the caller gives no source. report then works from the number: a few have a box of their
 * own, None and Cancelled stay silent, and the rest show number and description in a general box,
 * so the description matters most for those.
 */
#include "imageviewer/engine/ImageErrors.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>

namespace ImageErrors {

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(ImageErrors)
};

QString defaultSource()
{
    return errorSource(u"modImageMain");
}

// Several codes share a number, so the difference between them survives only in the description
// that fromErrno adds. Codes without a case, such as EISDIR, become PathFileAccess (75).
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
    // strerror gives its text in the locale's encoding, hence fromLocal8Bit.
    return AppError::application(numberForErrno(err), source.isEmpty() ? defaultSource() : source,
                                 QString::fromLocal8Bit(std::strerror(err)));
}

AppError invalidPicture(const QString& decoderText, const QString& source)
{
    QString description = Text::tr("Invalid picture");
    if (!decoderText.isEmpty())
        description = Text::tr("Invalid picture (%1)").arg(decoderText);
    return AppError::application(InvalidPicture, source.isEmpty() ? defaultSource() : source, description);
}

AppError tooLarge(QSize size, qint64 bytes, qint64 limitBytes, const QString& source)
{
    // Rounds up to whole megabytes: 1 byte gives 1 and 1048577 bytes give 2. With a limit of whole
    // megabytes, a picture just over it is thus shown as needing more, not the same.
    const auto megabytes = [](qint64 n) { return QString::number((n + (1 << 20) - 1) >> 20); };
    const QString description =
        size.isValid()
            ? Text::tr("The picture is %1 × %2 pixels and would need %3 MB of memory to show; pictures needing up to "
                       "%4 MB are shown.")
                  .arg(size.width())
                  .arg(size.height())
                  .arg(megabytes(bytes), megabytes(limitBytes))
            : Text::tr("The picture would need %1 MB of memory to show; pictures needing up to %2 MB are shown.")
                  .arg(megabytes(bytes), megabytes(limitBytes));
    return AppError::application(OutOfMemory, source.isEmpty() ? defaultSource() : source, description);
}

AppError overBudget(qint64 limitBytes, const QString& source)
{
    // arg replaces both %1 at once, so the limit appears twice from one value.
    const QString description =
        Text::tr("Decoding the picture would need more than %1 MB of memory; pictures needing up to %1 MB are shown.")
            .arg((limitBytes + (1 << 20) - 1) >> 20);
    return AppError::application(OutOfMemory, source.isEmpty() ? defaultSource() : source, description);
}

AppError cancelled(const QString& source)
{
    return AppError::application(Cancelled, source.isEmpty() ? defaultSource() : source, Text::tr("Cancelled"));
}

Report report(const AppError& error)
{
    using I = Report::Icon;
    const auto systemError = [&] {
        return Report{true, Text::tr("System Error"), I::Error,
                      Text::tr("Error %1: %2").arg(error.number).arg(error.description)};
    };
    // The table is the viewer's own numbering; another domain's number only means itself.
    if (error.domain != AppError::Domain::Application)
        return systemError();
    switch (error.number) {
    // A default Report has `shown` false, which tells the caller to open no box.
    case None:
    case Cancelled:
        return {};
    case DeviceIO:
        return {true, Text::tr("Drive Error"), I::Error,
                Text::tr("Device I/O error. There is a Hardware Problem. Please Check the Disc Drive.")};
    case DiskFull:
        return {true, Text::tr("Disk Full Error"), I::Error,
                Text::tr("The disk is full. Try deleting some files before saving.")};
    case PermissionDenied:
        return {true, Text::tr("Access Error"), I::Error,
                Text::tr("Access denied. Make sure the write protection is turned off at the source you are "
                         "saving to.")};
    case DiskNotReady:
        return {true, Text::tr("Drive Not Ready Error"), I::Warning,
                Text::tr("Device not ready. It may be that the drive door is open - please check and try "
                         "again.")};
    case MediaError:
        return {true, Text::tr("Media Error"), I::Error, Text::tr("Disk media error. Cannot Continue!")};
    // FileNotFound, OutOfMemory and InvalidPicture come here, among others: the decoder's words
    // and the memory sizes reach the user only through this general box.
    default:
        return systemError();
    }
}

} // namespace ImageErrors
