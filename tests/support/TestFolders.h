#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A private world for one test on Qt Core alone: an application folder (with docs/ and help/), a
// per-user config folder and a machine folder, all temporary, named through the environment the
// suite reads them from. Engine tests use it directly; window tests through TestWorld.
class TestFolders
{
public:
    TestFolders();
    ~TestFolders();
    TestFolders(const TestFolders&) = delete;
    TestFolders& operator=(const TestFolders&) = delete;

    QString appDir() const;
    QString configDir() const;
    QString path(const QString& relative) const; // inside the application folder
    QString writeFile(const QString& relative, const QByteArray& bytes) const;

private:
    QTemporaryDir m_root;
    QByteArray m_oldApp, m_oldConfig, m_oldMachine;
};
