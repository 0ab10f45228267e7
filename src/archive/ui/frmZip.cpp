/*
 * Collects files from a dialog or a drop and packs them into a zip on a job's worker. CreateZip()
 * checks the list and the target, copies the options into the engine and takes a copy of the file
 * names; startRun() resets the state of the last run and starts the job, and runFinished() reports
 * the outcome. One archive may take several engine runs, so the password and the fact that a
 * comment was asked for are remembered from the first run to the last. The worker gets its input
 * as copies or through the engine, reaches the user through the job, and leaves its result in
 * m_packed.
 */
#include "archive/ui/frmZip.h"

#include "archive/engine/ZipBatches.h"
#include "archive/engine/cZip.h"
#include "platform/AppPaths.h"
#include "platform/Job.h"
#include "platform/SettingsStore.h"
#include "platform/UiServices.h"
#include "shell/ErrorBoxes.h"
#include "shell/GCommonDialog.h"
#include "shell/ToolHost.h"
#include "shell/widgets/DroppedFiles.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// Marked for translation here and translated where it is used, by tr(InitialTarget); the context
// has to remain the class name for that lookup to work.
const char* const InitialTarget =
    QT_TRANSLATE_NOOP("frmZip", "Select a Folder and type file name (select a zip file to append the files)...");
// Serves as the combo box item's data and as the value in the settings, so it is not translated.
// If it changes, a choice saved earlier no longer matches and AES-256 is selected.
const char* const ZipCryptoChoice = "ZipCrypto";

} // namespace

// The engine and the job come first: buildControls() connects the Stop button to m_job, and
// connectEngine() connects the two.
frmZip::frmZip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmZip"));
    setWindowTitle(tr("Nubo-Zip Zipper"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("package-x-generic")));
    setAcceptDrops(true);
    m_cZ = new cZip(this);
    m_job = new Job(this);
    m_job->setObjectName(QStringLiteral("archiveJob"));
    buildControls();
    connectEngine();
}

// The engine is a child of this widget and is deleted in the base class destructor, after this
// body. The job has to be deleted by hand to go before it.
frmZip::~frmZip()
{
    // The worker uses the engine: it must be over before the engine goes.
    delete m_job;
}

