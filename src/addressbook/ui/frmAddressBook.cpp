/*
 * Shows the address book as a tree of groups, cities and states beside a list that holds either
 * contacts or the rows of one lookup table. After construction load() opens the database and
 * builds the tree; from then on a chosen node sets m_filter and refills the list, and a letter
 * button narrows that filter. Every fill passes through fillAddresses() or showLookupTable(),
 * which replace the model's rows, record the kind of list in m_listMode and set which commands are
 * enabled. Editing and deleting read m_listMode to know what a row is, so it must change together
 * with the rows. Fills return a Status, and most callers answer a failed one by falling back to
 * all addresses.
 */
#include "addressbook/ui/frmAddressBook.h"

#include "addressbook/engine/AddressLists.h"
#include "addressbook/engine/BirthDate.h"
#include "addressbook/engine/ContactStore.h"
#include "addressbook/engine/modMain.h"
#include "addressbook/ui/AddressBookMenus.h"
#include "addressbook/ui/DatabaseWait.h"
#include "addressbook/ui/frmAddress.h"
#include "platform/IconProvider.h"
#include "platform/UiServices.h"
#include "shell/ErrorBoxes.h"
#include "shell/ToolHost.h"

#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

namespace {

using A = UiServices::Answer;
using B = UiServices::Buttons;
using I = UiServices::Icon;
using Rules = AddressBookRules::ListMode;

// These keys do double duty: they identify the branch nodes, and GroupsKey, CityKey and StateKey
// also name the list icons. With "1" appended they give the image names that treeIcon() compares,
// so a changed key must be changed there too.
const QString RootKey = QStringLiteral("Root");
const QString GroupsKey = QStringLiteral("Groups");
const QString CityKey = QStringLiteral("City");
const QString StateKey = QStringLiteral("State");

// What a tree node lists, kept on the node beside its key (Qt::UserRole) and picture (+1).
enum class NodeKind { AllAddresses, GroupList, CityList, StateList, Group, City, State };
// The roles follow the key at Qt::UserRole and the image at +1, so the four values on a node never
// overwrite each other.
constexpr int KindRole = Qt::UserRole + 2;
// The database id of the group, city or state; 0 on the root and on the branch nodes, which stand
// for no row.
constexpr int IdRole = Qt::UserRole + 3;

// The lookup tables with the tree branch that lists each and the row icons' key.
struct LookupBranch
{
    // The entries' order is also the order of the branches in the tree, and loadTree() pairs its
    // captions with them by index.
    AddressLists::Lookup table;
    NodeKind branch;
    NodeKind row;
    QString key;
};
// Reordering or extending this table means changing the texts array in loadTree() in step, and the
// first entry is the branch that starts expanded.
const LookupBranch lookupBranches[] = {
    {AddressLists::Lookup::Groups, NodeKind::GroupList, NodeKind::Group, GroupsKey},
    {AddressLists::Lookup::Cities, NodeKind::CityList, NodeKind::City, CityKey},
    {AddressLists::Lookup::States, NodeKind::StateList, NodeKind::State, StateKey},
};
// The search result is dereferenced without a check, so every Lookup value passed in must have an
// entry in lookupBranches.
const LookupBranch& branchOf(AddressLists::Lookup table)
{
    return *std::find_if(std::begin(lookupBranches), std::end(lookupBranches),
                         [table](const LookupBranch& b) { return b.table == table; });
}

// The keys here must equal the icon name given to each model row: "Address" for contacts, the
// branch key for lookup rows.
QHash<QString, QIcon> listIcons()
{
    return {
        {QStringLiteral("Address"), IconProvider::themed(QStringLiteral("avatar-default"))},
        {GroupsKey, IconProvider::themed(QStringLiteral("system-users"))},
        {CityKey, IconProvider::themed(QStringLiteral("go-home"))},
        {StateKey, IconProvider::themed(QStringLiteral("applications-internet"))},
    };
}

// Any name other than the three branch images gets the address book icon; the root relies on this
// with its "AddressBook".
QIcon treeIcon(const QString& imageKey)
{
    if (imageKey == u"Groups1")
        return IconProvider::themed(QStringLiteral("system-users"));
    if (imageKey == u"City1")
        return IconProvider::themed(QStringLiteral("go-home"));
    if (imageKey == u"State1")
        return IconProvider::themed(QStringLiteral("applications-internet"));
    return IconProvider::themed(QStringLiteral("x-office-address-book"));
}

// A null parent makes a top-level node. The kind and id stored here are what nodeClick() later
// reads to decide what to list, so every node has to be made through this function.
QTreeWidgetItem* addNode(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& key, const QString& text,
                         const QString& image, NodeKind kind, qint64 id = 0)
{
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    node->setText(0, text);
    node->setData(0, Qt::UserRole, key);
    node->setData(0, Qt::UserRole + 1, image);
    node->setData(0, KindRole, int(kind));
    node->setData(0, IdRole, id);
    node->setIcon(0, treeIcon(image));
    return node;
}

} // namespace

