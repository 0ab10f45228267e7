#pragma once

#include <QByteArray>
#include <QString>

// A failed file operation as the platform reports it: the system error number and its text.
struct FileError
{
    int code = 0;
    QString description;

    bool failed() const { return code != 0; }
    static FileError fromErrno(int err);
};

// Writes `data` to a temporary file beside `path`, flushes it to disk and renames it over `path`,
// so the old file stays whole until the new one is complete. A read-only target is refused
// rather than silently replaced.
FileError writeFileAtomically(const QString& path, const QByteArray& data);

// Reads a whole file; the error is set when it cannot be opened or read.
QByteArray readWholeFile(const QString& path, FileError* error);
