/*
 * Creates, checks, upgrades and opens the SQLite file that holds the address book. Opening a path
 * creates the file if there is none, then tests the file signature and the table columns before
 * anything may write to it, and only then prepares the connection, which includes bringing an
 * older schema up to date. Creation builds the database under a temporary name and renames it at
 * the end, so a half-built file never carries the real name. Both creation and upgrade run in a
 * single transaction, and a connection that fails on the way is removed again before the error is
 * returned.
 */
#include "addressbook/engine/AddressDatabase.h"

#include "addressbook/engine/SqlRun.h"
#include "addressbook/engine/SqliteFunctions.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QTemporaryFile>

#include <unistd.h>

namespace {

// Gives the free functions of this namespace a tr() whose texts are filed under the
// AddressDatabase translation context.
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(AddressDatabase)
};

const QString Source = errorSource(u"modMain");

// SQLite's codes, so the numbers shown are the engine's own.
constexpr qint64 CantOpen = 14;
constexpr qint64 NotADatabase = 26;
constexpr qint64 SchemaMismatch = 17;
// An extended code: the low byte is 19, SQLite's constraint error, and 3 * 256 on top of it marks
// the foreign key kind, 768 + 19 = 787.
constexpr qint64 ForeignKeyViolation = 787;

constexpr const char* namesColumns[] = {"SrNo", "GroupID", "Salutation", "Name", "NickName", "Comment", "dtOfBirth"};
constexpr const char* emailsColumns[] = {"SrNo", "Email_Id"};
constexpr const char* homeColumns[] = {"SrNo", "hAddress", "CityID", "hZipCode", "hPhone1", "hPhone2", "hMobile"};
constexpr const char* businessColumns[] = {"SrNo", "bAddress", "CityID",   "bZipCode", "bPhone1",    "bPhone2",
                                           "bFax", "bPager",   "bCompany", "bPost",    "bDepartment"};
constexpr const char* groupsColumns[] = {"GroupID", "GroupName"};
constexpr const char* cityColumns[] = {"CityID", "CityName", "StateID"};
constexpr const char* stateColumns[] = {"StateID", "StateName"};

// The column order counts as well as the names, because checkTables compares them by position with
// what the file reports. A change to a table's columns in the schema has to be made here too, or
// newly created files would be refused on opening.
constexpr AddressDatabase::TableColumns tableList[] = {
    {"Names", namesColumns},   {"EMails", emailsColumns}, {"Home", homeColumns},   {"Business", businessColumns},
    {"Groups", groupsColumns}, {"City", cityColumns},     {"State", stateColumns},
};

// The contacts' table; the upgrade below builds it under another name first. A contact names an
// existing group, as home and business rows name an existing city.
constexpr const char* namesTable = "CREATE TABLE %1 ("
                                   " SrNo INTEGER NOT NULL PRIMARY KEY"
                                   " CHECK (SrNo BETWEEN -2147483648 AND 2147483647),"
                                   " GroupID TINYINT NOT NULL REFERENCES Groups (GroupID)"
                                   " CHECK (GroupID BETWEEN 0 AND 255),"
                                   " Salutation TEXT,"
                                   " Name VARCHAR(50) COLLATE NOCASE CHECK (length(Name) <= 50),"
                                   " NickName VARCHAR(50) CHECK (length(NickName) <= 50),"
                                   " Comment VARCHAR(255) CHECK (length(Comment) <= 255),"
                                   " dtOfBirth DATE)";
// IF NOT EXISTS matters in the upgrade, where an index of this name may already have come back
// with the statements saved from the old table.
constexpr const char* namesByGroup = "CREATE INDEX IF NOT EXISTS NamesByGroup ON Names (GroupID)";

