#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A pyftpdlib server on 127.0.0.1 for one test (tests/ftp/ftpserver.py), on a port the system
// picks, stopped when this object goes away.
class FtpTestServer
{
public:
    struct Options
    {
        QString user; // empty: no named account
        QString password;
        bool anonymous = true;
        QString certificate; // with key: FTPS (AUTH TLS)
        QString key;
        bool noMlsd = false;
        QString encoding; // of names on the wire, when not UTF-8
        bool slow = false;
        qint64 dropAfter = 0;
        qint64 cutAfter = 0;
        // Uploads: stored slowly; the server ends after so many bytes; only so many bytes kept
        // while the transfer is still reported complete.
        bool slowStore = false;
        qint64 dropStoreAfter = 0;
        qint64 storeAtMost = 0;
        bool noRename = false;     // RNFR and RNTO unknown
        bool noRenameOver = false; // RNTO refused onto an existing name
        bool stockTls = false;     // pyftpdlib's TLS data connections without the test server's mend
    };

    FtpTestServer(const QString& root, const Options& options);
    explicit FtpTestServer(const QString& root) : FtpTestServer(root, Options{}) {}
    ~FtpTestServer();
    FtpTestServer(const FtpTestServer&) = delete;
    FtpTestServer& operator=(const FtpTestServer&) = delete;

    // Starts the server and waits until it listens; false (with the reason in error()) if it did not.
    bool start();
    int port() const { return m_port; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    // The commands the server received so far, in order.
    QStringList commands() const;
    QString error() const { return m_error; }

    // A self-signed certificate for 127.0.0.1 made with openssl: {certificate, key} in `folder`.
    static bool makeCertificate(const QString& folder, QString* certificate, QString* key);
    // The SHA-256 fingerprint of a PEM certificate as openssl prints it ("AB:CD:...").
    static QString fingerprint(const QString& certificate);

private:
    QString m_root;
    Options m_options;
    QString m_log;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};
