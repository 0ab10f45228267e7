#pragma once

#include "platform/Result.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class Job;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class cZip;
class ToolHost;

// "Nubo-Zip Zipper": collects files, chooses the target archive and packs them on a worker thread,
// showing the library's messages as they come. Files and folders dropped on it are added.
class frmZip : public QWidget
{
    Q_OBJECT

public:
    explicit frmZip(QWidget* parent = nullptr);
    ~frmZip() override;

    // Registers the main window's "zip" command.
    static void install(ToolHost& host);
    static frmZip* open(ToolHost& host);

    // Appends files to the list; a folder adds its files (with those of its subfolders when
    // chkRecurse is ticked).
    void addPaths(const QStringList& paths);
    // Whether an archive is being written.
    bool busy() const;

    static QString settingsSection() { return QStringLiteral("Zip"); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void connectEngine();
    void addSingleFile();
    void chooseTarget();
    void CreateZip();
    void runSelfTest();
    void startRun(bool selfTest);
    void runFinished(const Status& run);
    void showProgress(const QStringList& lines);
    void setRunning(bool running);
    void saveEncryptionChoice();
    static void toggleOption(QCheckBox* box, QAction* menuEntry);

    cZip* m_cZ = nullptr;
    Job* m_job = nullptr;
    bool m_packed = false; // of the run that ended
    bool m_selfTest = false;
    QStringList m_packing; // the files of the current run
    QString m_failure;     // the run's last "zip error:" line
    // Answers given in the first of several library runs, given again to the later ones.
    std::optional<QString> m_givenPassword;
    bool m_commentAsked = false;
    bool m_targetChosen = false; // the target box holds a file name, not its prompt

    QPushButton* cmdSingleFile = nullptr;
    QListWidget* FileList1 = nullptr;
    QListWidget* lstLog = nullptr;
    QPushButton* cmdzipfolder = nullptr;
    QLineEdit* txtzipfolder = nullptr;
    QCheckBox* chkEncrypt = nullptr;
    QComboBox* cboEncryption = nullptr;
    QCheckBox* chkFolders = nullptr;
    QCheckBox* chkDirectories = nullptr;
    QCheckBox* chkAddComment = nullptr;
    QCheckBox* chkRecurse = nullptr;
    QPushButton* cmdCreateZip = nullptr;
    QPushButton* cmdStop = nullptr;
    QPushButton* cmdRecurse = nullptr;
    QStatusBar* sbrMain = nullptr;
    QAction* mnuEncrypt = nullptr;
    QAction* mnuFolders = nullptr;
    QAction* mnuCreateZip = nullptr;
};
