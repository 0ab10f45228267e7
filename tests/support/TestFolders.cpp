/*
 * Builds a temporary folder tree and points three environment variables at it for the lifetime of
 * the object. The constructor saves the old values before it overwrites them and the destructor
 * puts them back, so objects whose lifetimes overlap must end in reverse order.
 */
#include "TestFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TestFolders::TestFolders()
{
    m_oldApp = qgetenv("VELMORA_APP_DIR");
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    m_oldMachine = qgetenv("VELMORA_MACHINE_DIR");
    QDir root(m_root.path());
    // mkpath creates missing parents, so app itself comes into being here.
    root.mkpath(QStringLiteral("app/docs"));
    root.mkpath(QStringLiteral("app/help"));
    root.mkpath(QStringLiteral("config"));
    root.mkpath(QStringLiteral("machine"));
    qputenv("VELMORA_APP_DIR", QFile::encodeName(root.filePath(QStringLiteral("app"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(QStringLiteral("config"))));
    qputenv("VELMORA_MACHINE_DIR", QFile::encodeName(root.filePath(QStringLiteral("machine"))));
}

TestFolders::~TestFolders()
{
    auto restore = [](const char* name, const QByteArray& value) {
        // A null value means the variable was not set at all; one that was set but empty is put
        // back as empty.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("VELMORA_APP_DIR", m_oldApp);
    restore("XDG_CONFIG_HOME", m_oldConfig);
    restore("VELMORA_MACHINE_DIR", m_oldMachine);
}

QString TestFolders::appDir() const
{
    return QDir(m_root.path()).filePath(QStringLiteral("app"));
}

QString TestFolders::configDir() const
{
    return QDir(m_root.path()).filePath(QStringLiteral("config"));
}

QString TestFolders::path(const QString& relative) const
{
    return QDir(appDir()).filePath(relative);
}

QString TestFolders::writeFile(const QString& relative, const QByteArray& bytes) const
{
    const QString full = path(relative);
    // Creates the parents first, so "docs/a/b.txt" works without app/docs/a. An existing file is
    // overwritten, and the path is returned even if the file cannot be opened.
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return full;
}
