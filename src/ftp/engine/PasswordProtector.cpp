/*
 * Seals passwords into text fields and opens them again with a secret key kept in a file. Sealing
 * may create that key, draws a new nonce and joins mark, nonce and sealed text into one string;
 * opening reverses the steps and demands a key that exists already. Both make sure libsodium has
 * started before they ask for the key, and both wipe their copy of it after use. Failures come
 * back as AppError values inside a Result.
 */
#include "ftp/engine/PasswordProtector.h"

#include "platform/AppPaths.h"
#include "platform/Posix.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Source = errorSource(u"PasswordProtector");
const QString Mark = QStringLiteral("vsb1:");
constexpr auto Base64Options = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

struct Text
{
    // The messages are looked up in the translation context FtpProfiles.
    Q_DECLARE_TR_FUNCTIONS(FtpProfiles)
};

AppError systemError(int err, const QString& path)
{
    return AppError::system(err, Source, path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err)));
}

// sodium_init() returns 0 the first time, 1 when already started and -1 on failure, so 0 and 1
// both count as ready. The static runs it once and keeps the result, a failure included.
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

Result<QByteArray> readKey(const QByteArray& path)
{
    // O_NOFOLLOW makes open fail when the path itself is a symbolic link, so the mode change below
    // cannot land on some other file.
    const Posix::UniqueFd fd(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd)
        return systemError(errno, QFile::decodeName(path));
    // The spare byte shows up a file that is too long: with 32-byte keys, a 40-byte file gives n =
    // 33 and is refused like a short one.
    QByteArray key(crypto_secretbox_KEYBYTES + 1, '\0');
    struct stat st
    {
    };
    ssize_t n = -1;
    int err = 0;
    if (::fstat(fd.get(), &st) != 0)
        err = errno;
    // A key others could read is no longer private; at least stop more from reading it.
    else if ((st.st_mode & 077) != 0 && ::fchmod(fd.get(), 0600) != 0)
        err = errno;
    else if ((n = ::read(fd.get(), key.data(), size_t(key.size()))) < 0)
        err = errno;
    if (err != 0)
        return systemError(err, QFile::decodeName(path));
    if (n != crypto_secretbox_KEYBYTES)
        return AppError::system(EINVAL, Source,
                                Text::tr("The password key %1 is damaged.").arg(QFile::decodeName(path)));
    key.truncate(n);
    return key;
}

} // namespace

PasswordProtector::PasswordProtector(QString keyPath) : m_keyPath(std::move(keyPath)) {}

QString PasswordProtector::defaultKeyPath()
{
    return AppPaths::userConfigDir() + QStringLiteral("/ftp-profiles.key");
}

bool PasswordProtector::isProtected(const QString& field)
{
    return field.startsWith(Mark);
}

Result<QByteArray> PasswordProtector::key(bool create) const
{
    const QByteArray path = QFile::encodeName(m_keyPath);
    Result<QByteArray> existing = readKey(path);
    // Only a missing file leads to a new key. A damaged or unreadable one stays an error, because
    // a fresh key could not open the passwords sealed under the old one.
    if (existing || !create || !existing.error().is(AppError::Domain::System, ENOENT))
        return existing;

    // Made whole in a private temporary file, then put in place without replacing a key another
    // copy of the program may have made meanwhile.
    const QString folder = QFileInfo(m_keyPath).absolutePath();
    // mkpath reports no cause, only success or failure, so a fixed error number is used.
    if (!QDir().mkpath(folder))
        return systemError(EACCES, folder);
    QByteArray fresh(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(fresh.data(), size_t(fresh.size()));
    QByteArray temp = path + ".XXXXXX";
    Posix::UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC)); // mkstemp makes it 0600
    if (!fd)
        return systemError(errno, m_keyPath);
    // The bytes are flushed to disk before link gives the file its final name; otherwise a crash
    // could leave an incomplete key under that name.
    int err = 0;
    if (const Status written = Posix::writeAll(fd.get(), fresh); !written)
        err = int(written.error().number);
    else if (::fsync(fd.get()) != 0)
        err = errno;
    sodium_memzero(fresh.data(), size_t(fresh.size()));
    if (const Status closed = fd.close(); !closed && err == 0)
        err = int(closed.error().number);
    // link fails with EEXIST when the name is taken, where rename would replace the file. Whoever
    // loses such a race drops its own key and reads the winner's, so both seal with the same one.
    if (err == 0 && ::link(temp.constData(), path.constData()) != 0)
        err = errno;
    ::unlink(temp.constData());
    if (err == EEXIST)
        return readKey(path);
    if (err != 0)
        return systemError(err, m_keyPath);
    return readKey(path);
}

Result<QString> PasswordProtector::protect(const QString& password) const
{
    if (password.isEmpty())
        return QString();
    if (!sodiumReady())
        return AppError::system(EINVAL, Source, Text::tr("The encryption library could not be started."));
    Result<QByteArray> secret = key(true);
    if (!secret)
        return secret.error();
    const QByteArray plain = password.toUtf8();
    // The nonce (24 bytes) comes first, then the MAC (16) with the encrypted text. An 8-byte
    // password gives 48 bytes, 64 base64 characters and, with the mark, a field of 69.
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    // A nonce must not repeat under one key. Drawing it at random also gives equal passwords
    // different fields.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()), quint64(plain.size()), nonce,
                          reinterpret_cast<const unsigned char*>(secret->constData()));
    sodium_memzero(secret->data(), size_t(secret->size()));
    return QString(Mark + QString::fromLatin1(sealed.toBase64(Base64Options)));
}

Result<QString> PasswordProtector::reveal(const QString& field) const
{
    const auto damaged = [] { return AppError::system(EINVAL, Source, Text::tr("A saved password cannot be read.")); };
    if (!isProtected(field))
        return damaged();
    if (!sodiumReady())
        return AppError::system(EINVAL, Source, Text::tr("The encryption library could not be started."));
    const auto decoded = QByteArray::fromBase64Encoding(field.mid(Mark.size()).toLatin1(),
                                                        Base64Options | QByteArray::AbortOnBase64DecodingErrors);
    // Anything shorter than nonce plus MAC, 40 bytes, would make the size of `plain` below
    // negative.
    if (!decoded || decoded.decoded.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return damaged();
    // No key is made here: a new one could not open this field.
    Result<QByteArray> secret = key(false);
    if (!secret)
        return secret.error();
    const QByteArray& sealed = decoded.decoded;
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    QByteArray plain(sealed.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    const int failed =
        crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   quint64(sealed.size()) - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char*>(secret->constData()));
    sodium_memzero(secret->data(), size_t(secret->size()));
    // The MAC covers the whole text, so a wrong key or a single altered byte fails here and no
    // partly right password is returned.
    if (failed != 0)
        return damaged();
    return QString::fromUtf8(plain);
}
