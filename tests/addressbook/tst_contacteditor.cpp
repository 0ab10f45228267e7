/*
 * Runs the real contact editor against a fresh address book for each test: controls are filled by
 * object name, Ok or Cancel is clicked, and the result is read back from the database. Message
 * boxes are answered from a script, so an answer must be queued before the click that raises the
 * message. A second connection to the same file plays a competing program that changes, deletes or
 * locks data while the editor is open. The fixture is built in init() on top of the test world and
 * taken down in cleanup() in the reverse order, the editor first.
 */
#include "AddressFixture.h"
#include "FindControl.h"
#include "TestWorld.h"

#include "addressbook/engine/ContactStore.h"
#include "addressbook/engine/modMain.h"
#include "addressbook/ui/frmAddress.h"
#include "shell/mMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QTabWidget>
#include <QtTest>

#include <sys/mount.h>

using A = UiServices::Answer;
using B = UiServices::Buttons;
using I = UiServices::Icon;

namespace {

// Only the fixed start of the message; an error code and a detail follow it, so tests compare with
// startsWith().
const QString DataEntryText = QStringLiteral(
    "There is an error in the data you entered,\r\nplease correct the entry and try again!\r\nThe most likely error "
    "is that you tried\r\nto enter a City/Town instead of selecting one\r\nfrom the list.\r\nError Code:");

// Takes the focus away from a control, as leaving it does.
void leave(QWidget* w)
{
    // The event is delivered directly and handled before sendEvent() returns, so the control need
    // not really hold the focus. sendEvent() does not take ownership, so the event may live on the
    // stack.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

// Another program on the same database file: a connection of its own.
class OtherProgram
{
public:
    // Qt keeps connections in one registry by name, and reusing a name would replace the earlier
    // connection; the serial number keeps each one apart. The busy timeout lets its statements
    // wait up to three seconds for a lock.
    explicit OtherProgram(const QString& path) : m_name(QStringLiteral("other-program-%1").arg(++serial()))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
        if (!db.open())
            qWarning("other program: %s", qPrintable(db.lastError().text()));
    }
    ~OtherProgram()
    {
        {
            // The handle must be gone before removeDatabase(), or Qt warns that the connection is
            // still in use; the inner block ends its life in time. Passing false fetches the
            // connection without opening it.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool exec(const QString& statement)
    {
        // The query dies with this call, so no open statement lingers on the connection to hold a
        // lock or get in the way of closing it.
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        if (q.exec(statement))
            return true;
        qWarning("other program: %s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
        return false;
    }

private:
    static int& serial()
    {
        static int n = 0;
        return n;
    }
    QString m_name;
};

} // namespace

// The contact editor: its controls, the rules on leaving them, and saves that are all-or-nothing.
class tst_ContactEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestWorld> m_world;
    // Built from a pointer to the world, so it has to be created after the world and destroyed
    // before it.
    std::unique_ptr<AddressFixture> m_db;
    std::unique_ptr<frmAddress> m_editor;

    ScriptedUiServices& ui() { return m_world->ui(); }
    // Looks the control up in the current editor by object name. Line edits are the default type;
    // anything else is named at the call.
    template <typename T = QLineEdit> T* ctl(const char* name) const
    {
        return control<T>(m_editor.get(), QString::fromLatin1(name));
    }
    // Picks the setter by the control's real type. For a combo box only the edit text changes: no
    // entry is chosen and activated() is not sent, which is how a typed value that is not in the
    // list is imitated. An unknown name aborts the whole run, as it is a mistake in the test
    // itself.
    void setText(const char* name, const QString& text)
    {
        QObject* o = m_editor->findChild<QObject*>(QString::fromLatin1(name));
        if (auto* e = qobject_cast<QLineEdit*>(o))
            e->setText(text);
        else if (auto* p = qobject_cast<QPlainTextEdit*>(o))
            p->setPlainText(text);
        else if (auto* c = qobject_cast<QComboBox*>(o))
            c->setEditText(text);
        else
            qFatal("no text control %s", name);
    }
    void chooseCity(const char* combo, const QString& city)
    {
        auto* c = ctl<QComboBox>(combo);
        const int index = c->findText(city);
        // A failure here returns only from this helper; the calling test is already marked as
        // failed but carries on.
        QVERIFY(index >= 0);
        c->setCurrentIndex(index);
        // Qt sends activated() only for a user's choice, not for setCurrentIndex(), so the signal
        // is sent by hand to complete the imitation.
        emit c->activated(index);
    }
    void ok() { ctl<QPushButton>("cmdOk")->click(); }
    // With no message yet, an empty Call comes back, so a comparison fails instead of reading past
    // the end of a list.
    ScriptedUiServices::Call lastMessage()
    {
        const QList<ScriptedUiServices::Call> messages = ui().messages();
        return messages.isEmpty() ? ScriptedUiServices::Call{} : messages.last();
    }
    // Opens an empty editor for a new contact, replacing any earlier one. The flag is set before
    // the window is shown, and a successful save or a cancel clears it again.
    void newEditor()
    {
        m_editor = std::make_unique<frmAddress>();
        m_editor->flag = QStringLiteral("New");
        m_editor->show();
    }
    // Loads a stored contact into a new editor. The window is shown even when loading fails, so
    // callers must check the returned Status.
    Status editContact(qint64 srNo)
    {
        m_editor = std::make_unique<frmAddress>();
        const Status s = m_editor->configureEdit(srNo);
        m_editor->show();
        return s;
    }
    // Reads a contact back through the store, not through the editor, so it shows what was really
    // saved. A failed load logs the reason and yields an empty Contact, which makes the caller's
    // comparison fail.
    Contact stored(qint64 srNo)
    {
        Result<Contact> c = ContactStore::load(srNo);
        if (!c)
            qWarning("%s", qPrintable(c.error().description));
        return c ? *c : Contact{};
    }
    // Mary Major, number 4, with every field set.
    void addMary()
    {
        // Each telephone field has its own value, and the two cities lie in different states, so
        // fields swapped on the way to or from the database are noticed. The cities and the group
        // must exist already; init() adds them.
        Contact c;
        c.salutation = QStringLiteral("Mrs.");
        c.name = QStringLiteral("Mary Major");
        c.nickName = QStringLiteral("May");
        c.comment = QStringLiteral("met in spring");
        c.birthDate = QDate(1980, 3, 7);
        c.groupName = QStringLiteral("Work");
        c.emails = {QStringLiteral("mary@example.org"), QStringLiteral("mm@example.net")};
        c.hAddress = QStringLiteral("1 Lane\nLeeds");
        c.hCity = QStringLiteral("Leeds");
        c.hZipCode = QStringLiteral("LS1");
        c.hPhone1 = QStringLiteral("111");
        c.hPhone2 = QStringLiteral("112");
        c.hMobile = QStringLiteral("113");
        c.bAddress = QStringLiteral("2 Road");
        c.bCity = QStringLiteral("Paris");
        c.bZipCode = QStringLiteral("75001");
        c.bPhone1 = QStringLiteral("221");
        c.bPhone2 = QStringLiteral("222");
        c.bFax = QStringLiteral("223");
        c.bPager = QStringLiteral("224");
        c.bCompany = QStringLiteral("Acme");
        c.bPost = QStringLiteral("Boss");
        c.bDepartment = QStringLiteral("Sales");
        QVERIFY(ContactStore::save(c, qint64(4)));
    }

private slots:
    void initTestCase()
    {
        // A fixed locale keeps the language and the order of day and month independent of the
        // machine; with it, 7/3/1980 is 7 March.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        initShellResources(); // the icon theme, as the suite's start-up picks it
    }

    void init()
    {
        m_world = std::make_unique<TestWorld>();
        m_db = std::make_unique<AddressFixture>(m_world.get());
        QSqlDatabase db = modMain::connection(); // one transaction: one write to the disk
        db.transaction();
        // Numbering starts at 2 because number 1 is taken among the cities by the ".." placeholder
        // and among the groups by Default; later tests rely on both.
        m_db->addState(2, QStringLiteral("Yorkshire"));
        m_db->addState(3, QStringLiteral("Île-de-France"));
        m_db->addCity(2, QStringLiteral("Leeds"), 2);
        m_db->addCity(3, QStringLiteral("Paris"), 3);
        m_db->addGroup(2, QStringLiteral("Work"));
        db.commit();
    }

    void cleanup()
    {
        // The editor goes first, while the database and the scripted answers it may still use
        // exist. The check for unexpected calls has to come before the world that records them is
        // destroyed.
        m_editor.reset();
        QVERIFY2(ui().unexpected().isEmpty(), qPrintable(ui().unexpected().join(u'\n')));
        m_db.reset();
        m_world.reset();
    }

    void newContactStartsWithThePlaceholderCities()
    {
        newEditor();
        QCOMPARE(m_editor->windowTitle(), QStringLiteral("Contacts"));
        QCOMPARE(ctl<QTabWidget>("tabContact")->count(), 3);
        QCOMPARE(ctl<QComboBox>("cboHCity")->currentText(), QStringLiteral(".."));
        QCOMPARE(ctl("txtHState")->text(), QStringLiteral(".."));
        QCOMPARE(ctl<QComboBox>("cboBCity")->currentText(), QStringLiteral(".."));
        QCOMPARE(ctl("txtBState")->text(), QStringLiteral(".."));
        QCOMPARE(ctl<QComboBox>("cboGroup")->currentText(), QString());
        QStringList groups;
        for (int i = 0; i < ctl<QComboBox>("cboGroup")->count(); ++i)
            groups << ctl<QComboBox>("cboGroup")->itemText(i);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments. The comparison also fixes the order of the groups.
        QCOMPARE(groups, (QStringList{"Default", "Work"}));
        // The placeholder, Leeds and Paris.
        QCOMPARE(ctl<QComboBox>("cboHCity")->count(), 3);
    }

    void dialButtonsStayOffWithoutADialler()
    {
        newEditor();
        // Passing the name as the failure text tells which of the buttons was on.
        for (const char* name : {"cmdDialHPhone1", "cmdDialHPhone2", "cmdDialHMobile", "cmdDialBPhone1",
                                 "cmdDialBPhone2", "cmdDialBPager"})
            QVERIFY2(!ctl<QPushButton>(name)->isEnabled(), name);
    }

    void blankNameAsksForOne_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
    }
    void blankNameAsksForOne()
    {
        QFETCH(QString, name);
        newEditor();
        setText("txtName", name);
        // The message appears inside click(), which returns only after it is answered, so the
        // answer has to be waiting beforehand.
        ui().answerMessage(A::Ok);
        ok();
        QCOMPARE(ui().messages().size(), 1);
        QCOMPARE(ui().messages().first().text, QStringLiteral("Enter Name..."));
        QCOMPARE(ui().messages().first().title, QStringLiteral("VelmoraV2"));
        QCOMPARE(ui().messages().first().icon, I::None);
        QCOMPARE(ui().messages().first().buttons, B::Ok);
        QCOMPARE(m_db->count(QStringLiteral("Names")), 0);
        QVERIFY(m_editor->isVisible());
        // The flag must survive the refusal, so that the next Ok still saves a new contact.
        QCOMPARE(m_editor->flag, QStringLiteral("New"));
    }

    void untouchedCombosGiveDefaultGroupAndPlaceholderCity()
    {
        newEditor();
        // The surrounding blanks must be gone in the stored name; the query for 'Solo' below finds
        // nothing otherwise.
        setText("txtName", QStringLiteral("  Solo  "));
        ok();
        QCOMPARE(m_editor->result(), int(QDialog::Accepted));
        QCOMPARE(m_editor->flag, QString());
        QCOMPARE(m_editor->SrNo, 0);
        QCOMPARE(m_db->scalar(QStringLiteral("select GroupID from Names where Name='Solo'")), 1);
        // The first contact of an empty book gets number 1. Its Home and Business rows are written
        // even though nothing was entered on those tabs, both with the placeholder city.
        QCOMPARE(m_db->scalar(QStringLiteral("select CityID from Home where SrNo=1")), 1);
        QCOMPARE(m_db->scalar(QStringLiteral("select CityID from Business where SrNo=1")), 1);
        // An untouched birth date is stored as null, not as an empty text.
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from Names where dtOfBirth is null")), 1);
    }

    void newContactTakesTheLowestFreeNumber()
    {
        // With 1, 2 and 4 taken, the gap at 3 is filled before 5 is used.
        for (int n : {1, 2, 4})
            m_db->addContact(n, QStringLiteral("P%1").arg(n));
        newEditor();
        setText("txtName", QStringLiteral("Third"));
        ok();
        QCOMPARE(m_db->scalar(QStringLiteral("select SrNo from Names where Name='Third'")), 3);
    }

    void everyControlReachesItsColumn_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // The control name doubles as the row name, so a failure says at once which control lost
        // its value.
        auto row = [](const char* control, const char* table, const char* column, const char* typed,
                      const char* stored) {
            QTest::newRow(control) << QString::fromUtf8(control) << QString::fromUtf8(table)
                                   << QString::fromUtf8(column) << QString::fromUtf8(typed)
                                   << QString::fromUtf8(stored);
        };
        // Values typed with blanks around them are expected back without them.
        row("txtNickName", "Names", "NickName", " Nicky ", "Nicky");
        row("txtComment", "Names", "Comment", " kind ", "kind");
        row("cboSalutation", "Names", "Salutation", "Miss.", "Miss.");
        // Trimming touches the ends only: the line break within the address stays.
        row("txtHAddress", "Home", "hAddress", " 1 Lane\nTown ", "1 Lane\nTown");
        row("txtHZipCode", "Home", "hZipCode", " H-ZIP ", "H-ZIP");
        row("txtHPhone1", "Home", "hPhone1", "h1", "h1");
        row("txtHPhone2", "Home", "hPhone2", "h2", "h2");
        row("txtHMobile", "Home", "hMobile", "hm", "hm");
        row("txtBAddress", "Business", "bAddress", "Works", "Works");
        row("txtBZipCode", "Business", "bZipCode", "B-ZIP", "B-ZIP");
        row("txtBPhone1", "Business", "bPhone1", "b1", "b1");
        row("txtBPhone2", "Business", "bPhone2", "b2", "b2");
        row("txtBFax", "Business", "bFax", "fax", "fax");
        row("txtBPager", "Business", "bPager", "mobile", "mobile");
        row("txtBCompany", "Business", "bCompany", "Acme", "Acme");
        row("txtBPost", "Business", "bPost", "Clerk", "Clerk");
        row("txtBDepartment", "Business", "bDepartment", "Sales", "Sales");
    }
    void everyControlReachesItsColumn()
    {
        QFETCH(QString, control);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        newEditor();
        setText("txtName", QStringLiteral("Someone"));
        setText(qPrintable(control), typed);
        ok();
        // Table and column names cannot be bound as SQL parameters, so they are put into the text;
        // both come from the table above. The contact is the first in the book, hence number 1.
        QSqlQuery q = m_db->exec(QStringLiteral("select %1 from %2 where SrNo=1").arg(column, table));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), stored);
    }

    void editingShowsTheStoredContact()
    {
        addMary();
        QVERIFY(editContact(4));
        QCOMPARE(m_editor->flag, QStringLiteral("Modify"));
        QCOMPARE(m_editor->SrNo, 4);
        QCOMPARE(m_editor->windowTitle(), QStringLiteral("Contacts"));
        QCOMPARE(ctl<QComboBox>("cboSalutation")->currentText(), QStringLiteral("Mrs."));
        QCOMPARE(ctl("txtName")->text(), QStringLiteral("Mary Major"));
        QCOMPARE(ctl("txtNickName")->text(), QStringLiteral("May"));
        QCOMPARE(ctl("txtComment")->text(), QStringLiteral("met in spring"));
        QCOMPARE(ctl("txtBirthDate")->text(), QStringLiteral("07-Mar-1980"));
        QCOMPARE(ctl<QComboBox>("cboGroup")->currentText(), QStringLiteral("Work"));
        auto* emails = ctl<QListWidget>("lstEmails");
        QCOMPARE(emails->count(), 2);
        QCOMPARE(emails->item(1)->text(), QStringLiteral("mm@example.net"));
        QCOMPARE(ctl<QPlainTextEdit>("txtHAddress")->toPlainText(), QStringLiteral("1 Lane\nLeeds"));
        QCOMPARE(ctl<QComboBox>("cboHCity")->currentText(), QStringLiteral("Leeds"));
        QCOMPARE(ctl("txtHState")->text(), QStringLiteral("Yorkshire"));
        QCOMPARE(ctl("txtHMobile")->text(), QStringLiteral("113"));
        QCOMPARE(ctl<QComboBox>("cboBCity")->currentText(), QStringLiteral("Paris"));
        QCOMPARE(ctl("txtBState")->text(), QStringLiteral("Île-de-France"));
        QCOMPARE(ctl("txtBPager")->text(), QStringLiteral("224"));
        QCOMPARE(ctl("txtBFax")->text(), QStringLiteral("223"));
        QCOMPARE(ctl("txtBPost")->text(), QStringLiteral("Boss"));
        auto* tabs = ctl<QTabWidget>("tabContact");
        // Only the page of the current tab is visible, so each tab is brought to the front for a
        // picture of its own.
        for (int t = 0; t < tabs->count(); ++t) {
            tabs->setCurrentIndex(t);
            saveScreenshot(m_editor.get(), QStringLiteral("contact-editor-%1").arg(t + 1));
        }
    }

    // The fixture holds no contact 77, so loading must hand back a failed Status rather than an
    // empty form that looks like success.
    void editingAMissingContactIsAnError() { QVERIFY(!editContact(77)); }

    void editKeepsTheNumber()
    {
        addMary();
        // With 1 and 4 taken the lowest free number is 2, so an edit that was wrongly given a new
        // number would not end up at 4 by chance.
        m_db->addContact(1, QStringLiteral("One"));
        QVERIFY(editContact(4));
        setText("txtName", QStringLiteral("Mary Minor"));
        ok();
        QCOMPARE(m_db->scalar(QStringLiteral("select SrNo from Names where Name='Mary Minor'")), 4);
        QCOMPARE(m_db->count(QStringLiteral("Names")), 2);
        // The e-mail rows must neither vanish nor double when a contact is saved again.
        QCOMPARE(stored(4).emails.size(), 2);
    }

    void typedCityIsRefusedThenAListedOneSaves_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::newRow("home") << "cboHCity";
        QTest::newRow("business") << "cboBCity";
    }
    void typedCityIsRefusedThenAListedOneSaves()
    {
        QFETCH(QString, combo);
        newEditor();
        setText("txtName", QStringLiteral("Traveller"));
        // Atlantis is only edit text and matches no city in the table, so the save has no city
        // number to store.
        setText(qPrintable(combo), QStringLiteral("Atlantis"));
        ui().answerMessage(A::Ok);
        ok();
        QCOMPARE(ui().messages().size(), 1);
        const auto message = ui().messages().first();
        QVERIFY2(message.text.startsWith(DataEntryText), qPrintable(message.text));
        QVERIFY(message.text.contains(QStringLiteral("\r\nDetail:")));
        QCOMPARE(message.title, QStringLiteral("Data Entry Error..."));
        QCOMPARE(message.icon, I::Critical);
        // After refused data Cancel is off, unlike after a lock held by another program, where it
        // stays on.
        QVERIFY(!ctl<QPushButton>("cmdCancel")->isEnabled());
        QVERIFY(m_editor->isVisible());
        // The refused save must leave no trace in any of the four tables, not even a name without
        // its addresses.
        for (const char* table : {"Names", "Home", "Business", "EMails"})
            QCOMPARE(m_db->count(QString::fromLatin1(table)), 0);
        // What was typed stays in the box to be corrected.
        QCOMPARE(ctl<QComboBox>(qPrintable(combo))->currentText(), QStringLiteral("Atlantis"));

        chooseCity(qPrintable(combo), QStringLiteral("Leeds"));
        ok();
        QCOMPARE(m_editor->result(), int(QDialog::Accepted));
        QCOMPARE(m_db->count(QStringLiteral("Names")), 1);
        const QString table = combo == u"cboHCity" ? QStringLiteral("Home") : QStringLiteral("Business");
        // Leeds was added as city 2. Only the table that belongs to the chosen combo box is
        // checked.
        QCOMPARE(m_db->scalar(QStringLiteral("select CityID from %1 where SrNo=1").arg(table)), 2);
    }

    // A group that is not in the list, typed or removed meanwhile, is refused as a typed city is.
    // A group removed by another program while the editor was open is refused at the save.
    void missingGroupIsRefusedThenAListedOneSaves()
    {
        // The group must exist before the editor opens, because the combo box is expected to offer
        // it.
        m_db->addGroup(3, QStringLiteral("Club"));
        newEditor();
        setText("txtName", QStringLiteral("Joiner"));
        auto* group = ctl<QComboBox>("cboGroup");
        group->setCurrentIndex(group->findText(QStringLiteral("Club")));
        // The list in the open editor still shows Club although the table has lost it, so only a
        // check at the time of saving can notice.
        m_db->exec(QStringLiteral("delete from Groups where GroupID = 3"));
        ui().answerMessage(A::Ok);
        ok();
        QCOMPARE(ui().messages().size(), 1);
        const auto message = ui().messages().first();
        QVERIFY2(message.text.startsWith(DataEntryText), qPrintable(message.text));
        QCOMPARE(message.title, QStringLiteral("Data Entry Error..."));
        QCOMPARE(message.icon, I::Critical);
        QVERIFY(m_editor->isVisible());
        for (const char* table : {"Names", "Home", "Business", "EMails"})
            QCOMPARE(m_db->count(QString::fromLatin1(table)), 0);

        // The same editor is corrected and used again, which shows that the failed attempt left it
        // able to save.
        group->setCurrentIndex(group->findText(QStringLiteral("Work")));
        ok();
        QCOMPARE(m_editor->result(), int(QDialog::Accepted));
        QCOMPARE(m_db->scalar(QStringLiteral("select GroupID from Names where Name='Joiner'")), 2);
    }

    void refusedCityLeavesTheOldContactIntact()
    {
        addMary();
        // Taken before the editor opens, as the measure for what must survive the refused save.
        const Contact before = stored(4);
        QVERIFY(editContact(4));
        setText("txtName", QStringLiteral("Changed"));
        setText("txtBCompany", QStringLiteral("Other"));
        // The cleared list matters: a save that had removed the old e-mail rows before failing on
        // the city would show up as a difference below.
        ctl<QListWidget>("lstEmails")->clear();
        setText("cboBCity", QStringLiteral("Nowhere"));
        ui().answerMessage(A::Ok);
        ok();
        QCOMPARE(ui().messages().size(), 1);
        const Contact after = stored(4);
        QCOMPARE(after.name, before.name);
        QCOMPARE(after.bCompany, before.bCompany);
        QCOMPARE(after.emails, before.emails);
        QCOMPARE(after.bCity, before.bCity);
        QCOMPARE(after.hAddress, before.hAddress);
        QCOMPARE(after.birthDate, before.birthDate);

        // Corrected and saved again: the same number, the new data, no e-mail rows.
        chooseCity("cboBCity", QStringLiteral("Leeds"));
        ok();
        QCOMPARE(stored(4).name, QStringLiteral("Changed"));
        QCOMPARE(stored(4).bCity, QStringLiteral("Leeds"));
        // Counted in the table itself, because an empty list from stored() could also come from a
        // failed load.
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from EMails where SrNo=4")), 0);
    }

    // Another copy of the suite (a connection of its own on the same file) changes contact 4 while
    // this editor has it open: the save is not made behind anybody's back.
    void changedMeanwhileIsAskedAbout_data()
    {
        QTest::addColumn<A>("answer");
        QTest::addRow("cancel: back to my changes") << A::Cancel;
        QTest::addRow("no: their version shown") << A::No;
        QTest::addRow("yes: mine over theirs") << A::Yes;
    }
    void changedMeanwhileIsAskedAbout()
    {
        QFETCH(A, answer);
        addMary();
        QVERIFY(editContact(4));
        setText("txtNickName", QStringLiteral("Molly"));
        {
            // The block closes the other connection before Ok is pressed, so the save meets
            // changed data and not a lock. The change is in Home, which shows that the check
            // covers more than the Names row.
            OtherProgram other(m_db->databasePath());
            QVERIFY(other.exec(QStringLiteral("update Home set hMobile = '0700' where SrNo = 4")));
        }
        ui().answerMessage(answer);
        ok();
        QCOMPARE(lastMessage().title, QStringLiteral("Contact Changed"));
        QVERIFY2(
            lastMessage().text.startsWith(QStringLiteral("Contact 4 was changed by someone else after you opened it.")),
            qPrintable(lastMessage().text));
        QCOMPARE(lastMessage().buttons, B::YesNoCancel);
        const Contact now = stored(4);
        if (answer == A::Yes) {
            QCOMPARE(m_editor->result(), int(QDialog::Accepted));
            QCOMPARE(now.nickName, QStringLiteral("Molly"));
            // Yes stores the whole contact as the editor holds it, so the untouched 113 replaces
            // their 0700 as well; the two versions are not merged.
            QCOMPARE(now.hMobile, QStringLiteral("113"));
            return;
        }
        QVERIFY(m_editor->isVisible());
        QCOMPARE(now.nickName, QStringLiteral("May"));
        QCOMPARE(now.hMobile, QStringLiteral("0700"));
        // No reloads the form, losing Molly and showing 0700. Cancel leaves the form alone with
        // Molly and 113. In both cases the database keeps their version.
        QCOMPARE(ctl("txtNickName")->text(), answer == A::No ? QStringLiteral("May") : QStringLiteral("Molly"));
        QCOMPARE(ctl("txtHMobile")->text(), answer == A::No ? QStringLiteral("0700") : QStringLiteral("113"));
        if (answer == A::No) {
            // Their version is now the one this editor started from: saving it again asks nothing.
            setText("txtNickName", QStringLiteral("Molly"));
            ok();
            QCOMPARE(m_editor->result(), int(QDialog::Accepted));
            QCOMPARE(stored(4).nickName, QStringLiteral("Molly"));
            QCOMPARE(stored(4).hMobile, QStringLiteral("0700"));
        }
    }

    void deletedMeanwhileCanBeSavedAsNew()
    {
        addMary();
        QVERIFY(editContact(4));
        setText("txtNickName", QStringLiteral("Molly"));
        {
            OtherProgram other(m_db->databasePath());
            // SQLite enforces foreign keys per connection and has them off by default, so this one
            // turns them on for the delete to follow the rules on dependent rows.
            QVERIFY(other.exec(QStringLiteral("pragma foreign_keys = on")));
            QVERIFY(other.exec(QStringLiteral("delete from Names where SrNo = 4")));
        }
        ui().answerMessage(A::Yes);
        ok();
        QCOMPARE(lastMessage().title, QStringLiteral("Contact Deleted"));
        QCOMPARE(m_editor->result(), int(QDialog::Accepted));
        // The number is looked up by name, since a contact saved as new need not get its old
        // number back.
        const qint64 number = m_db->scalar(QStringLiteral("select SrNo from Names where Name = 'Mary Major'"));
        QCOMPARE(stored(number).nickName, QStringLiteral("Molly"));
        // This field was never touched in the editor, so its value shows that the full contact was
        // written again, not only the changes.
        QCOMPARE(stored(number).hMobile, QStringLiteral("113"));
    }

    // Another program writing at the same moment is waited for, not taken for wrong data; one that
    // keeps the book locked is named as the cause, and nothing typed is lost.
    void anotherProgramsLockIsWaitedForThenNamed_data()
    {
        QTest::addColumn<int>("releaseAfterMs"); // 0: never
        QTest::addRow("a save of a moment") << 700;
        QTest::addRow("held for good") << 0;
    }
    void anotherProgramsLockIsWaitedForThenNamed()
    {
        QFETCH(int, releaseAfterMs);
        newEditor();
        setText("txtName", QStringLiteral("Ann Lee"));
        OtherProgram other(m_db->databasePath());
        // An immediate transaction takes SQLite's write lock at once instead of at the first
        // write, so the lock is held for certain before Ok is pressed.
        QVERIFY(other.exec(QStringLiteral("begin immediate")));
        QVERIFY(other.exec(QStringLiteral("insert into Groups (GroupID, GroupName) values (7, 'Other')")));
        // The timer runs on this same thread, so the commit can happen only if the save handles
        // events while it waits. A save that blocked the thread would never see the lock released.
        if (releaseAfterMs > 0)
            QTimer::singleShot(releaseAfterMs, [&other] { QVERIFY(other.exec(QStringLiteral("commit"))); });
        else
            ui().answerMessage(A::Ok);
        QElapsedTimer clock;
        clock.start();
        ok();
        if (releaseAfterMs > 0) {
            // The clock starts slightly after the timer, so 50 ms of slack are allowed: for 700
            // ms, a wait of 650 passes. A shorter one would mean the save did not wait for the
            // commit.
            QVERIFY(clock.elapsed() >= releaseAfterMs - 50);
            QCOMPARE(m_editor->result(), int(QDialog::Accepted));
            QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from Names where Name = 'Ann Lee'")), 1);
            // Both writes must be there: waiting may not cost the other program its group.
            QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from Groups where GroupID = 7")), 1);
            return;
        }
        QCOMPARE(lastMessage().title, QStringLiteral("Not Saved"));
        QVERIFY2(lastMessage().text.startsWith(QStringLiteral("Another program is changing the address book")),
                 qPrintable(lastMessage().text));
        QVERIFY(m_editor->isVisible());
        // The data is not at fault here, so the user may still give up.
        QVERIFY(ctl<QPushButton>("cmdCancel")->isEnabled());
        QCOMPARE(ctl("txtName")->text(), QStringLiteral("Ann Lee"));
        // Ending the transaction frees the lock and drops group 7; the same editor then saves
        // without anything being typed again.
        QVERIFY(other.exec(QStringLiteral("rollback")));
        ok();
        QCOMPARE(m_editor->result(), int(QDialog::Accepted));
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from Names where Name = 'Ann Lee'")), 1);
    }

    // A book on a read-only disk is said to be read-only when opened and when a save fails.
    void readOnlyBookIsNamed()
    {
        const QString folder = m_world->appDir();
        const QByteArray book = QFile::encodeName(folder);
        // Closed before its bytes are read, and so that no open file is left under the folder when
        // the new file system covers it.
        modMain::closeDatabase();
        QFile copy(m_db->databasePath());
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // Kept in memory because the mount hides the folder's contents, the original book
        // included.
        const QByteArray bytes = copy.readAll();
        copy.close();
        if (::mount("none", book.constData(), "tmpfs", 0, nullptr) != 0)
            QSKIP("cannot mount a tmpfs here (needs the right to mount)");
        // Runs on every way out from here, a failed check included. The order matters: an open
        // file would keep the file system busy, and the original book can be opened again only
        // once it is uncovered.
        const auto unmount = qScopeGuard([&] {
            modMain::closeDatabase();
            ::umount(book.constData());
            QVERIFY(modMain::openDatabase());
        });
        // The path is the same as before but now leads into the mounted file system, where the
        // copy is written.
        QFile file(m_db->databasePath());
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        // Made read-only only after the copy is in place. A read-only mount also stops a
        // privileged user, whom file permissions would not hold back, and mounting needs such a
        // user.
        QVERIFY(::mount("none", book.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0);
        // Opening must still succeed, as a read-only book can be read; writable() is what tells
        // the difference.
        QVERIFY(modMain::openDatabase());
        QVERIFY(!modMain::writable());

        newEditor();
        setText("txtName", QStringLiteral("Ann Lee"));
        ui().answerMessage(A::Ok);
        ok();
        QCOMPARE(lastMessage().title, QStringLiteral("Not Saved"));
        QVERIFY2(
            lastMessage().text.startsWith(QStringLiteral("The address book %1 is read-only").arg(m_db->databasePath())),
            qPrintable(lastMessage().text));
        QVERIFY(m_editor->isVisible());
        // The editor is closed here, before the guard closes the database and takes the file
        // system away.
        m_editor.reset();
    }

    void cancelWritesNothing()
    {
        addMary();
        QVERIFY(editContact(4));
        setText("txtName", QStringLiteral("Changed"));
        ctl<QPushButton>("cmdCancel")->click();
        QCOMPARE(m_editor->result(), int(QDialog::Rejected));
        // Cancel clears the number and the flag just as a successful save does, so callers cannot
        // tell the two apart by them; result() does that.
        QCOMPARE(m_editor->SrNo, 0);
        QCOMPARE(m_editor->flag, QString());
        QCOMPARE(stored(4).name, QStringLiteral("Mary Major"));
    }

    void birthDateIsRewrittenOnLeaving_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored"); // empty: null
        // The day comes first: 7/3 is 7 March, not 3 July. The box shows one form and the table
        // keeps another, year first.
        QTest::newRow("short form") << "7/3/1980"
                                    << "07-Mar-1980"
                                    << "1980-03-07";
        QTest::newRow("month name") << "7 March 1980"
                                    << "07-Mar-1980"
                                    << "1980-03-07";
        QTest::newRow("shown form") << "25-Dec-1999"
                                    << "25-Dec-1999"
                                    << "1999-12-25";
        QTest::newRow("ISO") << "2001-02-03"
                             << "03-Feb-2001"
                             << "2001-02-03";
        QTest::newRow("no date") << "next tuesday"
                                 << ""
                                 << "";
        // An impossible day empties the box; it is not moved on to a date in March.
        QTest::newRow("impossible day") << "31/2/2000"
                                        << ""
                                        << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void birthDateIsRewrittenOnLeaving()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        newEditor();
        setText("txtName", QStringLiteral("Born"));
        setText("txtBirthDate", typed);
        // The rewriting hangs on the loss of focus, which setText() alone does not cause.
        leave(ctl("txtBirthDate"));
        QCOMPARE(ctl("txtBirthDate")->text(), shown);
        ok();
        QSqlQuery q = m_db->exec(QStringLiteral("select dtOfBirth from Names where SrNo=1"));
        QVERIFY(q.next());
        // isNull() tells a null from an empty text, which toString() on the next line cannot.
        QCOMPARE(q.value(0).isNull(), stored.isEmpty());
        QCOMPARE(q.value(0).toString(), stored);
    }

    void combosKeepOnlyTheirOwnEntriesOnLeaving_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("salutation in the list") << "cboSalutation"
                                                << "Mrs."
                                                << "Mrs.";
        QTest::newRow("salutation not in the list") << "cboSalutation"
                                                    << "Dr."
                                                    << "Mr.";
        // The comparison respects case: "mrs." is not taken for "Mrs." but falls back to "Mr.", as
        // an unknown title does. Groups behave alike, with Default as the fallback.
        QTest::newRow("salutation in another case") << "cboSalutation"
                                                    << "mrs."
                                                    << "Mr.";
        QTest::newRow("group in the list") << "cboGroup"
                                           << "Work"
                                           << "Work";
        QTest::newRow("group in another case") << "cboGroup"
                                               << "work"
                                               << "Default";
        QTest::newRow("group not in the list") << "cboGroup"
                                               << "Family"
                                               << "Default";
    }
    void combosKeepOnlyTheirOwnEntriesOnLeaving()
    {
        QFETCH(QString, combo);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        newEditor();
        setText(qPrintable(combo), typed);
        leave(ctl<QComboBox>(qPrintable(combo)));
        QCOMPARE(ctl<QComboBox>(qPrintable(combo))->currentText(), kept);
    }

    // "&Ok" pressed with the focus still in a list (a click, or its access key, which moves no focus)
    // stores what leaving the list would have made of the typed text, never the typed text itself.
    void checksRunHoweverOkIsPressed_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accessKey"); // else a click
        QTest::addColumn<QString>("salutation");
        QTest::addColumn<QString>("group");
        // Each case runs by both routes, giving six rows. The salutation is empty in the group
        // rows because that box was never touched: the fallback "Mr." replaces unknown text, not
        // an untouched box.
        for (const bool key : {false, true}) {
            const char* how = key ? "Alt+O" : "click";
            QTest::addRow("unknown salutation, %s", how) << "cboSalutation"
                                                         << "Dr." << key << "Mr."
                                                         << "Default";
            QTest::addRow("unknown group, %s", how) << "cboGroup"
                                                    << "Family" << key << ""
                                                    << "Default";
            QTest::addRow("listed group, %s", how) << "cboGroup"
                                                   << "Work" << key << ""
                                                   << "Work";
        }
    }
    void checksRunHoweverOkIsPressed()
    {
        QFETCH(QString, combo);
        QFETCH(QString, typed);
        QFETCH(bool, accessKey);
        QFETCH(QString, salutation);
        QFETCH(QString, group);
        newEditor();
        setText("txtName", QStringLiteral("Checked"));
        auto* box = ctl<QComboBox>(qPrintable(combo));
        setText(qPrintable(combo), typed);
        if (accessKey) {
            // Access keys work only in the active window, so the window has to be active before
            // the key is sent.
            m_editor->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
            box->setFocus();
            QTest::keyClick(box, Qt::Key_O, Qt::AltModifier);
        } else {
            // click() presses the button without moving the focus, so the combo box gets no
            // focus-out event and the save itself has to apply the check.
            ok();
        }
        // An access key presses the button as a click would, a moment later.
        QTRY_COMPARE(m_editor->result(), int(QDialog::Accepted));
        const Contact saved = stored(m_db->scalar(QStringLiteral("select SrNo from Names where Name='Checked'")));
        QCOMPARE(saved.salutation, salutation);
        QCOMPARE(saved.groupName, group);
    }

    void choosingACityShowsItsCounty_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("state");
        QTest::newRow("home") << "cboHCity"
                              << "txtHState";
        QTest::newRow("business") << "cboBCity"
                                  << "txtBState";
    }
    void choosingACityShowsItsCounty()
    {
        QFETCH(QString, combo);
        QFETCH(QString, state);
        newEditor();
        // Two choices in a row show that the county follows the city each time, rather than being
        // filled in once.
        chooseCity(qPrintable(combo), QStringLiteral("Paris"));
        QCOMPARE(ctl(qPrintable(state))->text(), QStringLiteral("Île-de-France"));
        chooseCity(qPrintable(combo), QStringLiteral("Leeds"));
        QCOMPARE(ctl(qPrintable(state))->text(), QStringLiteral("Yorkshire"));
    }

    void emailListAddsAndRemoves()
    {
        newEditor();
        auto* list = ctl<QListWidget>("lstEmails");
        auto* add = ctl<QPushButton>("cmdAddEmail");
        auto* remove = ctl<QPushButton>("cmdRemoveEmail");
        // An empty address must not become an empty line in the list.
        add->click(); // empty box: nothing added
        QCOMPARE(list->count(), 0);
        for (const char* address : {"a@example.org", "b@example.org"}) {
            setText("txtEmail", QString::fromLatin1(address));
            add->click();
            QCOMPARE(ctl("txtEmail")->text(), QString());
        }
        QCOMPARE(list->count(), 2);
        // Removal has to go by the selection, so it is cleared explicitly before the button is
        // tried.
        list->clearSelection();
        remove->click(); // nothing selected: nothing removed
        QCOMPARE(list->count(), 2);
        list->setCurrentRow(0);
        remove->click();
        QCOMPARE(list->count(), 1);
        setText("txtName", QStringLiteral("Mailer"));
        ok();
        QCOMPARE(m_db->exec(QStringLiteral("select Email_Id from EMails where SrNo=1")).next(), true);
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from EMails where Email_Id='b@example.org'")), 1);
    }

    // The limits are checked on single-line and multi-line boxes alike; the two addresses are
    // multi-line, for which Qt has no built-in maximum length.
    void textLimits_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("limit");
        QTest::newRow("full name") << "txtName" << 50;
        QTest::newRow("nick name") << "txtNickName" << 50;
        QTest::newRow("comments") << "txtComment" << 255;
        QTest::newRow("company") << "txtBCompany" << 50;
        QTest::newRow("department") << "txtBDepartment" << 50;
        QTest::newRow("post") << "txtBPost" << 50;
        QTest::newRow("home address") << "txtHAddress" << 100;
        QTest::newRow("business address") << "txtBAddress" << 100;
    }
    void textLimits()
    {
        QFETCH(QString, control);
        QFETCH(int, limit);
        newEditor();
        QWidget* w = ctl<QWidget>(qPrintable(control));
        w->setFocus();
        // Typed key by key, since a limit may be applied to keys alone. Twenty more than allowed
        // are sent, so a limit of 50 gets 70 characters and must keep exactly 50.
        QTest::keyClicks(w, QString(limit + 20, u'x'));
        const QString text = qobject_cast<QLineEdit*>(w) ? static_cast<QLineEdit*>(w)->text()
                                                         : static_cast<QPlainTextEdit*>(w)->toPlainText();
        QCOMPARE(text.size(), limit);
    }
};

// The editor is made of widgets, so this suite needs a full application object.
QTEST_MAIN(tst_ContactEditor)
#include "tst_contacteditor.moc"