// The order matters: registerCommands() and applyCommandState() use the menus and the list that
// buildControls() creates. The database is not touched here; the window stays empty until load().
frmAddressBook::frmAddressBook(QWidget* parent) : QWidget(parent), m_printer(std::make_unique<QPrinter>())
{
    setObjectName(QStringLiteral("frmAddressBook"));
    setWindowTitle(tr("Nubo-Address Book"));
    setWindowIcon(IconProvider::themed(QStringLiteral("x-office-address-book")));
    // Closing the window deletes it, which is why the Close command is deferred in
    // registerCommands().
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    registerCommands();
    applyCommandState({false, false});
    const double twips = ToolHost::twipsPerPixel();
    // Adding 0.5 before the cut to int rounds to the nearest pixel instead of down.
    const int least = int(AddressBookRules::MinimumTwips / twips + 0.5);
    setMinimumSize(least, least);
    // The sizes are in twips: at 15 twips per pixel the window opens at 640 by 440 pixels.
    resize(int(9600 / twips), int(6600 / twips));
}

frmAddressBook::~frmAddressBook() = default;

void frmAddressBook::buildControls()
{
    // Created first, because the menu bar, the window list, the context menu and the toolbar
    // height are all taken from it.
    m_menus = new AddressBookMenus(this);
    ToolHost::setMenus(this, m_menus->menuBarEntries());
    if (ToolHost* host = ToolHost::current())
        host->listWindowsWhenShown(m_menus->windowMenu());

    m_separator = new QFrame(this);
    m_separator->setFrameShape(QFrame::HLine);
    m_separator->setFrameShadow(QFrame::Sunken);

    lblSel = new QLabel(this);
    lblSel->setObjectName(QStringLiteral("lblSel"));
    lblSel->setAlignment(Qt::AlignCenter);
    QFont bold = lblSel->font();
    bold.setBold(true);
    lblSel->setFont(bold);

    Tv = new QTreeWidget(this);
    Tv->setObjectName(QStringLiteral("Tv"));
    Tv->setHeaderHidden(true);
    // Entries are shown whole, with a scroll bar when the pane is narrower than the longest.
    Tv->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A stretched last section would ignore the resize mode, and this tree has only one column, so
    // long entries would be cut off with no scroll bar.
    Tv->header()->setStretchLastSection(false);
    Tv->setTextElideMode(Qt::ElideNone);
    Tv->setAccessibleName(tr("Address Book"));
    // A mouse choice is handled here on the release, not by the current-item handler below, which
    // skips changes made while the button is down.
    connect(Tv, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { nodeClick(node); });
    // The arrow keys move the highlight, and the list follows it as it does a click.
    // The first current node, which the tree picks itself as it is shown, lists nothing: the window
    // starts empty until the user chooses.
    connect(Tv, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node, QTreeWidgetItem* previous) {
        // Without the m_treePressed test a click on another node would fill the list twice, once
        // for the press that moves the current node and once for the click.
        if (node && previous && !m_treePressed)
            nodeClick(node);
    });
    // Mouse events reach the viewport, not the tree widget itself, so the filter has to sit there
    // to see the press before the tree acts on it.
    Tv->viewport()->installEventFilter(this);
    // Activating the node that is already current, as Enter does, changes no current item, so it
    // needs its own connection to list the node again.
    connect(Tv, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* node) { nodeClick(node); });

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("picBelowTree"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setPixmap(IconProvider::themed(QStringLiteral("x-office-address-book")).pixmap(24, 24));

    // i runs from 0 for "A" to 25 for "Z". It is captured by value as the letter's number, and the
    // buttons are appended in that order, which layoutControls() uses to place them.
    for (int i = 0; i < 26; ++i) {
        const QString letter(QChar(u'A' + i));
        auto* button = new QPushButton(letter, this);
        button->setObjectName(QStringLiteral("cmdChar") + letter);
        button->setAccessibleName(letter);
        // The buttons can be reached with Tab, but a mouse click leaves the focus where it was.
        button->setFocusPolicy(Qt::TabFocus);
        button->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; min-width: 0px; }"));
        connect(button, &QPushButton::clicked, this, [this, i] { letterClick(i); });
        cmdChar.append(button);
    }

    Lv = new AddressListView(this);
    Lv->setObjectName(QStringLiteral("Lv"));
    Lv->setListName(tr("Contacts"));
    Lv->model().setIcons(listIcons());
    connect(Lv, &AddressListView::rowActivated, this, &frmAddressBook::rowActivated);
    connect(Lv, &AddressListView::deletePressed, this, &frmAddressBook::deleteKey);
    connect(Lv, &AddressListView::contextMenuRequested, this,
            [this](const QPoint& at) { m_menus->contextMenu()->popup(at); });
}

