/*
 * Lists the entries of an archive and extracts them, with the engine's work done on a job's worker
 * so that the window stays usable. OpenArchive() and extract() set up the engine, note the kind of
 * run in m_run and start the job; runFinished() then leads to the handler for that kind, which
 * fills the list or reports the result. During a run the engine's signals are handled on the
 * worker, and questions to the user go through the job. The engine is shared by both sides, so
 * methods that change its archive or options first check busy(). Options and recent lists are read
 * from the registry on construction and written back on closing.
 */
#include "archive/ui/frmUnzip.h"

#include "archive/engine/cUnzip.h"
#include "archive/ui/frmOverwrite.h"
#include "archive/ui/frmPassword.h"
#include "archive/ui/mFileIcons.h"
#include "archive/ziplib/InfoZipApi.h"
#include "common/cRegistry.h"
#include "platform/Job.h"
#include "shell/ErrorBoxes.h"
#include "shell/GCommonDialog.h"
#include "shell/ToolHost.h"
#include "shell/widgets/DroppedFiles.h"
#include "shell/widgets/cBrowseForFolder.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The order is that of the header labels and widths in buildControls(). listingFinished() also
// loops from ColName to ColFolder, so a new column has to fit between them or that loop must
// change.
enum Column { ColName, ColSize, ColDate, ColPacked, ColFolder };

QString key()
{
    return QString::fromLatin1(frmUnzip::RegistryKey);
}

// The entry number an item stands for: its key is "File" followed by the number.
int entryNumber(const QTreeWidgetItem* item)
{
    // Skips the four letters of "File": "File12" gives 12. listingFinished() writes these keys,
    // counting from 1.
    return item->data(ColName, Qt::UserRole).toString().mid(4).toInt();
}

// The engine gives paths with "\\" separators; here folders are separated by "/".
QString shownPath(QString path)
{
    return path.replace(u'\\', u'/');
}

// Accepts an existing file by its ending or by its first two bytes. "a.ZIP" passes without being
// opened; "a.dat" passes if it starts with "PK". A folder, a file that can't be opened or one
// shorter than two bytes fails the second test.
bool looksLikeArchive(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    // The ending is tested first, so a file named as a zip is taken even when it can't be read;
    // the error then shows up in the listing.
    if (info.suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0)
        return true;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(2) == "PK";
}

} // namespace

// The order matters: buildControls() connects the Stop button to m_job and asks the engine for its
// file count, connectEngine() needs the status bar, and LoadSettings() fills menu entries that
// buildMenus() has made.
frmUnzip::frmUnzip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmUnzip"));
    setWindowTitle(tr("Nubo-Zip Unzipper"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("package-x-generic")));
    setAcceptDrops(true);
    m_cUnzip = new cUnzip(this);
    m_job = new Job(this);
    m_job->setObjectName(QStringLiteral("archiveJob"));
    ilsIcons16.add(QStringLiteral("DEFAULT"),
                   QIcon::fromTheme(QStringLiteral("text-x-generic"), style()->standardIcon(QStyle::SP_FileIcon)));
    ilsIcons16.add(QStringLiteral("OPEN"), QIcon::fromTheme(QStringLiteral("document-open"),
                                                            style()->standardIcon(QStyle::SP_DialogOpenButton)));
    buildControls();
    connectEngine();
    // The user's store is read only if the machine's store lacks the main key or one of the two
    // list keys. Values already taken from the machine's store stay in place until the second call
    // overwrites them.
    if (!LoadSettings(cRegistry::HKEY_LOCAL_MACHINE))
        LoadSettings(cRegistry::HKEY_CURRENT_USER);
    sbrMain->showMessage(tr("Ready.."));
}

// The engine is a child of this widget, so Qt deletes it in the base class destructor, after this
// body has run. Deleting the job here puts the two in the right order.
frmUnzip::~frmUnzip()
{
    // The worker uses the engine: it must be over before the engine goes.
    delete m_job;
}

