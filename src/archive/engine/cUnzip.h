#pragma once

#include "archive/engine/ArchiveEntry.h"
#include "archive/ziplib/InfoZipApi.h"
#include "platform/Result.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVector>

// Lists an archive into a table of entries and extracts the selected ones. The library's
// questions arrive as the signals below, raised synchronously during Directory() and unzip().
// Failures of the library call come back as errors (source "<program>.VBUnzip"); nothing is thrown.
class cUnzip : public QObject
{
    Q_OBJECT

public:
    explicit cUnzip(QObject* parent = nullptr);

    bool ExtractOnlyNewer() const { return m_dcl.ExtractOnlyNewer != 0; }
    void setExtractOnlyNewer(bool value) { m_dcl.ExtractOnlyNewer = value ? 1 : 0; }
    bool SpaceToUnderScore() const { return m_dcl.SpaceToUnderscore != 0; }
    void setSpaceToUnderScore(bool value) { m_dcl.SpaceToUnderscore = value ? 1 : 0; }
    bool PromptToOverwrite() const { return m_dcl.PromptToOverwrite != 0; }
    void setPromptToOverwrite(bool value) { m_dcl.PromptToOverwrite = value ? 1 : 0; }
    int MessageLevel() const { return m_dcl.fQuiet; }
    void setMessageLevel(int level) { m_dcl.fQuiet = level; }
    bool TestZip() const { return m_dcl.ntflag != 0; }
    void setTestZip(bool value) { m_dcl.ntflag = value ? 1 : 0; }
    bool UseFolderNames() const { return m_dcl.ndflag != 0; }
    void setUseFolderNames(bool value) { m_dcl.ndflag = value ? 1 : 0; }
    bool OverwriteExisting() const { return m_dcl.noflag != 0; }
    void setOverwriteExisting(bool value) { m_dcl.noflag = value ? 1 : 0; }
    bool ConvertCRtoCRLF() const { return m_dcl.naflag != 0; }
    void setConvertCRtoCRLF(bool value) { m_dcl.naflag = value ? 1 : 0; }
    bool CaseSensitiveFileNames() const { return m_dcl.C_flag != 0; }
    void setCaseSensitiveFileNames(bool value) { m_dcl.C_flag = value ? 1 : 0; }

    int FileCount() const { return static_cast<int>(m_entries.size()); }
    // Entries are numbered from 1; other indexes give a subscript-out-of-range error.
    Result<QString> FileName(int index) const { return field(index, &ArchiveEntry::name); }
    Result<QString> FileDirectory(int index) const { return field(index, &ArchiveEntry::folder); }
    Result<qint64> FileSize(int index) const { return field(index, &ArchiveEntry::size); }
    Result<int> FileCompressionRatio(int index) const { return field(index, &ArchiveEntry::factor); }
    Result<QDateTime> FileDate(int index) const { return field(index, &ArchiveEntry::date); }
    Result<quint32> FileCRC(int index) const { return field(index, &ArchiveEntry::CRC); }
    Result<QString> FileCompressionMethod(int index) const { return field(index, &ArchiveEntry::method); }
    Result<bool> FileEncrypted(int index) const { return field(index, &ArchiveEntry::encrypted); }
    // factor x size / 100 in integer arithmetic, the fraction dropped.
    Result<qint64> FilePackedSize(int index) const;
    Result<bool> FileSelected(int index) const { return field(index, &ArchiveEntry::selected); }
    Status setFileSelected(int index, bool selected);

    // Lists the archive into the table; the library's own result is not reported.
    Status Directory();
    // Extracts the selected entries: true when the library's result was not 0. Any number may be
    // selected: past what one library run takes, the entries go in several runs, and an answer
    // for all files or a password given in one run holds for the later ones.
    Result<bool> unzip();
    static constexpr int NamesPerRun = 1022;

    // What the last unzip() left: the files it wrote, and each warning or error with the entry it
    // concerns (an empty name for the whole run).
    struct Problem
    {
        QString entry;
        QString message;
    };
    int FilesWritten() const { return m_written; }
    const QVector<Problem>& Problems() const { return m_problems; }

    QString UnzipFolder() const { return m_UnzipFolder; }
    void setUnzipFolder(const QString& folder) { m_UnzipFolder = folder; }
    QString ZipFile() const { return m_ZipFile; }
    void setZipFile(const QString& path);

    // What mUnzip works with.
    infozip::DCL& dcl() { return m_dcl; }
    const infozip::DCL& dcl() const { return m_dcl; }
    const QVector<ArchiveEntry>& entries() const { return m_entries; }
    void AddListedEntry(const ArchiveEntry& entry) { m_entries.append(entry); }
    // The name the library knows the entry by: folder and name with "/" separators.
    Result<QString> IncludeName(int index) const;
    // The state one extraction carries from run to run.
    void AddWritten(int files) { m_written += files; }
    void AddProblem(const QString& entry, const QString& message) { m_problems.append({entry, message}); }
    int ReplaceForAll() const { return m_replaceForAll; }
    void setReplaceForAll(int answer) { m_replaceForAll = answer; }
    const QString& GivenPassword() const { return m_givenPassword; }
    void setGivenPassword(const QString& password);
    bool PasswordRefused() const { return m_passwordRefused; }
    void RefusePassword() { m_passwordRefused = true; }

signals:
    void Cancel(const QString& message, bool& cancel);
    void OverWritePrompt(const QString& file, int& response);
    void PasswordRequest(QString& password, bool& cancel);
    void Progress(int count, const QString& message);

private:
    bool inRange(int index) const { return index >= 1 && index <= FileCount(); }
    static AppError outOfRange();
    template <typename T> Result<T> field(int index, T ArchiveEntry::*member) const
    {
        if (!inRange(index))
            return outOfRange();
        return m_entries.at(index - 1).*member;
    }

    QString m_ZipFile;
    QString m_UnzipFolder;
    QVector<ArchiveEntry> m_entries;
    infozip::DCL m_dcl;
    int m_written = 0;
    QVector<Problem> m_problems;
    int m_replaceForAll = 0;
    QString m_givenPassword;
    bool m_passwordRefused = false;
};
