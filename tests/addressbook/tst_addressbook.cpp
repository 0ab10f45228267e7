/*
 * Drives a real address book window with mouse clicks, key presses and menu commands, then
 * compares what it shows with what is in the database. For every test, init builds a new world, a
 * database inside it, the sample rows and a loaded window, and cleanup takes them down in the
 * opposite order. The helpers find controls by object name and read the list through its model, so
 * the tests share no state but the members m_world, m_db and m_book. Message boxes are answered
 * from a script: a test queues its answers first, acts, and then examines the recorded calls.
 * Editors opened modally are handled by a callback that must be armed before the action that opens
 * them.
 */
#include "AddressFixture.h"
#include "FindControl.h"
#include "TestWorld.h"
#include "WhenModal.h"

#include "addressbook/engine/ContactFilter.h"
#include "addressbook/engine/modMain.h"
#include "addressbook/ui/AddressBookMenus.h"
#include "addressbook/ui/AddressListView.h"
#include "addressbook/ui/frmAddress.h"
#include "addressbook/ui/frmAddressBook.h"
#include "shell/ToolHost.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>
#include <QTreeWidget>
#include <QWidgetAction>
#include <QtTest>

// Lets a ContactFilter be stored in a QVariant, which is how the test table of
// lettersNarrowTheLastQuery carries its expected filter from the data function to the test.
Q_DECLARE_METATYPE(ContactFilter)

using Call = ScriptedUiServices::Call;
using A = UiServices::Answer;
using B = UiServices::Buttons;
using I = UiServices::Icon;

namespace {

// The contact list's headings in French, as a translation of the suite would give them.
class HeadingTranslator : public QTranslator
{
public:
    // A translator with no file loaded counts as empty, and installTranslator refuses an empty
    // one. Without this override the French headings would never come into use.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        // Built once, on the first call, and looked up by the source text.
        static const QHash<QByteArray, QString> headings = {
            {"Name", "Nom"},        {"Home Address", "Adresse"}, {"City/Town", "Ville"},
            {"Home Phone", "Tél."}, {"Mobile", "Portable"},      {"Birth Date", "Naissance"},
        };
        // Headings are translated in the window's own context. Other contexts, and source texts
        // missing from the table, give a null string, which makes Qt go on to the next translator
        // or to the source text itself.
        return qstrcmp(context, "frmAddressBook") == 0 ? headings.value(sourceText) : QString();
    }
};

} // namespace

