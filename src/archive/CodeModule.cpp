/*
 * Connects the archive engine to the user interface. VBUnzip2() copies its arguments into the
 * engine's option block, sets the callbacks and starts one run. During that run the engine calls
 * back for text, overwrite questions and passwords. Text collects in UnzipMessages and a refused
 * password is remembered in PasswordRefused; both are shared by all callbacks and reset at the
 * start of each run, so two runs must not overlap.
 */
#include "archive/CodeModule.h"

#include "archive/ArchiveError.h"
#include "archive/InfoZipApi.h"
#include "platform/UiServices.h"

#include <cstring>
#include <vector>

namespace CodeModule {

// Returns the engine's result code; a standard exception leaves here as an ArchiveError, so
// callers need to catch only that type.
int VBUnzip2(const QString& zipFileName, const QString& extractDir, int extractNewer, int spaceToUnderScore,
             int promptOverwrite, int messageLevel, int writeToStdOut, int testZip, int extractList,
             int extractOnlyNewer, int displayComment, int honorDirectories, int overWriteFiles, int convertCRtoCRLF,
             int verbose, int caseSensitive, int privilege)
{
    UnzipMessages.clear();
    PasswordRefused = false;

    infozip::DCL dcl;
    dcl.nfflag = extractNewer;
    dcl.SpaceToUnderscore = spaceToUnderScore;
    dcl.PromptToOverwrite = promptOverwrite;
    dcl.fQuiet = messageLevel;
    dcl.ncflag = writeToStdOut;
    dcl.ntflag = testZip;
    dcl.nvflag = extractList;
    dcl.ExtractOnlyNewer = extractOnlyNewer;
    dcl.nzflag = displayComment;
    dcl.ndflag = honorDirectories;
    dcl.noflag = overWriteFiles;
    dcl.naflag = convertCRtoCRLF;
    dcl.nZIflag = verbose;
    dcl.C_flag = caseSensitive;
    dcl.fPrivilege = privilege;
    dcl.lpszZipFN = zipFileName.toLocal8Bit().toStdString();
    dcl.lpszExtractDir = extractDir.toLocal8Bit().toStdString();

    infozip::USERFUNCTIONS callbacks;
    callbacks.print = &Unzip2PrintCallback;
    callbacks.sound = nullptr;
    callbacks.replace = &Unzip2ReplaceCallback;
    callbacks.password = &Unzip2PasswordCallback;
    callbacks.SendApplicationMessage = &Unzip2ListCallback;
    callbacks.ServCallBk = &Unzip2ServiceCallback;

    const QString source = QStringLiteral("CodeModule::VBUnzip2");
    try {
        infozip::UzpVer version;
        version.structlen = 64;
        infozip::UzpVersion2(version);
        const std::vector<const char*> includes(100, nullptr);
        const std::vector<const char*> excludes(100, nullptr);
        // Both name counts are 0, so no entry is picked or left out by name.
        return infozip::Wiz_SingleEntryUnzip(0, includes.data(), 0, excludes.data(), dcl, callbacks);
    } catch (const std::bad_alloc&) {
        // Caught before std::exception, which is its base class and would otherwise hide the
        // out-of-memory number.
        throw ArchiveError(ArchiveError::kOutOfMemory, source, QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        throw ArchiveError(ArchiveError::kInternalError, source, QString::fromLocal8Bit(e.what()));
    }
}

int Unzip2PrintCallback(const char* text, unsigned long length)
{
    // The text ends at its first zero byte or after `length` bytes, whichever comes first, so it
    // need not be terminated.
    const auto* end = text ? static_cast<const char*>(std::memchr(text, 0, length)) : nullptr;
    QString message = text ? QString::fromLocal8Bit(text, end ? end - text : static_cast<qsizetype>(length)) : QString();
    // A lone "\n", which ZipExtractor::say() sends as a call of its own, is stored as "\r\n".
    if (!text || message.startsWith(u'\n'))
        message = QStringLiteral("\r\n");
    UnzipMessages += message;
    return 0;
}

int Unzip2ReplaceCallback(const char* name)
{
    const UiServices::Answer answer =
        ui().message(nullptr, QStringLiteral("Overwrite ") + QString::fromLocal8Bit(name) + u'?',
                     UiServices::Buttons::YesNoCancel, UiServices::Icon::Exclamation,
                     QStringLiteral("VBUnZip32 - File Already Exists!"));
    switch (answer) {
    case UiServices::Answer::No: return infozip::kReplaceNo;
    // ZipExtractor::decide() takes kReplaceNone as an answer for every later existing file too, so
    // Cancel ends the questions but not the extraction.
    case UiServices::Answer::Cancel: return infozip::kReplaceNone;
    default: return infozip::kReplaceYes;
    }
}

int Unzip2PasswordCallback(char* buffer, int size, const char* /*prompt*/, const char* /*name*/)
{
    // After one refusal the rest of the run gets no password box, however many encrypted entries
    // follow.
    if (PasswordRefused || size <= 0)
        return 1;
    const std::optional<QString> answer =
        ui().passwordBox(nullptr, QStringLiteral("Please Enter The Password!"), UiServices::applicationTitle());
    if (!answer || answer->isEmpty()) {
        PasswordRefused = true;
        return 1;
    }
    QByteArray bytes = answer->toLocal8Bit();
    // One byte stays free for the terminating zero that the memset leaves: with a size of 10, at
    // most 9 password bytes are copied.
    bytes.truncate(size - 1);
    std::memset(buffer, 0, static_cast<size_t>(size));
    std::memcpy(buffer, bytes.constData(), static_cast<size_t>(bytes.size()));
    bytes.fill('\0');
    return 0;
}

int Unzip2ServiceCallback(const char* /*name*/, unsigned long /*number*/)
{
    // Zero lets the run go on; ZipExtractor::process() stops at any other value.
    return 0;
}

void Unzip2ListCallback(unsigned long, unsigned long, int, unsigned, unsigned, unsigned, unsigned, unsigned, char,
                        const char*, const char*, unsigned long, char)
{
}

} // namespace CodeModule
