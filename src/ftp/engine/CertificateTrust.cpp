/*
 * Keeps one certificate fingerprint per server in a text file and looks it up again. Nothing is
 * held in memory but the path: each lookup and each change reads the file anew through
 * readEntries. A change writes the whole file again, and server names are compared without regard
 * to case.
 */
#include "ftp/engine/CertificateTrust.h"

#include "ftp/engine/InetErrors.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QList<std::pair<QString, QString>> readEntries(const QString& path)
{
    QList<std::pair<QString, QString>> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        // Lines that do not have exactly two fields are skipped, so the next trust() leaves them
        // out of the file.
        if (fields.size() == 2 && !fields[0].isEmpty() && !fields[1].isEmpty())
            entries.append({QString::fromUtf8(fields[0]), QString::fromLatin1(fields[1])});
    }
    return entries;
}

} // namespace

CertificateTrust::CertificateTrust(QString path) : m_path(std::move(path)) {}

QString CertificateTrust::defaultPath()
{
    return AppPaths::userConfigDir() + QStringLiteral("/ftp-certificates");
}

QString CertificateTrust::trustedFingerprint(const QString& server) const
{
    for (const auto& [name, fingerprint] : readEntries(m_path))
        if (name.compare(server, Qt::CaseInsensitive) == 0)
            return fingerprint;
    return {};
}

Status CertificateTrust::trust(const QString& server, const QString& fingerprint)
{
    if (server.contains(u' ') || server.contains(u'\n') || fingerprint.contains(u' ') || fingerprint.isEmpty())
        return AppError::transfer(
            InetErrors::InvalidOperation, errorSource(u"CertificateTrust"),
            QCoreApplication::translate("Inet", "Not a server name and fingerprint: %1 %2").arg(server, fingerprint));
    QByteArray text;
    // Copies all entries but those of this server, so the one added below is its only one.
    for (const auto& [name, known] : readEntries(m_path))
        if (name.compare(server, Qt::CaseInsensitive) != 0)
            text += name.toUtf8() + ' ' + known.toLatin1() + '\n';
    text += server.toUtf8() + ' ' + fingerprint.toLatin1() + '\n';
    // On first use the folder may not exist yet.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    return writeFileAtomically(m_path, text);
}