void frmAddressBook::registerCommands()
{
    using M = AddressBookMenus;
    // Each handler captures this window, so the menus must not outlive it; they are created with
    // it as their parent.
    M& m = *m_menus;
    m.setHandler(M::NewContact, [this] { newContact(); });
    m.setHandler(M::PageSetup, [this] { pageSetup(); });
    m.setHandler(M::Close, [this] {
        // After the menu has finished with its action: closing deletes this window.
        QTimer::singleShot(0, this, [this] { ToolHost::closeFrame(this); });
    });
    m.setHandler(M::DeleteChecked, [this] { deleteChecked(); });
    m.setHandler(M::Refresh, [this] { refreshData(); });
    m.setHandler(M::SelectAll, [this] { setAllChecked(true); });
    m.setHandler(M::DeselectAll, [this] { setAllChecked(false); });
    m.setHandler(M::ViewLargeIcons, [this] { Lv->setView(AddressListView::View::LargeIcons); });
    m.setHandler(M::ViewSmallIcons, [this] { Lv->setView(AddressListView::View::SmallIcons); });
    m.setHandler(M::ViewList, [this] { Lv->setView(AddressListView::View::List); });
    m.setHandler(M::ViewDetails, [this] { Lv->setView(AddressListView::View::Details); });
    // Without a frame (the window on its own) the frame's commands stay disabled.
    if (!ToolHost::current())
        return;
    // The main window's own commands, run once this window's menu is done with its action.
    auto mainCommand = [this](const QString& id) {
        // The outer function runs inside the menu's action and only queues the command. The timer
        // has this window as its context, so the call is dropped if the window is gone by then,
        // and the host is looked up again at that moment because it may have gone too.
        return [this, id] {
            QTimer::singleShot(0, this, [id] {
                if (ToolHost* host = ToolHost::current())
                    host->runCommand(id);
            });
        };
    };
    m.setHandler(M::NewDocument, mainCommand(QString::fromLatin1(ToolHost::NewDocumentCommand)));
    m.setHandler(M::Exit, mainCommand(QString::fromLatin1(ToolHost::ExitCommand)));
    m.setHandler(M::ArrangeIcons, mainCommand(QStringLiteral("mnuWindowArrangeIcons")));
    m.setHandler(M::Cascade, mainCommand(QStringLiteral("mnuWindowCascade")));
    m.setHandler(M::TileHorizontal, mainCommand(QStringLiteral("mnuWindowTileHorizontal")));
    m.setHandler(M::TileVertical, mainCommand(QStringLiteral("mnuWindowTileVertical")));
}

