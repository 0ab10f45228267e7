/*
 * Gives address book tests an open database and short helpers to fill and query it. The
 * constructor opens the database through modMain and the destructor closes it; in between, the
 * helpers work on modMain::connection(). Most inserts go through exec(), which warns on failure
 * instead of stopping the test, while addManyContacts() prepares its statements once for bulk
 * data.
 */
#include "AddressFixture.h"

#include "addressbook/engine/AddressDatabase.h"
#include "addressbook/engine/modMain.h"

#include <QSqlError>
#include <QTest>

// Uses the caller's folders, or creates its own when given null. m_world is initialised from
// m_own, so m_own has to be declared before it in the class.
AddressFixture::AddressFixture(TestFolders* world)
    : m_own(world ? nullptr : std::make_unique<TestFolders>()), m_world(world ? world : m_own.get())
{
    const Status opened = modMain::openDatabase();
    if (!opened)
        qWarning("openDatabase failed: %s", qPrintable(opened.error().description));
}

AddressFixture::~AddressFixture()
{
    // Runs before the members are destroyed, so the database is closed while folders owned by the
    // fixture still exist.
    modMain::closeDatabase();
}

QString AddressFixture::databasePath() const
{
    return m_world->path(AddressDatabase::FileName);
}

QSqlQuery AddressFixture::exec(const QString& statement, const QVariantList& values) const
{
    QSqlQuery q(modMain::connection());
    q.prepare(statement);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        qWarning("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
    return q;
}

// Same steps as exec() but without the warning, for callers that want the outcome itself.
bool AddressFixture::tryExec(const QString& statement, const QVariantList& values) const
{
    QSqlQuery q(modMain::connection());
    q.prepare(statement);
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec();
}

qint64 AddressFixture::count(const QString& table) const
{
    // A table name cannot be bound as a value, so it is joined into the statement text.
    return scalar(QStringLiteral("select count(*) from ") + table);
}

qint64 AddressFixture::scalar(const QString& statement, const QVariantList& values) const
{
    QSqlQuery q = exec(statement, values);
    // A failed statement or an empty result gives -1; a NULL in the first column gives 0.
    return q.next() ? q.value(0).toLongLong() : -1;
}

void AddressFixture::addGroup(int id, const QString& name) const
{
    exec(QStringLiteral("insert into Groups values (?, ?)"), {id, name});
}

void AddressFixture::addState(int id, const QString& name) const
{
    exec(QStringLiteral("insert into State values (?, ?)"), {id, name});
}

void AddressFixture::addCity(int id, const QString& name, int stateId) const
{
    exec(QStringLiteral("insert into City values (?, ?, ?)"), {id, name, stateId});
}

// Writes one row each to Names, Home and Business and one to EMails per address, all tied by srNo.
// Home and Business share the city, and an empty birth is stored as NULL. The inserts name no
// columns, so the values must match the tables' column order and number.
void AddressFixture::addContact(qint64 srNo, const QString& name, int cityId, int groupId, const QStringList& emails,
                                const QString& birth) const
{
    exec(QStringLiteral("insert into Names values (?, ?, 'Mr.', ?, '', '', ?)"),
         {srNo, groupId, name, birth.isEmpty() ? QVariant() : QVariant(birth)});
    for (const QString& e : emails)
        exec(QStringLiteral("insert into EMails values (?, ?)"), {srNo, e});
    exec(QStringLiteral("insert into Home values (?, 'Street 1', ?, 'Z1', 'H1', 'H2', 'HM')"), {srNo, cityId});
    exec(QStringLiteral("insert into Business values (?, 'Office 2', ?, 'Z2', 'B1', 'B2', 'F', 'BM', 'Co', 'Post', "
                        "'Dept')"),
         {srNo, cityId});
}

void AddressFixture::addManyContacts(int count, int cities) const
{
    QSqlDatabase db = modMain::connection();
    // One transaction around the inserts spares a commit for each row.
    db.transaction();
    // Starts at 2: city 1 and group 1, which the contacts also refer to, are not inserted here.
    for (int c = 2; c <= cities; ++c)
        addCity(c, QStringLiteral("City %1").arg(c, 5, 10, QLatin1Char('0')));
    QSqlQuery names(db), home(db), business(db), mails(db);
    names.prepare(QStringLiteral("insert into Names values (?, 1, 'Mr.', ?, '', '', ?)"));
    home.prepare(QStringLiteral("insert into Home values (?, 'Street', ?, 'Z', 'H1', '', 'HM')"));
    business.prepare(QStringLiteral("insert into Business values (?, 'Office', ?, 'Z', 'B1', '', '', '', '', '', '')"));
    mails.prepare(QStringLiteral("insert into EMails values (?, ?)"));
    for (int i = 1; i <= count; ++i) {
        // With 3 cities, contacts 1, 2 and 3 get cities 2, 3 and 1; the test avoids a modulo by
        // zero.
        const int city = cities > 0 ? 1 + (i % cities) : 1;
        names.addBindValue(i);
        names.addBindValue(QStringLiteral("%1 Person %2").arg(QChar(u'A' + i % 26)).arg(i));
        // Contact 1 gets 1951-02-02. Days stop at 28, so the date is valid in every month.
        names.addBindValue(QDate(1950 + i % 50, 1 + i % 12, 1 + i % 28).toString(Qt::ISODate));
        names.exec();
        // Both statements take the number and then the city, so one loop can bind them.
        for (QSqlQuery* q : {&home, &business}) {
            q->addBindValue(i);
            q->addBindValue(city);
            q->exec();
        }
        for (int m = 0; m < 2; ++m) {
            mails.addBindValue(i);
            mails.addBindValue(QStringLiteral("person%1.%2@example.org").arg(i).arg(m));
            mails.exec();
        }
    }
    db.commit();
}