// The address book window as a user meets it: tree, list, letters, toolbar, menus and deletions.
class tst_AddressBook : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestWorld> m_world;
    // Lives inside m_world and must go before it. Declared after it, so that the members' own
    // destruction also follows that order.
    std::unique_ptr<AddressFixture> m_db;
    // Owned by the test although it is a plain pointer: openBook creates the window without a
    // parent and cleanup deletes it.
    frmAddressBook* m_book = nullptr;

    // Valid between init and cleanup, while m_world exists.
    ScriptedUiServices& ui() { return m_world->ui(); }
    AddressListView* list() const { return control<AddressListView>(m_book, QStringLiteral("Lv")); }
    // The live model, not a copy: a row reference taken from it should not be kept across a click
    // that lists something else.
    AddressListModel& rows() const { return list()->model(); }
    QTreeView* details() const { return control<QTreeView>(list(), "lvwDetails"); }
    QMenu* contextMenu() const { return control<QMenu>(m_book, "mnuContext"); }
    QTreeWidget* tree() const { return control<QTreeWidget>(m_book, QStringLiteral("Tv")); }
    QString label() const { return control<QLabel>(m_book, QStringLiteral("lblSel"))->text(); }

    // Finds a tree entry by the key in its user data, such as "City2", going through the whole
    // tree whether branches are open or not. A missing key ends the whole test program through
    // qFatal, so callers need not test for null.
    QTreeWidgetItem* node(const QString& key) const
    {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key)
                return *it;
        qFatal("no tree node %s", qPrintable(key));
    }
    // A real click on the node, as the user makes it.
    void click(const QString& key)
    {
        QTreeWidgetItem* item = node(key);
        // An entry scrolled out of sight has a rectangle outside the viewport, and a click there
        // would miss it. The rectangle is therefore read after scrolling. The click goes to the
        // viewport because that is the widget which receives an item view's mouse events.
        tree()->scrollToItem(item);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(item).center());
    }
    // The texts of one column from top to bottom, in the order listed. A row with fewer texts
    // contributes an empty string, so the result has one entry per row.
    QStringList column(int c) const
    {
        QStringList texts;
        for (int r = 0; r < rows().count(); ++r)
            texts << rows().row(r).texts.value(c);
        return texts;
    }
    // The record numbers behind the rows, in list order. Comparing them along with the names shows
    // that a row carries the right record and not just the right text.
    QList<qint64> ids() const
    {
        QList<qint64> found;
        for (int r = 0; r < rows().count(); ++r)
            found << rows().row(r).id;
        return found;
    }
    // Looks at the first column, which holds the name for contacts but the number for lookup
    // tables. Gives -1 when the name is not listed, and the first match when it occurs twice.
    int rowOf(const QString& name) const { return int(column(0).indexOf(name)); }
    // Ticks a contact through the model, as the view does for a click on its box. A name that is
    // not listed gives an invalid index, so setData fails and the test is marked as failed.
    void check(const QString& name)
    {
        QVERIFY(rows().setData(rows().index(rowOf(name), 0), Qt::Checked, Qt::CheckStateRole));
    }
    void doubleClickRow(int row)
    {
        QTreeView* view = details();
        // Aims at the second column because the check box sits in the first, where a click could
        // tick the row instead of just selecting it.
        const QRect rect = view->visualRect(rows().index(row, 1));
        // A double-click is a click followed by the double-click event, which the view matches to the press.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }
    QToolButton* toolButton(const char* key) const
    {
        // Toolbar actions carry the same object names as their buttons. Asking for a QToolButton
        // gets the widget, which can be clicked and has an enabled state of its own.
        return control<QToolButton>(control<QToolBar>(m_book, "Toolbar1"), QString::fromLatin1(key));
    }
    void clickToolButton(const char* key)
    {
        QToolButton* button = toolButton(key);
        // Left of a drop-down button's arrow.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    }

    // States 2; cities 2-4; groups 2-3; five contacts.
    void addPeople()
    {
        // One transaction: one write to the disk instead of one per row.
        QSqlDatabase db = modMain::connection();
        db.transaction();
        // Numbers start at 2 because a new database already has a row 1 in each lookup table: the
        // group Default and a city and a state both called "..". Resulting sets the tests rely on:
        // Leeds holds contacts 1 and 3, Yorkshire 1, 3 and 4, and the group Work 1 and 4. The
        // group Empty has none.
        m_db->addState(2, QStringLiteral("Yorkshire"));
        m_db->addCity(2, QStringLiteral("Leeds"), 2);
        m_db->addCity(3, QStringLiteral("York"), 2);
        m_db->addCity(4, QStringLiteral("Paris"), 1);
        m_db->addGroup(2, QStringLiteral("Work"));
        m_db->addGroup(3, QStringLiteral("Empty"));
        m_db->addContact(1, QStringLiteral("Mary"), 2, 2, {QStringLiteral("mary@example.org")},
                         QStringLiteral("1980-03-07"));
        // The one name in lower case: it shows whether sorting and the letter buttons take case
        // into account.
        m_db->addContact(2, QStringLiteral("adam"), 1, 1);
        m_db->addContact(3, QStringLiteral("Max"), 2, 1);
        m_db->addContact(4, QStringLiteral("Zoe"), 3, 2);
        m_db->addContact(5, QStringLiteral("Pierre"), 4, 1);
        db.commit();
    }

    void openBook()
    {
        m_book = new frmAddressBook(nullptr);
        // Loading comes before showing, and the rows must be in the database by now, since the
        // tree is filled from them. The error is read only when loading failed, because QVERIFY2
        // may build its message even when the check passes.
        const Status loaded = m_book->load();
        QVERIFY2(loaded, qPrintable(loaded ? QString() : loaded.error().description));
        m_book->resize(900, 560);
        m_book->show();
        // Clicks are aimed by on-screen rectangles, which are dependable only once the window has
        // been laid out and exposed.
        QVERIFY(QTest::qWaitForWindowExposed(m_book));
    }

private slots:
    // Fixes the language for the whole run, whatever the machine uses. Expected sort orders and
    // the month name in a date such as 07-Mar-1980 depend on it.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    // Runs before each test row. The order matters: the fixture needs the world, the rows need the
    // fixture's connection, and the window reads the rows as it loads.
    void init()
    {
        m_world = std::make_unique<TestWorld>();
        m_db = std::make_unique<AddressFixture>(m_world.get());
        addPeople();
        openBook();
    }

    // Runs after each test row, also when it failed. The window goes first, while its database is
    // still open, and the script is examined before the world that holds it is destroyed.
    void cleanup()
    {
        delete m_book;
        m_book = nullptr;
        // A box or dialog the test did not prepare an answer for fails the test here, even if the
        // test itself never looked at the messages.
        QVERIFY2(ui().unexpected().isEmpty(), qPrintable(ui().unexpected().join(u'\n')));
        m_db.reset();
        m_world.reset();
    }

    void startsEmptyWithRowCommandsOff()
    {
        QCOMPARE(m_book->windowTitle(), QStringLiteral("Nubo-Address Book"));
        QCOMPARE(rows().count(), 0);
        QCOMPARE(label(), QString());
        // The list mode has no value until something has been listed, whereas the filter already
        // stands at all contacts. That is what lets a letter button work before any node was
        // clicked.
        QVERIFY(!m_book->listMode());
        QVERIFY(m_book->filter() == ContactFilter::all());
        QCOMPARE(m_book->commandState(), (AddressBookRules::CommandState{false, false}));
        for (const QString& c : {AddressBookMenus::DeleteChecked, AddressBookMenus::SelectAll,
                                 AddressBookMenus::DeselectAll, AddressBookMenus::PrintSummary})
            QVERIFY2(!m_book->menus().isEnabled(c), qPrintable(c));
        // The Delete and Select menus are off as a whole, not just their entries.
        QVERIFY(!m_book->menus().menuAction(QStringLiteral("mnuDelete"))->isEnabled());
        QVERIFY(!m_book->menus().menuAction(QStringLiteral("mnuSelect"))->isEnabled());
        QVERIFY(!rows().checkBoxes());
    }

    void treeListsGroupsCitiesAndStatesByName()
    {
        // Writes each entry as one line: a space per level, then key, text, the second user value,
        // and + for open or - for closed. So " City|City/Town|City1|-" is a closed branch directly
        // under the root. A leaf shows - as well.
        QStringList shape;
        for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
            const QTreeWidgetItem* n = *it;
            shape << QStringLiteral("%1%2|%3|%4|%5")
                         .arg(QString(n->parent() ? (n->parent()->parent() ? 2 : 1) : 0, u' '))
                         .arg(n->data(0, Qt::UserRole).toString(), n->text(0), n->data(0, Qt::UserRole + 1).toString())
                         .arg(QString(QChar(n->isExpanded() ? u'+' : u'-')));
        }
        // Siblings are ordered by name and not by number: Empty, group 3, comes before Work, group
        // 2, and Paris, city 4, before York, city 3.
        const QStringList expected = {
            QStringLiteral("Root|Address Book|AddressBook|+"),
            QStringLiteral(" Groups|Groups|Groups1|+"),
            QStringLiteral("  Group1|Default|Groups1|-"),
            QStringLiteral("  Group3|Empty|Groups1|-"),
            QStringLiteral("  Group2|Work|Groups1|-"),
            QStringLiteral(" City|City/Town|City1|-"),
            QStringLiteral("  City1|..|City1|-"),
            QStringLiteral("  City2|Leeds|City1|-"),
            QStringLiteral("  City4|Paris|City1|-"),
            QStringLiteral("  City3|York|City1|-"),
            QStringLiteral(" State|County/State/Province|State1|-"),
            QStringLiteral("  State1|..|State1|-"),
            QStringLiteral("  State2|Yorkshire|State1|-"),
        };
        QCOMPARE(shape, expected);
    }

    void clickingANodeListsItsRows_data()
    {
        QTest::addColumn<QString>("before"); // node clicked first, or empty
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QStringList>("firstColumn");
        QTest::addColumn<QStringList>("secondColumn");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<bool>("contacts"); // else a lookup table
        QTest::addColumn<bool>("records");
        QTest::addColumn<bool>("summary");
        const QStringList contact = {"Name", "Home Address", "City/Town", "Home Phone", "Mobile", "Birth Date"};
        // Adds a case that lists contacts. The six headings are the same for all of them, so only
        // rows and command states vary.
        auto contacts = [&](const char* tag, const char* before, const char* key, const char* label,
                            const QStringList& names, const QStringList& addresses, const QList<qint64>& ids,
                            bool records, bool summary) {
            QTest::newRow(tag) << before << key << label << contact << names << addresses << ids << true << records
                               << summary;
        };
        // Adds a case that lists a lookup table. Its first column shows the numbers themselves, so
        // the expected texts are made from the ids: {1, 3, 2} becomes "1", "3", "2". Neither
        // records nor summary commands apply to a table.
        auto table = [&](const char* tag, const char* before, const char* key, const char* label,
                         const QStringList& headings, const QStringList& names, const QList<qint64>& ids) {
            QStringList shownIds;
            for (qint64 id : ids)
                shownIds << QString::number(id);
            QTest::newRow(tag) << before << key << label << headings << shownIds << names << ids << false << false
                               << false;
        };
        // One address per listed contact. The cases cut the list to length: mid(3) of five entries
        // leaves two, mid(2) leaves three.
        const QStringList street = {"Street 1", "Street 1", "Street 1", "Street 1", "Street 1"};
        // The order ignores case: adam comes first, although capitals sort before small letters by
        // character code. Hence the ids 2, 1, 3, 5, 4.
        contacts("root: all addresses", "", "Root", "All Addresses", {"adam", "Mary", "Max", "Pierre", "Zoe"}, street,
                 {2, 1, 3, 5, 4}, true, true);
        contacts("group", "", "Group2", "Work", {"Mary", "Zoe"}, street.mid(3), {1, 4}, true, true);
        contacts("city", "", "City2", "Leeds", {"Mary", "Max"}, street.mid(3), {1, 3}, true, true);
        contacts("state", "", "State2", "Yorkshire", {"Mary", "Max", "Zoe"}, street.mid(2), {1, 3, 4}, true, true);
        table("groups table", "Root", "Groups", "Groups", {"GroupID", "GroupName"}, {"Default", "Empty", "Work"},
              {1, 3, 2});
        table("cities table", "Root", "City", "City/Town", {"CityID", "CityName"}, {"..", "Leeds", "Paris", "York"},
              {1, 2, 4, 3});
        table("states table", "", "State", "County/State/Province", {"StateID", "StateName"}, {"..", "Yorkshire"},
              {1, 2});
        // An empty contact listing switches the records commands off but leaves summary as the
        // previous listing set it. After Root it stays on, and after the City table, in the next
        // case, it stays off.
        contacts("empty group after contacts keeps summary on", "Root", "Group3", "Empty", {}, {}, {}, false, true);
        contacts("empty group after a table keeps summary off", "City", "Group3", "Empty", {}, {}, {}, false, false);
    }
    void clickingANodeListsItsRows()
    {
        QFETCH(QString, before);
        QFETCH(QString, key);
        QFETCH(QString, label);
        QFETCH(QStringList, headings);
        QFETCH(QStringList, firstColumn);
        QFETCH(QStringList, secondColumn);
        QFETCH(QList<qint64>, ids);
        QFETCH(bool, contacts);
        QFETCH(bool, records);
        QFETCH(bool, summary);
        // The node clicked first sets the state the second click starts from, which matters for
        // the summary flag.
        if (!before.isEmpty())
            click(before);
        click(key);
        // The fetched values label and ids hide the methods of the same name, so the methods are
        // called through this.
        QCOMPARE(this->label(), label);
        QStringList shownHeadings;
        for (int c = 0; c < rows().columnCount(); ++c)
            shownHeadings << rows().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(shownHeadings, headings);
        QCOMPARE(column(0), firstColumn);
        QCOMPARE(column(1), secondColumn);
        QCOMPARE(this->ids(), ids);
        QVERIFY(m_book->listMode() ==
                (contacts ? AddressBookRules::ListMode::Contacts : AddressBookRules::ListMode::Lookup));
        // The records flag governs several things at once: check boxes, the delete and select
        // commands, the Select menu and two toolbar buttons. The checks below make sure that none
        // of them drifts from it.
        QCOMPARE(m_book->commandState().records, records);
        QCOMPARE(m_book->commandState().summary, summary);
        QCOMPARE(rows().checkBoxes(), records);
        QCOMPARE(m_book->menus().isEnabled(AddressBookMenus::DeleteChecked), records);
        QCOMPARE(m_book->menus().isEnabled(AddressBookMenus::SelectAll), records);
        QCOMPARE(m_book->menus().menuAction(QStringLiteral("mnuSelect"))->isEnabled(), records);
        QCOMPARE(toolButton("deleteselected")->isEnabled(), records);
        QCOMPARE(toolButton("selectall")->isEnabled(), records);
    }

    void contactRowsCarryKeysColumnsAndIcons()
    {
        click(QStringLiteral("City2"));
        const double twips = ToolHost::twipsPerPixel();
        // Widths are given in twips and turned into pixels, rounded to the nearest by adding 0.5
        // before the cut. With 15 twips to a pixel, 2400 would become 160 and 2100 would become
        // 140.
        const int widths[] = {2400, 2100, 1500, 1500, 1500, 1500};
        for (int c = 0; c < 6; ++c) {
            QCOMPARE(rows().headerData(c, Qt::Horizontal, Qt::UserRole).toString(), QStringLiteral("Col%1").arg(c + 1));
            QCOMPARE(details()->columnWidth(c), int(widths[c] / twips + 0.5));
        }
        // Mary is row 0 because "Mar" sorts before "Max". Her key is the record number with the
        // prefix SrNo, and the birth date stored as 1980-03-07 is shown with a short month name.
        const AddressListModel::Row& mary = rows().row(0);
        QCOMPARE(mary.key, QStringLiteral("SrNo1"));
        QCOMPARE(mary.id, 1);
        QCOMPARE(mary.icon, QStringLiteral("Address"));
        QCOMPARE(mary.texts, (QStringList{"Mary", "Street 1", "Leeds", "H1", "HM", "07-Mar-1980"}));
        QCOMPARE(rows().row(1).texts.value(5), QString()); // no birth date
        QCOMPARE(rows().data(rows().index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(rows().flags(rows().index(0, 0)) & Qt::ItemIsUserCheckable);
    }

    void lookupRowsCarryItemKeysAndNoCheckBoxes()
    {
        click(QStringLiteral("City"));
        // Row 0 is the city "..", so Leeds, city 2, is row 1. Lookup rows use the prefix Item
        // where contacts use SrNo, which keeps city 2 and contact 2 apart.
        QCOMPARE(rows().row(1).key, QStringLiteral("Item2"));
        QCOMPARE(rows().row(1).id, 2);
        QCOMPARE(rows().row(1).texts, (QStringList{"2", "Leeds"}));
        QCOMPARE(rows().row(1).icon, QStringLiteral("City"));
        // An invalid value for this role makes a view draw no check box at all. Unchecked would
        // draw an empty one.
        QVERIFY(!rows().data(rows().index(0, 0), Qt::CheckStateRole).isValid());
        const double twips = ToolHost::twipsPerPixel();
        QCOMPARE(details()->columnWidth(0), int(800 / twips + 0.5));
        QCOMPARE(details()->columnWidth(1), int(2500 / twips + 0.5));
        QCOMPARE(rows().headerData(1, Qt::Horizontal, Qt::UserRole).toString(), QStringLiteral("Col2"));
    }

    void lettersNarrowTheLastQuery_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("letters"); // pressed in turn
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QString>("label");
        QTest::addColumn<ContactFilter>("filter");
        QTest::newRow("M after a city") << QStringList{"City2"} << "M" << QStringList{"Mary", "Max"}
                                        << QList<qint64>{1, 3} << "Leeds"
                                        << ContactFilter::ofCity(2).startingWith(u'M');
        QTest::newRow("lower-case name found by capital")
            << QStringList{"Root"} << "A" << QStringList{"adam"} << QList<qint64>{2} << "All Addresses"
            << ContactFilter::all().startingWith(u'A');
        QTest::newRow("letter with no names") << QStringList{"Group2"} << "B" << QStringList{} << QList<qint64>{}
                                              << "Work" << ContactFilter::ofGroup(2).startingWith(u'B');
        // A letter needs contacts, so with a table on show it goes back to the last contact query:
        // Yorkshire narrowed to Z gives Zoe. The label is left alone and still says Groups.
        QTest::newRow("table switches to the last node's contacts")
            << QStringList{"State2", "Groups"} << "Z" << QStringList{"Zoe"} << QList<qint64>{4} << "Groups"
            << ContactFilter::ofState(2).startingWith(u'Z');
        // The letter is applied to the node's query and not to the rows on show. If M narrowed the
        // result of Z, the list would end up empty.
        QTest::newRow("a second letter replaces the first")
            << QStringList{"Group2"} << "ZM" << QStringList{"Mary"} << QList<qint64>{1} << "Work"
            << ContactFilter::ofGroup(2).startingWith(u'M');
        // With no node clicked the query is all contacts, and the label stays empty because only a
        // letter was pressed.
        QTest::newRow("before any node: all addresses")
            << QStringList{} << "P" << QStringList{"Pierre"} << QList<qint64>{5} << ""
            << ContactFilter::all().startingWith(u'P');
    }
    void lettersNarrowTheLastQuery()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, letters);
        QFETCH(QStringList, names);
        QFETCH(QList<qint64>, ids);
        QFETCH(QString, label);
        QFETCH(ContactFilter, filter);
        for (const QString& key : clicks)
            click(key);
        // Presses the real letter buttons, named cmdChar plus the letter, one after the other. An
        // empty click list above leaves the window as it was opened.
        for (QChar letter : letters)
            QTest::mouseClick(control<QPushButton>(m_book, QStringLiteral("cmdChar") + letter), Qt::LeftButton);
        QCOMPARE(column(0), names);
        QCOMPARE(this->ids(), ids);
        QCOMPARE(this->label(), label);
        QVERIFY(m_book->listMode() == AddressBookRules::ListMode::Contacts);
        QVERIFY(m_book->filter() == filter);
    }

    void awkwardNamesAreListedAndFoundByLetter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("letter"); // empty: found under no letter
        QTest::newRow("apostrophe") << "O'Brien"
                                    << "O";
        QTest::newRow("quotes") << "Quincy \"Q\" Jones"
                                << "Q";
        // In an SQL LIKE pattern % and _ are wildcards. As the first character of a stored name
        // they must count as ordinary characters, so these names belong to no letter.
        QTest::newRow("percent") << "%Percy"
                                 << "";
        QTest::newRow("underscore") << "_Under"
                                    << "";
        QTest::newRow("underscore inside") << "U_nder"
                                           << "U";
        // A letter finds its accented forms too.
        QTest::newRow("accented capital") << "Émile"
                                          << "E";
        QTest::newRow("accented small") << "élodie"
                                        << "E";
        QTest::newRow("caron") << "Šárka"
                               << "S";
        QTest::newRow("ring") << "Åsa"
                              << "A";
        // No button exists for letters outside A to Z, so such a name is reachable through the
        // tree alone.
        QTest::newRow("Cyrillic") << "Дмитрий"
                                  << "";
    }
    void awkwardNamesAreListedAndFoundByLetter()
    {
        QFETCH(QString, name);
        QFETCH(QString, letter);
        // Number 9 is free, since the sample contacts use 1 to 5. The row is added after the
        // window has loaded, and the click on the root reads it.
        m_db->addContact(9, name, 1, 1);
        click(QStringLiteral("Root"));
        QVERIFY(column(0).contains(name));
        for (char16_t l = u'A'; l <= u'Z'; ++l) {
            // letterClick takes the position in the alphabet, 0 for A up to 25 for Z. All 26 are
            // tried, so a name must turn up under its own letter and under no other. With an empty
            // expected letter the comparison is false each time, and the name must stay hidden
            // throughout.
            m_book->letterClick(l - u'A');
            QCOMPARE(column(0).contains(name), QString(QChar(l)) == letter);
        }
    }

    // The list follows the user's language: accents sort with their letter in English, and Å comes
    // after Z in Swedish; letter case does not count.
    void namesInTheLanguagesOrder_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QStringList>("order");
        // "Émile" precedes "emma" because É counts as E and i comes before m. An order by
        // character code would put É after all unaccented letters.
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedKingdom)
                                 << QStringList{"Åsa", "Brown Émile", "Brown emma", "brown Ida", "Brown Yusuf", "Zoe"};
        QTest::newRow("Swedish") << QLocale(QLocale::Swedish, QLocale::Sweden)
                                 << QStringList{"Brown Émile", "Brown emma", "brown Ida", "Brown Yusuf", "Zoe", "Åsa"};
    }
    void namesInTheLanguagesOrder()
    {
        QFETCH(QLocale, locale);
        QFETCH(QStringList, order);
        const QLocale before;
        QLocale::setDefault(locale);
        // The default locale belongs to the whole process, so it must be put back even when a
        // check leaves the test early. Otherwise later tests would sort and format in Swedish.
        const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
        qint64 number = 20;
        for (const QString& name :
             QStringList{"Brown Yusuf", "Brown Émile", "Åsa", "brown Ida", "Brown emma"}) // Zoe is there
            m_db->addContact(number++, name, 1, 1);
        // The click comes after the locale has been set, so that the listing is made and sorted
        // under it.
        click(QStringLiteral("Root"));
        QStringList listed;
        // Keeps the names under test and drops the other sample contacts, whose places do not
        // matter here.
        for (const QString& name : column(0))
            if (order.contains(name))
                listed << name;
        QCOMPARE(listed, order);
    }

    // The tree shows its entries whole, scrolling sideways in a narrow pane rather than cutting them.
    void treeEntriesAreShownWhole()
    {
        m_book->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_book));
        // Entries below a closed branch have no rectangle to measure, so every branch is opened
        // first, and the events are then processed to let the layout settle.
        for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
            tree()->expandItem(*it);
        }
        QApplication::processEvents();
        for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
            const QTreeWidgetItem* item = *it;
            // The item's own rect holds its icon and text from the indentation on; its text must fit.
            const QRect rect = tree()->visualItemRect(item);
            // The room an entry takes: its indentation, the icon and the full width of its text in
            // the tree's font.
            const int needed =
                rect.left() + tree()->iconSize().width() + tree()->fontMetrics().horizontalAdvance(item->text(0));
            QVERIFY2(tree()->header()->sectionSize(0) + tree()->header()->offset() >= needed,
                     qPrintable(item->text(0)));
        }
    }

    // A first contact whose home address has several lines neither makes every row that tall nor
    // loses the lines: they are shown with commas, and whole in the tool tip.
    void rowsAreOneLineHigh()
    {
        // Written directly, as Names and Home rows alone. "Aaron" sorts before "adam", which puts
        // the address with several lines into the very first row.
        m_db->exec(QStringLiteral("insert into Names values (30, 1, '', 'Aaron', '', '', null)"));
        m_db->exec(QStringLiteral("insert into Home values (30, '12 Long Road\nFlat 4\n\nLeeds', 1, '', '', '', '')"));
        click(QStringLiteral("Root"));
        QCOMPARE(column(0).first(), QStringLiteral("Aaron"));
        const QModelIndex address = details()->model()->index(0, 1);
        // The blank line vanishes instead of leaving an empty part between two commas, while the
        // tool tip below keeps the text exactly as stored.
        QCOMPARE(address.data().toString(), QStringLiteral("12 Long Road, Flat 4, Leeds"));
        QCOMPARE(address.data(Qt::ToolTipRole).toString(), QStringLiteral("12 Long Road\nFlat 4\n\nLeeds"));
        // A row may be somewhat higher than its text because of padding, so the limit is two text
        // lines, which a wrapped or multi-line address would reach.
        const int line = details()->fontMetrics().height();
        QVERIFY2(details()->visualRect(address).height() < 2 * line,
                 qPrintable(QString::number(details()->visualRect(address).height())));
    }

    // However narrow the window, every letter button stays wide enough to read and clear of the list.
    void lettersStayReadableWhenNarrow_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 900;
        // With 420 pixels, 26 buttons in a single row would get about 16 pixels each at most, and
        // that is before any margins.
        QTest::newRow("narrow") << 420;
    }
    void lettersStayReadableWhenNarrow()
    {
        QFETCH(int, width);
        m_book->resize(width, 400);
        QApplication::processEvents();
        const QWidget* listView = list();
        for (char16_t l = u'A'; l <= u'Z'; ++l) {
            auto* button = control<QPushButton>(m_book, QStringLiteral("cmdChar") + QChar(l));
            // The button needs the width of its own letter plus 6 pixels, so a W asks for more
            // than an I.
            QVERIFY2(button->width() >= button->fontMetrics().horizontalAdvance(QChar(l)) + 6,
                     qPrintable(QString(QChar(l))));
            QVERIFY(button->geometry().bottom() < listView->geometry().top());
        }
    }

    // Moving through the tree with the arrow keys lists what the highlighted entry stands for.
    void arrowKeysInTheTreeMoveTheList()
    {
        click(QStringLiteral("Group2"));
        const QString groupLabel = label();
        const int groupRows = rows().count();
        tree()->setFocus();
        // Work is the last of the three groups, so the keys lead to Empty, Default, Empty and back
        // to Work. The path stays clear of the root, whose label "All Addresses" differs from its
        // text in the tree.
        for (int key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down}) {
            QTest::keyClick(tree(), Qt::Key(key));
            QCOMPARE(label(), tree()->currentItem()->text(0));
        }
        // Back at the start, the label and number of rows must be those the mouse click gave.
        QCOMPARE(label(), groupLabel);
        QCOMPARE(rows().count(), groupRows);
    }

    void refreshAfterRootShowsAllAddresses()
    {
        // The earlier click on Work checks that a refresh repeats the latest query. The newcomer
        // belongs to Work too, so the name alone would prove little. The count decides: all
        // contacts give 5 + 1 = 6, Work would give 3.
        click(QStringLiteral("Group2"));
        click(QStringLiteral("Root"));
        m_db->addContact(7, QStringLiteral("Newcomer"), 3, 2);
        m_book->refreshList();
        QCOMPARE(label(), QStringLiteral("All Addresses"));
        QVERIFY(column(0).contains(QStringLiteral("Newcomer")));
        QCOMPARE(rows().count(), 6);
    }

    void aListingThatFailsFallsBackToAllAddresses()
    {
        click(QStringLiteral("City2"));
        // Every contact listing reads the Home table, so without it the next click on a group must
        // fail.
        QVERIFY(m_db->tryExec(QStringLiteral("drop table Home")));
        // Queued before the click because the window puts up its message while the click is still
        // being handled.
        ui().answerMessage(A::Ok);
        click(QStringLiteral("Group2"));
        // All addresses need the home rows too: the fallback says why it failed and lists nothing.
        QCOMPARE(label(), QStringLiteral("All Addresses"));
        QVERIFY(m_book->filter() == ContactFilter::all());
        // After the failure the list mode has no value again, just as in a newly opened window.
        QVERIFY(!m_book->listMode());
        QCOMPARE(rows().count(), 0);
        QCOMPARE(m_book->commandState().records, false);
        // The group's query and the fallback both fail, yet the user gets a single message.
        QCOMPARE(ui().messages().size(), 1);
        QCOMPARE(ui().messages().first().title, QStringLiteral("System Error!"));
    }

    void refreshDataRebuildsTheTreeButNotTheList()
    {
        click(QStringLiteral("City2"));
        m_db->addCity(5, QStringLiteral("Bath"));
        m_db->addContact(8, QStringLiteral("Mona"), 2, 1);
        // The new city must appear in the tree, while Mona, who lives in Leeds and would match the
        // listing on show, must not appear until a node is clicked again.
        clickToolButton("refreshdata");
        QCOMPARE(node(QStringLiteral("City5"))->text(0), QStringLiteral("Bath"));
        QCOMPARE(column(0), (QStringList{"Mary", "Max"}));
    }

    void protectedRowsCannotBeEdited_data()
    {
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("text");
        QTest::newRow("group") << "Groups"
                               << "You cannot edit the default Group!";
        QTest::newRow("city") << "City"
                              << "You cannot edit this item!";
        QTest::newRow("state") << "State"
                               << "You cannot edit this item!";
    }
    void protectedRowsCannotBeEdited()
    {
        QFETCH(QString, branch);
        QFETCH(QString, text);
        click(branch);
        ui().answerMessage(A::Ok);
        // Row 0 of each table is its built-in record number 1: Default sorts first among the
        // groups, and ".." first among cities and states.
        doubleClickRow(0);
        QCOMPARE(ui().messages().size(), 1);
        const Call call = ui().messages().first();
        QCOMPARE(call.text, text);
        QCOMPARE(call.title, QStringLiteral("The .. Node is Protected.."));
        QCOMPARE(call.icon, I::Critical);
    }

    // The headings are only shown: in another language (here no "Name" column any more) a
    // double-click still edits the contact, and Delete and Select All still act on contacts.
    void headingsInAnotherLanguageChangeNothing()
    {
        HeadingTranslator french;
        QVERIFY(QCoreApplication::installTranslator(&french));
        // Runs before the translator itself is destroyed, since locals go in reverse order, so the
        // application is never left with a dangling translator.
        const auto uninstall = qScopeGuard([&french] { QCoreApplication::removeTranslator(&french); });
        click(QStringLiteral("Root"));
        QCOMPARE(rows().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Nom"));

        QString shownName;
        // Armed before the double-click, because the editor's modal loop holds up doubleClickRow
        // until the editor closes. The callback thus runs inside that call, and shownName is
        // filled by the time it returns.
        whenModal<frmAddress>(this, [&](frmAddress* editor) {
            shownName = control<QLineEdit>(editor, QStringLiteral("txtName"))->text();
            control<QPushButton>(editor, QStringLiteral("cmdCancel"))->click();
        });
        doubleClickRow(rowOf(QStringLiteral("Max")));
        QCOMPARE(shownName, QStringLiteral("Max"));

        // Part two: the Delete key acts on the selected row, not on ticked ones, and asks once.
        list()->selectRow(rowOf(QStringLiteral("Pierre")));
        details()->setFocus();
        ui().answerMessage(A::Yes);
        QTest::keyClick(details(), Qt::Key_Delete);
        QCOMPARE(column(0), (QStringList{"adam", "Mary", "Max", "Zoe"}));

        ui().answerMessage(A::Ok);
        clickToolButton("selectall");
        QCOMPARE(ui().messages().last().text, QStringLiteral("All Items in the current list have been selected!"));
        for (int r = 0; r < rows().count(); ++r)
            QVERIFY(rows().row(r).checked);

        // adam, Mary, Max and Zoe are all ticked. Yes deletes adam, after which the questions
        // start again from the top, and the three No answers go to Mary, Max and Zoe.
        for (A a : {A::Yes, A::No, A::No, A::No})
            ui().answerMessage(a);
        clickToolButton("deleteselected");
        QCOMPARE(column(0), (QStringList{"Mary", "Max", "Zoe"}));
        // Contact 5, Pierre, went with the Delete key and contact 2, adam, with the toolbar
        // button.
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from Names where SrNo in (2, 5)")), 0);
        QCOMPARE(m_db->count(QStringLiteral("Names")), 3);
        // One question for the Delete key, one notice for Select All and four questions for the
        // ticked rows.
        QCOMPARE(ui().messages().size(), 6);
    }

    void deleteAsksForEachCheckedRowAndRestarts()
    {
        click(QStringLiteral("Root")); // adam, Mary, Max, Pierre, Zoe
        check(QStringLiteral("adam"));
        check(QStringLiteral("Max"));
        // Two rows are ticked but three answers are needed. adam is refused, Max is deleted, and
        // the deletion starts the round again, so adam is asked about a second time.
        for (A a : {A::No, A::Yes, A::No})
            ui().answerMessage(a);
        clickToolButton("deleteselected");
        QStringList asked;
        for (const Call& c : ui().messages()) {
            QCOMPARE(c.title, QStringLiteral("Confirm Deletion..."));
            QCOMPARE(c.icon, I::Question);
            QCOMPARE(c.buttons, B::YesNoDefaultNo);
            asked << c.text;
        }
        QCOMPARE(asked,
                 (QStringList{"Are you sure you want to delete\radam ?", "Are you sure you want to delete\rMax ?",
                              "Are you sure you want to delete\radam ?"}));
        QCOMPARE(column(0), (QStringList{"adam", "Mary", "Pierre", "Zoe"}));
        // adam was refused and stays in the list, but his tick is gone once the round is over.
        QVERIFY(!rows().anyChecked());
        // Deleting a contact must clear it from all four tables, or rows without a name would be
        // left behind.
        for (const char* table : {"Names", "Home", "Business", "EMails"})
            QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from %1 where SrNo=3").arg(QLatin1String(table))), 0);
        QCOMPARE(m_db->count(QStringLiteral("Names")), 4);
    }

    void deleteWithNothingCheckedSaysSo()
    {
        click(QStringLiteral("Root"));
        ui().answerMessage(A::Ok);
        // Goes through the menu command instead of the toolbar. The command is on because contacts
        // are listed, even though none is ticked.
        m_book->menus().run(AddressBookMenus::DeleteChecked);
        QCOMPARE(ui().messages().size(), 1);
        QCOMPARE(ui().messages().first().text, QStringLiteral("You have not selected any records to delete!"));
        QCOMPARE(ui().messages().first().icon, I::Information);
        QCOMPARE(m_db->count(QStringLiteral("Names")), 5);
    }

    void deleteKeyAsksAboutTheSelectedRow_data()
    {
        QTest::addColumn<A>("answer");
        QTest::addColumn<int>("left");
        QTest::newRow("yes") << A::Yes << 4;
        QTest::newRow("no") << A::No << 5;
    }
    void deleteKeyAsksAboutTheSelectedRow()
    {
        QFETCH(A, answer);
        QFETCH(int, left);
        // Nothing is ticked here: the key works on the selection.
        click(QStringLiteral("Root"));
        list()->selectRow(rowOf(QStringLiteral("Pierre")));
        details()->setFocus();
        ui().answerMessage(answer);
        QTest::keyClick(details(), Qt::Key_Delete);
        QCOMPARE(ui().messages().size(), 1);
        QCOMPARE(ui().messages().first().text, QStringLiteral("Are you sure you want to delete\rPierre ?"));
        // This question has a title of its own, unlike the "Confirm Deletion..." of the ticked
        // rows, though wording, icon and default answer agree.
        QCOMPARE(ui().messages().first().title, QStringLiteral("VelmoraV2"));
        QCOMPARE(ui().messages().first().icon, I::Question);
        QCOMPARE(ui().messages().first().buttons, B::YesNoDefaultNo);
        // The list and the table must agree: 4 after Yes, 5 after No.
        QCOMPARE(rows().count(), left);
        QCOMPARE(m_db->count(QStringLiteral("Names")), left);
    }

    void deleteKeyDoesNothingOnTablesOrWithoutSelection()
    {
        click(QStringLiteral("Groups"));
        // Selects the group Empty, which no contact uses, so the key is held back by the kind of
        // list and not by contacts depending on the group.
        list()->selectRow(1);
        QTest::keyClick(details(), Qt::Key_Delete);
        click(QStringLiteral("Root"));
        // Row -1 clears the selection. No answer is queued in this test, so any question would
        // show up among the messages.
        list()->selectRow(-1);
        QTest::keyClick(details(), Qt::Key_Delete);
        QVERIFY(ui().messages().isEmpty());
        QCOMPARE(m_db->count(QStringLiteral("Groups")), 3);
        QCOMPARE(m_db->count(QStringLiteral("Names")), 5);
    }

    void selectAndDeselectAll_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("select") << "selectall" << true << "All Items in the current list have been selected!"
                                << "Items checked...";
        QTest::newRow("de-select") << "deselectall" << false << "All Items in the current list have been de-selected!"
                                   << "Items un-checked...";
    }
    void selectAndDeselectAll()
    {
        QFETCH(QString, key);
        QFETCH(bool, checked);
        QFETCH(QString, text);
        QFETCH(QString, title);
        click(QStringLiteral("Root"));
        // Starts from a mixed list, one row ticked and the rest not. A command that merely flipped
        // the ticks would fail in both cases.
        check(QStringLiteral("Max"));
        ui().answerMessage(A::Ok);
        clickToolButton(qPrintable(key));
        for (int r = 0; r < rows().count(); ++r)
            QCOMPARE(rows().row(r).checked, checked);
        QCOMPARE(m_book->isAnyRecordChecked(), checked);
        QCOMPARE(ui().messages().size(), 1);
        QCOMPARE(ui().messages().first().text, text);
        QCOMPARE(ui().messages().first().title, title);
        QCOMPARE(ui().messages().first().icon, I::Information);
    }

    void toolbarHasItsButtonsInOrder()
    {
        QStringList shown;
        // Separators are written as "-", widget actions as "_", and real buttons as name and tool
        // tip. The separator test has to come before the last branch, which would otherwise list
        // separators with empty names.
        for (QAction* a : control<QToolBar>(m_book, "Toolbar1")->actions()) {
            if (a->isSeparator())
                shown << QStringLiteral("-");
            else if (qobject_cast<QWidgetAction*>(a))
                shown << QStringLiteral("_");
            else
                shown << a->objectName() + u'|' + a->toolTip();
        }
        const QStringList expected = {"-",
                                      "newcontact|Add A New Contact",
                                      "newgroup|Add New Group",
                                      "newcity|Add New City",
                                      "newstate|Add New County/State/Province",
                                      "_",
                                      "reminder|Birthday Reminder",
                                      "_",
                                      "deleteselected|Delete Selected Records",
                                      "_",
                                      "refreshdata|Refresh Data",
                                      "-",
                                      "mprint|Print",
                                      "_",
                                      "selectall|Select All Records in List",
                                      "deselectall|Un-Select All Records in List",
                                      "-",
                                      "helpme|Help"};
        QCOMPARE(shown, expected);
        // Collects the entries of the buttons that have a drop-down menu, which are Print and Help
        // with two entries each.
        QStringList entries;
        for (QAction* button : control<QToolBar>(m_book, "Toolbar1")->actions())
            if (QMenu* menu = button->menu())
                for (QAction* a : menu->actions())
                    entries << a->objectName() + u'|' + a->text();
        QCOMPARE(entries, (QStringList{"prtselected|Selected", "prtsummary|Print Summary", "helpmeabout|About",
                                       "helpmehowto|How To.."}));
    }

    void dropDownButtonsShowTheirHint_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("print") << "mprint"
                               << "Select a Print item from the drop down beside this button."
                               << "Printing Information..";
        QTest::newRow("help") << "helpme"
                              << "Select a Help item from the drop down beside this button."
                              << "Help Information..";
        // The key is handed over directly because a click on the button could not produce this
        // spelling.
        QTest::newRow("keys without regard to case") << "MPrint"
                                                     << "Select a Print item from the drop down beside this button."
                                                     << "Printing Information..";
    }
    void dropDownButtonsShowTheirHint()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, title);
        ui().answerMessage(A::Ok);
        m_book->menus().toolbarClick(key);
        QCOMPARE(ui().messages().size(), 1);
        QCOMPARE(ui().messages().first().text, text);
        QCOMPARE(ui().messages().first().title, title);
        QCOMPARE(ui().messages().first().icon, I::Information);
    }

    void menusHaveTheirEntries()
    {
        QStringList shown;
        // Goes down into submenus and writes each final entry with its full path, such as "&File >
        // &New > Contact". It is a std::function because a lambda cannot call itself by name.
        std::function<void(QMenu*, const QString&)> walk = [&](QMenu* menu, const QString& path) {
            for (QAction* a : menu->actions()) {
                if (a->isSeparator()) {
                    shown << path + QStringLiteral("-");
                } else if (a->menu()) {
                    walk(a->menu(), path + a->text() + QStringLiteral(" > "));
                } else {
                    shown << path + a->text();
                }
            }
        };
        for (QAction* top : ToolHost::menusOf(m_book)) {
            // A top-level action without a menu is listed by its text, with a mark when it is
            // invisible. That accounts for the last expected line.
            if (top->menu())
                walk(top->menu(), top->text() + QStringLiteral(" > "));
            else
                shown << top->text() + (top->isVisible() ? QString() : QStringLiteral(" (hidden)"));
        }
        const QStringList expected = {
            "&File > &New > Contact",
            "&File > &New > Group",
            "&File > &New > City",
            "&File > &New > County/State/Province",
            "&File > &New > New Nubo &Word Document",
            "&File > -",
            "&File > Page &Setup..",
            "&File > Print > Selected &Records",
            "&File > Print > &Summary",
            "&File > -",
            "&File > &Close",
            "&File > -",
            "&File > E&xit Velmora",
            "&Birthdays > &Find..",
            "&Delete > &Selected",
            "Da&ta > &Refresh",
            "&Select > Select &All Records in List",
            "&Select > &De-Select All Records in List",
            "&Window > &Arrange Icons",
            "&Window > &Cascade",
            "&Window > Tile &Horizontal",
            "&Window > Tile &Vertical",
            "&Help > About",
            "&Help > How to...",
            "Test (hidden)",
        };
        QCOMPARE(shown, expected);
        QStringList context;
        walk(contextMenu(), QString());
        // The context menu's entries were appended to the same list. The comparison above has
        // shown that the menu bar fills exactly the first part, so what follows is the context
        // menu.
        context = shown.mid(expected.size());
        QCOMPARE(context, (QStringList{"New > Contact", "New > Group", "New > City", "New > County/State/Province",
                                       "View > Large Icons", "View > Small Icons", "View > List", "View > Details",
                                       "Refresh", "-", "Exit"}));
    }

    // The group, city and county/state/province editors, the birthday finder, the reports and the
    // help windows are not part of the suite yet: their entries must not pretend to work.
    void commandsOfMissingWindowsStayOff()
    {
        // With contacts listed, the commands that depend on rows would be on. Print Summary
        // staying off is therefore not due to an empty list.
        click(QStringLiteral("Root"));
        for (const QString& c : {AddressBookMenus::NewGroup, AddressBookMenus::NewCity, AddressBookMenus::NewState,
                                 AddressBookMenus::Birthdays, AddressBookMenus::PrintRecords,
                                 AddressBookMenus::PrintSummary, AddressBookMenus::About, AddressBookMenus::HowTo})
            QVERIFY2(!m_book->menus().isEnabled(c), qPrintable(c));
        QVERIFY(!toolButton("newgroup")->isEnabled());
        QVERIFY(m_book->menus().isEnabled(AddressBookMenus::NewContact));
        QVERIFY(toolButton("mprint")->isEnabled()); // its hint box still answers
    }

    void viewsSwitchTheList_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("view");
        QTest::newRow("large") << AddressBookMenus::ViewLargeIcons << int(AddressListView::View::LargeIcons);
        QTest::newRow("small") << AddressBookMenus::ViewSmallIcons << int(AddressListView::View::SmallIcons);
        QTest::newRow("list") << AddressBookMenus::ViewList << int(AddressListView::View::List);
        QTest::newRow("details") << AddressBookMenus::ViewDetails << int(AddressListView::View::Details);
    }
    void viewsSwitchTheList()
    {
        QFETCH(QString, command);
        QFETCH(int, view);
        click(QStringLiteral("Root"));
        // The three icon and list views share one widget and Details has another, so exactly one
        // of the two may be visible after a switch.
        QVERIFY(m_book->menus().run(command));
        QCOMPARE(int(list()->view()), view);
        const bool inDetails = view == int(AddressListView::View::Details);
        QCOMPARE(details()->isVisible(), inDetails);
        QCOMPARE(control<QListView>(list(), "lvwIcons")->isVisible(), !inDetails);
    }

    void rightButtonOverTheListOpensTheContextMenu()
    {
        click(QStringLiteral("Root"));
        QWidget* viewport = details()->viewport();
        QTest::mousePress(viewport, Qt::RightButton, {}, QPoint(20, 20));
        // Waits with the event loop running until the menu is up, so the test does not depend on
        // its opening during the press itself.
        QTRY_VERIFY(contextMenu()->isVisible());
        contextMenu()->hide();
        QTest::mouseRelease(viewport, Qt::RightButton, {}, QPoint(20, 20));
    }

    void enterEditsTheSelectedContact()
    {
        click(QStringLiteral("City2"));
        QString shownName;
        whenModal<frmAddress>(this, [&](frmAddress* editor) {
            shownName = control<QLineEdit>(editor, QStringLiteral("txtName"))->text();
            control<QPushButton>(editor, QStringLiteral("cmdCancel"))->click();
        });
        list()->selectRow(rowOf(QStringLiteral("Mary")));
        // Return opens the same editor as a double-click. It is cancelled in the callback, so the
        // contact stays as it was.
        QTest::keyClick(details(), Qt::Key_Return);
        QCOMPARE(shownName, QStringLiteral("Mary"));
    }

    void pageSetupCancelledShowsNothing()
    {
        ui().answerPageSetup(false);
        QVERIFY(m_book->menus().run(AddressBookMenus::PageSetup));
        // Page setup is recorded along with the message boxes, so a count of one also shows that
        // no message followed the cancelled dialog.
        QCOMPARE(ui().calls().size(), 1);
        QCOMPARE(ui().calls().first().title, QStringLiteral("Page Setup"));
    }

    void doubleClickEditsTheContactAndRefreshes()
    {
        click(QStringLiteral("City2"));
        QString caption;
        QString shownName;
        whenModal<frmAddress>(this, [&](frmAddress* editor) {
            caption = editor->windowTitle();
            auto* name = control<QLineEdit>(editor, QStringLiteral("txtName"));
            shownName = name->text();
            // Renamed and confirmed inside the editor. The list is read again once it closes, and
            // "Mabel" moves ahead of "Mary" because b comes before r.
            name->setText(QStringLiteral("Mabel"));
            control<QPushButton>(editor, QStringLiteral("cmdOk"))->click();
        });
        doubleClickRow(rowOf(QStringLiteral("Max")));
        QCOMPARE(caption, QStringLiteral("Contacts"));
        QCOMPARE(shownName, QStringLiteral("Max"));
        QCOMPARE(column(0), (QStringList{"Mabel", "Mary"}));
        // The same record, number 3, has the new name: the edit changed the row instead of adding
        // another.
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from Names where SrNo=3 and Name='Mabel'")), 1);
    }

    void newContactFromTheToolbarIsNotListedUntilTheNextClick()
    {
        click(QStringLiteral("City2"));
        QString caption;
        QString flag;
        whenModal<frmAddress>(this, [&](frmAddress* editor) {
            caption = editor->windowTitle();
            flag = editor->flag;
            control<QLineEdit>(editor, QStringLiteral("txtName"))->setText(QStringLiteral("Nina"));
            auto* city = control<QComboBox>(editor, QStringLiteral("cboHCity"));
            // The new contact must live in Leeds, or it would not turn up under that node at the
            // end of the test.
            city->setCurrentIndex(city->findText(QStringLiteral("Leeds")));
            control<QPushButton>(editor, QStringLiteral("cmdOk"))->click();
        });
        clickToolButton("newcontact");
        QCOMPARE(caption, QStringLiteral("Add New Contact"));
        QCOMPARE(flag, QStringLiteral("New"));
        // Unlike an edit, a new contact leaves the rows on show untouched. The second click on the
        // city reads them again.
        QCOMPARE(column(0), (QStringList{"Mary", "Max"}));
        click(QStringLiteral("City2"));
        QCOMPARE(column(0), (QStringList{"Mary", "Max", "Nina"}));
        // The sample contacts end at 5, so the new one gets the next number, 6.
        QCOMPARE(m_db->scalar(QStringLiteral("select SrNo from Names where Name='Nina'")), 6);
    }

    void layoutStaysInsideTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("default") << QSize(640, 440);
        QTest::newRow("large") << QSize(1200, 800);
        QTest::newRow("small") << QSize(120, 90);
    }
    void layoutStaysInsideTheWindow()
    {
        QFETCH(QSize, size);
        m_book->resize(size);
        QCoreApplication::processEvents();
        // The casts give both list entries one type, which the loop needs because the tree and the
        // list are different classes.
        for (QWidget* w : {static_cast<QWidget*>(tree()), static_cast<QWidget*>(list())}) {
            QVERIFY(w->width() >= 0 && w->height() >= 0);
            // In a very small window a pane may shrink to nothing. It then has no area that could
            // stick out, but a negative size is still an error.
            if (w->width() > 0 && w->height() > 0)
                QVERIFY(m_book->rect().contains(w->geometry()));
        }
        QVERIFY(!tree()->geometry().intersects(list()->geometry()));
    }
};

// Supplies main with a QApplication, which widgets need, and runs the private slots. The moc file
// must be included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(tst_AddressBook)
#include "tst_addressbook.moc"