// Widths the older engine enforced by type (byte, 16-bit, 32-bit) and by text length are CHECK
// constraints here; SQLite would store anything otherwise. Name columns compare and sort without
// regard to case (NOCASE, replaced on every connection by one that knows every alphabet).
constexpr const char* schema[] = {
    "PRAGMA application_id = 1447382349", // "VELM"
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

QString str(const char* s)
{
    return QString::fromLatin1(s);
}

// Removes a connection once nothing refers to it any more.
void drop(QSqlDatabase& db)
{
    // The order is fixed by Qt: the name has to be read while the handle still knows it, and the
    // handle has to let go before removeDatabase, which otherwise warns that the connection is
    // still in use. Queries on the connection must be gone by then as well.
    const QString name = db.connectionName();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

Result<qint64> number(const QSqlDatabase& db, const QString& statement)
{
    Result<QSqlQuery> q = SqlRun::query(db, statement, Source);
    if (!q)
        return q.error();
    // No row at all counts as 0, and so does a value that is not a number.
    return q->next() ? q->value(0).toLongLong() : 0;
}

// Builds Names again with the foreign key from GroupID to Groups, inside the caller's transaction
// and with foreign keys off: dropping the old table would otherwise delete every e-mail, home and
// business row with it.
Status rebuildNames(const QSqlDatabase& db)
{
    // Runs a statement whose rows are not wanted. The query object dies on return, so no open
    // statement stands in the way of the next schema change.
    auto run = [&db](const QString& statement) -> Status {
        if (Result<QSqlQuery> q = SqlRun::query(db, statement, Source); !q)
            return q.error();
        return {};
    };
    // Indexes and triggers go with the old table; any that another program put on it come back.
    QStringList extras;
    {
        // The query lives in its own block so that it is finished before the table it asks about
        // is dropped. Indexes that SQLite makes by itself for a primary key have no SQL text and
        // are left out, as the new table brings its own. Sorting by type puts indexes before
        // triggers.
        Result<QSqlQuery> q = SqlRun::query(db,
                                            QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN ('index', "
                                                           "'trigger') AND lower(tbl_name) = 'names' AND sql IS "
                                                           "NOT NULL ORDER BY type, name"),
                                            Source);
        if (!q)
            return q.error();
        while (q->next())
            extras << q->value(0).toString();
    }
    // A contact whose group is missing joins the default group; a file that lost that protected row
    // gets it back first, so those contacts have somewhere to go.
    const QString missingGroup = QStringLiteral("GroupID IS NULL OR GroupID NOT IN (SELECT GroupID FROM Groups)");
    // The order matters. The default group must exist before contacts are moved to it, the rows
    // must be copied before the old table goes, and the name Names is free for the new table only
    // after the drop. A contact with GroupID 9 and no such group is copied with GroupID 1. NULL is
    // tested on its own because NULL NOT IN (...) is neither true nor false, so such a row would
    // slip past the second test.
    const QString statements[] = {
        str(namesTable).arg(QStringLiteral("NamesUpgrade")),
        QStringLiteral("INSERT INTO Groups (GroupID, GroupName) SELECT 1, 'Default' WHERE NOT EXISTS (SELECT 1 FROM "
                       "Groups WHERE GroupID = 1) AND EXISTS (SELECT 1 FROM Names WHERE %1)")
            .arg(missingGroup),
        QStringLiteral("INSERT INTO NamesUpgrade (SrNo, GroupID, Salutation, Name, NickName, Comment, dtOfBirth) "
                       "SELECT SrNo, CASE WHEN %1 THEN 1 ELSE GroupID END, Salutation, Name, NickName, Comment, "
                       "dtOfBirth FROM Names")
            .arg(missingGroup),
        QStringLiteral("DROP TABLE Names"),
        // Legacy renaming leaves the other tables' references to Names, and views on it, as they are.
        QStringLiteral("PRAGMA legacy_alter_table = ON"),
        QStringLiteral("ALTER TABLE NamesUpgrade RENAME TO Names"),
        QStringLiteral("PRAGMA legacy_alter_table = OFF"),
    };
    // The first failure ends the work halfway; undoing the steps already done is left to the
    // caller's rollback.
    for (const QString& statement : statements) {
        if (Status s = run(statement); !s)
            return s;
    }
    // These statements were written for a table called Names, so they can run only after the
    // rename. Running them after the copy also keeps saved triggers from firing on the copied
    // rows.
    for (const QString& statement : std::as_const(extras)) {
        if (Status s = run(statement); !s)
            return s;
    }
    if (Status s = run(str(namesByGroup)); !s)
        return s;

    {
        // With foreign keys off, nothing above was checked as it was written, so the whole
        // database is checked here before the commit. Each row of the answer is one violation,
        // with the referring table in column 0 and the table referred to in column 2. The first
        // one is enough to give up, and it may lie in a table the rebuild never touched.
        Result<QSqlQuery> check = SqlRun::query(db, QStringLiteral("PRAGMA foreign_key_check"), Source);
        if (!check)
            return check.error();
        if (check->next())
            return AppError::sqlite(ForeignKeyViolation, Source,
                                    Text::tr("the table %1 has rows that refer to rows of %2 that do not exist")
                                        .arg(check->value(0).toString(), check->value(2).toString()));
    }
    // Written last and inside the transaction, so a rollback also takes back the version and the
    // next opening tries the upgrade again.
    return run(QStringLiteral("PRAGMA user_version = %1").arg(AddressDatabase::SchemaVersion));
}

// Files of an earlier schema are brought up to this one, once, in one transaction; on any failure
// nothing in the file changes.
Status upgrade(QSqlDatabase& db, const QString& path)
{
    // SQLite reports 0 for a file in which no version was ever set, so such a file counts as older
    // than a positive schema version.
    const Result<qint64> version = number(db, QStringLiteral("PRAGMA user_version"));
    if (!version)
        return version.error();
    // A file with a higher version than this one passes here unchanged as well.
    if (*version >= AddressDatabase::SchemaVersion)
        return {};
    // PRAGMA foreign_keys does nothing inside a transaction, so it is switched off before.
    if (Result<QSqlQuery> off = SqlRun::query(db, QStringLiteral("PRAGMA foreign_keys = OFF"), Source); !off)
        return off.error();
    Status upgraded;
    if (!db.transaction()) {
        upgraded = SqlRun::error(db.lastError(), Source);
    } else {
        upgraded = rebuildNames(db);
        // A commit can fail too, for example on a full disk, and the transaction is then still to
        // be rolled back below.
        if (upgraded && !db.commit())
            upgraded = SqlRun::error(db.lastError(), Source);
        if (!upgraded)
            db.rollback();
    }
    // Foreign keys are still off on this connection at this point. After a success prepare
    // switches them on, and after a failure open drops the connection.
    if (upgraded)
        return {};
    // Copying the error keeps its number and source; the description alone is replaced, with the
    // engine's own text set inside the new one.
    AppError failed = upgraded.error();
    failed.description = Text::tr("%1 could not be brought up to date for this version of the address book (%2). The "
                                  "file has been left as it was.")
                             .arg(QDir::toNativeSeparators(path), upgraded.error().description);
    return failed;
}

// Makes an open connection ready for use. The SQL functions are installed first so that the
// upgrade's statements already run with them, and foreign keys come last because the upgrade needs
// them off. It may write to the file, so the tables must have been checked before.
Status prepare(QSqlDatabase& db, const QString& path)
{
    if (Status installed = SqliteFunctions::install(db); !installed)
        return installed;
    if (Status upgraded = upgrade(db, path); !upgraded)
        return upgraded;
    // Foreign keys are off in SQLite unless each connection asks for them.
    if (Result<QSqlQuery> q = SqlRun::query(db, QStringLiteral("PRAGMA foreign_keys = ON"), Source); !q)
        return q.error();
    // SQLite built without foreign key support accepts the switch in silence and returns no row
    // when asked for its value. Reading it back is therefore the way to find out, and a missing
    // row counts as a failure just like a 0.
    Result<QSqlQuery> check = SqlRun::query(db, QStringLiteral("PRAGMA foreign_keys"), Source);
    if (!check)
        return check.error();
    if (!check->next() || check->value(0).toInt() != 1)
        return AppError::sqlite(1, Source, Text::tr("This SQLite library cannot enforce foreign keys."));
    return {};
}

bool isSqliteFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The signature is 15 characters and a NUL. The length is given because a plain C string would
    // stop before that NUL. A shorter or empty file yields fewer bytes and so compares unequal.
    return file.read(16) == QByteArray("SQLite format 3\0", 16);
}

Status checkTables(const QSqlDatabase& db, const QString& path)
{
    for (const AddressDatabase::TableColumns& table : tableList) {
        // PRAGMA table_info takes no bound values; the table names are our own constants.
        Result<QSqlQuery> q = SqlRun::query(db, QStringLiteral("PRAGMA table_info(") + str(table.table) + u')', Source);
        if (!q) {
            AppError error = q.error();
            error.description = Text::tr("%1 cannot be read as an address book (%2). The file has been left as it was.")
                                    .arg(QDir::toNativeSeparators(path), error.description);
            return error;
        }
        // A missing table is no error for table_info; it just gives no rows. An empty list
        // therefore means that the table is not there, which picks the message further down.
        // Column 1 holds the column's name.
        QStringList found;
        while (q->next())
            found << q->value(1).toString();
        QStringList expected;
        for (const char* c : table.columns)
            expected << str(c);
        // Unequal counts settle it at once and keep the loop from reading past the shorter list.
        // An extra column is thus refused just like a missing one, while a difference in case,
        // such as email_id for Email_Id, is accepted.
        bool same = found.size() == expected.size();
        for (int i = 0; same && i < found.size(); ++i)
            same = found.at(i).compare(expected.at(i), Qt::CaseInsensitive) == 0;
        if (!same) {
            const QString file = QDir::toNativeSeparators(path);
            const QString description =
                found.isEmpty() ? Text::tr("%1 is not an address book database: it has no table %2. The file has been "
                                           "left as it was.")
                                      .arg(file, str(table.table))
                                : Text::tr("%1 is not an address book database: it has a table %2 with other columns "
                                           "than the address book's. The file has been left as it was.")
                                      .arg(file, str(table.table));
            return AppError::sqlite(SchemaMismatch, Source, description);
        }
    }
    return {};
}

} // namespace