void frmZip::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    // Runs before the check boxes are created, so the menu handlers look them up through this when
    // they are clicked.
    buildMenus();

    cmdSingleFile = new QPushButton(tr("Select a &File to zip..."), this);
    cmdSingleFile->setObjectName(QStringLiteral("cmdSingleFile"));
    auto* label2 = new QLabel(tr("Selected Files to Zip"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    FileList1 = new QListWidget(this);
    FileList1->setObjectName(QStringLiteral("FileList1"));
    FileList1->setAccessibleName(label2->text());
    auto* label1 = new QLabel(tr("Progress Window"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    lstLog = new QListWidget(this);
    lstLog->setObjectName(QStringLiteral("lstLog"));
    lstLog->setAccessibleName(label1->text());
    // Spares the list from measuring each line as the log grows.
    lstLog->setUniformItemSizes(true);
    cmdzipfolder = new QPushButton(tr("Select File &To Zip to ..."), this);
    cmdzipfolder->setObjectName(QStringLiteral("cmdzipfolder"));
    // The prompt is given to the constructor, before textChanged is connected, so it does not
    // count as a chosen target. Setting it later with setText() would.
    txtzipfolder = new QLineEdit(tr(InitialTarget), this);
    txtzipfolder->setObjectName(QStringLiteral("txtzipfolder"));
    txtzipfolder->setAccessibleName(tr("Zip file"));
    txtzipfolder->setMinimumWidth(300);
    // The prompt stands in the box until the first file name replaces it.
    connect(txtzipfolder, &QLineEdit::textChanged, this, [this] { m_targetChosen = true; });

    chkEncrypt = new QCheckBox(tr("En&crypt (password )"), this);
    chkEncrypt->setObjectName(QStringLiteral("chkEncrypt"));
    cboEncryption = new QComboBox(this);
    cboEncryption->setObjectName(QStringLiteral("cboEncryption"));
    cboEncryption->addItem(tr("AES-256"), QStringLiteral("AES-256"));
    cboEncryption->addItem(tr("ZipCrypto (opens everywhere, weak)"), QString::fromLatin1(ZipCryptoChoice));
    cboEncryption->setAccessibleName(tr("Encryption"));
    const QString remembered = SettingsStore::get(AppPaths::appName(), settingsSection(), QStringLiteral("Encryption"),
                                                  QStringLiteral("AES-256"));
    // Index 1 is the ZipCrypto item added second above; any other remembered value gives AES-256.
    // This comes before the connection to saveEncryptionChoice(), so restoring the choice does not
    // write it back.
    cboEncryption->setCurrentIndex(remembered == QLatin1String(ZipCryptoChoice) ? 1 : 0);
    // Matches chkEncrypt, which starts unticked; from then on the toggled connection below keeps
    // the two in step.
    cboEncryption->setEnabled(false);
    chkFolders = new QCheckBox(tr("&Store Folders"), this);
    chkFolders->setObjectName(QStringLiteral("chkFolders"));
    chkFolders->setChecked(true);
    chkDirectories = new QCheckBox(tr("&Store Directories"), this);
    chkDirectories->setObjectName(QStringLiteral("chkDirectories"));
    // Hidden, yet CreateZip() still reads it, so its unticked state is what the engine receives.
    // The same holds for chkAddComment.
    chkDirectories->hide();
    chkAddComment = new QCheckBox(tr("Add &Comment"), this);
    chkAddComment->setObjectName(QStringLiteral("chkAddComment"));
    chkAddComment->hide();
    chkRecurse = new QCheckBox(tr("Dropped folders with su&bfolders"), this);
    chkRecurse->setObjectName(QStringLiteral("chkRecurse"));
    chkRecurse->setChecked(true);
    cmdCreateZip = new QPushButton(tr("Create &Zip File"), this);
    cmdCreateZip->setObjectName(QStringLiteral("cmdCreateZip"));
    cmdStop = new QPushButton(tr("S&top"), this);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    cmdStop->setEnabled(false);
    cmdRecurse = new QPushButton(tr("&Recurse..."), this);
    cmdRecurse->setObjectName(QStringLiteral("cmdRecurse"));
    cmdRecurse->hide();
    sbrMain = new QStatusBar(this);
    sbrMain->setObjectName(QStringLiteral("sbrMain"));
    sbrMain->setSizeGripEnabled(false);
    sbrMain->showMessage(tr("Ready"));

    auto* top = new QHBoxLayout;
    top->addWidget(cmdSingleFile);
    top->addStretch();
    layout->addLayout(top);
    layout->addWidget(label2);
    layout->addWidget(FileList1, 2);
    layout->addWidget(label1);
    layout->addWidget(lstLog, 3);
    auto* target = new QHBoxLayout;
    target->addWidget(cmdzipfolder);
    target->addWidget(txtzipfolder, 1);
    layout->addLayout(target);
    auto* options = new QHBoxLayout;
    options->addWidget(chkEncrypt);
    options->addWidget(cboEncryption);
    options->addWidget(chkFolders);
    options->addWidget(chkDirectories);
    options->addWidget(chkAddComment);
    options->addWidget(chkRecurse);
    options->addStretch();
    layout->addLayout(options);
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(cmdRecurse);
    actions->addWidget(cmdStop);
    actions->addWidget(cmdCreateZip);
    layout->addLayout(actions);
    layout->addWidget(sbrMain);
    // Small enough for the main window at its default size; the frame can be made larger.
    setMinimumSize(480, 320);
    resize(600, 440);

    connect(cmdSingleFile, &QPushButton::clicked, this, &frmZip::addSingleFile);
    connect(cmdzipfolder, &QPushButton::clicked, this, &frmZip::chooseTarget);
    connect(cmdCreateZip, &QPushButton::clicked, this, &frmZip::CreateZip);
    connect(cmdRecurse, &QPushButton::clicked, this, &frmZip::runSelfTest);
    connect(cmdStop, &QPushButton::clicked, m_job, &Job::requestCancel);
    // toggled is also emitted when code changes the box, so the menu entry's route through
    // toggleOption() updates the combo box as well.
    connect(chkEncrypt, &QCheckBox::toggled, cboEncryption, &QWidget::setEnabled);
    connect(cboEncryption, &QComboBox::currentIndexChanged, this, &frmZip::saveEncryptionChoice);
}

void frmZip::buildMenus()
{
    auto* file = new QMenu(tr("&File"), this);
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* add = file->addAction(tr("&Add File to Zip"), this, &frmZip::addSingleFile);
    add->setObjectName(QStringLiteral("mnuAddFile"));
    QAction* output = file->addAction(tr("&Output File"), this, &frmZip::chooseTarget);
    output->setObjectName(QStringLiteral("mnuOutputFile"));
    file->addSeparator();
    ToolHost::addCommandEntry(file, tr("New Nubo &Word Document"), ToolHost::NewDocumentCommand)
        ->setObjectName(QStringLiteral("mnuNewDoc"));
    file->addSeparator();
    QAction* close = file->addAction(tr("&Close"), this, [this] { ToolHost::closeFrame(this); });
    close->setObjectName(QStringLiteral("mnuClose"));
    file->addSeparator();
    ToolHost::addCommandEntry(file, tr("E&xit Velmora"), ToolHost::ExitCommand)
        ->setObjectName(QStringLiteral("mnuExit"));

    auto* options = new QMenu(tr("&Options"), this);
    options->setObjectName(QStringLiteral("mnuOptions"));
    mnuEncrypt = options->addAction(tr("&Encrypt"));
    mnuEncrypt->setObjectName(QStringLiteral("mnuEncrypt"));
    mnuEncrypt->setCheckable(true);
    mnuFolders = options->addAction(tr("&Store Folders"));
    mnuFolders->setObjectName(QStringLiteral("mnuStoreFolders"));
    mnuFolders->setCheckable(true);
    mnuFolders->setChecked(true);
    // The members are read on the click and not captured by value, because both check boxes are
    // still null while this method runs.
    connect(mnuEncrypt, &QAction::triggered, this, [this] { toggleOption(chkEncrypt, mnuEncrypt); });
    connect(mnuFolders, &QAction::triggered, this, [this] { toggleOption(chkFolders, mnuFolders); });

    // An action placed directly in the menu bar; it is kept as a member so that setRunning() can
    // disable it.
    mnuCreateZip = new QAction(tr("&Create Zip"), this);
    mnuCreateZip->setObjectName(QStringLiteral("mnuCreateZip"));
    connect(mnuCreateZip, &QAction::triggered, this, &frmZip::CreateZip);

    auto* window = new QMenu(tr("&Window"), this);
    window->setObjectName(QStringLiteral("mnuWindow"));
    ToolHost::fillWindowMenuOf(window);
    ToolHost::setMenus(this, {file->menuAction(), options->menuAction(), mnuCreateZip, window->menuAction()});
}

// The check box holds the option and the menu entry mirrors it. The entry has flipped itself on
// the click, so its tick is overwritten with the box's new state instead of being flipped again.
void frmZip::toggleOption(QCheckBox* box, QAction* menuEntry)
{
    const bool tick = !box->isChecked();
    box->setChecked(tick);
    menuEntry->setChecked(tick);
}

// Saves the item's data and not its translated text, so the choice is recognised in any interface
// language.
void frmZip::saveEncryptionChoice()
{
    const Status saved = SettingsStore::save(AppPaths::appName(), settingsSection(), QStringLiteral("Encryption"),
                                             cboEncryption->currentData().toString());
    if (!saved)
        ShowSystemError(saved.error(), this);
}

void frmZip::connectEngine()
{
    // The engine's signals come from the worker: handled there, directly.
    const QPointer<frmZip> window(this);
    // Progress lines are handed to the job, which passes them on to showProgress(); the log must
    // not be touched from the worker.
    connect(
        m_cZ, &cZip::Progress, m_job, [this](int, const QString& message) { m_job->post(message); },
        Qt::DirectConnection);
    // The engine reads cancel right after the emit returns, so the connection has to be direct.
    connect(
        m_cZ, &cZip::Cancel, m_job, [this](const QString&, bool& cancel) { cancel = m_job->cancelRequested(); },
        Qt::DirectConnection);
    // Supplies the password, from the user or from an earlier run of the same archive. The dialog
    // is shown through ask(), and its function holds a QPointer to the window in case that goes
    // while the question is waiting.
    connect(
        m_cZ, &cZip::PasswordRequest, m_job,
        [this, window](QString& password, int, bool confirm, bool& cancel) {
            QString text;
            if (m_givenPassword) {
                text = *m_givenPassword; // a later run of the same archive
            } else {
                const std::optional<QString> answer =
                    m_job->ask<QString>([window, confirm]() -> std::optional<QString> {
                        return ui().passwordBox(window, confirm ? tr("Confirm password:") : tr("Enter password:"),
                                                AppPaths::appName());
                    });
                // A cancelled box, an unanswered question and blanks alone all end up as an empty
                // text.
                text = answer.value_or(QString()).trimmed();
                // An answer to the first request is not kept, so the confirming request still puts
                // its own question. Once confirmed, the password serves later runs without asking.
                // An empty answer is kept too, so a further request is refused at once.
                if (confirm || text.isEmpty())
                    m_givenPassword = text;
            }
            if (text.isEmpty()) {
                // No password, no encrypted archive: the run stops and the archive stays as it was.
                cancel = true;
                // Setting cancel answers just this request; stopping the job as well ends the runs
                // still to come and lets runFinished() report a stop instead of a failure.
                m_job->requestCancel();
            } else {
                password = text;
            }
        },
        Qt::DirectConnection);
    // Asks for a comment once per archive. Unlike an empty password, an empty answer just sets
    // cancel and does not ask the job to stop.
    connect(
        m_cZ, &cZip::CommentRequest, m_job,
        [this, window](QString& comment, bool& cancel) {
            if (m_commentAsked) {
                cancel = true; // a later run: the comment stays as the first run wrote it
                return;
            }
            // Set before asking, so that an empty or cancelled answer is not followed by the same
            // question in a later run.
            m_commentAsked = true;
            const std::optional<QString> answer = m_job->ask<QString>([window]() -> std::optional<QString> {
                return ui().inputBox(window, tr("Enter comment:"), AppPaths::appName(), QString());
            });
            const QString text = answer.value_or(QString()).trimmed();
            if (text.isEmpty())
                cancel = true;
            else
                comment = text;
        },
        Qt::DirectConnection);
    connect(m_job, &Job::linesReady, this, &frmZip::showProgress);
    connect(m_job, &Job::finished, this, &frmZip::runFinished);
}

void frmZip::addSingleFile()
{
    const QString file =
        GCommonDialog().chooseFile(this, tr("Choose File to Add to Zip"), tr("All Files (*.*)|*.*"), true, true);
    if (!file.isEmpty())
        FileList1->addItem(file);
}

void frmZip::chooseTarget()
{
    const QString file = GCommonDialog().chooseFile(
        this, tr("Choose Folder and File to Zip to, or select directory and Type New File Name.."),
        tr("Zip Files (*.zip)|*.zip"), false, true, QStringLiteral(".zip"));
    if (!file.isEmpty())
        txtzipfolder->setText(file);
}

// Folders among the paths are expanded into files, with or without their subfolders as chkRecurse
// says. Paths are not compared with the list, so one that is already there is added again.
void frmZip::addPaths(const QStringList& paths)
{
    for (const QString& file : DroppedFiles::expand(paths, chkRecurse->isChecked()))
        FileList1->addItem(file);
}

bool frmZip::busy() const
{
    return m_job->running();
}

// Checks everything before the engine is touched, so a refused start changes nothing. Each check
// shows its own message and returns; the settings and the start follow only when all have passed.
void frmZip::CreateZip()
{
    if (busy())
        return;
    if (FileList1->count() == 0) {
        ui().message(this, tr("You have not selected any files!"), UiServices::Buttons::Ok, UiServices::Icon::Critical,
                     tr("No Files to Zip.."));
        return;
    }
    const QString target = txtzipfolder->text();
    // The text alone can't show whether a target was chosen, since the box starts with the prompt
    // in it; m_targetChosen tells the two apart.
    if (target.isEmpty() || !m_targetChosen) {
        ui().message(this, tr("You have not selected the destination file!"), UiServices::Buttons::Ok,
                     UiServices::Icon::Critical, tr("No Destination File to Zip to.."));
        return;
    }
    if (QFileInfo(target).isDir()) {
        ui().message(this, tr("%1 is a folder.\r\n\r\nType the name of the zip file after it.").arg(target),
                     UiServices::Buttons::Ok, UiServices::Icon::Critical, tr("No Destination File to Zip to.."));
        return;
    }
    // Packing the archive into itself would read it while it is being replaced. Only files of the
    // target's name can be it, so only those are resolved.
    const QFileInfo targetInfo(target);
    // Empty when the target does not exist yet.
    const QString targetCanonical = targetInfo.canonicalFilePath();
    for (int i = 0; i < FileList1->count(); ++i) {
        const QFileInfo packed(FileList1->item(i)->text());
        if (packed.fileName() != targetInfo.fileName())
            continue;
        // The absolute paths catch a plain match, even for a target that does not exist; the
        // canonical ones catch the same file reached through a link. Without the test for empty, a
        // new target and a listed file that has since been deleted would both give an empty path
        // and count as the same.
        const bool same = packed.absoluteFilePath() == targetInfo.absoluteFilePath() ||
                          (!targetCanonical.isEmpty() && packed.canonicalFilePath() == targetCanonical);
        if (same) {
            ui().message(this,
                         tr("The destination file is one of the files to zip:\r\n\r\n   %1\r\n\r\n"
                            "Choose another destination file.")
                             .arg(target),
                         UiServices::Buttons::Ok, UiServices::Icon::Critical, tr("No Destination File to Zip to.."));
            return;
        }
    }
    m_cZ->setEncrypt(chkEncrypt->isChecked());
    m_cZ->setTraditionalEncryption(cboEncryption->currentData().toString() == QLatin1String(ZipCryptoChoice));
    m_cZ->setAddComment(chkAddComment->isChecked());
    m_cZ->setZipFile(target);
    m_cZ->setStoreFolderNames(chkFolders->isChecked());
    m_cZ->setStoreDirectories(chkDirectories->isChecked());
    // The list already names single files, so the engine has no folders to search. It is set each
    // time because runSelfTest() leaves it on.
    m_cZ->setRecurseSubDirs(false);
    // The worker reads this copy, as it may not access the list widget. It is filled while no run
    // is active and must stay unchanged until the run ends.
    m_packing.clear();
    for (int i = 0; i < FileList1->count(); ++i)
        m_packing << FileList1->item(i)->text();
    startRun(false);
}

// Packs files by pattern from the program's folder and its subfolders into Test_Rec.zip in that
// folder. The engine finds the files itself, so the window's list and target are not used.
void frmZip::runSelfTest()
{
    if (busy())
        return;
    const QString app = AppPaths::appDir();
    m_cZ->setZipFile(app + QStringLiteral("/Test_Rec.zip"));
    m_cZ->setEncrypt(chkEncrypt->isChecked());
    m_cZ->setAddComment(chkAddComment->isChecked());
    m_cZ->setBasePath(app);
    // Patterns are added one by one to those the engine has, so the earlier ones are removed
    // first.
    m_cZ->ClearFileSpecs();
    for (const char* pattern : {"*.fr*", "*.cls", "*.bas"})
        m_cZ->AddFileSpec(QString::fromLatin1(pattern));
    m_cZ->setStoreFolderNames(true);
    m_cZ->setRecurseSubDirs(true);
    startRun(true);
}

// Clears what the previous run left before the worker starts, since the signal handlers read this
// state on the worker. Without the reset, the last archive's password would be used for this one
// and its comment question would be skipped.
void frmZip::startRun(bool selfTest)
{
    m_selfTest = selfTest;
    m_packed = false;
    m_failure.clear();
    m_givenPassword.reset();
    m_commentAsked = false;
    setRunning(true);
    if (selfTest) {
        (void)m_job->start([this](const CancelToken&) {
            const Status run = m_cZ->zip();
            // A run can return without an error and still not have produced the archive, so both
            // are required.
            m_packed = run && m_cZ->Success();
            return run;
        });
        return;
    }
    // Read here on the GUI thread and captured by value; the worker must not read the text box.
    const QString target = txtzipfolder->text();
    (void)m_job->start([this, target](const CancelToken& cancel) -> Status {
        // The packing may be split into several engine runs, and the callback lets it see a stop
        // between the engine's own checks. It holds a copy of the token, so it doesn't depend on
        // the argument's lifetime.
        const Result<bool> packed = ZipBatches::pack(*m_cZ, m_packing, target, [cancel] { return cancel.cancelled(); });
        if (!packed)
            return packed.error();
        // False is not an error here: runFinished() then shows the failure text gathered from the
        // log.
        m_packed = *packed;
        return {};
    });
}

void frmZip::setRunning(bool running)
{
    for (QWidget* control : std::initializer_list<QWidget*>{cmdSingleFile, cmdzipfolder, txtzipfolder, cmdCreateZip,
                                                            chkEncrypt, chkFolders, cmdRecurse})
        control->setEnabled(!running);
    // Kept out of the loop because the end of a run must not enable it unless encryption is
    // ticked.
    cboEncryption->setEnabled(!running && chkEncrypt->isChecked());
    mnuCreateZip->setEnabled(!running);
    cmdStop->setEnabled(running);
}

// Checks the outcomes in a fixed order: error, stop, self test, then the normal result. The error
// comes first because m_packed says nothing useful after one.
void frmZip::runFinished(const Status& run)
{
    const bool stopped = m_job->cancelRequested();
    setRunning(false);
    if (!run) {
        ShowSystemError(run.error(), this);
        return;
    }
    const bool packed = m_packed;
    // A stop that comes after the archive was finished changes nothing: stopped and packed are
    // both true, and the success message is shown.
    if (stopped && !packed) {
        // A stopped run leaves the archive as it was before.
        sbrMain->showMessage(tr("Stopped: the archive was not changed."));
        return;
    }
    if (m_selfTest) {
        if (packed)
            ui().message(this,
                         tr("Zipped files.\r\n\r\n   Source: files matching *.fr*;*.cls;*.bas from %1\r\n   To: %2")
                             .arg(m_cZ->BasePath(), m_cZ->ZipFile()),
                         UiServices::Buttons::Ok, UiServices::Icon::Information);
        else
            ui().message(this, tr("Zipping failed."), UiServices::Buttons::Ok, UiServices::Icon::Exclamation);
        return;
    }
    if (packed)
        ui().message(
            this, tr("Zipped %1 file(s).\r\n\r\n   To: %2").arg(QString::number(FileList1->count()), m_cZ->ZipFile()),
            UiServices::Buttons::Ok, UiServices::Icon::Information);
    else
        ui().message(
            this, m_failure.isEmpty() ? tr("Zip Failed.") : tr("Zip Failed.") + QStringLiteral("\r\n\r\n") + m_failure,
            UiServices::Buttons::Ok, UiServices::Icon::Exclamation);
}

// Receives the progress lines in groups. A group must not be empty, because last() requires an
// element.
void frmZip::showProgress(const QStringList& lines)
{
    sbrMain->showMessage(lines.last());
    // The failure box names what went wrong: the library's last error line.
    for (const QString& line : lines) {
        // Later matches replace earlier ones, across groups too, since only startRun() clears
        // m_failure.
        if (line.startsWith(QLatin1String("zip error:")))
            m_failure = line;
    }
    lstLog->addItems(lines);
    // Selecting the last row scrolls the list, so the newest line stays in view.
    lstLog->setCurrentRow(lstLog->count() - 1);
}

// Waits for the worker before accepting, so the window does not close while the engine is still at
// work.
void frmZip::closeEvent(QCloseEvent* event)
{
    // Closing during a run stops it: the archive stays as it was.
    m_job->cancelAndWait();
    event->accept();
}

// Takes files and folders alike, because addPaths() expands folders.
void frmZip::dragEnterEvent(QDragEnterEvent* event)
{
    if (!busy() && !DroppedFiles::localPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void frmZip::dropEvent(QDropEvent* event)
{
    const QStringList paths = DroppedFiles::localPaths(event->mimeData());
    // Checked again at the drop, as a run may have started while the drag was over the window; the
    // list should not change while it is being packed.
    if (busy() || paths.isEmpty())
        return;
    addPaths(paths);
    event->acceptProposedAction();
}

// The command holds host by reference, so the host has to outlive it.
void frmZip::install(ToolHost& host)
{
    host.setCommand(QStringLiteral("zip"), [&host] { open(host); });
}

frmZip* frmZip::open(ToolHost& host)
{
    return host.showTool<frmZip>(ToolHost::Border::Sizable, [] { return new frmZip; });
}
