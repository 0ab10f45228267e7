/*
 * Runs the library for one cUnzip and turns its C callbacks into signals, table entries and
 * problem records on that object. The callbacks find the object through UnzipObject, which is set
 * only while UnzipRun is working. A long extraction calls UnzipRun once per batch of names:
 * answers meant for all files and the given password are kept on the cUnzip for later batches,
 * while the flags in this namespace start afresh each time.
 */
#include "archive/engine/mUnzip.h"

#include "archive/engine/ArchiveErrors.h"
#include "archive/engine/CallbackText.h"
#include "archive/engine/cUnzip.h"
#include "platform/Posix.h"

#include <vector>

namespace mUnzip {

QString ErrorSource()
{
    return errorSource(u"VBUnzip");
}

Result<int> UnzipRun(cUnzip& unzip, const QStringList& includes)
{
    struct Forget
    {
        ~Forget() { UnzipObject = nullptr; }
    };
    // Signals are raised in the middle of a run, so a handler could start another one; it is
    // turned away here. The check comes before the Forget object exists, so this return leaves the
    // outer run's pointer in place.
    if (UnzipObject)
        return int(infozip::PK_PARAM);
    UnzipObject = &unzip;
    Forget forget;

    infozip::USERFUNCTIONS callbacks;
    callbacks.print = &UnzipPrintCallback;
    callbacks.sound = nullptr;
    callbacks.replace = &UnzipReplaceCallback;
    callbacks.password = &UnzipPasswordCallback;
    callbacks.SendApplicationMessage = &UnzipListCallback;
    callbacks.ServCallBk = &UnzipServiceCallback;
    callbacks.EntryTime = &UnzipEntryTimeCallback;
    callbacks.Problem = &UnzipProblemCallback;

    // 1024 slots, the names first and an empty one after the last.
    if (includes.size() > infozip::kNameSlots - 1)
        return ArchiveErrors::subscriptOutOfRange(ErrorSource());
    // Owns the bytes that includeTable points into, so it must live until the library call has
    // returned.
    std::vector<QByteArray> names;
    names.reserve(static_cast<size_t>(includes.size()));
    std::vector<const char*> includeTable(infozip::kNameSlots, nullptr);
    std::vector<const char*> excludeTable(infozip::kNameSlots, nullptr);
    includeTable[0] = "";
    excludeTable[0] = "";
    for (const QString& include : includes) {
        names.push_back(include.toLocal8Bit());
        includeTable[names.size() - 1] = names.back().constData();
    }
    if (static_cast<size_t>(names.size()) < includeTable.size())
        includeTable[names.size()] = "";

    UnzipCancelled = false;
    UnzipPasswordOffered = false;
    UnzipEntryTime = -1;
    // The library works on a copy. It is written back only after a normal return, so an exception
    // leaves the options of the cUnzip untouched.
    infozip::DCL dcl = unzip.dcl();
    dcl.creationMask = Posix::fileCreationMask();
    int result = 0;
    try {
        result = infozip::Wiz_SingleEntryUnzip(static_cast<int>(names.size()), includeTable.data(), 0,
                                               excludeTable.data(), dcl, callbacks);
    } catch (const std::exception& e) {
        return ArchiveErrors::fromException(e, ErrorSource());
    }
    unzip.dcl() = dcl;
    // Added up, because each batch counts its files in a fresh callbacks record.
    unzip.AddWritten(static_cast<int>(callbacks.NumWritten));
    return result;
}

int SlashesToBackslashes(QString& path)
{
    path.replace(u'/', u'\\');
    // The result is the position, counted from 1, of the character after the last backslash; with
    // no backslash it is -1 + 2 = 1.
    return static_cast<int>(path.lastIndexOf(u'\\')) + 2;
}

void SplitEntryPath(const QString& path, QString& folder, QString& name)
{
    QString p = path;
    const qsizetype zero = p.indexOf(QChar(0));
    if (zero >= 0)
        p.truncate(zero);
    const int after = SlashesToBackslashes(p);
    // "docs/a.txt" has its separator at index 4, so after is 6, the folder is left(4) = "docs" and
    // the name is mid(5) = "a.txt". A path ending in a separator gives an empty name.
    if (after > 1) {
        folder = p.left(after - 2);
        name = p.mid(after - 1);
    } else {
        folder.clear();
        name = p;
    }
}

int UnzipPrintCallback(const char* text, unsigned long length)
{
    // Only texts of 2 to 1023 bytes are passed on, so a lone line break raises no Progress.
    if (UnzipObject && length > 1 && length < 1024) {
        // The lines name files as this system does, with "/".
        emit UnzipObject->Progress(1, QString::fromLocal8Bit(text, static_cast<qsizetype>(length)));
    }
    return 0;
}

int UnzipReplaceCallback(const char* name)
{
    int response = infozip::kReplaceNo;
    if (!UnzipObject)
        return response;
    // An answer for all files given in an earlier run of the same extraction still holds.
    if (const int forAll = UnzipObject->ReplaceForAll(); forAll != 0)
        return forAll;
    QString file = QString::fromLocal8Bit(name);
    file.replace(u'/', u'\\');
    emit UnzipObject->OverWritePrompt(file, response);
    // Only the two answers meant for all files are remembered; any other holds for this file
    // alone.
    if (response == infozip::kReplaceAll || response == infozip::kReplaceNone)
        UnzipObject->setReplaceForAll(response);
    return response;
}

int UnzipPasswordCallback(char* buffer, int size, const char* /*prompt*/, const char* /*name*/)
{
    // UnzipCancelled covers a refusal in this run, PasswordRefused() one from an earlier batch.
    if (UnzipCancelled || !UnzipObject || size <= 0 || UnzipObject->PasswordRefused())
        return 1;
    QString password;
    // A later run of the same extraction first tries the password the user gave, without asking.
    if (!UnzipPasswordOffered && !UnzipObject->GivenPassword().isEmpty()) {
        // The stored password is offered once per run. If the library asks again in the same run,
        // the request goes to the user.
        UnzipPasswordOffered = true;
        CallbackText::copySecret(UnzipObject->GivenPassword(), buffer, size, 254);
        return 0;
    }
    UnzipPasswordOffered = true;
    bool cancel = false;
    emit UnzipObject->PasswordRequest(password, cancel);
    // A password of blanks alone becomes empty here and so counts as a refusal.
    password = password.trimmed();
    if (password.isEmpty() || cancel) {
        UnzipCancelled = true;
        UnzipObject->RefusePassword();
        return 1;
    }
    // Replaces an earlier password, so the next batch starts with the latest one given.
    UnzipObject->setGivenPassword(password);
    CallbackText::copySecret(password, buffer, size, 254);
    return 0;
}

int UnzipServiceCallback(const char* name, unsigned long number)
{
    if (!UnzipObject || number <= 1 || number >= 1024)
        return 0;
    QString text = QString::fromLocal8Bit(CallbackText::upToZero(name, number));
    text.replace(u'/', u'\\');
    bool cancel = false;
    emit UnzipObject->Cancel(text, cancel);
    return cancel ? 1 : 0;
}

void UnzipEntryTimeCallback(long long modified)
{
    // Waits here for the next UnzipListCallback, so the time must arrive before the entry it
    // belongs to.
    UnzipEntryTime = modified;
}

void UnzipProblemCallback(const char* entry, const char* message)
{
    if (UnzipObject)
        UnzipObject->AddProblem(QString::fromLocal8Bit(entry), QString::fromLocal8Bit(message));
}

void UnzipListCallback(unsigned long ucsize, unsigned long csiz, int cfactor, unsigned mo, unsigned dy, unsigned yr,
                       unsigned hh, unsigned mm, char /*c*/, const char* filename, const char* methbuf,
                       unsigned long crc, char fCrypt)
{
    if (!UnzipObject || !filename)
        return;
    ArchiveEntry entry;
    SplitEntryPath(QString::fromLocal8Bit(filename), entry.folder, entry.name);
    // A folder's own entry, such as "docs/", has no name after the separator and does not enter
    // the table.
    if (entry.name.isEmpty())
        return;
    if (UnzipEntryTime >= 0) {
        entry.date = QDateTime::fromSecsSinceEpoch(UnzipEntryTime);
        // -1 marks the time as used, so it is not given to the next listed entry as well.
        UnzipEntryTime = -1;
    } else {
        int year = static_cast<int>(yr);
        // Two-digit years turn at 30: 29 becomes 2029 and 30 becomes 1930. Years from 100 up are
        // taken as they are.
        if (year < 100)
            year += year < 30 ? 2000 : 1900;
        entry.date = QDateTime(QDate(year, static_cast<int>(mo), static_cast<int>(dy)),
                               QTime(static_cast<int>(hh), static_cast<int>(mm), 0));
    }
    entry.size = static_cast<qint64>(csiz);
    entry.uncompressedSize = static_cast<qint64>(ucsize);
    entry.factor = cfactor;
    entry.CRC = static_cast<quint32>(crc);
    entry.method = QString::fromLocal8Bit(methbuf ? methbuf : "");
    entry.encrypted = (static_cast<unsigned char>(fCrypt) & 0x40) != 0;
    // Entries start out selected, so unzip() right after Directory() extracts the whole archive.
    entry.selected = true;
    UnzipObject->AddListedEntry(entry);
}

} // namespace mUnzip