void frmUnzip::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    // Runs before the check boxes exist; buildMenus() allows for that by holding the addresses of
    // their member pointers.
    buildMenus();
    cmdOpen = new QPushButton(tr("&Open..."), this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cmdExtract = new QPushButton(tr("&Extract..."), this);
    cmdExtract->setObjectName(QStringLiteral("cmdExtract"));
    cmdAll = new QPushButton(tr("&Select All"), this);
    cmdAll->setObjectName(QStringLiteral("cmdAll"));
    cmdInvert = new QPushButton(tr("&Un-Select All"), this);
    cmdInvert->setObjectName(QStringLiteral("cmdInvert"));
    cmdStop = new QPushButton(tr("S&top"), this);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    cmdStop->setEnabled(false);
    chkUseFolderNames = new QCheckBox(tr("&Use Folder Names"), this);
    chkUseFolderNames->setObjectName(QStringLiteral("chkUseFolderNames"));
    chkUseFolderNames->setChecked(true);
    chkOverwritePrompt = new QCheckBox(tr("&Overwrite Prompt"), this);
    chkOverwritePrompt->setObjectName(QStringLiteral("chkOverwritePrompt"));
    chkOverwritePrompt->setChecked(true);

    lvwZip = new QTreeWidget(this);
    lvwZip->setObjectName(QStringLiteral("lvwZip"));
    lvwZip->setAccessibleName(tr("Archive entries"));
    lvwZip->setRootIsDecorated(false);
    // Lets the view measure one row instead of all of them, which matters for archives with many
    // entries.
    lvwZip->setUniformRowHeights(true);
    lvwZip->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwZip->setIconSize(QSize(16, 16));
    lvwZip->setHeaderLabels({tr("Filename"), tr("Size"), tr("Date"), tr("Packed"), tr("Folder")});
    const int widths[] = {190, 64, 128, 64, 190};
    for (int column = 0; column < 5; ++column)
        lvwZip->header()->resizeSection(column, widths[column]);
    lblProblems = new QLabel(tr("Not extracted:"), this);
    lblProblems->setObjectName(QStringLiteral("lblProblems"));
    lstProblems = new QListWidget(this);
    lstProblems->setObjectName(QStringLiteral("lstProblems"));
    lstProblems->setAccessibleName(tr("Entries not extracted"));
    lstProblems->setUniformItemSizes(true);
    lblProblems->setBuddy(lstProblems);
    // Needs both the label and the list, so it comes after they are created. The pair stays hidden
    // until an extraction has something to report.
    showProblems(false);
    sbrMain = new QStatusBar(this);
    sbrMain->setObjectName(QStringLiteral("sbrMain"));
    sbrMain->setSizeGripEnabled(false);

    auto* buttons = new QHBoxLayout;
    for (QWidget* control : std::initializer_list<QWidget*>{cmdOpen, cmdExtract, cmdAll, cmdInvert, cmdStop})
        buttons->addWidget(control);
    buttons->addStretch();
    buttons->addWidget(chkUseFolderNames);
    buttons->addWidget(chkOverwritePrompt);
    layout->addLayout(buttons);
    layout->addWidget(lvwZip, 3);
    layout->addWidget(lblProblems);
    layout->addWidget(lstProblems, 1);
    layout->addWidget(sbrMain);
    // Small enough for the main window at its default size; the frame can be made larger.
    setMinimumSize(480, 280);
    resize(680, 420);

    connect(cmdOpen, &QPushButton::clicked, this, &frmUnzip::chooseArchive);
    connect(cmdExtract, &QPushButton::clicked, this, &frmUnzip::extract);
    connect(cmdAll, &QPushButton::clicked, this, &frmUnzip::selectAll);
    connect(cmdInvert, &QPushButton::clicked, this, &frmUnzip::invertSelection);
    // Connected to the job itself: the click just raises the request, and the worker picks it up
    // when the engine next emits Cancel.
    connect(cmdStop, &QPushButton::clicked, m_job, &Job::requestCancel);
    UpdateCommandStates();
}

