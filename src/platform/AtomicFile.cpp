#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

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

    mode_t mode = 0666 & ~[] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mask;
    }();
    struct stat st
    {
    };
    if (::stat(target.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return AppError::system(EISDIR);
        if (::access(target.constData(), W_OK) != 0)
            return AppError::system(errno);
        mode = st.st_mode & 07777;
    }

    QByteArray temp = target + ".velmora-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return AppError::system(errno);

    int err = 0;
    if (!writeAll(fd, data.constData(), data.size()) || ::fsync(fd) != 0 || ::fchmod(fd, mode) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && ::rename(temp.constData(), target.constData()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(temp.constData());
        return AppError::system(err);
    }
    return {};
}

Result<QByteArray> readWholeFile(const QString& path)
{
    QFile file(path);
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