// Clears the list, its mode, the label and the commands before opening the database, so a failed
// open leaves no rows of an earlier load on show. The caller has to report the returned error.
Status frmAddressBook::load()
{
    applyCommandState({false, false});
    Lv->model().clear();
    m_listMode.reset();
    lblSel->clear();
    if (Status opened = modMain::openDatabase(); !opened)
        return opened;
    return loadTree();
}

// Rebuilds the whole tree. A lookup that fails leaves its branch empty while the others are still
// read; if several fail, the last error is the one returned.
Status frmAddressBook::loadTree()
{
    Tv->clear();
    QTreeWidgetItem* root =
        addNode(Tv, nullptr, RootKey, tr("Address Book"), QStringLiteral("AddressBook"), NodeKind::AllAddresses);
    // In the order of lookupBranches, since the loop uses one index for both.
    const QString texts[] = {tr("Groups"), tr("City/Town"), tr("County/State/Province")};
    Status result;
    for (size_t i = 0; i < std::size(lookupBranches); ++i) {
        const LookupBranch& b = lookupBranches[i];
        // Gives "Groups1", "City1" or "State1", the names treeIcon() knows; the rows below the
        // branch share the image.
        const QString image = b.key + u'1';
        // The branch is added before its rows are read, so it exists even when the read fails.
        QTreeWidgetItem* branch = addNode(Tv, root, b.key, texts[i], image, b.branch);
        Result<AddressLists::LookupTable> rows = AddressLists::lookup(b.table);
        if (!rows) {
            result = rows.error();
            continue;
        }
        // "Group" + id, "City" + id, "State" + id
        const QString prefix = b.table == AddressLists::Lookup::Groups ? QStringLiteral("Group") : b.key;
        for (const AddressLists::LookupRow& row : rows->rows)
            addNode(Tv, branch, prefix + QString::number(row.id), row.name, image, b.row, row.id);
    }
    root->setExpanded(true);
    // The Groups branch. It is there whatever the lookups returned, so child(0) is not null.
    root->child(0)->setExpanded(true);
    return result;
}

// Lists the contacts that m_filter admits. The query comes first and an error returns before
// anything is changed, so after a failure the rows, the mode and the commands still fit each
// other.
Status frmAddressBook::fillAddresses()
{
    Result<std::vector<AddressLists::ContactRow>> contacts = AddressLists::contacts(m_filter);
    if (!contacts)
        return contacts.error();
    std::vector<AddressListModel::Column> columns = {
        {QStringLiteral("Col1"), tr("Name"), 2400},      {QStringLiteral("Col2"), tr("Home Address"), 2100},
        {QStringLiteral("Col3"), tr("City/Town"), 1500}, {QStringLiteral("Col4"), tr("Home Phone"), 1500},
        {QStringLiteral("Col5"), tr("Mobile"), 1500},    {QStringLiteral("Col6"), tr("Birth Date"), 1500},
    };
    std::vector<AddressListModel::Row> rows;
    rows.reserve(contacts->size());
    // One formatter serves all the rows instead of being built for each.
    BirthDate::Formatter birthDate;
    // The texts are moved out of the query result, which is not used again; a contact without a
    // birth date gets an empty cell. A contact numbered 42 has the key "SrNo42".
    for (AddressLists::ContactRow& c : *contacts) {
        rows.push_back({QStringLiteral("SrNo") + QString::number(c.srNo),
                        c.srNo,
                        {std::move(c.name), std::move(c.hAddress), std::move(c.cityName), std::move(c.hPhone1),
                         std::move(c.hMobile), c.birthDate ? birthDate(*c.birthDate) : QString()},
                        QStringLiteral("Address"),
                        false});
    }
    Lv->model().reset(std::move(columns), std::move(rows));
    Lv->applyColumnWidths();
    // Set only once the rows are in the model, because rowActivated() and the delete commands take
    // a row's id for a contact number when they see this mode.
    m_listMode = Rules::Contacts;
    applyCommandState(AddressBookRules::afterFill(m_state, Rules::Contacts, Lv->model().count()));
    return {};
}