void frmUnzip::buildMenus()
{
    auto* file = new QMenu(tr("&File"), this);
    file->setObjectName(QStringLiteral("mnuFile"));
    mnuOpen = file->addAction(tr("&Open..."), this, &frmUnzip::chooseArchive);
    mnuOpen->setObjectName(QStringLiteral("mnuOpen"));
    mnuOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuExtract = file->addAction(tr("Ex&tract..."), this, &frmUnzip::extract);
    mnuExtract->setObjectName(QStringLiteral("mnuExtract"));
    mnuExtract->setShortcut(QKeySequence(Qt::Key_F5));
    mnuRecentSeparator = file->addSeparator();
    mnuRecentSeparator->setVisible(false);
    // The entries are created once, hidden and without text. ShowRecentArchives() later fills and
    // shows as many as there are archives, so the menu itself is not rebuilt.
    for (int n = 0; n < RecentShown; ++n) {
        QAction* recent = file->addAction(QString());
        recent->setObjectName(QStringLiteral("mnuRecent") + QString::number(n + 1));
        recent->setCheckable(true);
        recent->setVisible(false);
        // A checkable action flips its own tick before triggered is emitted, so the tick has to be
        // set again from the engine's state, even when the click leads to nothing.
        connect(recent, &QAction::triggered, this, [this, recent] {
            const QString path = recent->data().toString();
            ShowRecentArchives(); // the tick follows the engine, not the click
            if (!path.isEmpty() && !busy())
                OpenArchive(path);
        });
        mnuRecent[std::size_t(n)] = recent;
    }
    file->addSeparator();
    QAction* close = file->addAction(tr("&Close"), this, [this] { ToolHost::closeFrame(this); });
    close->setObjectName(QStringLiteral("mnuClose"));
    file->addSeparator();
    ToolHost::addCommandEntry(file, tr("New Nubo &Word Document"), ToolHost::NewDocumentCommand)
        ->setObjectName(QStringLiteral("mnuNewDoc"));
    ToolHost::addCommandEntry(file, tr("E&xit Velmora"), ToolHost::ExitCommand)
        ->setObjectName(QStringLiteral("mnuExit"));

    auto* options = new QMenu(tr("&Options"), this);
    options->setObjectName(QStringLiteral("mnuOptions"));
    mnuSelectAll = options->addAction(tr("&Select All"), this, &frmUnzip::selectAll);
    mnuSelectAll->setObjectName(QStringLiteral("mnuSelectAll"));
    mnuSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuInvert = options->addAction(tr("&Invert Selection"), this, &frmUnzip::invertSelection);
    mnuInvert->setObjectName(QStringLiteral("mnuInvert"));
    mnuUseFolderNames = options->addAction(tr("&Use Folder Names"));
    mnuUseFolderNames->setObjectName(QStringLiteral("mnuUseFolderNames"));
    mnuOverwritePrompt = options->addAction(tr("&Overwrite Prompt"));
    mnuOverwritePrompt->setObjectName(QStringLiteral("mnuOverwritePrompt"));
    // Each entry is paired with the address of a member pointer, not with the pointer's value,
    // because buildControls() creates the check boxes after this method. The pointer is followed
    // when the entry is clicked, and by then it is set.
    for (auto [entry, box] :
         {std::pair{mnuUseFolderNames, &chkUseFolderNames}, std::pair{mnuOverwritePrompt, &chkOverwritePrompt}}) {
        entry->setCheckable(true);
        entry->setChecked(true);
        // Named captures: clang 14 does not capture structured bindings.
        connect(entry, &QAction::triggered, this, [entry = entry, box = box] {
            (*box)->setChecked(!(*box)->isChecked());
            // The check box decides; the entry, which has already flipped itself on the click,
            // takes over the box's state.
            entry->setChecked((*box)->isChecked());
        });
    }

    auto* window = new QMenu(tr("&Window"), this);
    window->setObjectName(QStringLiteral("mnuWindow"));
    ToolHost::fillWindowMenuOf(window);
    ToolHost::setMenus(this, {file->menuAction(), options->menuAction(), window->menuAction()});
}

