#pragma once

#include "platform/Result.h"

#include <QObject>
#include <QString>

// Extracts a whole archive into a folder with one call. When a file exists and the library asks,
// or a password is needed, the signals below are raised synchronously during unzip(); whoever
// shows the questions (UnzipFilesPrompts for the standard boxes) answers through the reference
// arguments. Without an answer an existing file is kept and no password is given.
class CGUnzipFiles : public QObject
{
    Q_OBJECT

public:
    explicit CGUnzipFiles(QObject* parent = nullptr) : QObject(parent) {}

    bool ExtractNewer() const { return m_ExtractNewer != 0; }
    void setExtractNewer(bool value) { m_ExtractNewer = value ? 1 : 0; }
    bool SpaceToUnderScore() const { return m_SpaceToUnderScore != 0; }
    void setSpaceToUnderScore(bool value) { m_SpaceToUnderScore = value ? 1 : 0; }
    bool PromptOverwrite() const { return m_PromptOverwrite != 0; }
    void setPromptOverwrite(bool value) { m_PromptOverwrite = value ? 1 : 0; }
    int MessageLevel() const { return m_MessageLevel; }
    void setMessageLevel(int value) { m_MessageLevel = value; }
    bool WriteToStdOut() const { return m_WriteToStdOut != 0; }
    void setWriteToStdOut(bool value) { m_WriteToStdOut = value ? 1 : 0; }
    bool TestZip() const { return m_TestZip != 0; }
    void setTestZip(bool value) { m_TestZip = value ? 1 : 0; }
    int ExtractList() const { return m_ExtractList; }
    void setExtractList(int value) { m_ExtractList = value; }
    bool ExtractOnlyNewer() const { return m_ExtractOnlyNewer != 0; }
    void setExtractOnlyNewer(bool value) { m_ExtractOnlyNewer = value ? 1 : 0; }
    bool DisplayComment() const { return m_DisplayComment != 0; }
    void setDisplayComment(bool value) { m_DisplayComment = value ? 1 : 0; }
    bool HonorDirectories() const { return m_HonorDirectories != 0; }
    void setHonorDirectories(bool value) { m_HonorDirectories = value ? 1 : 0; }
    bool OverWriteFiles() const { return m_OverWriteFiles != 0; }
    void setOverWriteFiles(bool value) { m_OverWriteFiles = value ? 1 : 0; }
    bool ConvertCRtoCRLF() const { return m_ConvertCRtoCRLF != 0; }
    void setConvertCRtoCRLF(bool value) { m_ConvertCRtoCRLF = value ? 1 : 0; }
    bool Verbose() const { return m_Verbose != 0; }
    void setVerbose(bool value) { m_Verbose = value ? 1 : 0; }
    bool CaseSensitive() const { return m_CaseSensitive != 0; }
    void setCaseSensitive(bool value) { m_CaseSensitive = value ? 1 : 0; }
    int Privilege() const { return m_Privilege; }
    void setPrivilege(int value) { m_Privilege = value; }
    QString ZipFileName() const { return m_ZipFileName; }
    void setZipFileName(const QString& value) { m_ZipFileName = value; }
    QString ExtractDir() const { return m_ExtractDir; }
    void setExtractDir(const QString& value) { m_ExtractDir = value; }

    // Non-empty arguments replace ZipFileName and ExtractDir; 0 when the library reports success.
    // An error (source "CGUnZipFiles::Unzip") when the library cannot be run.
    Result<int> unzip(const QString& zipFileName = {}, const QString& extractDir = {});
    QString GetLastMessage() const;

signals:
    // `file` exists: response 100 keeps it (the value on entry), 102 replaces it, 103 replaces it
    // and every later one, 104 keeps it and every later one.
    void OverWritePrompt(const QString& file, int& response);
    // An empty password, or cancel, refuses; no further request of the run is raised then.
    void PasswordRequest(QString& password, bool& cancel);

private:
    int m_ExtractNewer = 0;
    int m_SpaceToUnderScore = 0;
    int m_PromptOverwrite = 0;
    int m_MessageLevel = 2;
    int m_WriteToStdOut = 0;
    int m_TestZip = 0;
    int m_ExtractList = 0;
    int m_ExtractOnlyNewer = 0;
    int m_DisplayComment = 0;
    int m_HonorDirectories = 1;
    int m_OverWriteFiles = 1;
    int m_ConvertCRtoCRLF = 0;
    int m_Verbose = 0;
    int m_CaseSensitive = 1;
    int m_Privilege = 0;
    QString m_ZipFileName;
    QString m_ExtractDir;
};