// Lists one lookup table with its ids and names, under headings that come with the rows. As in
// fillAddresses(), an error returns before the list changes. m_filter is left alone, as it
// concerns contacts only.
Status frmAddressBook::showLookupTable(AddressLists::Lookup table)
{
    Result<AddressLists::LookupTable> lookup = AddressLists::lookup(table);
    if (!lookup)
        return lookup.error();
    std::vector<AddressListModel::Column> columns = {
        {QStringLiteral("Col1"), lookup->idHeading, 800},
        {QStringLiteral("Col2"), lookup->nameHeading, 2500},
    };
    std::vector<AddressListModel::Row> rows;
    rows.reserve(lookup->rows.size());
    const QString icon = branchOf(table).key;
    for (const AddressLists::LookupRow& r : lookup->rows) {
        const QString id = QString::number(r.id);
        // A lookup row with id 7 has the key "Item7" and shows "7" in its first column.
        rows.push_back({QStringLiteral("Item") + id, r.id, {id, r.name}, icon, false});
    }
    Lv->model().reset(std::move(columns), std::move(rows));
    Lv->applyColumnWidths();
    m_listMode = Rules::Lookup;
    // Kept so that refreshList() can read the same table again and editLookup() can tell which one
    // the row belongs to.
    m_lookup = table;
    applyCommandState(AddressBookRules::afterFill(m_state, Rules::Lookup, Lv->model().count()));
    return {};
}

// The one place that puts a command state into effect. It stores the state as the starting point
// for the next afterFill(), and ties the check boxes to the record commands, so rows can be ticked
// exactly when those commands are wanted.
void frmAddressBook::applyCommandState(AddressBookRules::CommandState state)
{
    using M = AddressBookMenus;
    m_state = state;
    for (const QString& command : {M::DeleteChecked, M::PrintRecords, M::SelectAll, M::DeselectAll})
        m_menus->setWanted(command, state.records);
    // These are the submenu entries themselves; without this they would still open while
    // everything that works on records is disabled.
    for (const char* menu : {"mnuDelete", "mnuSelect"})
        m_menus->menuAction(QString::fromLatin1(menu))->setEnabled(state.records);
    m_menus->setWanted(M::PrintSummary, state.summary);
    Lv->model().setCheckBoxes(state.records);
}

bool frmAddressBook::isAnyRecordChecked() const
{
    // Both tests are needed: with the check boxes off, a mark left in the model does not count.
    return Lv->model().checkBoxes() && Lv->model().anyChecked();
}

bool frmAddressBook::listsContacts() const
{
    // Also false while m_listMode is empty, that is, before the first fill and after a failed
    // fallback.
    return m_listMode == Rules::Contacts;
}