// The engine's four signals use direct connections, so their handlers run on the emitting thread,
// the worker. This is required for those with reference arguments: the engine reads cancel,
// response or password as soon as the emit returns, and a queued call would fill them too late.
// Handlers must not touch widgets directly; they go through m_job.
void frmUnzip::connectEngine()
{
    connect(
        m_cUnzip, &cUnzip::Progress, m_job, [this](int, const QString& message) { m_job->post(message); },
        Qt::DirectConnection);
    connect(
        m_cUnzip, &cUnzip::Cancel, m_job, [this](const QString&, bool& cancel) { cancel = m_job->cancelRequested(); },
        Qt::DirectConnection);
    connect(
        m_cUnzip, &cUnzip::OverWritePrompt, m_job,
        [this](const QString& file, int& response) { askOverwrite(file, response); }, Qt::DirectConnection);
    connect(
        m_cUnzip, &cUnzip::PasswordRequest, m_job,
        [this](QString& password, bool& cancel) { askPassword(password, cancel); }, Qt::DirectConnection);
    // The status bar is the context object, so this runs on its thread. The job hands over lines
    // in groups and only the last of each group is shown; last() requires that a group is not
    // empty.
    connect(m_job, &Job::linesReady, sbrMain, [this](const QStringList& lines) { sbrMain->showMessage(lines.last()); });
    connect(m_job, &Job::finished, this, &frmUnzip::runFinished);
}

// Runs on the worker and blocks it until the question is answered. The dialog is built inside the
// function given to ask(), since Qt widgets belong to the GUI thread. The function holds a
// QPointer, so a window that has gone by then gives no answer instead of a stale pointer, and a
// copy of the file name.
void frmUnzip::askOverwrite(const QString& file, int& response)
{
    const QPointer<frmUnzip> window(this);
    const std::optional<int> answer = m_job->ask<int>([window, file]() -> std::optional<int> {
        if (!window)
            return std::nullopt;
        frmOverwrite dialog(window);
        dialog.setTheCaption(tr("Do you want to overwrite the existing copy of %1?").arg(shownPath(file)));
        dialog.exec();
        return dialog.replaceCode();
    });
    // Unanswered (the run is being stopped): keep this file and every later one.
    response = answer.value_or(infozip::kReplaceNone);
}

// Runs on the worker like askOverwrite(). A cancelled dialog, a window that has gone and a
// question left unanswered all arrive as an empty optional; then cancel is set and password stays
// as the engine passed it.
void frmUnzip::askPassword(QString& password, bool& cancel)
{
    const QPointer<frmUnzip> window(this);
    const std::optional<QString> answer = m_job->ask<QString>([window]() -> std::optional<QString> {
        if (!window)
            return std::nullopt;
        frmPassword dialog(window);
        dialog.exec();
        if (dialog.Cancelled())
            return std::nullopt;
        return dialog.Password();
    });
    if (answer)
        password = *answer;
    else
        cancel = true;
}

