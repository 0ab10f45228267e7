#pragma once

#include "ftp/engine/PeerCertificate.h"

#include <curl/curl.h>

#include <optional>

typedef struct x509_store_ctx_st X509_STORE_CTX;

// Checks the certificate an FTPS server presents, on the worker thread during a transfer: against
// the system's trusted authorities and the host name, or, when the user trusted one certificate for
// this server, exactly that certificate. Either way it keeps what the server showed, so a refused
// certificate can be put before the user. The check runs inside the TLS handshake, before the user
// name and password are sent.
class TlsPeerCheck
{
public:
    // Installs the check on `curl` for its next transfer.
    CURLcode prepare(CURL* curl, const QString& host, int port, const QString& trustedFingerprint);

    bool rejected() const { return m_rejected; }
    const std::optional<PeerCertificate>& presented() const { return m_presented; }

private:
    static CURLcode sslContext(CURL* curl, void* sslCtx, void* self);
    static int verify(X509_STORE_CTX* ctx, void* self);

    QString m_host;
    int m_port = 0;
    QString m_trusted;
    bool m_rejected = false;
    std::optional<PeerCertificate> m_presented;
};