// Lists every contact, both for the root node and as the last resort of other fills that failed.
// It does not retry: if this fill fails as well, the list is emptied and the error shown. A
// failure that brought the caller here is not reported when the fallback succeeds.
void frmAddressBook::fallBackToAllAddresses()
{
    m_filter = ContactFilter::all();
    lblSel->setText(tr("All Addresses"));
    if (Status filled = fillAddresses(); !filled) {
        Lv->model().clear();
        m_listMode.reset();
        // m_listMode is empty by now, so the state is worked out as for a contact list with 0
        // rows.
        applyCommandState(AddressBookRules::afterFill(m_state, Rules::Contacts, 0));
        ShowSystemError(filled.error(), this);
    }
}

// Only keeps m_treePressed up to date. The event is passed on through the base class, so the tree
// still handles the mouse itself.
bool frmAddressBook::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Tv->viewport()) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            m_treePressed = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            m_treePressed = false; // the current node changes on the press; the click comes after this
    }
    return QWidget::eventFilter(watched, event);
}

// Lists what the node stands for, using the kind and id stored by addNode(). Clicks, arrow keys
// and activation all end here.
void frmAddressBook::nodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    lblSel->setText(node->text(0));
    // Choosing a node begins again from the unnarrowed filter; the group, city and state cases
    // below then replace it altogether.
    m_filter = m_filter.unnarrowed();
    const auto kind = NodeKind(node->data(0, KindRole).toInt());
    const qint64 id = node->data(0, IdRole).toLongLong();
    Status listed;
    switch (kind) {
    case NodeKind::AllAddresses:
        // This sets its own label, so the root shows "All Addresses" and not its node text.
        fallBackToAllAddresses();
        return;
    case NodeKind::GroupList:
    case NodeKind::CityList:
    case NodeKind::StateList: {
        // The three case labels are exactly the branch kinds in lookupBranches, so the search
        // finds an entry.
        const auto* b = std::find_if(std::begin(lookupBranches), std::end(lookupBranches),
                                     [kind](const LookupBranch& l) { return l.branch == kind; });
        listed = showLookupTable(b->table);
        break;
    }
    case NodeKind::Group:
        m_filter = ContactFilter::ofGroup(id);
        listed = fillAddresses();
        break;
    case NodeKind::City:
        m_filter = ContactFilter::ofCity(id);
        listed = fillAddresses();
        break;
    case NodeKind::State:
        m_filter = ContactFilter::ofState(id);
        listed = fillAddresses();
        break;
    }
    if (listed)
        Lv->update();
    else
        fallBackToAllAddresses();
}

// Reads the current list again after an edit: the same lookup table, or the contacts of the same
// scope without the narrowing by letter. The fallback sets the label, so it also serves when the
// scope is already all addresses.
void frmAddressBook::refreshList()
{
    if (m_listMode == Rules::Lookup) {
        if (Status shown = showLookupTable(m_lookup); !shown)
            fallBackToAllAddresses();
        return;
    }
    m_filter = m_filter.unnarrowed();
    if (m_filter.scope() == ContactFilter::Scope::All) {
        fallBackToAllAddresses();
        return;
    }
    if (Status listed = fillAddresses(); !listed)
        fallBackToAllAddresses();
}

// Narrows the current filter to one letter, 0 being "A" and 2 being "C", and lists contacts even
// if a lookup table was showing. There is no fallback here: after an error the rows on show stay,
// since fillAddresses() changes nothing when it fails.
void frmAddressBook::letterClick(int letter)
{
    if (letter < 0 || letter >= 26)
        return;
    // Before any node was clicked the filter is all addresses.
    m_filter = m_filter.startingWith(QChar(u'A' + letter));
    if (Status filled = fillAddresses(); !filled)
        ShowSystemError(filled.error(), this);
}

void frmAddressBook::rowActivated(int row)
{
    // The test for an empty m_listMode also guards the dereference below.
    if (row < 0 || row >= Lv->model().count() || !m_listMode)
        return;
    // Copied before an editor opens, because the refresh after editing replaces the model's rows.
    const qint64 id = Lv->model().row(row).id;
    if (*m_listMode == Rules::Contacts)
        editContact(id);
    else
        editLookup(id);
}