// Reads the two options and both recent lists from one registry root. False means that the main
// key or a list key does not exist, which makes the constructor try the next root; the options may
// have been set by then.
bool frmUnzip::LoadSettings(quint32 root)
{
    cRegistry registry;
    registry.ClassKey = root;
    registry.SectionKey = key();
    if (!registry.KeyExists())
        return false;
    registry.ValueType = cRegistry::REG_DWORD;
    registry.ValueKey = QStringLiteral("UseFolderNames");
    // The engine's present value is the default, so an absent value changes nothing.
    registry.Default = m_cUnzip->UseFolderNames() ? 1 : 0;
    m_cUnzip->setUseFolderNames(registry.Value().toInt() != 0);
    registry.ValueType = cRegistry::REG_DWORD;
    registry.ValueKey = QStringLiteral("OverwritePrompt");
    registry.Default = m_cUnzip->PromptToOverwrite() ? 1 : 0;
    m_cUnzip->setPromptToOverwrite(registry.Value().toInt() != 0);
    // Clears the default left from the option above, so that it doesn't reach the lists read next.
    registry.Default = QVariant();
    for (auto [sub, list] : {std::pair{QStringLiteral("\\ExtractToMRU"), &ExtractToMRU},
                             std::pair{QStringLiteral("\\FileOpenMRU"), &FileOpenMRU}}) {
        registry.SectionKey = key() + sub;
        if (!registry.KeyExists())
            return false;
        list->DeSerialise(registry);
    }
    ShowRecentArchives();
    return true;
}

// The options are taken from the engine, where extract() puts the state of the check boxes. The
// caller must see to it that no run is using the engine.
void frmUnzip::SaveSettings(quint32 root)
{
    // Every failure is ignored: a machine store the user may not change simply stays as it was.
    cRegistry registry;
    registry.ClassKey = root;
    registry.SectionKey = key() + QStringLiteral("\\ExtractToMRU");
    (void)ExtractToMRU.Serialise(registry);
    registry.SectionKey = key() + QStringLiteral("\\FileOpenMRU");
    (void)FileOpenMRU.Serialise(registry);
    registry.SectionKey = key();
    registry.ValueType = cRegistry::REG_DWORD;
    registry.ValueKey = QStringLiteral("UseFolderNames");
    (void)registry.setValue(m_cUnzip->UseFolderNames() ? 1 : 0);
    registry.ValueType = cRegistry::REG_DWORD;
    registry.ValueKey = QStringLiteral("OverwritePrompt");
    (void)registry.setValue(m_cUnzip->PromptToOverwrite() ? 1 : 0);
}

void frmUnzip::chooseArchive()
{
    if (busy())
        return;
    const QString file = GCommonDialog().chooseFile(this, tr("Choose Zip FIle to Open"),
                                                    tr("Zip Files (*.ZIP)|*.ZIP|All Files (*.*)|*.*"), true, false,
                                                    QStringLiteral("ZIP"));
    if (!file.isEmpty())
        OpenArchive(file);
}

// Starts a listing and returns at once; the entries appear when listingFinished() runs. The old
// list and title are cleared first, so if the new archive can't be read the window no longer shows
// the previous one's name.
void frmUnzip::OpenArchive(const QString& path)
{
    if (busy())
        return;
    lvwZip->clear();
    showProblems(false);
    setWindowTitle(tr("Nubo-Zip Unzipper"));
    sbrMain->showMessage(tr("Ready.."));
    // The engine is set up before start(), because from then on the worker uses it.
    m_cUnzip->setZipFile(path);
    m_opening = path;
    // Has to be set before the job starts: runFinished() has nothing else to tell a listing from
    // an extraction.
    m_run = Run::Listing;
    setRunning(true);
    (void)m_job->start([this](const CancelToken&) { return m_cUnzip->Directory(); });
}

// The job has one finished signal for both kinds of run. Since busy() bars a second start, m_run
// still describes the run that has just ended.
void frmUnzip::runFinished(const Status& run)
{
    if (m_run == Run::Listing)
        listingFinished(run);
    else
        extractFinished(run);
}

