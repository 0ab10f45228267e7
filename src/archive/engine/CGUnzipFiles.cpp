/*
 * Runs one extraction with the options stored on the object. The object registers itself in
 * CodeModule::UnzipObject, so that the library's callbacks can raise its signals during the call.
 */
#include "archive/engine/CGUnzipFiles.h"

#include "archive/engine/CodeModule.h"

Result<int> CGUnzipFiles::unzip(const QString& zipFileName, const QString& extractDir)
{
    if (!zipFileName.isEmpty())
        m_ZipFileName = zipFileName;
    if (!extractDir.isEmpty())
        m_ExtractDir = extractDir;
    CodeModule::UnzipObject = this;
    struct Forget
    {
        // Clears the pointer on every way out, so no later callback reaches this object.
        ~Forget() { CodeModule::UnzipObject = nullptr; }
    } forget;
    const Result<int> result = CodeModule::VBUnzip2(
        m_ZipFileName, m_ExtractDir, m_ExtractNewer, m_SpaceToUnderScore, m_PromptOverwrite, m_MessageLevel,
        m_WriteToStdOut, m_TestZip, m_ExtractList, m_ExtractOnlyNewer, m_DisplayComment, m_HonorDirectories,
        m_OverWriteFiles, m_ConvertCRtoCRLF, m_Verbose, m_CaseSensitive, m_Privilege);
    if (!result) {
        AppError error = result.error();
        // Only the source changes, so the caller sees this method instead of the inner one.
        error.source = QStringLiteral("CGUnZipFiles::Unzip");
        return error;
    }
    return result;
}

QString CGUnzipFiles::GetLastMessage() const
{
    return CodeModule::UnzipMessages;
}