namespace AddressDatabase {

// The span points at a constant array with static lifetime, so callers may keep it.
std::span<const TableColumns> tables()
{
    return tableList;
}

QString defaultPath()
{
    return QDir(AppPaths::appDir()).filePath(FileName);
}

Status create(const QString& path)
{
    const QFileInfo target(path);
    if (target.exists())
        return AppError::sqlite(CantOpen, Source, Text::tr("%1 exists already.").arg(QDir::toNativeSeparators(path)));
    // Made in the target's own folder so that the final rename stays within one file system. For a
    // target book.db the name is .book.db- followed by random characters.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral("-XXXXXX"));
    if (!temp.open())
        return AppError::sqlite(CantOpen, Source,
                                Text::tr("The address book cannot be created in %1: %2")
                                    .arg(QDir::toNativeSeparators(target.absolutePath()), temp.errorString()));
    // Closing leaves the empty file in place, and SQLite takes an empty file for a new database.
    // Until auto-removal is switched off at the end, an early return deletes it through the
    // destructor.
    temp.close();
    // A temporary file is private to its owner; the address book is an ordinary file.
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                        QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);

    Status built;
    {
        // The connection's name contains the temporary file's, so it does not collide with one
        // that is already open.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("velmora-create-") + temp.fileName());
        db.setDatabaseName(temp.fileName());
        if (!db.open()) {
            built = SqlRun::error(db.lastError(), Source);
        } else if (!db.transaction()) {
            built = SqlRun::error(db.lastError(), Source);
        } else {
            QStringList statements;
            // EMails, Home and Business refer to Names, which is created after them. SQLite allows
            // this because it looks up the parent table when rows are changed, not when the child
            // table is created, and the rows inserted here go into none of these three.
            for (const char* statement : schema)
                statements << str(statement);
            statements << str(namesTable).arg(QStringLiteral("Names")) << str(namesByGroup)
                       << QStringLiteral("PRAGMA user_version = %1").arg(AddressDatabase::SchemaVersion);
            for (const QString& statement : std::as_const(statements)) {
                if (Result<QSqlQuery> q = SqlRun::query(db, statement, Source); !q) {
                    built = q.error();
                    break;
                }
            }
            // Reached with built still a success only if each statement ran; a failed commit turns
            // it into an error, so the rollback below covers both cases.
            if (built && !db.commit())
                built = SqlRun::error(db.lastError(), Source);
            if (!built)
                db.rollback();
        }
        // The connection has to be closed before the rename, so that SQLite does not hold the file
        // open under its old name. The queries are out of scope by now, as drop requires.
        drop(db);
    }
    if (!built)
        return built;
    // rename() refuses to replace a file someone made in the meantime; theirs is kept.
    if (!temp.rename(path))
        return AppError::sqlite(CantOpen, Source,
                                Text::tr("The new address book could not be stored as %1: %2")
                                    .arg(QDir::toNativeSeparators(path), temp.errorString()));
    // The object follows the file to its new name, so without this its destructor would delete the
    // finished address book.
    temp.setAutoRemove(false);
    return {};
}

