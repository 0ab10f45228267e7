/*
 * Copies plain arguments into the library's option record, runs it once and routes its callbacks
 * to the object in UnzipObject. That pointer, the message text and the refusal flag are shared by
 * the whole namespace, so runs must not overlap. The collected messages stay after the run, where
 * CGUnzipFiles::GetLastMessage reads them.
 */
#include "archive/engine/CodeModule.h"

#include "archive/engine/ArchiveErrors.h"
#include "archive/engine/CGUnzipFiles.h"
#include "archive/engine/CallbackText.h"
#include "archive/ziplib/InfoZipApi.h"
#include "platform/Posix.h"

#include <vector>

namespace CodeModule {

Result<int> VBUnzip2(const QString& zipFileName, const QString& extractDir, int extractNewer, int spaceToUnderScore,
                     int promptOverwrite, int messageLevel, int writeToStdOut, int testZip, int extractList,
                     int extractOnlyNewer, int displayComment, int honorDirectories, int overWriteFiles,
                     int convertCRtoCRLF, int verbose, int caseSensitive, int privilege)
{
    // Both values outlive a run. A refusal left from the last one would make the password callback
    // refuse at once, without asking.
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
    dcl.creationMask = Posix::fileCreationMask();
    dcl.lpszZipFN = zipFileName.toLocal8Bit().toStdString();
    dcl.lpszExtractDir = extractDir.toLocal8Bit().toStdString();

    infozip::USERFUNCTIONS callbacks;
    callbacks.print = &Unzip2PrintCallback;
    callbacks.sound = nullptr;
    callbacks.replace = &Unzip2ReplaceCallback;
    callbacks.password = &Unzip2PasswordCallback;
    callbacks.SendApplicationMessage = &Unzip2ListCallback;
    callbacks.ServCallBk = &Unzip2ServiceCallback;

    try {
        infozip::UzpVer version;
        version.structlen = 64;
        infozip::UzpVersion2(version);
        // Both tables hold only null pointers and both counts are passed as 0, so no names are
        // given to include or exclude.
        const std::vector<const char*> includes(100, nullptr);
        const std::vector<const char*> excludes(100, nullptr);
        return infozip::Wiz_SingleEntryUnzip(0, includes.data(), 0, excludes.data(), dcl, callbacks);
    } catch (const std::exception& e) {
        return ArchiveErrors::fromException(e, QStringLiteral("CodeModule::VBUnzip2"));
    }
}

int Unzip2PrintCallback(const char* text, unsigned long length)
{
    QString message = QString::fromLocal8Bit(CallbackText::upToZero(text, length));
    // Null text, or text that begins with a line feed, is stored as a single CR LF.
    if (!text || message.startsWith(u'\n'))
        message = QStringLiteral("\r\n");
    UnzipMessages += message;
    return 0;
}

int Unzip2ReplaceCallback(const char* name)
{
    // Keeping the file is the starting answer, so it stands when no handler is connected or none
    // changes it.
    int response = infozip::kReplaceNo;
    if (UnzipObject)
        emit UnzipObject->OverWritePrompt(QString::fromLocal8Bit(name ? name : ""), response);
    return response;
}

int Unzip2PasswordCallback(char* buffer, int size, const char* /*prompt*/, const char* /*name*/)
{
    // After one refusal the user is not asked again for the remaining entries.
    if (PasswordRefused || size <= 0)
        return 1;
    QString password;
    bool cancel = false;
    // Handlers need a direct connection, because password and cancel are read as soon as the emit
    // returns.
    if (UnzipObject)
        emit UnzipObject->PasswordRequest(password, cancel);
    if (password.isEmpty() || cancel) {
        PasswordRefused = true;
        return 1;
    }
    CallbackText::copySecret(password, buffer, size);
    return 0;
}

int Unzip2ServiceCallback(const char* /*name*/, unsigned long /*number*/)
{
    // The run always goes on: this path has no signal for cancelling.
    return 0;
}

// Listed entries are dropped, since this path keeps no table of them.
void Unzip2ListCallback(unsigned long, unsigned long, int, unsigned, unsigned, unsigned, unsigned, unsigned, char,
                        const char*, const char*, unsigned long, char)
{
}

} // namespace CodeModule