// After an error the method goes on with whatever entries the engine holds, so the list and the
// buttons match the engine in either case.
void frmUnzip::listingFinished(const Status& listed)
{
    setRunning(false);
    if (!listed)
        ShowSystemError(listed.error(), this);
    const int count = m_cUnzip->FileCount();
    // An archive that can't be read or has no entries is kept out of the recent list and out of
    // the title.
    if (count > 0) {
        FileOpenMRU.Add(m_opening);
        ShowRecentArchives();
        setWindowTitle(tr("Nubo-Zip Unzipper") + QStringLiteral(" - ") + QFileInfo(m_opening).fileName());
    }
    UpdateCommandStates();
    const QLocale locale = QLocale::system();
    // The entries' own seconds are shown even where the system's short format leaves them out.
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    // "HH:mm" becomes "HH:mm:ss" and "h:mm AP" becomes "h:mm:ss AP"; a format that already has
    // seconds is left alone.
    if (!timeFormat.contains(u's'))
        timeFormat.replace(QStringLiteral("mm"), QStringLiteral("mm:ss"));
    QList<QTreeWidgetItem*> items;
    items.reserve(count);
    for (const ArchiveEntry& entry : m_cUnzip->entries()) {
        auto* item = new QTreeWidgetItem;
        // Entry numbers start at 1 and follow the engine's order: with no items yet n is 1, and
        // the key is "File1". extract() hands these numbers back to the engine, so the key and not
        // the row tells which entry is meant.
        const int n = int(items.size()) + 1;
        item->setData(ColName, Qt::UserRole, QString(QStringLiteral("File") + QString::number(n)));
        // The added "+" marks an encrypted entry. It is part of the shown text only, so don't use
        // the text of this column as the file's name.
        item->setText(ColName, entry.encrypted ? QString(entry.name + u'+') : entry.name);
        item->setIcon(ColName,
                      ilsIcons16.icon(mFileIcons::GetIconKey(entry.name, ilsIcons16, QStringLiteral("DEFAULT"))));
        // The file's own size and what it takes in the archive.
        item->setText(ColSize, QString::number(entry.uncompressedSize));
        item->setText(ColDate, locale.toString(entry.date.date(), QLocale::ShortFormat) + u' ' +
                                   locale.toString(entry.date.time(), timeFormat));
        item->setText(ColPacked, QString::number(entry.size));
        item->setText(ColFolder, shownPath(entry.folder));
        for (int column : {ColSize, ColPacked})
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        // Rows are collected first and added in one call, which spares the view an update for each
        // entry.
        items.append(item);
    }
    lvwZip->addTopLevelItems(items);
    // Sizes and dates are shown whole; names and folders get what they need up to a third of the list.
    QHeaderView* header = lvwZip->header();
    // With a viewport 660 wide the limit is 220; at 300 a third would be 100, so the floor of 120
    // applies.
    const int widest = std::max(120, lvwZip->viewport()->width() / 3);
    for (int column = ColName; column <= ColFolder; ++column) {
        lvwZip->resizeColumnToContents(column);
        if (column == ColName || column == ColFolder)
            header->resizeSection(column, std::min(header->sectionSize(column), widest));
    }
}

// Extracting and selecting make sense only with entries in the engine and no run under way.
// setRunning() calls this on both the start and the end of a run.
void frmUnzip::UpdateCommandStates()
{
    const bool any = m_cUnzip->FileCount() > 0 && !busy();
    for (QPushButton* button : {cmdExtract, cmdAll, cmdInvert})
        button->setEnabled(any);
    for (QAction* entry : {mnuExtract, mnuSelectAll, mnuInvert})
        entry->setEnabled(any);
}

