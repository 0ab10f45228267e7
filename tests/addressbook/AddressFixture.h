#pragma once

#include "TestFolders.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <memory>

// A private application folder with a freshly created address book open as the shared connection,
// and quick ways to put rows into it directly.
class AddressFixture
{
public:
    // In a world of its own, or in `world` (which must outlive the fixture) when one is given.
    explicit AddressFixture(TestFolders* world = nullptr);
    ~AddressFixture();

    TestFolders& world() { return *m_world; }
    QString databasePath() const;

    // Runs a statement with bound values; fails the test (returns an inactive query) on error.
    QSqlQuery exec(const QString& statement, const QVariantList& values = {}) const;
    bool tryExec(const QString& statement, const QVariantList& values = {}) const;
    qint64 count(const QString& table) const;
    qint64 scalar(const QString& statement, const QVariantList& values = {}) const;

    void addGroup(int id, const QString& name) const;
    void addState(int id, const QString& name) const;
    void addCity(int id, const QString& name, int stateId = 1) const;
    // A contact with home and business rows in `cityId` and the given e-mail addresses.
    void addContact(qint64 srNo, const QString& name, int cityId = 1, int groupId = 1, const QStringList& emails = {},
                    const QString& birth = {}) const;
    // `count` contacts numbered from 1, spread over the cities 1..cities, inside one transaction.
    void addManyContacts(int count, int cities) const;

private:
    std::unique_ptr<TestFolders> m_own;
    TestFolders* m_world = nullptr;
};
