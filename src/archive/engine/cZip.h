#pragma once

#include "archive/ziplib/InfoZipApi.h"
#include "platform/Result.h"

#include <QObject>
#include <QString>
#include <QStringList>

// Creates or changes a zip archive: fill in the archive path, base folder, file specifications
// and options, call zip() and read Success(). The library's questions arrive as the signals
// below, raised synchronously during zip(); handlers answer through the reference arguments.
// Nothing is thrown: what fails outside the library's own result comes back as the error.
class cZip : public QObject
{
    Q_OBJECT

public:
    explicit cZip(QObject* parent = nullptr);

    QString ZipFile() const { return m_ZipFile; }
    void setZipFile(const QString& path) { m_ZipFile = path; }
    QString BasePath() const;
    void setBasePath(const QString& path);
    bool Encrypt() const { return m_options.fEncrypt != 0; }
    void setEncrypt(bool value) { m_options.fEncrypt = value ? 1 : 0; }
    bool AddComment() const { return m_options.fComment != 0; }
    void setAddComment(bool value) { m_options.fComment = value ? 1 : 0; }
    bool IncludeSystemAndHiddenFiles() const { return m_options.fSystem != 0; }
    void setIncludeSystemAndHiddenFiles(bool value) { m_options.fSystem = value ? 1 : 0; }
    bool StoreVolumeLabel() const { return m_options.fVolume != 0; }
    void setStoreVolumeLabel(bool value) { m_options.fVolume = value ? 1 : 0; }
    bool StoreDirectories() const { return m_options.fNoDirEntries == 0; }
    void setStoreDirectories(bool value) { m_options.fNoDirEntries = value ? 0 : 1; }
    bool StoreFolderNames() const { return m_options.fJunkDir == 0; }
    void setStoreFolderNames(bool value) { m_options.fJunkDir = value ? 0 : 1; }
    bool RecurseSubDirs() const { return m_options.fRecurse != 0; }
    void setRecurseSubDirs(bool value) { m_options.fRecurse = value ? 2 : 0; }
    bool UpdateOnlyIfNewer() const { return m_options.fUpdate != 0; }
    void setUpdateOnlyIfNewer(bool value) { m_options.fUpdate = value ? 1 : 0; }
    bool FreshenFiles() const { return m_options.fFreshen != 0; }
    void setFreshenFiles(bool value) { m_options.fFreshen = value ? 1 : 0; }
    int MessageLevel() const;
    void setMessageLevel(int level);
    bool ConvertCRLFToLF() const { return m_options.fCRLF_LF != 0; }
    void setConvertCRLFToLF(bool value) { m_options.fCRLF_LF = value ? 1 : 0; }
    bool ConvertLFToCRLF() const { return m_options.fLF_CRLF != 0; }
    void setConvertLFToCRLF(bool value) { m_options.fLF_CRLF = value ? 1 : 0; }
    void ClearFileSpecs() { m_fileSpecs.clear(); }
    void AddFileSpec(const QString& fileSpec) { m_fileSpecs.append(fileSpec); }
    int FileSpecCount() const { return static_cast<int>(m_fileSpecs.size()); }
    // Index from 1; a subscript-out-of-range error outside 1..FileSpecCount().
    Result<QString> FileSpec(int index) const;
    bool AllowAppend() const { return m_options.fGrow != 0; }
    void setAllowAppend(bool value) { m_options.fGrow = value ? 1 : 0; }
    // Runs the library; Success() tells how it went. An error only when the run itself broke
    // down (an exception inside it): Success() is false then too.
    Status zip();
    bool Success() const { return m_result == 0; }
    // Success() is left as the last zip() left it.
    Status Delete();

    // Encrypted entries use AES-256 unless this asks for ZipCrypto, which every unzip opens
    // (Info-ZIP's unzip 6.0 cannot read AES) but which is weak.
    bool TraditionalEncryption() const { return m_options.fTraditionalEncryption != 0; }
    void setTraditionalEncryption(bool value) { m_options.fTraditionalEncryption = value ? 1 : 0; }

    // The option record as it stands (after a run, as the library left it).
    const infozip::ZPOPT& options() const { return m_options; }
    infozip::ZPOPT& options() { return m_options; }
    const QStringList& fileSpecs() const { return m_fileSpecs; }
    int result() const { return m_result; }

signals:
    void Cancel(const QString& message, bool& cancel);
    void PasswordRequest(QString& password, int maxLength, bool confirm, bool& cancel);
    void CommentRequest(QString& comment, bool& cancel);
    void Progress(int count, const QString& message);

private:
    infozip::ZPOPT m_options;
    QString m_ZipFile;
    QStringList m_fileSpecs;
    int m_result = 0;
};
