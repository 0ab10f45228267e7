#pragma once

#include "platform/Result.h"

#include <QString>

// Certificates the user chose to trust although they could not be verified, remembered per server
// ("host:port") in a small file of the user's config folder, one "server fingerprint" line each.
// Only the exact certificate is trusted: a server that later shows another one is asked about again.
class CertificateTrust
{
public:
    explicit CertificateTrust(QString path = defaultPath());

    static QString defaultPath();
    const QString& path() const { return m_path; }

    // The fingerprint trusted for `server`, or empty.
    QString trustedFingerprint(const QString& server) const;
    // Remembers `fingerprint` for `server`, replacing what was trusted for it before.
    Status trust(const QString& server, const QString& fingerprint);

private:
    QString m_path;
};
