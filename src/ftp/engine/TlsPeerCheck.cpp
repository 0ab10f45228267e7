/*
 * Puts its own certificate check into the TLS handshake of a libcurl transfer that uses OpenSSL.
 * prepare stores the expected server and clears the last result; libcurl then calls sslContext
 * while setting up TLS, which registers verify in place of OpenSSL's standard check. verify leaves
 * its findings in the object, to be read after the transfer.
 */
#include "ftp/engine/TlsPeerCheck.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QStringList>

#include <arpa/inet.h>

#include <functional>
#include <memory>

namespace {

struct BioFree
{
    void operator()(BIO* bio) const { BIO_free(bio); }
};

// Copies the text out while the BIO still owns the buffer. Gives an empty string when nothing
// could be printed.
QString bioText(const std::function<void(BIO*)>& print)
{
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    if (!bio)
        return {};
    print(bio.get());
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return size > 0 ? QString::fromUtf8(data, size) : QString();
}

QString nameText(const X509_NAME* name)
{
    // Leaving out ESC_MSB keeps letters beyond ASCII readable as UTF-8 instead of escaped.
    return bioText([name](BIO* bio) { X509_NAME_print_ex(bio, name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB); });
}

QString timeText(const ASN1_TIME* time)
{
    return bioText([time](BIO* bio) { ASN1_TIME_print(bio, time); });
}

PeerCertificate describe(X509* cert)
{
    PeerCertificate result;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (X509_digest(cert, EVP_sha256(), digest, &length) == 1) {
        // Each byte gives two digits, so 10 becomes 0A; the 32 bytes of SHA-256 make 95 characters
        // with the colons.
        QStringList pairs;
        for (unsigned int i = 0; i < length; ++i)
            pairs.append(QStringLiteral("%1").arg(digest[i], 2, 16, QLatin1Char('0')).toUpper());
        result.fingerprint = pairs.join(u':');
    }
    result.subject = nameText(X509_get_subject_name(cert));
    result.issuer = nameText(X509_get_issuer_name(cert));
    result.validFrom = timeText(X509_get0_notBefore(cert));
    result.validUntil = timeText(X509_get0_notAfter(cert));
    return result;
}

} // namespace

// The handle keeps a plain pointer to this object, which must stay alive and in place until the
// transfer is over.
CURLcode TlsPeerCheck::prepare(CURL* curl, const QString& host, int port, const QString& trustedFingerprint)
{
    m_host = host;
    m_port = port;
    m_trusted = trustedFingerprint;
    m_rejected = false;
    m_presented.reset();
    CURLcode rc = curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // With a certificate the user trusted, the name check is ours (see verify); otherwise libcurl
    // checks the name as well.
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, m_trusted.isEmpty() ? 2L : 0L);
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &TlsPeerCheck::sslContext);
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, this);
    return rc;
}

CURLcode TlsPeerCheck::sslContext(CURL*, void* sslCtx, void* self)
{
    SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX*>(sslCtx), &TlsPeerCheck::verify, self);
    return CURLE_OK;
}

int TlsPeerCheck::verify(X509_STORE_CTX* ctx, void* arg)
{
    auto* self = static_cast<TlsPeerCheck*>(arg);
    X509* leaf = X509_STORE_CTX_get0_cert(ctx);
    if (!leaf)
        return 0;
    PeerCertificate cert = describe(leaf);
    cert.server = QStringLiteral("%1:%2").arg(self->m_host).arg(self->m_port);

    // Requiring a trusted value keeps an empty fingerprint, left by a failed digest, from matching
    // an empty setting. A certificate that differs is not refused yet: it goes through the
    // ordinary check below.
    if (!self->m_trusted.isEmpty() && cert.fingerprint.compare(self->m_trusted, Qt::CaseInsensitive) == 0) {
        X509_STORE_CTX_set_error(ctx, X509_V_OK);
        self->m_presented = cert;
        return 1;
    }

    // libcurl's name check is off when a fingerprint is trusted, so the name is made part of
    // X509_verify_cert here. Addresses are matched against the certificate's IP entries, names
    // against its DNS names.
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx);
    const QByteArray host = self->m_host.toUtf8();
    unsigned char buffer[16];
    const bool isAddress =
        inet_pton(AF_INET, host.constData(), buffer) == 1 || inet_pton(AF_INET6, host.constData(), buffer) == 1;
    if (isAddress)
        X509_VERIFY_PARAM_set1_ip_asc(param, host.constData());
    else
        X509_VERIFY_PARAM_set1_host(param, host.constData(), size_t(host.size()));

    const int ok = X509_verify_cert(ctx);
    if (ok != 1) {
        cert.problem = QString::fromUtf8(X509_verify_cert_error_string(X509_STORE_CTX_get_error(ctx)));
        cert.trustedBefore = self->m_trusted;
        self->m_rejected = true;
    }
    self->m_presented = cert;
    return ok == 1 ? 1 : 0;
}
