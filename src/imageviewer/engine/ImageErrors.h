#pragma once

#include "platform/Result.h"

#include <QSize>
#include <QString>

// The error numbers of the image viewer and the report each of them gets. The numbers are those of
// the older platform's file layer, so the report table reads the same on every platform; system
// errors (errno) are mapped onto them here.
namespace ImageErrors {

enum Number : qint64 {
    None = 0,
    Overflow = 6,
    OutOfMemory = 7,
    FileNotFound = 53,
    DeviceIO = 57,
    FileExists = 58,
    DiskFull = 61,
    TooManyFiles = 67,
    PermissionDenied = 70,
    DiskNotReady = 71,
    MediaError = 72,
    PathFileAccess = 75,
    PathNotFound = 76,
    InvalidPicture = 481,
    Cancelled = 32755,
};

// A failed system call as the viewer reports it; `source` names the routine that failed.
AppError fromErrno(int err, const QString& source = {});
// A file the decoder does not accept, with the decoder's own words.
AppError invalidPicture(const QString& decoderText, const QString& source = {});

// A picture that would need more than `limitBytes` of memory decoded.
AppError tooLarge(QSize size, qint64 bytes, qint64 limitBytes, const QString& source = {});

// A picture whose decoding would take more than `limitBytes` of memory, whatever its header says.
AppError overBudget(qint64 limitBytes, const QString& source = {});

// Work stopped because nobody wants its result any more; never reported.
AppError cancelled(const QString& source = {});

// What ReportImageError shows for an error: nothing (none, cancelled), or a box.
struct Report
{
    enum class Icon { Error, Warning };
    bool shown = false;
    QString title;
    Icon icon = Icon::Error;
    QString text;
};
Report report(const AppError& error);

} // namespace ImageErrors