// With an empty list it returns early and the entries keep their state. Otherwise the first four
// at most are shown.
void frmUnzip::ShowRecentArchives()
{
    if (FileOpenMRU.Count() == 0)
        return;
    mnuRecentSeparator->setVisible(true);
    const int shown = std::min(FileOpenMRU.Count(), int(RecentShown));
    // List items count from 1, the array from 0: item 1 goes to mnuRecent[0] and reads "&1) " plus
    // its path, so the digit is its access key. The bare path is kept as data, because the click
    // handler can't use the decorated text.
    for (int n = 1; n <= shown; ++n) {
        QAction* entry = mnuRecent[std::size_t(n - 1)];
        entry->setText(u'&' + QString::number(n) + QStringLiteral(") ") + FileOpenMRU.Item(n));
        entry->setData(FileOpenMRU.Item(n));
        entry->setVisible(true);
        // The first entry is ticked only while the engine has entries; after an unreadable archive
        // no entry is.
        entry->setChecked(n == 1 && m_cUnzip->FileCount() > 0);
    }
}

void frmUnzip::selectAll()
{
    lvwZip->selectAll();
    lvwZip->setFocus();
}

void frmUnzip::invertSelection()
{
    for (int i = 0; i < lvwZip->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvwZip->topLevelItem(i);
        item->setSelected(!item->isSelected());
    }
}

// Asks for the target folder, passes the selection and the options to the engine, then starts the
// worker. All engine settings are made before start(), and the result arrives in
// extractFinished().
void frmUnzip::extract()
{
    if (busy() || m_cUnzip->FileCount() == 0)
        return;
    cBrowseForFolder picker;
    picker.Title = tr("Choose Folder for files to be extracted to..");
    picker.UseNewUI = true;
    picker.EditBox = true;
    picker.IncludeFiles = false;
    picker.hwndOwner = this;
    // A cancelled picker becomes an empty string, which is tested further down.
    const QString folder = picker.BrowseForFolder().value_or(QString());

    bool anySelected = false;
    for (int i = 0; i < lvwZip->topLevelItemCount(); ++i) {
        // Rows are matched to entries through their number, and unselected rows are passed on too,
        // so marks from an earlier extraction do not linger.
        const QTreeWidgetItem* item = lvwZip->topLevelItem(i);
        (void)m_cUnzip->setFileSelected(entryNumber(item), item->isSelected());
        anySelected = anySelected || item->isSelected();
    }
    // No selection means the whole archive: with three entries and none selected, 1, 2 and 3 are
    // all marked.
    if (!anySelected) {
        for (int n = 1; n <= m_cUnzip->FileCount(); ++n)
            (void)m_cUnzip->setFileSelected(n, true);
    }
    if (folder.isEmpty()) {
        // Nothing was extracted: saying "complete" would tell otherwise.
        sbrMain->showMessage(tr("UnZipping cancelled.."));
        return;
    }
    ExtractToMRU.Add(folder);
    m_cUnzip->setUnzipFolder(folder);
    m_cUnzip->setPromptToOverwrite(chkOverwritePrompt->isChecked());
    m_cUnzip->setUseFolderNames(chkUseFolderNames->isChecked());
    // Reset before the start, as the worker writes it only when unzip() returns without an error.
    m_withErrors = false;
    showProblems(false);
    m_run = Run::Extracting;
    setRunning(true);
    (void)m_job->start([this](const CancelToken&) -> Status {
        // Two outcomes are kept apart: an error ends the run and travels in the Status, while true
        // means that the run went through but some entries failed. The latter goes through
        // m_withErrors, which the window reads after the run has finished.
        const Result<bool> unzipped = m_cUnzip->unzip();
        if (!unzipped)
            return unzipped.error();
        m_withErrors = *unzipped;
        return {};
    });
}

// Switches the controls between idle and running. It is called before start(), so it can't rely on
// busy() alone.
void frmUnzip::setRunning(bool running)
{
    cmdOpen->setEnabled(!running);
    mnuOpen->setEnabled(!running);
    for (QAction* recent : mnuRecent)
        recent->setEnabled(!running);
    cmdStop->setEnabled(running);
    UpdateCommandStates();
    // At this point the job has not started and busy() is still false, so UpdateCommandStates()
    // may just have enabled these controls; they are switched off explicitly.
    if (running) {
        for (QPushButton* button : {cmdExtract, cmdAll, cmdInvert})
            button->setEnabled(false);
        for (QAction* entry : {mnuExtract, mnuSelectAll, mnuInvert})
            entry->setEnabled(false);
    }
}

