/*
 * Trashes a file by renaming it within its own file system, without copying its contents.
 * moveToTrash() picks the home trash if that is on the file's device, otherwise one at the top of
 * the file's mount. It then writes the note, whose exclusive creation settles the name, and
 * renames the file to that name. Helpers that find no usable place return empty, which becomes an
 * empty result and not an error.
 */
#include "imageviewer/engine/Trash.h"

#include "imageviewer/engine/ImageErrors.h"
#include "platform/Posix.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Trash {

namespace {

const QString Source = errorSource(u"frmFileOperations");

// Follows symbolic links, unlike the lstat calls below, so a linked data folder is judged by the
// device it leads to.
bool stat(const QString& path, struct stat* st)
{
    return ::stat(QFile::encodeName(path).constData(), st) == 0;
}

// The top of the file system holding `path`: the last folder upwards on the same device.
QString mountPoint(const QString& path, dev_t device)
{
    QString top = QFileInfo(path).absolutePath();
    // For /mnt/usb/a/b.jpg with a file system mounted on /mnt/usb, this climbs from /mnt/usb/a to
    // /mnt/usb and stops there, as /mnt is on another device. At the root the parent is the folder
    // itself, which ends the loop too.
    for (;;) {
        const QString parent = QFileInfo(top).absolutePath();
        struct stat st
        {
        };
        if (parent == top || !stat(parent, &st) || st.st_dev != device)
            return top;
        top = parent;
    }
}

// Makes `path` and its missing parents, the new ones readable by the user alone.
bool makeFolders(const QString& path)
{
    struct stat st
    {
    };
    if (stat(path, &st))
        return S_ISDIR(st.st_mode);
    const QString parent = QFileInfo(path).absolutePath();
    if (parent != path && !makeFolders(parent))
        return false;
    // EEXIST counts as success: another program may have made the folder since the check above.
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0 || errno == EEXIST;
}

struct Place
{
    QString trash;      // holds files/ and info/
    QString relativeTo; // the Path= of a top-level trash is relative to the top of its file system
};

std::optional<Place> homeTrash(dev_t device)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || !makeFolders(data))
        return std::nullopt;
    struct stat st
    {
    };
    // rename cannot cross file systems, so a home trash on another device is of no use for this
    // file.
    if (!stat(data, &st) || st.st_dev != device)
        return std::nullopt;
    return Place{data + QStringLiteral("/Trash"), {}};
}

std::optional<Place> topTrash(const QString& top)
{
    const QString uid = QString::number(::getuid());
    // $top/.Trash, made by the administrator: a real folder with the sticky bit, one folder per user.
    struct stat st
    {
    };
    const QString shared = top + QStringLiteral("/.Trash");
    // lstat keeps a symbolic link named .Trash from passing for the folder. If the user's part of
    // it cannot be made, the .Trash-<uid> folder is tried next.
    if (::lstat(QFile::encodeName(shared).constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        const QString mine = shared + u'/' + uid;
        if (makeFolders(mine))
            return Place{mine, top};
    }
    const QString own = top + QStringLiteral("/.Trash-") + uid;
    if (::lstat(QFile::encodeName(own).constData(), &st) == 0) {
        // A link, a plain file or another user's folder under this name is refused, and nothing
        // else is tried.
        if (S_ISDIR(st.st_mode) && st.st_uid == ::getuid())
            return Place{own, top};
        return std::nullopt;
    }
    if (::mkdir(QFile::encodeName(own).constData(), 0700) == 0)
        return Place{own, top};
    return std::nullopt;
}

// Creates the note under a name no other trashed file has; the name it got, or empty.
QString writeInfo(const QString& infoFolder, const QString& name, const QByteArray& contents)
{
    const QFileInfo base(name);
    for (int n = 1; n < 10000; ++n) {
        // "cat.jpg" is tried first, then "cat.2.jpg", "cat.3.jpg" and so on; "README" becomes
        // "README.2".
        const QString candidate = n == 1 ? name
                                         : base.completeBaseName() + u'.' + QString::number(n) +
                                               (base.suffix().isEmpty() ? QString() : u'.' + base.suffix());
        const QByteArray infoPath = QFile::encodeName(infoFolder + u'/' + candidate + QStringLiteral(".trashinfo"));
        // O_EXCL makes the check and the creation one step, so two programs trashing files of the
        // same name cannot get the same note.
        Posix::UniqueFd fd(::open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!fd) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        // The result of close counts as well, since some file systems report a failed write only
        // then. A half-written note is removed.
        if (!Posix::writeAll(fd.get(), contents) || !fd.close()) {
            ::unlink(infoPath.constData());
            return {};
        }
        return candidate;
    }
    return {};
}

} // namespace

Result<std::optional<Trashed>> moveToTrash(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    struct stat st
    {
    };
    // lstat, so that a symbolic link is itself trashed and not the file it points to.
    if (::lstat(QFile::encodeName(absolute).constData(), &st) != 0)
        return ImageErrors::fromErrno(errno, Source);
    // Without the right to remove the file from its folder nothing can delete it, trash or not.
    const QByteArray folder = QFile::encodeName(QFileInfo(absolute).absolutePath());
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return ImageErrors::fromErrno(errno, Source);

    std::optional<Place> place = homeTrash(st.st_dev);
    if (!place)
        place = topTrash(mountPoint(absolute, st.st_dev));
    if (!place || !makeFolders(place->trash + QStringLiteral("/files")) ||
        !makeFolders(place->trash + QStringLiteral("/info")))
        return std::optional<Trashed>();

    // With the trash at the top of /mnt/usb, /mnt/usb/a/b.jpg is noted as "a/b.jpg"; the home
    // trash notes the absolute path.
    const QString recorded =
        place->relativeTo.isEmpty() ? absolute : QDir(place->relativeTo).relativeFilePath(absolute);
    const QByteArray contents =
        "[Trash Info]\nPath=" + QUrl::toPercentEncoding(recorded, "/") +
        "\nDeletionDate=" + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() +
        '\n';
    // The note comes before the move, because the name it gets is the one the file takes in
    // files/.
    const QString name = writeInfo(place->trash + QStringLiteral("/info"), QFileInfo(absolute).fileName(), contents);
    if (name.isEmpty())
        return std::optional<Trashed>();
    const QString info = place->trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo");
    const QString target = place->trash + QStringLiteral("/files/") + name;
    if (::rename(QFile::encodeName(absolute).constData(), QFile::encodeName(target).constData()) != 0) {
        // Kept at once, as the unlink below may change errno.
        const int err = errno;
        ::unlink(QFile::encodeName(info).constData());
        // Two mounts of one file system share a device number, yet rename refuses to cross between
        // them. That counts as having no trash.
        if (err == EXDEV)
            return std::optional<Trashed>();
        return ImageErrors::fromErrno(err, Source);
    }
    return std::optional<Trashed>(Trashed{target, info});
}

} // namespace Trash
