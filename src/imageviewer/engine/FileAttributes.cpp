/*
 * Keeps a file's attributes in two places: read-only in the write permission, the other settable
 * bits in a Samba value held as an extended attribute. get lays the facts from stat and lstat over
 * the parsed value; set merges the requested bits into the stored ones and then changes value and
 * mode, in an order that depends on whether read-only is asked for. ndrLayout serves both
 * parseDosAttrib and encodeDosAttrib, so reader and writer agree on the offsets.
 */
#include "imageviewer/engine/FileAttributes.h"

#include "imageviewer/engine/ImageErrors.h"
#include "platform/Posix.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QtEndian>

#include <cerrno>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace FileAttributes {

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(FileAttributes)
};

const QString Source = errorSource(u"frmFileOperations");

// Samba's xattr_DOSATTRIB in NDR: a NUL-terminated hex text of the attributes (empty since
// version 4), aligned to 2; the version and the union's level (both uint16), aligned to 4; then
// the version's info. Versions 2 to 5 start their info with valid flags and the attributes.
constexpr quint32 ValidAttrib = 0x1; // XATTR_DOSINFO_ATTRIB

struct Layout
{
    quint16 version = 0;
    int info = 0; // offset of the info structure
};

// Checks only that the two version words fit; callers must check that the info itself lies within
// the value.
std::optional<Layout> ndrLayout(const QByteArray& value)
{
    const int end = int(value.indexOf('\0'));
    if (end < 0)
        return std::nullopt;
    // The text with its NUL, rounded up to an even offset: an empty text (end 0) puts the version
    // at 2, "0x20" (end 4) at 6.
    const int versionAt = (end + 2) & ~1;
    if (versionAt + 4 > value.size())
        return std::nullopt;
    const auto* data = reinterpret_cast<const uchar*>(value.constData());
    const quint16 version = qFromLittleEndian<quint16>(data + versionAt);
    const quint16 level = qFromLittleEndian<quint16>(data + versionAt + 2);
    if (version != level || version < 1 || version > 5)
        return std::nullopt;
    // Rounds up to a multiple of 4 past both words: versionAt 2 gives 8, versionAt 6 gives 12.
    return Layout{version, (versionAt + 4 + 3) & ~3};
}

// Does no bounds check: the caller must know that four bytes from `at` lie within the value.
quint32 word(const QByteArray& value, int at)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(value.constData()) + at);
}

// Gives nullopt, not 0, for an empty text, a missing 0x or a number over 32 bits, so that callers
// can tell no attributes from none set.
std::optional<quint32> hexText(const QByteArray& value)
{
    const int end = int(value.indexOf('\0'));
    const QByteArray text = (end < 0 ? value : value.left(end)).trimmed();
    if (!text.startsWith("0x") && !text.startsWith("0X"))
        return std::nullopt;
    bool ok = false;
    const quint32 attributes = text.mid(2).toUInt(&ok, 16);
    return ok ? std::optional<quint32>(attributes) : std::nullopt;
}

// Asks for the size, then reads. Only `err` tells an empty value (0) from a failed read (the
// errno).
QByteArray readXattr(const QByteArray& path, int* err)
{
    *err = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = ::getxattr(path.constData(), XattrName, nullptr, 0);
        if (size < 0)
            break;
        QByteArray value(qsizetype(size), Qt::Uninitialized);
        const ssize_t n = ::getxattr(path.constData(), XattrName, value.data(), size_t(value.size()));
        if (n >= 0) {
            value.truncate(n);
            return value;
        }
        if (errno != ERANGE) // ERANGE: the value grew between the two calls
            break;
    }
    *err = errno;
    return {};
}

AppError noExtendedAttributes()
{
    return AppError::application(ImageErrors::PathFileAccess, Source,
                                 Text::tr("The file system of this file has no extended attributes, so it cannot "
                                          "keep the Hidden, System, Archive and Temporary attributes; only "
                                          "Read-Only can be set there."));
}

} // namespace

std::optional<quint32> parseDosAttrib(const QByteArray& value)
{
    if (const std::optional<Layout> layout = ndrLayout(value)) {
        const int needed = layout->info + (layout->version == 1 ? 4 : 8);
        if (needed <= value.size()) {
            if (layout->version == 1)
                return word(value, layout->info);
            // Version 2 is read without asking the flags; from version 3 on a clear flag sends the
            // search on to the hex text.
            if (layout->version == 2 || (word(value, layout->info) & ValidAttrib))
                return word(value, layout->info + 4);
        }
    }
    // The oldest form: nothing but the hex text.
    return hexText(value);
}

QByteArray encodeDosAttrib(quint32 attributes, const QByteArray& existing)
{
    const std::optional<Layout> layout = ndrLayout(existing);
    if (layout && layout->version >= 3 && layout->info + 8 <= existing.size()) {
        QByteArray value = existing;
        auto* data = reinterpret_cast<uchar*>(value.data());
        // Changes two words in a copy; the other flags and the bytes after them stay as they were.
        qToLittleEndian<quint32>(word(existing, layout->info) | ValidAttrib, data + layout->info);
        qToLittleEndian<quint32>(attributes, data + layout->info + 4);
        if (layout->version == 3) {
            // Version 3 repeats the attributes in its hex text; rewrite the value rather than let them disagree.
            const std::optional<quint32> old = hexText(existing);
            if (old && *old != attributes)
                return encodeDosAttrib(attributes);
        }
        return value;
    }
    // Version 5: empty hex text, version and level 5, valid flags, attributes, creation time (not given).
    QByteArray value(24, '\0');
    auto* data = reinterpret_cast<uchar*>(value.data());
    qToLittleEndian<quint16>(5, data + 2);
    qToLittleEndian<quint16>(5, data + 4);
    qToLittleEndian<quint32>(ValidAttrib, data + 8);
    qToLittleEndian<quint32>(attributes, data + 12);
    return value;
}

