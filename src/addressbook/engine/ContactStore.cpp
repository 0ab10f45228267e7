/*
 * Moves whole contacts between the Contact struct and the Names, EMails, Home and Business tables,
 * whose rows share the contact's SrNo. load() gathers the rows and turns group and city ids into
 * names; writeRows() does the reverse through addRow(). save() wraps the check for changes made
 * elsewhere, the deletion of old rows and the writing of new ones in one transaction. The helpers
 * return the first error they meet and leave the rollback to save().
 */
#include "addressbook/engine/ContactStore.h"

#include "addressbook/engine/AddressQueries.h"
#include "addressbook/engine/BirthDate.h"
#include "addressbook/engine/SqlRun.h"
#include "addressbook/engine/modGetFunctions.h"
#include "addressbook/engine/modMain.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlRecord>
#include <QVariantMap>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(ContactStore)
};

const QString Source = errorSource(u"frmAddress");

// Every statement here, BEGIN and COMMIT included, goes through this one connection, which is what
// puts the helpers' work inside the transaction of save().
Result<QSqlQuery> run(const QString& statement, const QVariantList& values = {})
{
    return SqlRun::query(modMain::connection(), statement, Source, values);
}

// Adds one row to `table` the way the older program did, through the table's empty row set: its
// columns give the row's shape, and every column must get a value.
Status addRow(const QString& table, const QVariantMap& values)
{
    Result<QSqlQuery> empty = run(AddressQueries::emptyRowSet(table));
    if (!empty)
        return empty.error();
    // The record describes the columns even though the result holds no rows. It is taken before
    // finish(), which ends the SELECT ahead of the insert.
    const QSqlRecord record = empty->record();
    empty->finish();
    QStringList columns;
    QStringList marks;
    QVariantList bound;
    for (int i = 0; i < record.count(); ++i) {
        const QString column = record.fieldName(i);
        // Column names are matched without regard to case, so a value given as "SrNo" also fits a
        // column declared as "srNo".
        const auto it = std::find_if(values.keyValueBegin(), values.keyValueEnd(), [&](const auto& kv) {
            return kv.first.compare(column, Qt::CaseInsensitive) == 0;
        });
        // A column without a value stops the write with an error naming it, instead of silently
        // storing a default.
        if (it == values.keyValueEnd())
            return AppError::sqlite(1, Source, Text::tr("No value for the column %1 of %2").arg(column, table));
        columns << column;
        marks << QStringLiteral("?");
        bound << (*it).second;
    }
    // Each column has found its value by now, so a difference means a value was left over: with
    // seven values and six columns, one of them would otherwise be lost unnoticed.
    if (columns.size() != values.size())
        return AppError::sqlite(1, Source, Text::tr("The table %1 lacks a column to write").arg(table));
    // Only the table's name and column names enter the text; the contact's data is bound, in the
    // same order as the columns.
    const QString insert = QStringLiteral("insert into ") + table + QStringLiteral(" (") +
                           columns.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                           marks.join(QStringLiteral(", ")) + u')';
    if (Result<QSqlQuery> q = run(insert, bound); !q)
        return q.error();
    return {};
}

// The text columns of the home and business rows and where they live in a Contact; the city is
// written by id apart from these.
struct Field
{
    // Pairing a column with a pointer to member lets addPlace() and readPlace() share one list, so
    // a text field added to it is both written and read.
    const char* column;
    QString Contact::*member;
};
constexpr Field homeFields[] = {
    {"hAddress", &Contact::hAddress}, {"hZipCode", &Contact::hZipCode}, {"hPhone1", &Contact::hPhone1},
    {"hPhone2", &Contact::hPhone2},   {"hMobile", &Contact::hMobile},
};
constexpr Field businessFields[] = {
    {"bAddress", &Contact::bAddress}, {"bZipCode", &Contact::bZipCode},
    {"bPhone1", &Contact::bPhone1},   {"bPhone2", &Contact::bPhone2},
    {"bFax", &Contact::bFax},         {"bPager", &Contact::bPager},
    {"bCompany", &Contact::bCompany}, {"bDepartment", &Contact::bDepartment},
    {"bPost", &Contact::bPost},
};

// Looks the column up by name, so the order of columns in the table does not matter; a null value
// reads as an empty text.
QString text(const QSqlQuery& q, const char* column)
{
    return q.value(QString::fromLatin1(column)).toString();
}

// Writes the home or business row: the fields trimmed, the city by its id.
template <size_t N>
Status addPlace(const QString& table, const Field (&fields)[N], const Contact& c, const QString& city, qint64 srNo)
{
    // The city is looked up before anything is inserted, so a failed lookup ends here with its own
    // error.
    Result<int> cityId = modGetFunctions::getCityId(city);
    if (!cityId)
        return cityId.error();
    QVariantMap values{{QStringLiteral("SrNo"), srNo}, {QStringLiteral("CityID"), *cityId}};
    for (const Field& f : fields)
        values.insert(QString::fromLatin1(f.column), (c.*f.member).trimmed());
    return addRow(table, values);
}

// Reads the home or business row; a contact without one keeps those fields empty.
template <size_t N> Status readPlace(const QString& statement, const Field (&fields)[N], Contact& c, QString& city)
{
    Result<QSqlQuery> q = run(statement);
    if (!q)
        return q.error();
    // Having no row is not an error: the fields and the city keep the empty values the Contact
    // started with.
    if (!q->next())
        return {};
    for (const Field& f : fields)
        c.*f.member = text(*q, f.column);
    Result<QString> name = modGetFunctions::getCityName(q->value(QStringLiteral("CityID")).toLongLong());
    if (!name)
        return name.error();
    city = *name;
    return {};
}