// The list is read again whatever happened, even if the contact could not be loaded, so a row
// whose contact has since gone does not linger. The refresh drops any letter narrowing.
void frmAddressBook::editContact(qint64 srNo)
{
    frmAddress editor(this);
    if (Status configured = editor.configureEdit(srNo); !configured) {
        ShowSystemError(configured.error(), this);
        refreshList();
        return;
    }
    editor.exec();
    refreshList();
}

void frmAddressBook::editLookup(qint64 id)
{
    if (id != 1)
        return; // the group, city and county/state/province editors come with their own windows
    const QString text = m_lookup == AddressLists::Lookup::Groups ? tr("You cannot edit the default Group!")
                                                                  : tr("You cannot edit this item!");
    ui().message(this, text, B::Ok, I::Critical, tr("The .. Node is Protected.."));
}

void frmAddressBook::newContact()
{
    frmAddress editor(this);
    editor.setWindowTitle(tr("Add New Contact"));
    // For a new contact the flag takes the place of configureEdit(), so it has to be set before
    // the dialog runs.
    editor.flag = QStringLiteral("New");
    editor.exec();
}

// Hands the scan four functions: row count, checked mark, confirmation and removal. The count is a
// function and not a number because removals shorten the list during the scan.
void frmAddressBook::deleteChecked()
{
    if (!listsContacts())
        return;
    AddressListModel& rows = Lv->model();
    if (!rows.anyChecked()) {
        ui().message(this, tr("You have not selected any records to delete!"), B::Ok, I::Information,
                     tr("Nothing to Delete..."));
        return;
    }
    const Status scanned = AddressBookRules::runDeleteScan({
        [&rows] { return rows.count(); },
        [&rows](int row) { return rows.row(row).checked; },
        [this, &rows](int row) {
            return ui().message(this, tr("Are you sure you want to delete\r%1 ?").arg(rows.row(row).texts.value(0)),
                                B::YesNoDefaultNo, I::Question, tr("Confirm Deletion...")) == A::Yes;
        },
        [&rows](int row) -> Status {
            // Copied so that the function run by whileBusy() holds no reference into the model.
            const qint64 id = rows.row(row).id;
            // The contact leaves the database first and the list second; if the database refuses,
            // the row stays visible and the error goes back to the scan.
            if (Status removed = DatabaseWait::whileBusy<void>([id] { return ContactStore::remove(id); }); !removed)
                return removed;
            rows.removeRowAt(row);
            return {};
        },
    });
    // Runs after success and failure alike, and also unticks rows whose deletion the user
    // declined. It comes before the error is shown.
    rows.setAllChecked(false);
    if (!scanned)
        DatabaseWait::showFailure(scanned.error(), this);
}

// Deletes the selected row, regardless of the check marks, which only deleteChecked() looks at. In
// a lookup table the key does nothing, since there the row's id is no contact number.
void frmAddressBook::deleteKey()
{
    const int row = Lv->selectedRow();
    if (row < 0 || !listsContacts())
        return;
    const AddressListModel::Row& r = Lv->model().row(row);
    if (ui().message(this, tr("Are you sure you want to delete\r%1 ?").arg(r.texts.value(0)), B::YesNoDefaultNo,
                     I::Question) != A::Yes)
        return;
    // r refers into the model, so the id is copied for the function that runs the removal.
    const qint64 id = r.id;
    if (Status removed = DatabaseWait::whileBusy<void>([id] { return ContactStore::remove(id); }); !removed) {
        DatabaseWait::showFailure(removed.error(), this);
        return;
    }
    Lv->model().removeRowAt(row);
}

// Does nothing, and shows no message, unless contacts are listed.
void frmAddressBook::setAllChecked(bool checked)
{
    if (!listsContacts())
        return;
    Lv->model().setAllChecked(checked);
    if (checked)
        ui().message(this, tr("All Items in the current list have been selected!"), B::Ok, I::Information,
                     tr("Items checked..."));
    else
        ui().message(this, tr("All Items in the current list have been de-selected!"), B::Ok, I::Information,
                     tr("Items un-checked..."));
}

