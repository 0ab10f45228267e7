/*
 * Exercises the address book's storage without a window: the limits and references its SQLite
 * tables enforce, matching and sorting of text, the choice of new numbers, saving and loading of
 * contacts, birth dates, and what opening does with foreign and older files. Many tests are pairs,
 * a _data method that lists cases and a method that runs once for each of them on a newly made
 * fixture. The tests about opening files drop that fixture and place their own file in a
 * TestFolders world. The helpers at the top build an older file and turn tables and files into
 * values that can be compared before and after.
 */
#include "AddressFixture.h"

#include "addressbook/engine/AddressDatabase.h"
#include "addressbook/engine/AddressLists.h"
#include "addressbook/engine/BirthDate.h"
#include "addressbook/engine/ContactFilter.h"
#include "addressbook/engine/ContactStore.h"
#include "addressbook/engine/modGetFunctions.h"
#include "addressbook/engine/modMain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlRecord>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

// QTest::addColumn and QFETCH pass their cells as meta types, so both types have to be declared
// before a test can use them as columns. The macro belongs at global scope, hence its place ahead
// of the unnamed namespace.
Q_DECLARE_METATYPE(ContactFilter)
Q_DECLARE_METATYPE(AddressLists::Lookup)

namespace {

// Keeps the order of the rows, so a comparison with the result checks the sorting as well as the
// selection.
QStringList names(const std::vector<AddressLists::ContactRow>& rows)
{
    QStringList list;
    for (const AddressLists::ContactRow& r : rows)
        list << r.name;
    return list;
}

// A failed query gives the single entry <error> and a warning with the reason. Were it an empty
// list, the cases that expect nobody, such as a group without contacts, would pass on a broken
// statement.
QStringList listed(const ContactFilter& filter)
{
    Result<std::vector<AddressLists::ContactRow>> rows = AddressLists::contacts(filter);
    if (!rows)
        qWarning("%s", qPrintable(rows.error().description));
    return rows ? names(*rows) : QStringList{QStringLiteral("<error>")};
}

// What a test compares to show that a file was not touched: the hash catches changed bytes, the
// time catches a rewrite with the same bytes, and the folder's file names catch anything left
// beside it, such as a journal. The defaulted comparison needs all three to agree.
struct FileState
{
    QByteArray hash;
    QDateTime modified;
    QStringList folder;
    bool operator==(const FileState&) const = default;
};

// Reads the whole file for the hash, then takes the time and the folder listing, hidden files
// included. Take it while no connection has the file open, or a journal beside it may be counted
// as part of the state.
FileState stateOf(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return {QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256), QFileInfo(path).lastModified(),
            QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden)};
}

// The schema of files made before a contact had to name an existing group (user_version 0). A frozen
// copy, not the program's own text: the upgrade must go on reading what those files hold, whatever
// the current schema becomes.
constexpr const char* earlierSchema[] = {
    "PRAGMA application_id = 1447382349",
    "CREATE TABLE Groups ("
    " GroupID TINYINT NOT NULL PRIMARY KEY CHECK (GroupID BETWEEN 0 AND 255),"
    " GroupName VARCHAR(50) COLLATE NOCASE CHECK (length(GroupName) <= 50))",
    "CREATE TABLE State ("
    " StateID TINYINT NOT NULL PRIMARY KEY CHECK (StateID BETWEEN 0 AND 255),"
    " StateName VARCHAR(50) COLLATE NOCASE CHECK (length(StateName) <= 50))",
    "CREATE TABLE City ("
    " CityID SMALLINT NOT NULL PRIMARY KEY CHECK (CityID BETWEEN -32768 AND 32767),"
    " CityName VARCHAR(50) COLLATE NOCASE CHECK (length(CityName) <= 50),"
    " StateID TINYINT CHECK (StateID BETWEEN 0 AND 255))",
    "CREATE INDEX CityByState ON City (StateID)",
    "CREATE TABLE Names ("
    " SrNo INTEGER NOT NULL PRIMARY KEY CHECK (SrNo BETWEEN -2147483648 AND 2147483647),"
    " GroupID TINYINT CHECK (GroupID BETWEEN 0 AND 255),"
    " Salutation TEXT,"
    " Name VARCHAR(50) COLLATE NOCASE CHECK (length(Name) <= 50),"
    " NickName VARCHAR(50) CHECK (length(NickName) <= 50),"
    " Comment VARCHAR(255) CHECK (length(Comment) <= 255),"
    " dtOfBirth DATE)",
    "CREATE TABLE EMails ("
    " SrNo INTEGER NOT NULL REFERENCES Names (SrNo) ON DELETE CASCADE"
    " CHECK (SrNo BETWEEN -2147483648 AND 2147483647),"
    " Email_Id TEXT)",
    "CREATE INDEX EMailsBySrNo ON EMails (SrNo)",
    "CREATE TABLE Home ("
    " SrNo INTEGER NOT NULL PRIMARY KEY REFERENCES Names (SrNo) ON DELETE CASCADE,"
    " hAddress VARCHAR(100) CHECK (length(hAddress) <= 100),"
    " CityID SMALLINT NOT NULL REFERENCES City (CityID),"
    " hZipCode TEXT, hPhone1 TEXT, hPhone2 TEXT, hMobile TEXT)",
    "CREATE INDEX HomeByCity ON Home (CityID)",
    "CREATE TABLE Business ("
    " SrNo INTEGER NOT NULL PRIMARY KEY REFERENCES Names (SrNo) ON DELETE CASCADE,"
    " bAddress VARCHAR(100) CHECK (length(bAddress) <= 100),"
    " CityID SMALLINT NOT NULL REFERENCES City (CityID),"
    " bZipCode TEXT, bPhone1 TEXT, bPhone2 TEXT, bFax TEXT, bPager TEXT,"
    " bCompany VARCHAR(50) CHECK (length(bCompany) <= 50),"
    " bPost VARCHAR(50) CHECK (length(bPost) <= 50),"
    " bDepartment VARCHAR(50) CHECK (length(bDepartment) <= 50))",
    "CREATE INDEX BusinessByCity ON Business (CityID)",
    "INSERT INTO Groups (GroupID, GroupName) VALUES (1, 'Default')",
    "INSERT INTO State (StateID, StateName) VALUES (1, '..')",
    "INSERT INTO City (CityID, CityName, StateID) VALUES (1, '..', 1)",
};

// Three contacts in such a file: Kept in group Work, Moved in `movedGroup` (an SQL value), Plain in
// the default group; with e-mails, homes and businesses, and an index, a trigger and a view on Names
// that another program might have added.
QStringList earlierContacts(const QString& movedGroup)
{
    // The group is pasted in as SQL text and not bound, so that a caller can pass NULL as well as
    // a number. Groups 1 and 2 are the only ones present, so 0, 7 and NULL all name no group.
    // Group, state and city 1 come with the schema, which is why the rows added here begin at 2.
    // The index, trigger and view at the end would be lost by an upgrade that rebuilt Names
    // without restoring them.
    return {
        QStringLiteral("INSERT INTO Groups VALUES (2, 'Work')"),
        QStringLiteral("INSERT INTO State VALUES (2, 'Yorkshire')"),
        QStringLiteral("INSERT INTO City VALUES (2, 'Leeds', 2)"),
        QStringLiteral("INSERT INTO Names VALUES (1, 2, 'Mrs.', 'Kept', 'K', 'stays in Work', '1980-03-07')"),
        QStringLiteral("INSERT INTO Names VALUES (2, %1, 'Mr.', 'Moved', '', '', NULL)").arg(movedGroup),
        QStringLiteral("INSERT INTO Names VALUES (3, 1, 'Miss.', 'Plain', 'P', '', '2001-12-31')"),
        QStringLiteral("INSERT INTO EMails VALUES (1, 'kept@example.org')"),
        QStringLiteral("INSERT INTO EMails VALUES (2, 'moved@example.org')"),
        QStringLiteral("INSERT INTO EMails VALUES (2, 'moved@example.net')"),
        QStringLiteral("INSERT INTO Home VALUES (1, '1 Lane', 2, 'LS1', '111', '', '113')"),
        QStringLiteral("INSERT INTO Home VALUES (2, '2 Lane', 1, '', '', '', '')"),
        QStringLiteral("INSERT INTO Home VALUES (3, '3 Lane', 2, '', '', '', '')"),
        QStringLiteral("INSERT INTO Business VALUES (1, 'Mill', 2, '', '', '', '', '', 'Acme', 'Boss', 'Sales')"),
        QStringLiteral("INSERT INTO Business VALUES (2, 'Yard', 1, '', '', '', '', '', '', '', '')"),
        QStringLiteral("CREATE INDEX NamesByNickName ON Names (NickName)"),
        QStringLiteral("CREATE TRIGGER NamesKeepComment AFTER UPDATE ON Names BEGIN SELECT 1; END"),
        QStringLiteral("CREATE VIEW Birthdays AS SELECT Name, dtOfBirth FROM Names WHERE dtOfBirth IS NOT NULL"),
    };
}

