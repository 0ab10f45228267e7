/*
 * Runs the zip library for one cZip and relays its callbacks as signals. ZipRun publishes the
 * object in ZipObject, moves to the base folder, registers the callbacks before setting the
 * options, and starts the archive with a table of names. Progress text goes out with backslashes,
 * while questions come back through reference arguments that are read right after emit.
 * ZipCancelled links the callbacks: once set, comment and password requests are refused without
 * asking.
 */
#include "archive/mZip.h"

#include "archive/cZip.h"

#include <QDir>

#include <algorithm>
#include <cstring>
#include <vector>

namespace mZip {

namespace {

// The bytes up to the first zero byte, at most `limit` of them.
QByteArray cString(const char* text, unsigned long limit)
{
    // With limit 5, "ab", a zero and two more bytes give "ab"; without a zero all 5 bytes are
    // taken.
    const auto* end = static_cast<const char*>(std::memchr(text, 0, limit));
    return QByteArray(text, static_cast<qsizetype>(end ? end - text : static_cast<long>(limit)));
}

} // namespace

int ZipRun(cZip& zip)
{
    if (ZipObject)
        return infozip::ZE_LOGIC;
    ZipObject = &zip;
    ZipCancelled = false;
    ZipPasswordAsked = false;
    // Releases ZipObject on each return and on an exception; left set, it would make the next run
    // end with ZE_LOGIC.
    struct Forget
    {
        ~Forget() { ZipObject = nullptr; }
    } forget;

    const QString base = zip.BasePath().trimmed();
    if (!base.isEmpty())
        QDir::setCurrent(zip.BasePath());

    infozip::ZIPUSERFUNCTIONS callbacks;
    callbacks.print = &ZipPrintCallback;
    callbacks.comment = &ZipCommentCallback;
    callbacks.password = &ZipPasswordCallback;
    callbacks.service = &ZipServiceCallback;
    infozip::ZpInit(callbacks);

    infozip::ZPOPT options = zip.options();
    infozip::ZpSetOptions(options);
    zip.options() = options;

    // 1024 slots, and the one after the last name stays empty.
    if (zip.FileSpecCount() > infozip::kNameSlots - 2)
        return infozip::ZE_PARMS;
    // Owns the bytes the table points to, so it must outlast the ZpArchive call.
    std::vector<QByteArray> names;
    names.reserve(static_cast<size_t>(zip.FileSpecCount()));
    std::vector<const char*> table(infozip::kNameSlots, nullptr);
    for (const QString& fileSpec : zip.fileSpecs()) {
        names.push_back(fileSpec.toLocal8Bit());
        table[names.size() - 1] = names.back().constData();
    }
    const QByteArray archive = zip.ZipFile().toLocal8Bit();
    return infozip::ZpArchive(zip.FileSpecCount(), archive.constData(), table.data());
}

int ZipPrintCallback(const char* text, unsigned long length)
{
    if (ZipObject && length > 1 && length < 1024) {
        QString message = QString::fromLocal8Bit(cString(text, length));
        message.replace(u'/', u'\\');
        emit ZipObject->Progress(1, message);
    }
    return 0;
}

int ZipServiceCallback(const char* name, unsigned long number)
{
    // The number is used as the length of the name; outside 2 to 1023 the run continues without a
    // Cancel signal.
    if (!ZipObject || number <= 1 || number >= 1024)
        return 0;
    bool cancel = false;
    emit ZipObject->Cancel(QString::fromLocal8Bit(cString(name, number)), cancel);
    if (cancel) {
        ZipCancelled = true;
        return 1;
    }
    return 0;
}

int ZipCommentCallback(char* buffer)
{
    if (ZipCancelled || !ZipObject)
        return 1;
    QString comment;
    bool cancel = false;
    emit ZipObject->CommentRequest(comment, cancel);
    comment = comment.trimmed();
    // No comment means cancel, which also stops a later password request.
    if (comment.isEmpty() || cancel) {
        ZipCancelled = true;
        return 1;
    }
    const QByteArray bytes = comment.toLocal8Bit().left(255);
    std::memcpy(buffer, bytes.constData(), static_cast<size_t>(bytes.size()));
    buffer[bytes.size()] = 0;
    return 0;
}

int ZipPasswordCallback(char* buffer, int size, const char* /*prompt*/, const char* /*name*/)
{
    if (ZipCancelled || !ZipObject || size <= 0)
        return 1;
    QString password;
    bool cancel = false;
    emit ZipObject->PasswordRequest(password, size, ZipPasswordAsked, cancel);
    password = password.trimmed();
    if (password.isEmpty() || cancel) {
        ZipCancelled = true;
        return 1;
    }
    QByteArray bytes = password.toLocal8Bit();
    // Leaves room for the closing zero: a size of 8 takes at most 7 bytes, and the cleared buffer
    // supplies the rest.
    bytes.truncate(size - 1);
    std::memset(buffer, 0, static_cast<size_t>(size));
    std::memcpy(buffer, bytes.constData(), static_cast<size_t>(bytes.size()));
    // Overwrites the encoded copy before its memory is released.
    bytes.fill('\0');
    ZipPasswordAsked = true;
    return 0;
}

} // namespace mZip