void frmAddressBook::pageSetup()
{
    // Cancelling is no failure; the dialog reports nothing else.
    (void)ui().pageSetup(this, *m_printer, tr("Page Setup"));
}

// Rebuilds the tree from the database while m_filter and m_listMode stay as they are. After an
// error the tree still shows the branches that could be read.
void frmAddressBook::refreshData()
{
    if (Status built = loadTree(); !built)
        ShowSystemError(built.error(), this);
    Lv->update();
}

void frmAddressBook::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The layout depends on the size of the surrounding subwindow, so the controls are placed at
    // each show as well as on each resize.
    layoutControls();
}

void frmAddressBook::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

// Measures the window and its frame, lets AddressBookRules::layout() work out the rectangles, then
// adjusts the letters and the list for narrow windows. It uses the first letter button for
// measuring, so buildControls() must have run.
void frmAddressBook::layoutControls()
{
    // The menus are in the frame's menu bar; the toolbar is the window's top edge.
    QToolBar* tools = m_menus->toolBar();
    const int toolHeight = tools->sizeHint().height();
    tools->setGeometry(0, 0, width(), toolHeight);

    AddressBookRules::LayoutInput in;
    in.client = size();
    const QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    const QSize outer = frame ? frame->size() : size();
    // What the frame adds around the client area. Without a subwindow both sizes are the same and
    // this is 0 by 0; the lower bound keeps it from going negative.
    in.frame = QSize(std::max(0, outer.width() - in.client.width()), std::max(0, outer.height() - in.client.height()));
    in.twipsPerPixel = ToolHost::twipsPerPixel();
    in.toolbarHeight = toolHeight;
    // The taller of the label and a letter button, so that neither is clipped.
    in.rowHeight = std::max(lblSel->sizeHint().height(), cmdChar.front()->sizeHint().height());
    in.pictureHeight = 28;
    const AddressBookRules::Layout l = AddressBookRules::layout(in);
    auto place = [](QWidget* w, QRect r) { w->setGeometry(r); };
    place(m_separator, l.separator);
    place(lblSel, l.label);
    place(Tv, l.tree);
    place(m_picture, l.picture);
    // In a narrow window the letters take two rows rather than shrinking past reading; the list
    // gives up the room.
    const int count = int(cmdChar.size());
    // The widest letter plus 8 pixels is the least width for a button. If that makes 20, one row
    // of 26 needs 520 pixels; at 500 the letters split into rows of 13.
    const int readable = cmdChar.front()->fontMetrics().horizontalAdvance(u'W') + 8;
    const int perRow = l.letters.width() >= readable * count ? count : (count + 1) / 2;
    // Division rounded up: 26 letters at 13 per row give (26 + 12) / 13 = 2 rows, and at 26 per
    // row give 1.
    const int letterRows = (count + perRow - 1) / perRow;
    QRect list = l.list;
    // Moves only the top edge, so the list gets shorter and its bottom stays in place. With one
    // row of letters the shift is 0.
    list.setTop(list.top() + l.letters.height() * (letterRows - 1));
    place(Lv, list);
    for (int i = 0; i < count; ++i) {
        const int column = i % perRow;
        // Both edges are computed from the full width, so rounding leaves no gaps: with 500 pixels
        // and 13 per row, the first button spans 0 to 38, the second starts at 38, and the last
        // ends at 500.
        const int left = l.letters.left() + l.letters.width() * column / perRow;
        const int right = l.letters.left() + l.letters.width() * (column + 1) / perRow;
        place(cmdChar[i],
              QRect(left, l.letters.top() + l.letters.height() * (i / perRow), right - left, l.letters.height()));
    }
}
