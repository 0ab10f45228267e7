/*
 * Drives one zip run at a time and answers the library's callbacks while it lasts. ZipRun claims
 * the process-wide ZipObject, clears the two flags and calls archive(), which makes the base
 * folder current, registers the callbacks, passes the options and then hands over the name table.
 * The callbacks turn library requests into signals on ZipObject and read the reply from the
 * reference arguments as soon as emit returns, so slots that answer must run directly. A cancel in
 * one callback sets ZipCancelled, which makes the comment and password callbacks refuse from then
 * on.
 */
#include "archive/engine/mZip.h"

#include "archive/engine/ArchiveErrors.h"
#include "archive/engine/CallbackText.h"
#include "archive/engine/cZip.h"
#include "archive/ziplib/PosixFile.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace mZip {

namespace {

// Makes the base folder current for the run and puts the previous current folder back after it,
// by descriptor, so it comes back even when it was renamed meanwhile.
class CurrentFolder
{
public:
    CurrentFolder() : m_previous(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~CurrentFolder()
    {
        // If even that fails there is nowhere else to go back to.
        if (m_changed && m_previous && ::fchdir(m_previous.get()) != 0)
            return;
    }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

    bool change(const QString& folder)
    {
        // Set before the attempt, so the destructor goes back even when the change fails.
        m_changed = true;
        const bool changed = QDir::setCurrent(folder);
        // errno is taken at once, since a later call could overwrite it.
        m_error = changed ? 0 : errno;
        return changed;
    }
    const char* error() const { return std::strerror(m_error); }

private:
    UniqueFd m_previous;
    bool m_changed = false;
    int m_error = 0;
};

int archive(cZip& zip)
{
    CurrentFolder current;
    const QString base = zip.BasePath().trimmed();
    // A blank base leaves the current folder alone; the trimmed copy serves only this test.
    if (!base.isEmpty() && !current.change(zip.BasePath())) {
        const QByteArray message = "zip error: cannot make the base folder current: " + zip.BasePath().toLocal8Bit() +
                                   " (" + current.error() + ")";
        ZipPrintCallback(message.constData(), static_cast<unsigned long>(message.size()));
        return infozip::ZE_PARMS;
    }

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
    // The table points into these byte arrays, so they have to live until ZpArchive returns. Three
    // specs fill slots 0 to 2 and leave the rest null.
    std::vector<QByteArray> names;
    names.reserve(static_cast<size_t>(zip.FileSpecCount()));
    std::vector<const char*> table(infozip::kNameSlots, nullptr);
    for (const QString& fileSpec : zip.fileSpecs()) {
        names.push_back(fileSpec.toLocal8Bit());
        table[names.size() - 1] = names.back().constData();
    }
    const QByteArray zipFile = zip.ZipFile().toLocal8Bit();
    return infozip::ZpArchive(zip.FileSpecCount(), zipFile.constData(), table.data());
}

} // namespace

Result<int> ZipRun(cZip& zip)
{
    // A run started from a slot of the current one ends here, before Forget exists, and so cannot
    // clear the object in use.
    if (ZipObject)
        return int(infozip::ZE_LOGIC);
    ZipObject = &zip;
    ZipCancelled = false;
    ZipPasswordAsked = false;
    struct Forget
    {
        ~Forget() { ZipObject = nullptr; }
    } forget;
    try {
        return archive(zip);
    } catch (const std::exception& e) {
        return ArchiveErrors::fromException(e, errorSource(u"cZip"));
    }
}

int ZipPrintCallback(const char* text, unsigned long length)
{
    // Texts of 0, 1 or at least 1024 bytes are dropped whole, not cut.
    if (ZipObject && length > 1 && length < 1024) {
        // The lines name files as this system does, with "/".
        emit ZipObject->Progress(1, QString::fromLocal8Bit(CallbackText::upToZero(text, length)));
    }
    return 0;
}

int ZipServiceCallback(const char* name, unsigned long number)
{
    if (!ZipObject || number <= 1 || number >= 1024)
        return 0;
    bool cancel = false;
    emit ZipObject->Cancel(QString::fromLocal8Bit(CallbackText::upToZero(name, number)), cancel);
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
    // A blank comment counts as a cancel.
    if (comment.isEmpty() || cancel) {
        ZipCancelled = true;
        return 1;
    }
    // At most 255 bytes and the closing zero, so the buffer needs room for 256.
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
    // ZipPasswordAsked is false until a password has been handed over in this run, which lets the
    // slot tell a repeated request from the first.
    emit ZipObject->PasswordRequest(password, size, ZipPasswordAsked, cancel);
    password = password.trimmed();
    if (password.isEmpty() || cancel) {
        ZipCancelled = true;
        return 1;
    }
    CallbackText::copySecret(password, buffer, size);
    ZipPasswordAsked = true;
    return 0;
}

} // namespace mZip