Result<quint32> get(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // lstat looks at the link itself and serves only Alias; a link whose target is gone fails at
    // the stat below.
    struct stat link
    {
    };
    if (::lstat(name.constData(), &link) != 0)
        return ImageErrors::fromErrno(errno, Source);
    struct stat st
    {
    };
    if (::stat(name.constData(), &st) != 0)
        return ImageErrors::fromErrno(errno, Source);

    quint32 attributes = 0;
    int err = 0;
    // A failed read is no error, it just leaves the stored bits clear. Of a value that is read,
    // four bits are masked out, so a stale copy cannot contradict what the file itself says.
    const QByteArray value = readXattr(name, &err);
    if (err == 0)
        attributes = parseDosAttrib(value).value_or(0) & ~(ReadOnly | Directory | Alias | Volume);
    if (!(st.st_mode & S_IWUSR))
        attributes |= ReadOnly;
    if (S_ISDIR(st.st_mode))
        attributes |= Directory;
    if (S_ISLNK(link.st_mode))
        attributes |= Alias;
    return attributes;
}

Status set(const QString& path, quint32 attributes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st
    {
    };
    if (::stat(name.constData(), &st) != 0)
        return ImageErrors::fromErrno(errno, Source);

    int err = 0;
    const QByteArray existing = readXattr(name, &err);
    const bool hasValue = err == 0;
    const quint32 stored = hasValue ? parseDosAttrib(existing).value_or(0) : 0;
    // Settable bits are replaced as a group, the others keep their stored value: stored 2 (Hidden)
    // and a request for 33 (Archive and Read-Only) give 33, so Hidden goes.
    const quint32 wanted = (stored & ~Settable) | (attributes & Settable);
    // Nothing beyond read-only to keep and no value yet: no need for extended attributes at all.
    const bool writeValue = hasValue ? wanted != stored : (wanted & ~ReadOnly) != 0;

    auto writeXattr = [&]() -> Status {
        if (!writeValue)
            return {};
        const QByteArray value = encodeDosAttrib(wanted, hasValue ? existing : QByteArray());
        if (::setxattr(name.constData(), XattrName, value.constData(), size_t(value.size()), 0) != 0) {
            const int error = errno;
            if (error == ENOTSUP)
                return noExtendedAttributes();
            return ImageErrors::fromErrno(error, Source);
        }
        return {};
    };

    // Read-only takes the write bit from everyone. Clearing it touches the mode only when the
    // owner cannot write, and gives back what the creation mask allows: 0444 with a mask of 022
    // becomes 0644, while 0600 stays.
    mode_t mode = st.st_mode & 07777;
    if (attributes & ReadOnly)
        mode &= ~mode_t(0222);
    else if (!(mode & S_IWUSR))
        mode |= 0222 & ~Posix::fileCreationMask();
    const bool chmodNeeded = mode != (st.st_mode & 07777);

    // Writing an extended attribute needs write access, so it goes first when the file loses it.
    if (attributes & ReadOnly) {
        if (Status written = writeXattr(); !written)
            return written;
    }
    // When read-only is cleared, the file must become writable before its value can be written.
    // Neither order is rolled back: if the second step fails, the first stands.
    if (chmodNeeded && ::chmod(name.constData(), mode) != 0)
        return ImageErrors::fromErrno(errno, Source);
    if (!(attributes & ReadOnly))
        return writeXattr();
    return {};
}

QString text(quint32 attributes)
{
    static const struct
    {
        quint32 bit;
        const char* name;
    } order[] = {{Alias, QT_TRANSLATE_NOOP("FileAttributes", "Alias")},
                 {Archive, QT_TRANSLATE_NOOP("FileAttributes", "Archive")},
                 {Directory, QT_TRANSLATE_NOOP("FileAttributes", "Directory")},
                 {Hidden, QT_TRANSLATE_NOOP("FileAttributes", "Hidden")},
                 {ReadOnly, QT_TRANSLATE_NOOP("FileAttributes", "Read-Only")},
                 {System, QT_TRANSLATE_NOOP("FileAttributes", "System")},
                 {Volume, QT_TRANSLATE_NOOP("FileAttributes", "Volume")},
                 {Compressed, QT_TRANSLATE_NOOP("FileAttributes", "Compressed")},
                 {Temporary, QT_TRANSLATE_NOOP("FileAttributes", "Temporary")}};
    QStringList names;
    // The table's order decides, not the bit values: 33 gives "Archive, Read-Only". Bits without
    // an entry are skipped, and 0 gives an empty string.
    for (const auto& entry : order)
        if (attributes & entry.bit)
            names.append(Text::tr(entry.name));
    return names.join(QStringLiteral(", "));
}

} // namespace FileAttributes
