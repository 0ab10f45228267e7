#pragma once

#include "archive/ui/ImageList.h"
#include "common/cMRU.h"
#include "platform/Result.h"

#include <QWidget>

#include <array>

class Job;
class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class cUnzip;
class ToolHost;

// "Nubo-Zip Unzipper": opens an archive, lists its entries with type icons, and extracts the
// selected ones into a chosen folder on a worker thread. Remembers its two options and the recent
// archives and target folders in the registry.
class frmUnzip : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char* RegistryKey = "SOFTWARE\\Orvantis\\VBUnZip";
    static constexpr int RecentShown = 4;

    explicit frmUnzip(QWidget* parent = nullptr);
    ~frmUnzip() override;

    // Registers the main window's "unzip" command.
    static void install(ToolHost& host);
    static frmUnzip* open(ToolHost& host);
    // Opens the first archive among the program's arguments in the window; false when none is one.
    static bool openFromCommandLine(ToolHost& host, const QStringList& arguments);

    // Lists the archive on the worker; the list fills when it is read.
    void OpenArchive(const QString& path);
    bool busy() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void connectEngine();
    bool LoadSettings(quint32 root);
    void SaveSettings(quint32 root);
    void chooseArchive();
    void ShowRecentArchives();
    void UpdateCommandStates();
    void selectAll();
    void invertSelection();
    void extract();
    void runFinished(const Status& run);
    void listingFinished(const Status& listed);
    void extractFinished(const Status& extracted);
    void setRunning(bool running);
    void showProblems(bool shown);
    void askOverwrite(const QString& file, int& response);
    void askPassword(QString& password, bool& cancel);

    cUnzip* m_cUnzip = nullptr;
    Job* m_job = nullptr;
    cMRU FileOpenMRU;
    cMRU ExtractToMRU;
    ImageList ilsIcons16;
    enum class Run { Listing, Extracting };
    Run m_run = Run::Listing;
    bool m_withErrors = false; // some entries of the extraction that ended failed
    QString m_opening;         // the archive being listed
    bool m_saved = false;

    QPushButton* cmdOpen = nullptr;
    QPushButton* cmdExtract = nullptr;
    QPushButton* cmdAll = nullptr;
    QPushButton* cmdInvert = nullptr;
    QPushButton* cmdStop = nullptr;
    QCheckBox* chkUseFolderNames = nullptr;
    QCheckBox* chkOverwritePrompt = nullptr;
    QTreeWidget* lvwZip = nullptr;
    QLabel* lblProblems = nullptr;
    QListWidget* lstProblems = nullptr;
    QStatusBar* sbrMain = nullptr;
    QAction* mnuOpen = nullptr;
    QAction* mnuExtract = nullptr;
    QAction* mnuSelectAll = nullptr;
    QAction* mnuInvert = nullptr;
    QAction* mnuUseFolderNames = nullptr;
    QAction* mnuOverwritePrompt = nullptr;
    QAction* mnuRecentSeparator = nullptr;
    std::array<QAction*, RecentShown> mnuRecent{};
};