// The folder counts as well as the file, because SQLite creates its journal beside the database
// and cannot commit a change without it in the usual journal modes. A path that does not exist
// gives false.
bool writable(const QString& path)
{
    const QFileInfo info(path);
    return ::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK) == 0 &&
           ::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) == 0;
}

// The steps go from harmless to writing: file type, signature and columns are checked before
// prepare may change the schema. On success the connection stays registered under connectionName,
// and removing it later is up to the caller. That name should not be in use already, since Qt
// replaces an existing connection of the same name.
Result<QSqlDatabase> open(const QString& path, const QString& connectionName)
{
    if (!QFileInfo::exists(path)) {
        if (Status created = create(path); !created)
            return created.error();
    }
    // Catches a folder, for instance, which exists and so was not created above.
    if (!QFileInfo(path).isFile())
        return AppError::sqlite(CantOpen, Source, Text::tr("%1 is not a file.").arg(QDir::toNativeSeparators(path)));
    // Checked before SQLite sees it: SQLite would take an empty file for a new database and write to it.
    if (!isSqliteFile(path))
        return AppError::sqlite(NotADatabase, Source,
                                Text::tr("%1 is not an address book database (not an SQLite file, or it cannot be "
                                         "read). The file has been left as it was.")
                                    .arg(QDir::toNativeSeparators(path)));

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    // Connect options take effect when the connection is opened, so they have to be set before
    // open().
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
    Status ready;
    if (!db.open())
        ready = SqlRun::error(db.lastError(), Source);
    else if (Status checked = checkTables(db, path); !checked)
        ready = checked;
    else
        ready = prepare(db, path);
    // Dropping the connection frees its name, so the caller can try again with the same one. The
    // error is held in ready and outlives the connection.
    if (!ready) {
        drop(db);
        return ready.error();
    }
    return db;
}

} // namespace AddressDatabase
