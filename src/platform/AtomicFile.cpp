/*
 * Saves a file through a temporary sibling and a rename, and reads files whole. A save first
 * resolves links to the real target, since a rename would replace the link itself, and takes over
 * an existing target's mode. It then writes, syncs and closes the temporary file before renaming
 * it; a failure on the way skips the rename and removes the temporary file.
 */
#include "platform/AtomicFile.h"

#include "platform/Posix.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Result<QString> resolveSaveTarget(const QString& path)
{
    if (path.isEmpty())
        return AppError::system(ENOENT);
    QString current = path;
    // The same bound the kernel puts on a chain of links.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st
        {
        };
        // A name that does not exist also ends the walk, so the path of a new file comes back as
        // it is.
        if (::lstat(QFile::encodeName(current).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        const QString target = QFile::symLinkTarget(current);
        if (target.isEmpty())
            return AppError::system(EIO);
        current = target;
    }
    return AppError::system(ELOOP);
}

Status writeFileAtomically(const QString& path, const QByteArray& data)
{
    const Result<QString> resolved = resolveSaveTarget(path);
    if (!resolved)
        return resolved.error();
    const QByteArray target = QFile::encodeName(*resolved);

    mode_t mode = Posix::newFileMode();
    struct stat st
    {
    };
    if (::stat(target.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return AppError::system(EISDIR);
        // rename() asks for write permission on the folder, not on the file, so a read-only target
        // has to be refused here.
        if (::access(target.constData(), W_OK) != 0)
            return AppError::system(errno);
        mode = st.st_mode & 07777;
    }

    QByteArray temp = target + ".velmora-XXXXXX";
    Posix::UniqueFd fd(::mkstemp(temp.data()));
    if (!fd)
        return AppError::system(errno);

    Status saved = Posix::writeAll(fd.get(), data);
    // mkstemp() makes the file with mode 0600; it gets its final mode before the rename puts it
    // under the target's name.
    if (saved && (::fsync(fd.get()) != 0 || ::fchmod(fd.get(), mode) != 0))
        saved = AppError::system(errno);
    if (Status closed = fd.close(); saved && !closed)
        saved = std::move(closed);
    if (saved && ::rename(temp.constData(), target.constData()) != 0)
        saved = AppError::system(errno);
    if (!saved)
        ::unlink(temp.constData());
    return saved;
}

Result<QByteArray> readWholeFile(const QString& path)
{
    QFile file(path);
    // open() may fail without setting errno; cleared first, a leftover value cannot pass for the
    // cause.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        const int err = errno != 0 ? errno : (QFileInfo::exists(path) ? EACCES : ENOENT);
        return AppError::system(err);
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return AppError::system(EIO, {}, file.errorString());
    return data;
}
