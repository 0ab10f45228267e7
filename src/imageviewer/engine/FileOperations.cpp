#include "imageviewer/engine/FileOperations.h"

#include "imageviewer/engine/FileAttributes.h"
#include "imageviewer/engine/ImageErrors.h"
#include "imageviewer/engine/Trash.h"
#include "platform/Posix.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace FileOperations {

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(FileOperations)
};

const QString Source = errorSource(u"frmFileOperations");

AppError failure(int err)
{
    return ImageErrors::fromErrno(err, Source);
}

AppError sameFile()
{
    return AppError::application(ImageErrors::PathFileAccess, Source,
                                 Text::tr("The source and the destination are the same file"));
}

int copyContents(int from, int to)
{
    for (;;) {
        const ssize_t n = ::sendfile(to, from, nullptr, 1 << 30);
        if (n == 0)
            return 0;
        if (n < 0 && errno != EINTR)
            return errno;
    }
}

void copyDosAttributes(int from, int to)
{
    char value[256];
    const ssize_t n = ::fgetxattr(from, FileAttributes::XattrName, value, sizeof value);
    if (n > 0) // a file system without extended attributes simply does not keep them
        ::fsetxattr(to, FileAttributes::XattrName, value, size_t(n), 0);
}

// The file a save to `path` really writes: a symbolic link's target, so the link stays a link.
QByteArray resolvedTarget(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() && info.exists())
        return QFile::encodeName(info.canonicalFilePath());
    return QFile::encodeName(path);
}

// A target that exists must be another file and writable: replacing a read-only file is what
// the read-only attribute is there to prevent.
Status checkTarget(const struct stat& source, const QByteArray& target)
{
    struct stat st
    {
    };
    if (::stat(target.constData(), &st) != 0)
        return {};
    if (st.st_dev == source.st_dev && st.st_ino == source.st_ino)
        return sameFile();
    if (S_ISDIR(st.st_mode))
        return failure(EISDIR);
    if (!(st.st_mode & S_IWUSR))
        return failure(EACCES);
    return {};
}

} // namespace

QString sizeText(qint64 bytes)
{
    if (bytes < 1024)
        return Text::tr("%1 Bytes").arg(bytes);
    // bytes / 1024 in ten-thousandths is bytes * 625 / 64: exact, so halves are real halves.
    const qint64 scaled = bytes * 625;
    qint64 units = scaled / 64;
    const qint64 rest = scaled % 64;
    if (rest > 32 || (rest == 32 && (units & 1)))
        ++units;
    QString text = QString::number(units / 10000);
    QString fraction = QString::number(units % 10000).rightJustified(4, u'0');
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += QLocale().decimalPoint() + fraction;
    return Text::tr("%1 KB").arg(text);
}

Result<qint64> fileLength(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return failure(errno);
    return qint64(st.st_size);
}

Result<QDateTime> modificationTime(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return failure(errno);
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
}

Status copyFile(const QString& from, const QString& to)
{
    const Posix::UniqueFd in(::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC));
    if (!in)
        return failure(errno);
    struct stat source
    {
    };
    if (::fstat(in.get(), &source) != 0)
        return failure(errno);
    if (S_ISDIR(source.st_mode))
        return failure(EISDIR);
    const QByteArray target = resolvedTarget(to);
    if (target.isEmpty())
        return failure(ENOENT);
    if (Status allowed = checkTarget(source, target); !allowed)
        return allowed;

    // Beside the target, so the rename stays on one file system, under a short name of its own: the
    // target's name with a suffix would pass the 255-byte limit for long names.
    const qsizetype slash = target.lastIndexOf('/');
    QByteArray temp = (slash >= 0 ? target.left(slash + 1) : QByteArray()) + ".velmora-copy-XXXXXX";
    Posix::UniqueFd out(::mkostemp(temp.data(), O_CLOEXEC));
    if (!out)
        return failure(errno);
    int err = copyContents(in.get(), out.get());
    if (err == 0 && (::fsync(out.get()) != 0 || ::fchmod(out.get(), source.st_mode & 07777) != 0))
        err = errno;
    if (err == 0)
        copyDosAttributes(in.get(), out.get());
    if (const Status closed = out.close(); !closed && err == 0)
        err = int(closed.error().number);
    if (err == 0 && ::rename(temp.constData(), target.constData()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(temp.constData());
        return failure(err);
    }
    return {};
}

Status moveFile(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    struct stat st
    {
    };
    if (::lstat(source.constData(), &st) != 0)
        return failure(errno);
    const QByteArray target = QFile::encodeName(to);
    if (target.isEmpty())
        return failure(ENOENT);
    if (Status allowed = checkTarget(st, target); !allowed)
        return allowed;
    // A link moved onto the file it points to would put a link to itself in place of the picture.
    struct stat pointed
    {
    };
    if (S_ISLNK(st.st_mode) && ::stat(source.constData(), &pointed) == 0)
        if (Status allowed = checkTarget(pointed, target); !allowed)
            return allowed;
    if (::rename(source.constData(), target.constData()) == 0)
        return {};
    if (errno != EXDEV)
        return failure(errno);
    if (Status copied = copyFile(from, to); !copied)
        return copied;
    if (::unlink(source.constData()) != 0)
        return failure(errno);
    return {};
}

Result<bool> moveToTrash(const QString& path)
{
    const Result<std::optional<Trash::Trashed>> trashed = Trash::moveToTrash(path);
    if (!trashed)
        return trashed.error();
    return trashed->has_value();
}

Status deletePermanently(const QString& path)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        return failure(errno);
    return {};
}

} // namespace FileOperations