// Writes an earlier file at `path`: its schema, then `rows`, on a connection with foreign keys off
// as every connection has them unless it asks.
void makeEarlierFile(const QString& path, const QStringList& rows)
{
    {
        // The inner block ends the life of the connection handle and the query before
        // removeDatabase is called; Qt warns that a connection is still in use when a handle
        // outlives its removal.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("earlier"));
        db.setDatabaseName(path);
        // A failed check in a free function returns from that function only, not from the test
        // that called it. The callers therefore ask QTest::currentTestFailed() before they go on.
        QVERIFY(db.open());
        QSqlQuery q(db);
        QStringList statements;
        for (const char* statement : earlierSchema)
            statements << QString::fromLatin1(statement);
        // The schema must run first, since the rows go into its tables and add to its default
        // group, state and city. Foreign keys being off is what lets a test add an e-mail whose
        // contact does not exist.
        for (const QString& statement : statements + rows)
            QVERIFY2(q.exec(statement), qPrintable(statement + u'\n' + q.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("earlier"));
}

// The rows of `statement`, a line each, cells joined by '|'.
QStringList rowsOf(const QSqlDatabase& db, const QString& statement)
{
    // Turns a result into plain text so that whole tables can be compared at once and a difference
    // can be read in the test log. The row with number 1 and name Default becomes "1|Default". A
    // statement that fails gives one line beginning with <error>, which no expected content
    // matches.
    QSqlQuery q(db);
    if (!q.exec(statement))
        return {QStringLiteral("<error> ") + q.lastError().text()};
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        // A null is spelled out because toString() gives an empty text for it, and an upgrade that
        // turned nulls into empty texts, or the other way round, would otherwise go unnoticed.
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
        rows << cells.join(u'|');
    }
    return rows;
}

// What an upgrade must keep: every table but the contacts' groups, and the schema's objects.
const QString keptContents[] = {
    QStringLiteral("select SrNo, Salutation, Name, NickName, Comment, dtOfBirth from Names order by SrNo"),
    QStringLiteral("select * from EMails order by rowid"),
    QStringLiteral("select * from Home order by SrNo"),
    QStringLiteral("select * from Business order by SrNo"),
    QStringLiteral("select * from City order by CityID"),
    QStringLiteral("select * from State order by StateID"),
    QStringLiteral("select type, name, tbl_name from sqlite_master where name <> 'NamesByGroup' order by type, name"),
};

// Gives one list for each query in keptContents, in that order. The groups are left out, since an
// upgrade may have to restore the default group, and are compared on their own.
QList<QStringList> contentsOf(const QSqlDatabase& db)
{
    QList<QStringList> contents;
    for (const QString& statement : keptContents)
        contents << rowsOf(db, statement);
    return contents;
}

// Reads the file over a connection of its own, apart from the program's, and adds the groups as a
// last list after those of the other overload: seven kept lists and then the groups, eight in all.
// The caller takes the last one off again. A file that cannot be opened gives no lists, which the
// caller's check of the size catches.
QList<QStringList> contentsOf(const QString& path)
{
    QList<QStringList> contents;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        db.setDatabaseName(path);
        // Read-only, so that taking the contents before an upgrade cannot itself change the file
        // under test.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open())
            contents = contentsOf(db) << rowsOf(db, QStringLiteral("select * from Groups order by GroupID"));
        db.close();
    }
    // The name has to be given back, because a connection left registered would still be there
    // when the program opens the file.
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    return contents;
}

// While it lives, this process can write no byte into any file, as on a full disk; root included.
class NoRoomOnDisk
{
public:
    // Lowers only the soft limit. The hard limit stays as it was, which is what allows the
    // destructor to raise the soft one again without special rights.
    NoRoomOnDisk()
    {
        getrlimit(RLIMIT_FSIZE, &m_limit);
        rlimit none = m_limit;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
        m_signal = std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
    }
    // Puts the limit back before the signal's old handling. In the other order a write between the
    // two calls could still hit the limit and end the process.
    ~NoRoomOnDisk()
    {
        setrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, m_signal);
    }
    // A copy would restore the limit a second time, and possibly while the original was still
    // meant to hold it down.
    NoRoomOnDisk(const NoRoomOnDisk&) = delete;
    NoRoomOnDisk& operator=(const NoRoomOnDisk&) = delete;

private:
    // The limits found at construction, soft and hard, kept whole for the destructor.
    rlimit m_limit{};
    // The handling of SIGXFSZ found at construction, as std::signal returned it.
    void (*m_signal)(int) = nullptr;
};

} // namespace

// The address book's database: schema, engine features, keys, lookups, saving and opening.
class tst_AddressData : public QObject
{
    Q_OBJECT

    std::unique_ptr<AddressFixture> m_db;

private slots:
    // QtTest calls this before each row of data, not just before each method, so no case sees the
    // contacts or groups of the one before.
    void init() { m_db = std::make_unique<AddressFixture>(); }
    // Resetting an empty pointer does nothing, so the tests that drop the fixture themselves may
    // leave it dropped.
    void cleanup() { m_db.reset(); }