// After an error only the error box appears: extract() has already cleared and hidden the problem
// list, so nothing old stays in view.
void frmUnzip::extractFinished(const Status& extracted)
{
    const bool stopped = m_job->cancelRequested();
    setRunning(false);
    if (!extracted) {
        ShowSystemError(extracted.error(), this);
        return;
    }
    // What did not come out, and why, stays in view: the status line holds only one message.
    lstProblems->clear();
    for (const cUnzip::Problem& problem : m_cUnzip->Problems())
        lstProblems->addItem(problem.message.trimmed());
    showProblems(lstProblems->count() > 0);
    const QString written = tr("%n file(s) written.", nullptr, m_cUnzip->FilesWritten());
    // A stop takes precedence over errors, and errors over "complete", so a run that was stopped
    // is not reported as complete even if no entry failed.
    if (stopped)
        sbrMain->showMessage(tr("UnZipping stopped.."));
    else if (m_withErrors)
        sbrMain->showMessage(tr("UnZipping finished with errors..") + u' ' + written);
    else
        sbrMain->showMessage(tr("UnZipping complete.."));
}

// Hiding also empties the list, so old problems can't come back with the next showing. Fill the
// list before calling this with true.
void frmUnzip::showProblems(bool shown)
{
    if (!shown)
        lstProblems->clear();
    lblProblems->setVisible(shown);
    lstProblems->setVisible(shown);
}

// m_job is null until the constructor has created it, hence the first test.
bool frmUnzip::busy() const
{
    return m_job && m_job->running();
}

// Blocks until the worker has ended. Saving comes after that, because SaveSettings() reads the
// options from the engine the worker was using.
void frmUnzip::closeEvent(QCloseEvent* event)
{
    m_job->cancelAndWait();
    // A widget can receive more than one close event; the settings are written for the first one
    // only.
    if (!m_saved) {
        m_saved = true;
        SaveSettings(cRegistry::HKEY_CURRENT_USER);
        SaveSettings(cRegistry::HKEY_LOCAL_MACHINE);
    }
    event->accept();
}

// Only the first dropped path counts, and it must be a file, not a folder. Its ending is not
// checked, so whether it is an archive turns out in the listing.
void frmUnzip::dragEnterEvent(QDragEnterEvent* event)
{
    const QStringList paths = DroppedFiles::localPaths(event->mimeData());
    if (!busy() && !paths.isEmpty() && QFileInfo(paths.first()).isFile())
        event->acceptProposedAction();
}

void frmUnzip::dropEvent(QDropEvent* event)
{
    const QStringList paths = DroppedFiles::localPaths(event->mimeData());
    // Tested again here because a run may have begun since the drag entered the window.
    if (busy() || paths.isEmpty() || !QFileInfo(paths.first()).isFile())
        return;
    event->acceptProposedAction();
    OpenArchive(paths.first());
}

// The command keeps host by reference, so it must not run after the host is gone.
void frmUnzip::install(ToolHost& host)
{
    host.setCommand(QStringLiteral("unzip"), [&host] { open(host); });
}

frmUnzip* frmUnzip::open(ToolHost& host)
{
    return host.showTool<frmUnzip>(ToolHost::Border::Sizable, [] { return new frmUnzip; });
}

// Arguments are tried in order and the first that looks like an archive wins; later ones are
// ignored. True says that one was found, not that its listing succeeded, as that shows in the
// window afterwards.
bool frmUnzip::openFromCommandLine(ToolHost& host, const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (looksLikeArchive(argument)) {
            // A relative argument is resolved now, so the recent list holds a path that still
            // works from another working folder.
            open(host)->OpenArchive(QFileInfo(argument).absoluteFilePath());
            return true;
        }
    }
    return false;
}
