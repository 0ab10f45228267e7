/*
 * Holds the shared connection by name in function-local statics, where an empty name means there
 * is none. openDatabase() opens the replacement first and swaps it in only on success, with
 * closeDatabase() retiring the old one. The name lists are read through that connection, while
 * comboMatch() works on its arguments alone.
 */
#include "addressbook/engine/modMain.h"

#include "addressbook/engine/AddressDatabase.h"
#include "addressbook/engine/AddressLists.h"
#include "addressbook/engine/SqlRun.h"

#include <algorithm>

namespace {

const QString Source = errorSource(u"modMain");

QString& currentName()
{
    static QString name;
    return name;
}

struct OpenBook
{
    QString path;
    bool writable = true;
};

OpenBook& openBook()
{
    static OpenBook book;
    return book;
}

Result<QStringList> firstColumn(const QString& statement)
{
    Result<QSqlQuery> q = SqlRun::query(modMain::connection(), statement, Source);
    if (!q)
        return q.error();
    QStringList names;
    while (q->next())
        names << q->value(0).toString();
    // The lists read in the user's language's order, as the address book's list does.
    const QCollator collator = AddressLists::nameCollator();
    std::stable_sort(names.begin(), names.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return names;
}

} // namespace

namespace modMain {

Status openDatabase()
{
    // A fresh name per attempt lets the new connection exist beside the old one, which must
    // survive a failed open.
    static int serial = 0;
    const QString name = QStringLiteral("velmora-addressbook-") + QString::number(++serial);
    const QString path = AddressDatabase::defaultPath();
    Result<QSqlDatabase> db = AddressDatabase::open(path, name);
    if (!db)
        return db.error();
    // This clears currentName(), so the new name has to be set after it.
    closeDatabase();
    currentName() = name;
    openBook() = {path, AddressDatabase::writable(path)};
    return {};
}

QString databasePath()
{
    return openBook().path;
}

bool writable()
{
    return openBook().writable;
}

QSqlDatabase connection()
{
    if (currentName().isEmpty())
        return {};
    // False: hand back the connection without trying to open it.
    return QSqlDatabase::database(currentName(), false);
}

void closeDatabase()
{
    // Copied, because currentName() is cleared before the name is last used.
    const QString name = currentName();
    if (name.isEmpty())
        return;
    currentName().clear();
    {
        // This handle must be gone before removeDatabase(), which expects no QSqlDatabase for the
        // name to be in use; hence the inner block.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

Result<QStringList> cityNames()
{
    return firstColumn(QStringLiteral("select CityName from city order by CityName"));
}

Result<QStringList> stateNames()
{
    return firstColumn(QStringLiteral("select stateName from State order by stateName"));
}

Result<QStringList> groupNames()
{
    return firstColumn(QStringLiteral("select GroupName from groups order by GroupName"));
}

ComboMatch comboMatch(const QString& text, const QStringList& entries, bool selectFirst)
{
    if (entries.contains(text, Qt::CaseSensitive))
        return ComboMatch::Keep;
    return selectFirst && !entries.isEmpty() ? ComboMatch::SelectFirst : ComboMatch::Clear;
}

} // namespace modMain