    void missingDatabaseIsCreatedWithProtectedRows()
    {
        QVERIFY(QFileInfo::exists(m_db->databasePath()));
        // A new book has no contacts, but the group, city and state with number 1 are there from
        // the start. New contacts in these tests lean on them, and a contact or home that named a
        // missing one would be refused.
        QCOMPARE(m_db->count(QStringLiteral("Names")), 0);
        QCOMPARE(*modGetFunctions::getGroupName(1), QStringLiteral("Default"));
        QCOMPARE(*modGetFunctions::getCityName(1), QStringLiteral(".."));
        QCOMPARE(*modGetFunctions::getStateName(1), QStringLiteral(".."));
        // Goes by way of the city: city 1 belongs to state 1, whose name is also "..".
        QCOMPARE(*modGetFunctions::getCityState(1), QStringLiteral(".."));
        QCOMPARE(m_db->count(QStringLiteral("Groups")), 1);
        QCOMPARE(m_db->count(QStringLiteral("City")), 1);
        QCOMPARE(m_db->count(QStringLiteral("State")), 1);
        // Nothing but the database is left behind by its making.
        QCOMPARE(QDir(m_db->world().appDir()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{AddressDatabase::FileName});
    }

    void tablesHaveTheirColumnsInOrder_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("Names") << "Names" << QStringList{"SrNo",     "GroupID", "Salutation", "Name",
                                                         "NickName", "Comment", "dtOfBirth"};
        QTest::newRow("EMails") << "EMails" << QStringList{"SrNo", "Email_Id"};
        QTest::newRow("Home") << "Home"
                              << QStringList{"SrNo", "hAddress", "CityID", "hZipCode", "hPhone1", "hPhone2", "hMobile"};
        QTest::newRow("Business") << "Business"
                                  << QStringList{"SrNo", "bAddress", "CityID",   "bZipCode", "bPhone1",    "bPhone2",
                                                 "bFax", "bPager",   "bCompany", "bPost",    "bDepartment"};
        QTest::newRow("Groups") << "Groups" << QStringList{"GroupID", "GroupName"};
        QTest::newRow("City") << "City" << QStringList{"CityID", "CityName", "StateID"};
        QTest::newRow("State") << "State" << QStringList{"StateID", "StateName"};
    }
    void tablesHaveTheirColumnsInOrder()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        // Written in lower case: the engine matches identifiers without regard to case.
        QSqlQuery q = m_db->exec(QStringLiteral("select * from ") + table.toLower() + QStringLiteral(" where 0"));
        // The condition "where 0" selects no row, yet the record still carries the names of the
        // columns in table order. The order matters because many inserts here, such as those into
        // Home and Business, give values without naming columns.
        QStringList found;
        for (int i = 0; i < q.record().count(); ++i)
            found << q.record().fieldName(i);
        QCOMPARE(found, columns);
    }

    // Values at a column's limit are stored; one past it is refused by the database itself.
    void columnLimits_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("stored");
        // The contact number is fixed at 5 and the other four values are filled in by each case.
        // With "1, ?, '', ''" the statement ends in values (5, 1, ?, '', ''), so the bound value
        // goes into Name while the rest stays acceptable. Whatever is refused is then refused for
        // the column under test.
        const QString names =
            QStringLiteral("insert into Names (SrNo, GroupID, Name, NickName, Comment) values (5, %1)");
        auto row = [](const char* tag, const QString& statement, const QVariant& value, bool stored) {
            QTest::newRow(tag) << statement << value << stored;
        };
        row("Name 50", names.arg("1, ?, '', ''"), QString(50, u'n'), true);
        row("Name 51", names.arg("1, ?, '', ''"), QString(51, u'n'), false);
        row("NickName 51", names.arg("1, '', ?, ''"), QString(51, u'n'), false);
        row("Comment 255", names.arg("1, '', '', ?"), QString(255, u'c'), true);
        row("Comment 256", names.arg("1, '', '', ?"), QString(256, u'c'), false);
        row("GroupID 255", names.arg("?, '', '', ''"), 255, true);
        row("GroupID 256", names.arg("?, '', '', ''"), 256, false);
        row("GroupID -1", names.arg("?, '', '', ''"), -1, false);
        // Passed as qint64, because the second value, 2147483648, is one more than an int can hold
        // and has to reach the database unchanged to be refused there.
        row("SrNo 2^31-1", "insert into Names (SrNo, GroupID) values (?, 1)", qint64(2147483647), true);
        row("SrNo 2^31", "insert into Names (SrNo, GroupID) values (?, 1)", qint64(2147483648), false);
        row("GroupName 51", "insert into Groups values (2, ?)", QString(51, u'g'), false);
        // SQLite by itself stores text in a numeric column when the text is no number, so this
        // refusal depends on a rule in the schema.
        row("GroupID text", "insert into Groups values (?, 'x')", QStringLiteral("two"), false);
        row("CityID 32767", "insert into City values (?, 'x', 1)", 32767, true);
        row("CityID 32768", "insert into City values (?, 'x', 1)", 32768, false);
        row("CityName 51", "insert into City values (2, ?, 1)", QString(51, u'c'), false);
        row("StateID 256", "insert into State values (?, 'x')", 256, false);
        row("StateName 50", "insert into State values (2, ?)", QString(50, u's'), true);
        // 98 letters and two line breaks make exactly 100 characters, so a line break counts as
        // one character like any other.
        row("hAddress 100 with line breaks", "insert into Home values (1, ?, 1, '', '', '', '')",
            QString(QString(98, u'a') + QStringLiteral("\n\n")), true);
        row("hAddress 101", "insert into Home values (1, ?, 1, '', '', '', '')", QString(101, u'a'), false);
        row("bCompany 51", "insert into Business values (1, '', 1, '', '', '', '', '', ?, '', '')", QString(51, u'c'),
            false);
        row("bDepartment 50", "insert into Business values (1, '', 1, '', '', '', '', '', '', '', ?)",
            QString(50, u'd'), true);
    }
    void columnLimits()
    {
        QFETCH(QString, statement);
        QFETCH(QVariant, value);
        QFETCH(bool, stored);
        // Contact 1 owns the Home and Business rows of the cases; without it they would be refused
        // for the missing contact. The contact has no home or business yet, which leaves its
        // number free in both tables.
        m_db->exec(QStringLiteral("insert into Names (SrNo, GroupID, Name) values (1, 1, 'Owner')"));
        // Group 255 has to exist, or the case that stores GroupID 255 would fail on the reference
        // to the group although the number is within the limit.
        m_db->addGroup(255, QStringLiteral("Last"));
        QCOMPARE(m_db->tryExec(statement, {value}), stored);
    }

    void homeAndBusinessMustNameAnExistingCity_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("Home") << "insert into Home values (1, '', ?, '', '', '', '')";
        QTest::newRow("Business") << "insert into Business values (1, '', ?, '', '', '', '', '', '', '', '')";
    }
    void homeAndBusinessMustNameAnExistingCity()
    {
        QFETCH(QString, statement);
        m_db->addContact(1, QStringLiteral("Owner"));
        // section keeps the part before the semicolon, so this line deletes the homes only and the
        // next one the businesses. Both must go, because addContact gives its contact a row in
        // each table, and a second row with the same number would be refused for its key and not
        // for its city.
        m_db->exec(QStringLiteral("delete from Home; delete from Business").section(u';', 0, 0));
        m_db->exec(QStringLiteral("delete from Business"));
        QSqlQuery q(modMain::connection());
        q.prepare(statement);
        // There is no city 0. The test reads the driver's message to be sure that the foreign key
        // refused the row and not some other rule.
        q.addBindValue(0);
        QVERIFY(!q.exec());
        QVERIFY2(q.lastError().databaseText().contains(QStringLiteral("FOREIGN KEY")),
                 qPrintable(q.lastError().text()));
        // The same statement with city 1 goes in, which shows that the city was the only thing
        // wrong with it.
        QVERIFY(m_db->tryExec(statement, {1}));
    }

    void contactsMustNameAnExistingGroup_data()
    {
        QTest::addColumn<QVariant>("group");
        QTest::addColumn<bool>("stored");
        // 0 and 7 are both within the column's range of 0 to 255, so only the reference to Groups
        // can refuse them. The last case is a null, which a foreign key lets pass; its refusal
        // needs a rule of its own.
        QTest::newRow("default") << QVariant(1) << true;
        QTest::newRow("added group") << QVariant(2) << true;
        QTest::newRow("0") << QVariant(0) << false;
        QTest::newRow("no such group") << QVariant(7) << false;
        QTest::newRow("none") << QVariant() << false;
    }
    void contactsMustNameAnExistingGroup()
    {
        QFETCH(QVariant, group);
        QFETCH(bool, stored);
        m_db->addGroup(2, QStringLiteral("Work"));
        QSqlQuery q(modMain::connection());
        q.prepare(QStringLiteral("insert into Names (SrNo, GroupID, Name) values (1, ?, 'Someone')"));
        q.addBindValue(group);
        QCOMPARE(q.exec(), stored);
        // Counted as well as reported: a refused insert must leave the table empty.
        QCOMPARE(m_db->count(QStringLiteral("Names")), stored ? 1 : 0);
        if (stored) {
            // A group that still has contacts stays.
            QVERIFY(!m_db->tryExec(QStringLiteral("delete from Groups where GroupID = ?"), {group}));
            // The rule holds for changes as well as for new rows: group 9 does not exist, so the
            // contact cannot be moved there.
            QVERIFY(!m_db->tryExec(QStringLiteral("update Names set GroupID = 9")));
        } else if (!group.isNull()) {
            // Left out for a null, whose refusal does not come from the foreign key and so carries
            // another message.
            QVERIFY2(q.lastError().databaseText().contains(QStringLiteral("FOREIGN KEY")),
                     qPrintable(q.lastError().text()));
        }
    }

    void deletingAContactDeletesItsRows()
    {
        // Three e-mails and two homes go in. After contact 7 is removed, one e-mail and one home
        // must remain, both belonging to contact 8, so the counts would also show a removal that
        // went too far.
        m_db->addContact(7, QStringLiteral("Gone"), 1, 1, {QStringLiteral("a@x"), QStringLiteral("b@x")});
        m_db->addContact(8, QStringLiteral("Kept"), 1, 1, {QStringLiteral("c@x")});
        QVERIFY(ContactStore::remove(7));
        for (const char* table : {"Names", "EMails", "Home", "Business"})
            QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from %1 where SrNo = 7").arg(table)), 0);
        QCOMPARE(m_db->count(QStringLiteral("EMails")), 1);
        QCOMPARE(m_db->count(QStringLiteral("Home")), 1);
    }

    // Each filter lists the contacts it names, and a letter is matched as that letter, also when it is
    // one of LIKE's wildcards or a quote.
    void contactFiltersListTheirContacts_data()
    {
        QTest::addColumn<ContactFilter>("filter");
        QTest::addColumn<QStringList>("names");
        const ContactFilter all = ContactFilter::all();
        // In the language's order: punctuation before the letters, in the collation's own order of it.
        QTest::newRow("all with a home") << all
                                         << QStringList{"_Under", "'Tis", "\\Back", "%Percy", "Anna", "Maria", "Mark"};
        // The expected lists follow from the contacts set up in the test method. Maria is alone in
        // group 2; Maria and Anna live in city 2, which lies in state 2; Mark lives in city 3 of
        // state 1. A state is thus reached through the city of the home.
        QTest::newRow("group") << ContactFilter::ofGroup(2) << QStringList{"Maria"};
        QTest::newRow("default group") << ContactFilter::ofGroup(1)
                                       << QStringList{"_Under", "'Tis", "\\Back", "%Percy", "Anna", "Mark"};
        QTest::newRow("group of nobody") << ContactFilter::ofGroup(9) << QStringList{};
        QTest::newRow("city") << ContactFilter::ofCity(3) << QStringList{"Mark"};
        QTest::newRow("state") << ContactFilter::ofState(2) << QStringList{"Anna", "Maria"};
        QTest::newRow("state and letter") << ContactFilter::ofState(2).startingWith(u'M') << QStringList{"Maria"};
        QTest::newRow("city and a letter of nobody") << ContactFilter::ofCity(2).startingWith(u'Z') << QStringList{};
        QTest::newRow("group and letter") << ContactFilter::ofGroup(1).startingWith(u'A') << QStringList{"Anna"};
        // The case of the wanted letter does not matter: a small m finds the names that begin with
        // a capital M.
        QTest::newRow("small letter") << all.startingWith(u'm') << QStringList{"Maria", "Mark"};
        // Left as a wildcard, the percent sign would list all seven contacts and so would the
        // underscore. Only the contact that truly begins with the character may appear.
        QTest::newRow("percent") << all.startingWith(u'%') << QStringList{"%Percy"};
        QTest::newRow("underscore") << all.startingWith(u'_') << QStringList{"_Under"};
        QTest::newRow("backslash") << all.startingWith(u'\\') << QStringList{"\\Back"};
        QTest::newRow("apostrophe") << all.startingWith(u'\'') << QStringList{"'Tis"};
        // Anna has no birth date, yet she is found, since the letter takes the place of the
        // birthday asked for before it.
        QTest::newRow("letter after a birthday") << all.bornOn(1, 1).startingWith(u'A') << QStringList{"Anna"};
        QTest::newRow("without its letter")
            << ContactFilter::ofState(2).startingWith(u'M').unnarrowed() << QStringList{"Anna", "Maria"};
    }
    void contactFiltersListTheirContacts()
    {
        QFETCH(ContactFilter, filter);
        QFETCH(QStringList, names);
        // States go in before the cities that belong to them, and cities and groups before the
        // contacts that name them.
        m_db->addState(2, QStringLiteral("Bavaria"));
        m_db->addCity(2, QStringLiteral("Munich"), 2);
        m_db->addCity(3, QStringLiteral("Leeds"), 1);
        m_db->addGroup(2, QStringLiteral("Friends"));
        m_db->addContact(1, QStringLiteral("Maria"), 2, 2);
        m_db->addContact(2, QStringLiteral("Mark"), 3, 1);
        m_db->addContact(3, QStringLiteral("Anna"), 2, 1);
        // This contact has a group but no Home row. It appears in none of the expected lists, not
        // even that of its own group 1, because the list is built from contacts that have a home.
        m_db->exec(QStringLiteral("insert into Names values (4, 1, '', 'No Home', '', '', null)"));
        m_db->addContact(5, QStringLiteral("%Percy"));
        m_db->addContact(6, QStringLiteral("_Under"));
        m_db->addContact(7, QStringLiteral("'Tis"));
        m_db->addContact(8, QStringLiteral("\\Back"));
        QCOMPARE(listed(filter), names);
    }

    void contactRowsCarryTheirNumbersAndHomes()
    {
        m_db->addCity(2, QStringLiteral("Leeds"));
        m_db->addContact(12, QStringLiteral("Twelve"), 2, 1, {}, QStringLiteral("1970-01-02"));
        m_db->addContact(3, QStringLiteral("Three"));
        const Result<std::vector<AddressLists::ContactRow>> rows = AddressLists::contacts(ContactFilter::all());
        QVERIFY(rows);
        QCOMPARE(rows->size(), size_t(2));
        // A reference into the vector, so rows has to outlive it. Three sorts before Twelve, which
        // puts contact 12 second although it was added first.
        const AddressLists::ContactRow& twelve = rows->at(1);
        QCOMPARE(rows->at(0).srNo, 3);
        QCOMPARE(twelve.srNo, 12);
        // The street and phone texts are those addContact fills in for the home; the test checks
        // that each arrives in its own field.
        QCOMPARE(twelve.hAddress, QStringLiteral("Street 1"));
        QCOMPARE(twelve.cityName, QStringLiteral("Leeds"));
        QCOMPARE(twelve.hPhone1, QStringLiteral("H1"));
        QCOMPARE(twelve.hMobile, QStringLiteral("HM"));
        QCOMPARE(twelve.birthDate, std::optional<QDate>(QDate(1970, 1, 2)));
        // A contact saved without a date gives an empty optional, not an invalid date.
        QCOMPARE(rows->at(0).birthDate, std::nullopt);
    }

    // A letter or a birthday replaces the narrowing before it; the node's scope stays.
    void narrowingReplacesTheOneBefore()
    {
        const ContactFilter city = ContactFilter::ofCity(4);
        // Each narrowing returns a new filter and leaves the one it was called on alone, which is
        // why city can still serve as the yardstick further down. Here the letter K drops the
        // birthday, while the scope and number 4 stay.
        const ContactFilter lettered = city.bornOn(3, 7).startingWith(u'K');
        QCOMPARE(lettered.scope(), ContactFilter::Scope::City);
        QCOMPARE(lettered.id(), 4);
        QCOMPARE(lettered.letter(), std::optional<QChar>(u'K'));
        QVERIFY(!lettered.birthday());
        const ContactFilter born = lettered.bornOn(3, 7);
        QVERIFY(!born.letter());
        // The day comes first, so this is the third of July.
        QVERIFY(born.birthday() == (ContactFilter::Birthday{3, 7}));
        QVERIFY(born.unnarrowed() == city);
        QVERIFY(ContactFilter() == ContactFilter::all());
        // Both filters have number 4; they differ in scope alone, so a comparison that looked only
        // at the number would fail here.
        QVERIFY(!(ContactFilter::ofGroup(4) == city));
    }

    // The reports' joins, as nested and as written.
    void reportJoinsRunAsWritten()
    {
        m_db->addState(2, QStringLiteral("Bavaria"));
        m_db->addCity(2, QStringLiteral("Munich"), 2);
        m_db->addCity(3, QStringLiteral("Leeds"), 1);
        m_db->addContact(1, QStringLiteral("Maria"), 2, 1);
        m_db->addContact(2, QStringLiteral("Mark"), 3, 1);
        // Contact 1 lives in city 2, so one row must come back through the nested join. The
        // statement's parentheses are part of the test, since the engine has to accept the joins
        // grouped either way.
        QCOMPARE(m_db->exec(QStringLiteral("Select State.StateName from State inner join (City inner join Home on "
                                           "City.CityID = Home.CityID) on State.StateID = City.StateID where "
                                           "(((Home.SrNo)=1))"))
                     .next(),
                 true);
        QSqlQuery work =
            m_db->exec(QStringLiteral("Select State.StateName from (State inner join City ON State.StateID = "
                                      "City.StateID) inner join Business on City.CityID = Business.CityID "
                                      "where (((Business.SrNo)=2))"));
        QVERIFY(work.next());
        // Contact 2 works in city 3, which belongs to state 1, and the name of that state is "..".
        QCOMPARE(work.value(0).toString(), QStringLiteral(".."));
    }

    void contactsSortByNameWithoutRegardToCase()
    {
        // Comparing bytes would put Carl before alice and both accented names after Zoë. Émile and
        // émilie agree up to their fifth letter, where e comes before i, so neither the capital
        // nor the accent decides between them.
        const QStringList given{"bob", "Émile", "alice", "Zoë", "émilie", "Carl"};
        for (int i = 0; i < given.size(); ++i)
            m_db->addContact(i + 1, given.at(i));
        // Accented letters sort with their letter (the user's language decides; the tests run in English).
        QCOMPARE(listed(ContactFilter::all()), (QStringList{"alice", "bob", "Carl", "Émile", "émilie", "Zoë"}));
    }

    void likeIgnoresCaseInEveryAlphabet_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("escape"); // empty: none
        QTest::addColumn<bool>("matches");
        // Names each case after its own text and pattern, so that a failure reads like the
        // comparison it made. The escape character is left empty unless the case gives one.
        auto row = [](const char* text, const char* pattern, bool matches, const char* escape = "") {
            QTest::newRow(QByteArray(QByteArray(text) + " like " + pattern).constData())
                << QString::fromUtf8(text) << QString::fromUtf8(pattern) << QString::fromUtf8(escape) << matches;
        };
        row("Émile", "é%", true);
        row("émile", "É%", true);
        // Case is ignored but accents are not, unlike in sorting, where an accented letter stands
        // with its plain one.
        row("Émile", "E%", false);
        row("Straße", "STRAẞE", true);
        row("Москва", "мос%", true);
        row("москва", "МОСКВА", true);
        row("Ωmega", "ω_ega", true);
        row("müller", "M%", true);
        row("O'Brien", "o'%", true);
        row("abc", "a_c", true);
        row("ac", "a_c", false);
        // The first "bc" after the start is not at the end of the text. The match has to go back
        // and let the percent sign take more, "abc", before the last "bc" fits.
        row("abcbc", "%bc", true);
        row("abcbd", "%bc", false);
        row("a%b", "a%%b", true);
        row("", "%", true);
        row("x", "", false);
        // The face takes two UTF-16 units, a surrogate pair, but the underscore must consume it as
        // one character. Counting units would leave half of it over and the match would fail.
        row("🙂face", "_face", true);
        // After the escape character the percent sign stands for itself, so the pattern means the
        // text "100%" and, in the next case, no longer matches "100x".
        row("100%", "100\\%", true, "\\");
        row("100x", "100\\%", false, "\\");
        row("a_b", "a\\_b", true, "\\");
        row("axb", "a\\_b", false, "\\");
    }
    void likeIgnoresCaseInEveryAlphabet()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(QString, escape);
        QFETCH(bool, matches);
        // SQLite calls its like function with two arguments for the plain form and with three when
        // there is an escape. Replacing one form does not replace the other, so both are tried.
        // The built-in function folds case for ASCII letters only, and the Greek and Cyrillic
        // cases would fail on it.
        const QString statement =
            escape.isEmpty() ? QStringLiteral("select ? like ?") : QStringLiteral("select ? like ? escape ?");
        QVariantList values{text, pattern};
        if (!escape.isEmpty())
            values << escape;
        QCOMPARE(m_db->scalar(statement, values), matches ? 1 : 0);
    }

    void dayAndMonthReadTheStoredDate_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("day");
        QTest::addColumn<QVariant>("month");
        QTest::newRow("date") << QVariant("1980-02-29") << QVariant(29) << QVariant(2);
        QTest::newRow("date and time") << QVariant("2001-12-03T10:00:00") << QVariant(3) << QVariant(12);
        QTest::newRow("null") << QVariant() << QVariant() << QVariant();
        // 30 February does not exist. It must give null for both parts, not an error and not a
        // date moved on into March.
        QTest::newRow("not a date") << QVariant("1980-02-30") << QVariant() << QVariant();
    }
    void dayAndMonthReadTheStoredDate()
    {
        QFETCH(QVariant, stored);
        QFETCH(QVariant, day);
        QFETCH(QVariant, month);
        // The value is bound twice, once for each function.
        QSqlQuery q = m_db->exec(QStringLiteral("select day(?), month(?)"), {stored, stored});
        QVERIFY(q.next());
        // Nulls are compared before numbers, because toInt() turns a null into 0 and would hide
        // the difference.
        QCOMPARE(q.value(0).isNull(), day.isNull());
        QCOMPARE(q.value(1).isNull(), month.isNull());
        if (!day.isNull()) {
            QCOMPARE(q.value(0).toInt(), day.toInt());
            QCOMPARE(q.value(1).toInt(), month.toInt());
        }
    }

    void birthdayConditionFindsThatDayInAnyYear()
    {
        m_db->addContact(1, QStringLiteral("Leap"), 1, 1, {}, QStringLiteral("1980-02-29"));
        m_db->addContact(2, QStringLiteral("Leap Too"), 1, 1, {}, QStringLiteral("2004-02-29"));
        m_db->addContact(3, QStringLiteral("March"), 1, 1, {}, QStringLiteral("1981-03-01"));
        m_db->addContact(4, QStringLiteral("Unknown"));
        // The year plays no part, so 1980 and 2004 are both found. The contact without a date
        // matches no birthday.
        QCOMPARE(listed(ContactFilter::all().bornOn(29, 2)), (QStringList{"Leap", "Leap Too"}));
        QCOMPARE(listed(ContactFilter::all().bornOn(1, 3)), QStringList{"March"});
        QCOMPARE(listed(ContactFilter::ofCity(1).bornOn(1, 3)), QStringList{"March"});
        // The day comes first and the month second. Turned round, this asks for month 29, which
        // must list nobody and must not fail; a failure would show as <error>.
        QCOMPARE(listed(ContactFilter::all().bornOn(2, 29)), QStringList{});
    }

    void nextSrNo_data()
    {
        QTest::addColumn<QList<int>>("used");
        QTest::addColumn<int>("expected"); // 0: refused
        QTest::newRow("empty") << QList<int>{} << 1;
        // The lowest free number from 1 upward is taken, so 1, 2, 4, 5 gives 3. Numbers below 1 do
        // not count as used or as free: -5, 0, 1, 2 also gives 3.
        QTest::newRow("gap at 3") << QList<int>{1, 2, 4, 5} << 3;
        QTest::newRow("no gap") << QList<int>{1, 2, 3, 4, 5} << 6;
        QTest::newRow("1 free") << QList<int>{2, 3} << 1;
        QTest::newRow("0 and negatives written elsewhere") << QList<int>{-5, 0, 1, 2} << 3;
        QList<int> all(32767);
        // Fills the list with 1 to 32767, the whole range a new contact can be given, so nothing
        // is left and the call is refused.
        std::iota(all.begin(), all.end(), 1);
        QTest::newRow("full") << all << 0;
        QList<int> last = all;
        last.removeLast();
        QTest::newRow("last free") << last << 32767;
        QList<int> holeEarly = all;
        // Index 99 holds number 100, as the list begins at 1.
        holeEarly.removeAt(99);
        QTest::newRow("one hole in a full book") << holeEarly << 100;
    }
    void nextSrNo()
    {
        QFETCH(QList<int>, used);
        QFETCH(int, expected);
        QSqlDatabase db = modMain::connection();
        // One transaction around the inserts, since otherwise each of up to 32767 rows would be
        // committed on its own and the full cases would take very long.
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("insert into Names (SrNo, GroupID, Name) values (?, 1, 'x')"));
        for (int n : used) {
            q.addBindValue(n);
            q.exec();
        }
        db.commit();
        const Result<int> next = modGetFunctions::nextSrNo();
        if (expected == 0) {
            QVERIFY(!next);
            // The same error number that ContactStore::save hands on when the book is full.
            QCOMPARE(next.error().number, 6);
            QVERIFY(next.error().description.contains(QStringLiteral("32767")));
        } else {
            QVERIFY(next);
            QCOMPARE(*next, expected);
        }
    }

    void nextLookupIds_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QList<int>>("used");
        QTest::addColumn<int>("expected"); // 0: refused
        QTest::newRow("groups empty") << "Groups" << QList<int>{} << 1;
        // Unlike contact numbers, these go one past the highest in use and leave gaps alone: 1, 2,
        // 7 gives 8, not 3. So with 1 and 255 in use the groups are refused although the numbers
        // between are free. Groups and states end at 255, cities at 32767.
        QTest::newRow("groups 1 2 7") << "Groups" << QList<int>{1, 2, 7} << 8;
        QTest::newRow("groups up to 254") << "Groups" << QList<int>{1, 254} << 255;
        QTest::newRow("groups 255 used") << "Groups" << QList<int>{1, 255} << 0;
        QTest::newRow("cities empty") << "City" << QList<int>{} << 1;
        QTest::newRow("cities 1 to 7") << "City" << QList<int>{1, 2, 3, 4, 5, 6, 7} << 8;
        QTest::newRow("cities 32767 used") << "City" << QList<int>{32767} << 0;
        QTest::newRow("states empty") << "State" << QList<int>{} << 1;
        QTest::newRow("states 255 used") << "State" << QList<int>{255} << 0;
    }
    void nextLookupIds()
    {
        QFETCH(QString, table);
        QFETCH(QList<int>, used);
        QFETCH(int, expected);
        // Removes the row the database was created with as well, so that the table holds just the
        // numbers of the case and "empty" means empty.
        m_db->exec(QStringLiteral("delete from ") + table);
        // City has a third column, its state, which the others lack, so only its statement gets
        // the extra value: insert into City values (?, ?, 1).
        for (int id : used)
            m_db->exec(QStringLiteral("insert into %1 values (?, ?%2)").arg(table, table == u"City" ? ", 1" : ""),
                       {id, QStringLiteral("n%1").arg(id)});
        const Result<int> next = table == u"Groups" ? modGetFunctions::nextGroupId()
                                 : table == u"City" ? modGetFunctions::nextCityId()
                                                    : modGetFunctions::nextStateId();
        // Checked before the result is read, so that a refused call fails the test here and its
        // missing value is not used.
        QCOMPARE(next.has_value(), expected != 0);
        if (expected)
            QCOMPARE(*next, expected);
        else
            QVERIFY(next.error().description.startsWith(QStringLiteral("No more")));
    }

    void lookupsByNameIgnoreCase_data()
    {
        // An id of 0 means that nothing has the name. That is still a successful lookup, as the
        // test method shows by requiring a result in every case.
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("id");
        QTest::newRow("group exact") << "group"
                                     << "Default" << 1;
        QTest::newRow("group lower") << "group"
                                     << "default" << 1;
        QTest::newRow("group missing") << "group"
                                       << "Nobody" << 0;
        // The name is taken as given: a leading blank makes it another name and is not trimmed
        // away.
        QTest::newRow("group with blank") << "group"
                                          << " Default" << 0;
        QTest::newRow("city Cyrillic other case") << "city"
                                                  << "МОСКВА" << 2;
        QTest::newRow("city accented other case") << "city"
                                                  << "ÉVORA" << 3;
        QTest::newRow("city apostrophe") << "city"
                                         << "l'aquila" << 4;
        QTest::newRow("city missing") << "city"
                                      << "Atlantis" << 0;
        QTest::newRow("city placeholder") << "city"
                                          << ".." << 1;
        QTest::newRow("state") << "state"
                               << "bavaria" << 2;
        // The percent sign is an ordinary character here. Used as a pattern it would have found a
        // state.
        QTest::newRow("state missing") << "state"
                                       << "%" << 0;
    }
    void lookupsByNameIgnoreCase()
    {
        QFETCH(QString, which);
        QFETCH(QString, name);
        QFETCH(int, id);
        // SQLite's own NOCASE folds ASCII letters only, so finding these two names in the other
        // case needs the program's own comparison.
        m_db->addCity(2, QStringLiteral("Москва"));
        m_db->addCity(3, QStringLiteral("Évora"));
        m_db->addCity(4, QStringLiteral("L'Aquila"));
        m_db->addState(2, QStringLiteral("Bavaria"));
        const Result<int> found = which == u"group"  ? modGetFunctions::getGroupId(name)
                                  : which == u"city" ? modGetFunctions::getCityId(name)
                                                     : modGetFunctions::getStateId(name);
        QVERIFY(found);
        QCOMPARE(*found, id);
    }

    void lookupOfAMissingIdGivesNoName()
    {
        // A number that does not exist gives an empty name and no error, whereas loading a missing
        // contact is an error.
        QCOMPARE(*modGetFunctions::getCityName(99), QString());
        QCOMPARE(*modGetFunctions::getCityState(99), QString());
    }

    void comboListsAreSorted()
    {
        // york goes in before Aberdeen, so a list in order of number would be told from a sorted
        // one.
        m_db->addCity(2, QStringLiteral("york"));
        m_db->addCity(3, QStringLiteral("Aberdeen"));
        m_db->addGroup(2, QStringLiteral("work"));
        m_db->addState(2, QStringLiteral("Ulster"));
        QCOMPARE(*modMain::cityNames(), (QStringList{"..", "Aberdeen", "york"}));
        QCOMPARE(*modMain::groupNames(), (QStringList{"Default", "work"}));
        QCOMPARE(*modMain::stateNames(), (QStringList{"..", "Ulster"}));
    }

    void comboMatch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("selectFirst");
        QTest::addColumn<int>("expected");
        using M = modMain::ComboMatch;
        const QStringList salutations{"Mr.", "Miss.", "Mrs.", "M/S."};
        // Keep needs an entry equal to the text in case and blanks too. Failing that, the first
        // entry is selected if the caller asked for it and there is one, and otherwise the
        // selection is cleared. So "mrs." gives SelectFirst or Clear depending on the flag, and an
        // empty list gives Clear even with the flag set.
        QTest::newRow("exact") << "Mrs." << salutations << true << int(M::Keep);
        QTest::newRow("exact, no first") << "Mrs." << salutations << false << int(M::Keep);
        QTest::newRow("other case, first") << "mrs." << salutations << true << int(M::SelectFirst);
        QTest::newRow("other case, clear") << "mrs." << salutations << false << int(M::Clear);
        QTest::newRow("unknown, first") << "Dr." << salutations << true << int(M::SelectFirst);
        QTest::newRow("trailing blank") << "Mr. " << salutations << false << int(M::Clear);
        QTest::newRow("empty text, first") << "" << salutations << true << int(M::SelectFirst);
        QTest::newRow("empty list, first") << "x" << QStringList{} << true << int(M::Clear);
        QTest::newRow("empty entry matches empty text") << "" << QStringList{""} << false << int(M::Keep);
    }
    void comboMatch()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, entries);
        QFETCH(bool, selectFirst);
        QFETCH(int, expected);
        // Compared as int, which is also how the expected column holds them, so the enum needs no
        // meta type declaration.
        QCOMPARE(int(modMain::comboMatch(text, entries, selectFirst)), expected);
    }

    // Names with quotes and wildcards of SQL, and letters of other alphabets, are stored as typed,
    // listed, and found by their first letter and by no other.
    void awkwardNamesAreStoredListedAndFound_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QChar>("letter"); // null: starts with no letter A to Z
        QTest::newRow("apostrophe") << "O'Brien" << QChar(u'O');
        QTest::newRow("double quotes") << "Dwayne \"The Rock\"" << QChar(u'D');
        QTest::newRow("percent") << "Percy 100%" << QChar(u'P');
        QTest::newRow("underscore") << "under_score" << QChar(u'U');
        // Only text that happens to read like SQL. If it were ever run, the contact Zed would be
        // gone and the count of 2 in the test would fail.
        QTest::newRow("statement") << "x'); delete from Names; --" << QChar(u'X');
        QTest::newRow("umlaut") << "Müller" << QChar(u'M');
        QTest::newRow("Cyrillic") << "Дмитрий" << QChar();
        QTest::newRow("leading percent") << "%Nobody" << QChar();
        QTest::newRow("Greek") << "Ωmega" << QChar();
    }
    void awkwardNamesAreStoredListedAndFound()
    {
        QFETCH(QString, name);
        QFETCH(QChar, letter);
        // A second contact that must be unaffected by the awkward one. Its group and both cities
        // have to exist, or the save would be refused.
        Contact other;
        other.name = QStringLiteral("Zed");
        other.groupName = QStringLiteral("Default");
        other.hCity = other.bCity = QStringLiteral("..");
        QVERIFY(ContactStore::save(other, std::nullopt));
        Contact c;
        c.name = name;
        c.nickName = name;
        c.comment = name;
        c.groupName = QStringLiteral("Default");
        c.hCity = c.bCity = QStringLiteral("..");
        c.emails = {name};
        // std::nullopt asks for a new contact, and the result is the number chosen for it.
        const Result<qint64> srNo = ContactStore::save(c, std::nullopt);
        QVERIFY2(srNo, qPrintable(srNo ? QString() : srNo.error().description));
        const Result<Contact> back = ContactStore::load(*srNo);
        QVERIFY(back);
        QCOMPARE(back->name, name);
        QCOMPARE(back->nickName, name);
        QCOMPARE(back->emails, QStringList{name});
        QCOMPARE(m_db->count(QStringLiteral("Names")), 2);

        QVERIFY(listed(ContactFilter::all()).contains(name));
        // Goes through the whole alphabet: the name must appear under its own letter and be
        // missing under the other 25. A null letter equals none of them, so the Cyrillic and Greek
        // names and the one with a leading percent sign must appear under none.
        for (char16_t l = u'A'; l <= u'Z'; ++l) {
            const QStringList found = listed(ContactFilter::all().startingWith(QChar(l)));
            QCOMPARE(found.contains(name), QChar(l) == letter);
        }
    }

    void saveWritesEveryFieldTrimmedAndKeepsItsNumber()
    {
        m_db->addCity(2, QStringLiteral("Leeds"));
        m_db->addGroup(2, QStringLiteral("Work"));
        Contact c;
        c.salutation = QStringLiteral("Mrs.");
        c.name = QStringLiteral("  Ada Lovelace ");
        c.nickName = QStringLiteral(" Ada");
        c.comment = QStringLiteral("first programmer ");
        c.birthDate = QDate(1815, 12, 10);
        // Written in small letters on purpose. The group is found without regard to case, and
        // loading gives back the stored spelling, Work.
        c.groupName = QStringLiteral("work");
        c.emails = {QStringLiteral(" ada@example.org"), QStringLiteral("countess@example.org")};
        c.hAddress = QStringLiteral(" 12 St James's Square\nLondon ");
        c.hCity = QStringLiteral("Leeds");
        c.hZipCode = QStringLiteral(" SW1 ");
        c.hPhone1 = QStringLiteral("1");
        c.hPhone2 = QStringLiteral("2");
        c.hMobile = QStringLiteral("3");
        c.bAddress = QStringLiteral("Analytical Engine");
        c.bCity = QStringLiteral("..");
        c.bZipCode = QStringLiteral("Z");
        c.bPhone1 = QStringLiteral("4");
        c.bPhone2 = QStringLiteral("5");
        c.bFax = QStringLiteral("6");
        c.bPager = QStringLiteral("7");
        c.bCompany = QStringLiteral("Babbage & Co");
        c.bPost = QStringLiteral("Analyst");
        c.bDepartment = QStringLiteral("Notes");
        // Numbers 1 and 3 are taken before the save, which leaves 2 as the lowest free one.
        m_db->addContact(1, QStringLiteral("First"));
        m_db->addContact(3, QStringLiteral("Third"));
        const Result<qint64> number = ContactStore::save(c, std::nullopt);
        QVERIFY(number);
        QCOMPARE(*number, 2);

        Result<Contact> back = ContactStore::load(2);
        QVERIFY(back);
        QCOMPARE(back->name, QStringLiteral("Ada Lovelace"));
        QCOMPARE(back->nickName, QStringLiteral("Ada"));
        QCOMPARE(back->comment, QStringLiteral("first programmer"));
        QCOMPARE(back->salutation, QStringLiteral("Mrs."));
        QCOMPARE(back->birthDate, std::optional<QDate>(QDate(1815, 12, 10)));
        QCOMPARE(back->groupName, QStringLiteral("Work"));
        QCOMPARE(back->emails, c.emails); // as entered, blanks included
        QCOMPARE(back->hAddress, QStringLiteral("12 St James's Square\nLondon"));
        QCOMPARE(back->hCity, QStringLiteral("Leeds"));
        QCOMPARE(back->hZipCode, QStringLiteral("SW1"));
        QCOMPARE(back->bCity, QStringLiteral(".."));
        QCOMPARE(back->bPager, QStringLiteral("7"));
        QCOMPARE(back->bCompany, QStringLiteral("Babbage & Co"));
        QCOMPARE(back->bDepartment, QStringLiteral("Notes"));
        QCOMPARE(m_db->scalar(QStringLiteral("select dtOfBirth from Names where SrNo = 2")), 0); // text, not a number
        QCOMPARE(m_db->exec(QStringLiteral("select dtOfBirth from Names where SrNo = 2")).next(), true);

        // Saving under an existing number replaces what was stored. The cleared e-mails must lose
        // their rows and the cleared date must become null, and the contact keeps number 2.
        back->emails.clear();
        back->birthDate.reset();
        back->name = QStringLiteral("Ada King");
        QCOMPARE(*ContactStore::save(*back, 2), 2);
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from EMails where SrNo = 2")), 0);
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from Names where dtOfBirth is null and SrNo = 2")), 1);
        QCOMPARE(ContactStore::load(2)->name, QStringLiteral("Ada King"));
    }

    // A row the database refuses leaves the stored contact as it was, rows and number included.
    void refusedRowLeavesTheOldContactIntact_data()
    {
        QTest::addColumn<QString>("field");
        // The field names the one value that is made unacceptable. Cities and groups are given by
        // name, so a name nobody has cannot be stored; the company is one character past its limit
        // of 50.
        QTest::newRow("home city typed") << "hCity";
        QTest::newRow("business city typed") << "bCity";
        QTest::newRow("company too long") << "bCompany";
        QTest::newRow("group of nobody") << "groupName";
    }
    void refusedRowLeavesTheOldContactIntact()
    {
        QFETCH(QString, field);
        m_db->addContact(4, QStringLiteral("Old Name"), 1, 1, {QStringLiteral("old@x"), QStringLiteral("older@x")});
        Result<Contact> before = ContactStore::load(4);
        QVERIFY(before);
        // The name and the e-mails are changed too, and validly. If part of the save were kept
        // after the refusal, the new name or address would show in the comparison below.
        Contact changed = *before;
        changed.name = QStringLiteral("New Name");
        changed.emails = {QStringLiteral("new@x")};
        if (field == u"hCity")
            changed.hCity = QStringLiteral("Atlantis");
        else if (field == u"bCity")
            changed.bCity = QStringLiteral("Atlantis");
        else if (field == u"groupName")
            changed.groupName = QStringLiteral("Nobody");
        else
            changed.bCompany = QString(51, u'c');
        const Result<qint64> saved = ContactStore::save(changed, 4);
        QVERIFY(!saved);
        QVERIFY(saved.error().number != 0);
        QVERIFY(!saved.error().description.isEmpty());

        Result<Contact> after = ContactStore::load(4);
        QVERIFY(after);
        QCOMPARE(after->name, QStringLiteral("Old Name"));
        QCOMPARE(after->emails, before->emails);
        QCOMPARE(after->hCity, before->hCity);
        QCOMPARE(m_db->count(QStringLiteral("Home")), 1);
        QCOMPARE(m_db->count(QStringLiteral("Business")), 1);

        // A new contact refused the same way leaves nothing behind.
        changed.name = QStringLiteral("Newcomer");
        // The copy still carries the bad field. Afterwards there must be one name and two e-mails,
        // which are those of contact 4.
        QVERIFY(!ContactStore::save(changed, std::nullopt));
        QCOMPARE(m_db->count(QStringLiteral("Names")), 1);
        QCOMPARE(m_db->count(QStringLiteral("EMails")), 2);
        // And the connection is usable again afterwards.
        changed.hCity = changed.bCity = QStringLiteral("..");
        changed.groupName = before->groupName;
        changed.bCompany.clear();
        // With every field put right again the save goes through, so the refused ones left no
        // transaction open. Only number 4 is in use, and the newcomer therefore gets 1.
        QCOMPARE(*ContactStore::save(changed, std::nullopt), 1);
    }

    void aFullAddressBookRefusesANewContact()
    {
        QSqlDatabase db = modMain::connection();
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("insert into Names (SrNo, GroupID, Name) values (?, 1, 'x')"));
        // Takes every number a new contact could have, inside one transaction for speed. The
        // refusal must leave the count at exactly 32767.
        for (int n = 1; n <= 32767; ++n) {
            q.addBindValue(n);
            q.exec();
        }
        db.commit();
        Contact c;
        c.name = QStringLiteral("One Too Many");
        c.hCity = c.bCity = QStringLiteral("..");
        const Result<qint64> saved = ContactStore::save(c, std::nullopt);
        QVERIFY(!saved);
        QCOMPARE(saved.error().number, 6);
        QCOMPARE(m_db->count(QStringLiteral("Names")), 32767);
    }

    void loadingAMissingContactIsAnError()
    {
        const Result<Contact> c = ContactStore::load(42);
        QVERIFY(!c);
        // The message has to name the number that was asked for.
        QVERIFY(c.error().description.contains(QStringLiteral("42")));
    }

    void lookupTablesGiveHeadingsAndRowsByName_data()
    {
        QTest::addColumn<AddressLists::Lookup>("table");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("groups") << AddressLists::Lookup::Groups << QStringList{"GroupID", "GroupName"}
                                << QList<qint64>{1, 2} << QStringList{"Default", "zebras"};
        QTest::newRow("cities") << AddressLists::Lookup::Cities << QStringList{"CityID", "CityName"}
                                << QList<qint64>{1, 2} << QStringList{"..", "Aachen"};
        // The ids are in order of name, not of number: bavaria has 3 and Saxony has 2. Comparing
        // bytes would put the capital S before the small b.
        QTest::newRow("states") << AddressLists::Lookup::States << QStringList{"StateID", "StateName"}
                                << QList<qint64>{1, 3, 2} << QStringList{"..", "bavaria", "Saxony"};
    }
    void lookupTablesGiveHeadingsAndRowsByName()
    {
        QFETCH(AddressLists::Lookup, table);
        QFETCH(QStringList, headings);
        QFETCH(QList<qint64>, ids);
        QFETCH(QStringList, names);
        m_db->addCity(2, QStringLiteral("Aachen"));
        m_db->addGroup(2, QStringLiteral("zebras"));
        m_db->addState(2, QStringLiteral("Saxony"));
        m_db->addState(3, QStringLiteral("bavaria"));
        const Result<AddressLists::LookupTable> t = AddressLists::lookup(table);
        QVERIFY(t);
        QCOMPARE((QStringList{t->idHeading, t->nameHeading}), headings);
        // Ids and names are collected apart, so that a failure shows which of the two went wrong.
        QList<qint64> shownIds;
        QStringList shownNames;
        for (const AddressLists::LookupRow& row : t->rows) {
            shownIds << row.id;
            shownNames << row.name;
        }
        QCOMPARE(shownIds, ids);
        QCOMPARE(shownNames, names);
    }

    // A file under the database's name that is not an address book is reported, not changed, and
    // nothing is added beside it.
    void foreignFileIsReportedAndUntouched_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text file") << "text";
        QTest::newRow("empty file") << "empty";
        QTest::newRow("random bytes") << "random";
        QTest::newRow("Jet-like header") << "jet";
        QTest::newRow("other SQLite database") << "other";
        QTest::newRow("Names with other columns") << "columns";
        QTest::newRow("damaged SQLite file") << "damaged";
    }
    void foreignFileIsReportedAndUntouched()
    {
        QFETCH(QString, kind);
        // Closes the fixture's database first. The test places its own file under the same name in
        // a new folder, and at the end no connection at all may be registered.
        m_db.reset();
        TestFolders world;
        const QString path = world.path(AddressDatabase::FileName);
        if (kind == u"text") {
            world.writeFile(AddressDatabase::FileName, "these are not the contacts you are looking for\n");
        } else if (kind == u"empty") {
            world.writeFile(AddressDatabase::FileName, {});
        } else if (kind == u"random") {
            // The bytes only look random. They come from a formula, so each run writes the same
            // file; the byte at index 1 is 7919 % 251 = 138.
            QByteArray bytes(8192, 0);
            for (int i = 0; i < bytes.size(); ++i)
                bytes[i] = char((i * 7919) % 251);
            world.writeFile(AddressDatabase::FileName, bytes);
        } else if (kind == u"jet") {
            // The length is given because the text contains zero bytes, at which a plain C string
            // would end. It is 4 bytes, the 15 of the name and a closing zero, 20 in all.
            world.writeFile(AddressDatabase::FileName,
                            QByteArray("\0\1\0\0Standard Jet DB\0", 20) + QByteArray(4000, 0));
        } else {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
                db.setDatabaseName(path);
                QVERIFY(db.open());
                QSqlQuery q(db);
                // One file has a table Names whose columns do not fit, so looking for the table's
                // name alone would not be enough to tell it. The other two kinds begin as a valid
                // database with an unrelated table.
                QVERIFY(q.exec(kind == u"columns" ? QStringLiteral("create table Names (SrNo integer, Nom text)")
                                                  : QStringLiteral("create table Invoices (No integer, Total real)")));
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("maker"));
            if (kind == u"damaged") {
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadWrite));
                // The first 100 bytes are SQLite's file header and stay as they are. The file
                // still passes for a database at first sight, and the damage shows only when the
                // pages behind the header are read.
                f.seek(100);
                f.write(QByteArray(3000, '\xA5'));
            }
        }
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const FileState before = stateOf(path);
        QTest::qWait(20); // a write would show in the modification time

        const Status opened = modMain::openDatabase();
        QVERIFY(!opened);
        QVERIFY2(opened.error().description.contains(QDir::toNativeSeparators(path)),
                 qPrintable(opened.error().description));
        QVERIFY(opened.error().description.contains(QStringLiteral("left as it was")));
        QVERIFY(!modMain::connection().isOpen());
        QCOMPARE(stateOf(path), before);
        // A failed open must also give back its connection name. The maker connection has been
        // removed above, so nothing else can be registered.
        QCOMPARE(QSqlDatabase::connectionNames().size(), 0);
    }

    // A file made before contacts had to name an existing group gets the rule when it is opened:
    // contacts of a missing group join the default group, nothing else changes, and it happens once.
    void earlierFileIsUpgradedOnOpen_data()
    {
        QTest::addColumn<QString>("movedGroup");
        QTest::addColumn<bool>("defaultLost"); // the file lost the default group too
        QTest::newRow("group 0") << "0" << false;
        QTest::newRow("deleted group") << "7" << false;
        QTest::newRow("no group") << "NULL" << false;
        QTest::newRow("default group lost as well") << "0" << true;
    }
    void earlierFileIsUpgradedOnOpen()
    {
        QFETCH(QString, movedGroup);
        QFETCH(bool, defaultLost);
        m_db.reset();
        TestFolders world;
        const QString path = world.path(AddressDatabase::FileName);
        // The contact Moved takes the group of the case. Kept is in group 2 and Plain in group 1,
        // and both should stay where they are.
        QStringList rows = earlierContacts(movedGroup);
        // Added after the contacts, so Plain also ends up in a group that no longer exists. The
        // upgrade then has to bring back the default group before either contact can join it.
        if (defaultLost)
            rows << QStringLiteral("DELETE FROM Groups WHERE GroupID = 1");
        makeEarlierFile(path, rows);
        if (QTest::currentTestFailed())
            return;
        QList<QStringList> before = contentsOf(path);
        // Taken off and compared apart, because the groups are the one table that may gain a row.
        QStringList groupsBefore = before.takeLast();
        QCOMPARE(before.size(), int(std::size(keptContents)));

        const Status opened = modMain::openDatabase();
        QVERIFY2(opened, qPrintable(opened ? QString() : opened.error().description));
        // A failed check returns early, and the guard closes the database on that way out too.
        // When all goes well it runs once more after the explicit close at the end.
        const auto close = qScopeGuard([] { modMain::closeDatabase(); });
        {
            // Kept in a block of its own so that this handle and the query below are gone before
            // the database is closed.
            const QSqlDatabase db = modMain::connection();
            QCOMPARE(rowsOf(db, QStringLiteral("PRAGMA user_version")),
                     QStringList{QString::number(AddressDatabase::SchemaVersion)});
            // Contact 2 has moved to group 1, while 1 and 3 keep their groups 2 and 1.
            QCOMPARE(rowsOf(db, QStringLiteral("select SrNo, GroupID from Names order by SrNo")),
                     (QStringList{"1|2", "2|1", "3|1"}));
            QCOMPARE(contentsOf(db), before);
            // The groups are listed by number, so the restored one comes first: "2|Work" alone
            // becomes "1|Default" and "2|Work".
            if (defaultLost)
                groupsBefore.prepend(QStringLiteral("1|Default"));
            QCOMPARE(rowsOf(db, QStringLiteral("select * from Groups order by GroupID")), groupsBefore);
            // SQLite returns a row for each broken reference, so an empty list means that there
            // are none. The setting on the next line belongs to the connection and not to the
            // file, and must be on for the connection the program goes on using.
            QCOMPARE(rowsOf(db, QStringLiteral("PRAGMA foreign_key_check")), QStringList{});
            QCOMPARE(rowsOf(db, QStringLiteral("PRAGMA foreign_keys")), QStringList{"1"});
            // The rule holds from now on, and the moved contact reads and lists as any other.
            QSqlQuery refused(db);
            QVERIFY(!refused.exec(QStringLiteral("update Names set GroupID = 0 where SrNo = 1")));
            QCOMPARE(ContactStore::load(2)->groupName, QStringLiteral("Default"));
            QCOMPARE(ContactStore::load(2)->emails, (QStringList{"moved@example.org", "moved@example.net"}));
            QCOMPARE(listed(ContactFilter::ofGroup(1)), (QStringList{"Moved", "Plain"}));
        }

        // Opened again, the file is not written.
        modMain::closeDatabase();
        // Taken after closing, so that the state is that of the finished file with no connection
        // on it.
        const FileState upgraded = stateOf(path);
        QTest::qWait(20); // a write would show in the modification time
        QVERIFY(modMain::openDatabase());
        modMain::closeDatabase();
        QCOMPARE(stateOf(path), upgraded);
    }

    // When the upgrade fails, the open fails with the reason and the file stays byte for byte.
    void failedUpgradeLeavesTheFileAsItWas_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("reason"); // in the message
        QTest::newRow("an e-mail of no contact") << "orphan"
                                                 << "the table EMails has rows that refer to rows of Names";
        QTest::newRow("no room on the disk") << "full"
                                             << "disk I/O error";
    }
    void failedUpgradeLeavesTheFileAsItWas()
    {
        QFETCH(QString, cause);
        QFETCH(QString, reason);
        m_db.reset();
        TestFolders world;
        const QString path = world.path(AddressDatabase::FileName);
        QStringList rows = earlierContacts(QStringLiteral("0"));
        // An e-mail of contact 99, who does not exist. Unlike a missing group this has no default
        // to fall back on, so the upgrade has to give up and name the two tables.
        if (cause == u"orphan")
            rows << QStringLiteral("INSERT INTO EMails VALUES (99, 'nobody@example.org')");
        makeEarlierFile(path, rows);
        if (QTest::currentTestFailed())
            return;
        const FileState before = stateOf(path);
        QTest::qWait(20); // a write would show in the modification time

        // Declared outside the branches, because in one of them the call has to sit in a block
        // that ends the write limit straight afterwards.
        Status opened;
        if (cause == u"full") {
            // The limit applies to the whole process, so it covers just the one call. Held any
            // longer it would also stop the test's own writes.
            const NoRoomOnDisk full;
            opened = modMain::openDatabase();
        } else {
            opened = modMain::openDatabase();
        }
        QVERIFY(!opened);
        const QString description = opened.error().description;
        // The message has three parts, checked in turn: it begins with the file and what failed,
        // holds the reason, and ends by saying that the file was left as it was.
        QVERIFY2(
            description.startsWith(QDir::toNativeSeparators(path) + QStringLiteral(" could not be brought up to date")),
            qPrintable(description));
        QVERIFY2(description.contains(reason), qPrintable(description));
        QVERIFY(description.endsWith(QStringLiteral("The file has been left as it was.")));
        QVERIFY(!modMain::connection().isOpen());
        QCOMPARE(QSqlDatabase::connectionNames().size(), 0);
        // The comparison includes the folder's file names, so a journal or a half-made copy left
        // behind would fail it too.
        QCOMPARE(stateOf(path), before);
    }

    void buildStepMakesADatabaseOnlyWhenNoneIsThere()
    {
        m_db.reset();
        TestFolders world;
        const QString path = world.path(QStringLiteral("made.mdb"));
        // Runs the build's own program as a separate process, with the path as its one argument.
        // The second run finds the file there; it must still report success and must leave bytes
        // and time alone.
        QCOMPARE(QProcess::execute(QStringLiteral(VELMORA_MAKEADDRESSDB), {path}), 0);
        const FileState made = stateOf(path);
        QVERIFY(!made.hash.isEmpty());
        QCOMPARE(QProcess::execute(QStringLiteral(VELMORA_MAKEADDRESSDB), {path}), 0);
        QCOMPARE(stateOf(path), made);
        // The mask picks out one permission: users other than the owner must be able to read the
        // file made.
        QCOMPARE(QFileInfo(path).permissions() & QFileDevice::ReadOther, QFileDevice::ReadOther);
    }

    void birthDatesReadInTheUsersLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date"); // invalid: not a date
        // Many of the cases are different spellings of this one day. An invalid QDate in the last
        // column stands for text that must be refused.
        const QDate may17(1980, 5, 17);
        QTest::newRow("GB numeric") << "en_GB"
                                    << "17/05/1980" << may17;
        QTest::newRow("GB dots") << "en_GB"
                                 << "17.5.1980" << may17;
        QTest::newRow("US numeric") << "en_US"
                                    << "5/17/1980" << may17;
        QTest::newRow("US month first name") << "en_US"
                                             << "May 17, 1980" << may17;
        QTest::newRow("German") << "de_DE"
                                << "17.05.1980" << may17;
        QTest::newRow("German month name") << "de_DE"
                                           << "17. Mai 1980" << may17;
        QTest::newRow("shown form") << "en_GB"
                                    << "17-May-1980" << may17;
        QTest::newRow("ISO") << "en_US"
                             << "1980-05-17" << may17;
        // The border lies between 29 and 30: a two-digit 29 is 2029 and a two-digit 30 is 1930.
        // The cases keep day and month small and unequal, so that a mixed-up order would show as
        // well.
        QTest::newRow("two-digit year, 2000s") << "en_GB"
                                               << "1/2/29" << QDate(2029, 2, 1);
        QTest::newRow("two-digit year, 1900s") << "en_GB"
                                               << "1/2/30" << QDate(1930, 2, 1);
        // One rule for two-digit years in every language, whatever the locale's own short form says.
        QTest::newRow("two-digit year, 2000s, US") << "en_US"
                                                   << "2/1/29" << QDate(2029, 2, 1);
        QTest::newRow("two-digit year, 1900s, US") << "en_US"
                                                   << "2/1/30" << QDate(1930, 2, 1);
        QTest::newRow("two-digit year, German") << "de_DE"
                                                << "1.2.29" << QDate(2029, 2, 1);
        QTest::newRow("29 February") << "en_GB"
                                     << "29/02/1980" << QDate(1980, 2, 29);
        QTest::newRow("no 29 February") << "en_GB"
                                        << "29/02/1981" << QDate();
        // There is no month 17. The text is refused and not read again in the American order,
        // which would store a date the user may not have meant.
        QTest::newRow("US order refused in GB") << "en_GB"
                                                << "5/17/1980" << QDate();
        QTest::newRow("words") << "en_GB"
                               << "next tuesday" << QDate();
        QTest::newRow("two numbers") << "en_GB"
                                     << "17/05" << QDate();
        QTest::newRow("empty") << "en_GB"
                               << "  " << QDate();
    }
    void birthDatesReadInTheUsersLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QDate, date);
        const std::optional<QDate> parsed = BirthDate::parse(text, QLocale(locale));
        // Whether there is a date is settled first; only then is the value read, as an empty
        // optional has none.
        QCOMPARE(parsed.has_value(), date.isValid());
        if (parsed)
            QCOMPARE(*parsed, date);
    }

    void birthDatesShowDayAbbreviatedMonthAndYear()
    {
        // The day has two digits, so the seventh shows as 07.
        QCOMPARE(BirthDate::format(QDate(1980, 5, 7), QLocale(QStringLiteral("en_GB"))), QStringLiteral("07-May-1980"));
        QCOMPARE(BirthDate::format(QDate(1815, 12, 10), QLocale(QStringLiteral("en_US"))),
                 QStringLiteral("10-Dec-1815"));
        const QLocale german(QStringLiteral("de_DE"));
        const QString shown = BirthDate::format(QDate(1980, 3, 7), german);
        // How March is shortened in German depends on the locale data Qt uses, so only the fixed
        // parts around it are checked. The last check then reads the text back in the same locale,
        // which must give the same date whatever the abbreviation is.
        QVERIFY2(shown.startsWith(QStringLiteral("07-M")) && shown.endsWith(QStringLiteral("-1980")),
                 qPrintable(shown));
        QCOMPARE(BirthDate::parse(shown, german), std::optional<QDate>(QDate(1980, 3, 7)));
    }

    void listFormatterShowsWhatFormatShows_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << "en_GB";
        QTest::newRow("German") << "de_DE";
        QTest::newRow("Russian") << "ru_RU";
        // A locale whose digits may differ from 0 to 9, so a formatter that put numbers together
        // by itself would be found out here.
        QTest::newRow("Arabic digits") << "ar_EG";
        QTest::newRow("Japanese") << "ja_JP";
    }
    void listFormatterShowsWhatFormatShows()
    {
        QFETCH(QString, locale);
        const QLocale l(locale);
        // One formatter serves all the dates in turn, as it would in a list, so anything it keeps
        // between calls must not spill into the next. March 1980 comes twice with other months
        // between, one year has just three digits, and an invalid date ends the row.
        BirthDate::Formatter formatter(l);
        for (const QDate& d : {QDate(1980, 3, 7), QDate(1815, 12, 10), QDate(2000, 2, 29), QDate(1999, 1, 31),
                               QDate(1980, 3, 8), QDate(812, 7, 4), QDate()})
            QCOMPARE(formatter(d), BirthDate::format(d, l));
    }
};

// Needs no window system: this main makes a QCoreApplication, enough for SQL, files and processes.
// The include after it brings in the meta-object code for the class, which is defined in a source
// file and not in a header.
QTEST_GUILESS_MAIN(tst_AddressData)
#include "tst_addressdata.moc"