// Expects to run inside the transaction of save(), since a failure can come after some rows are
// already in. The Names row goes before the rows that carry its number.
Status writeRows(const Contact& c, qint64 srNo)
{
    Result<int> groupId = modGetFunctions::getGroupId(c.groupName);
    if (!groupId)
        return groupId.error();
    if (Status s = addRow(QStringLiteral("Names"), {{QStringLiteral("SrNo"), srNo},
                                                    {QStringLiteral("GroupID"), *groupId},
                                                    {QStringLiteral("Salutation"), c.salutation},
                                                    {QStringLiteral("Name"), c.name.trimmed()},
                                                    {QStringLiteral("NickName"), c.nickName.trimmed()},
                                                    {QStringLiteral("Comment"), c.comment.trimmed()},
                                                    {QStringLiteral("dtOfBirth"), BirthDate::toStored(c.birthDate)}});
        !s)
        return s;
    // One row for each address, stored as given without trimming; an empty list writes none.
    for (const QString& email : c.emails) {
        if (Status s =
                addRow(QStringLiteral("EMails"), {{QStringLiteral("SrNo"), srNo}, {QStringLiteral("Email_Id"), email}});
            !s)
            return s;
    }
    if (Status s = addPlace(QStringLiteral("Home"), homeFields, c, c.hCity, srNo); !s)
        return s;
    return addPlace(QStringLiteral("Business"), businessFields, c, c.bCity, srNo);
}

} // namespace

namespace ContactStore {

// Reads the contact table by table with separate statements. A missing Names row gives application
// error 3021, which save() recognises to tell a deleted contact from a failed read.
Result<Contact> load(qint64 srNo)
{
    Contact c;
    Result<QSqlQuery> names = run(AddressQueries::readNames(srNo));
    if (!names)
        return names.error();
    if (!names->next())
        return AppError::application(3021, Source, Text::tr("Contact %1 is no longer in the address book.").arg(srNo));
    c.salutation = text(*names, "Salutation");
    c.name = text(*names, "Name");
    c.nickName = text(*names, "NickName");
    c.comment = text(*names, "Comment");
    c.birthDate = BirthDate::fromStored(names->value(QStringLiteral("dtOfBirth")));
    Result<QString> group = modGetFunctions::getGroupName(names->value(QStringLiteral("GroupID")).toLongLong());
    if (!group)
        return group.error();
    c.groupName = *group;

    Result<QSqlQuery> emails = run(AddressQueries::readEMails(srNo));
    if (!emails)
        return emails.error();
    // Read by position, so this relies on the address being the second column of EMails.
    while (emails->next())
        c.emails << emails->value(1).toString();

    if (Status s = readPlace(AddressQueries::readHome(srNo), homeFields, c, c.hCity); !s)
        return s.error();
    if (Status s = readPlace(AddressQueries::readBusiness(srNo), businessFields, c, c.bCity); !s)
        return s.error();
    return c;
}

Result<qint64> save(const Contact& contact, std::optional<qint64> srNo, const Contact* expected)
{
    // The write lock first: a transaction that reads and only then writes is refused at once when
    // another program writes meanwhile, where this one waits for it.
    if (Result<QSqlQuery> begun = run(QStringLiteral("BEGIN IMMEDIATE")); !begun)
        return begun.error();
    // Once the transaction has begun, each failure must leave through here, or the connection
    // would stay inside it and keep the write lock. The result of ROLLBACK is dropped so that the
    // caller sees the error that caused it.
    auto fail = [](const AppError& error) -> Result<qint64> {
        (void)run(QStringLiteral("ROLLBACK"));
        return error;
    };
    qint64 number = 0;
    if (srNo) {
        number = *srNo;
        // Without an expected contact the stored one is replaced unchecked. With one, it is read
        // again under the write lock, so no other program can change it between this comparison
        // and the deletion.
        if (expected) {
            Result<Contact> stored = load(number);
            if (!stored && stored.error().is(AppError::Domain::Application, 3021))
                return fail(AppError::application(
                    DeletedMeanwhile, Source,
                    Text::tr("Contact %1 was deleted by someone else after you opened it.").arg(number)));
            if (!stored)
                return fail(stored.error());
            // The comparison covers all fields of Contact, so a change to a single phone number
            // elsewhere is enough to refuse the save.
            if (!(*stored == *expected))
                return fail(AppError::application(
                    ChangedMeanwhile, Source,
                    Text::tr("Contact %1 was changed by someone else after you opened it.").arg(number)));
        }
        // The old rows go first (their e-mail, home and business rows with them); inside the
        // transaction, so a refused row below brings them back.
        if (Result<QSqlQuery> q = run(AddressQueries::deleteEditedContact(number)); !q)
            return fail(q.error());
    } else {
        // The number is chosen while the write lock is held, so two programs adding contacts at
        // once cannot pick the same one.
        Result<int> next = modGetFunctions::nextSrNo();
        if (!next)
            return fail(next.error());
        number = *next;
    }
    if (Status written = writeRows(contact, number); !written)
        return fail(written.error());
    // A refused COMMIT may leave the transaction open, so it takes the rollback path as well.
    if (Result<QSqlQuery> committed = run(QStringLiteral("COMMIT")); !committed)
        return fail(committed.error());
    return number;
}

// A single statement needs no explicit transaction. Deleting a number that is not stored matches
// no row and still counts as success.
Status remove(qint64 srNo)
{
    if (Result<QSqlQuery> q = run(AddressQueries::deleteContact(srNo)); !q)
        return q.error();
    return {};
}

} // namespace ContactStore
