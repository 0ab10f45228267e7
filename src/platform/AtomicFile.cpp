#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileError FileError::fromErrno(int err)
{
    return FileError{err, QString::fromLocal8Bit(std::strerror(err))};
}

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

FileError writeFileAtomically(const QString& path, const QByteArray& data)
{
    const QByteArray target = QFile::encodeName(path);
    if (target.isEmpty())
        return FileError::fromErrno(ENOENT);

    mode_t mode = 0666 & ~[] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mask;
    }();
    struct stat st {};
    if (::stat(target.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return FileError::fromErrno(EISDIR);
        if (::access(target.constData(), W_OK) != 0)
            return FileError::fromErrno(errno);
        mode = st.st_mode & 07777;
    }

    QByteArray temp = target + ".velmora-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return FileError::fromErrno(errno);

    int err = 0;
    if (!writeAll(fd, data.constData(), data.size()) || ::fsync(fd) != 0 || ::fchmod(fd, mode) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && ::rename(temp.constData(), target.constData()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(temp.constData());
        return FileError::fromErrno(err);
    }
    return {};
}

QByteArray readWholeFile(const QString& path, FileError* error)
{
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        const int err = errno != 0 ? errno : (QFileInfo::exists(path) ? EACCES : ENOENT);
        if (error)
            *error = FileError::fromErrno(err);
        return {};
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = FileError{EIO, file.errorString()};
        return {};
    }
    if (error)
        *error = {};
    return data;
}
