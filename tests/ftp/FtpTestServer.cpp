/*
 * Runs the Python FTP server script as a child process for a test to talk to. The constructor only
 * stores the settings and makes an empty log file; start() turns the settings into arguments,
 * launches the script and reads the port it prints, so port() is 0 until then. The script is given
 * the log's path, and commands() reads that file afresh at each call. The destructor ends the
 * process before it deletes the log.
 */
#include "FtpTestServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryFile>

FtpTestServer::FtpTestServer(const QString& root, const Options& options) : m_root(root), m_options(options)
{
    // Auto-remove is off so that the file outlives this local object and the script can be given
    // its name; the destructor deletes it. If no file can be made, m_log stays empty.
    QTemporaryFile log;
    log.setAutoRemove(false);
    if (log.open())
        m_log = log.fileName();
}

FtpTestServer::~FtpTestServer()
{
    if (running()) {
        // A polite request first; a server that has not ended after five seconds is killed.
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    if (!m_log.isEmpty())
        QFile::remove(m_log);
}

bool FtpTestServer::start()
{
    QStringList args{QStringLiteral(VELMORA_FTP_SERVER_SCRIPT), QStringLiteral("--root"), m_root,
                     QStringLiteral("--log"), m_log};
    if (!m_options.user.isEmpty())
        args << QStringLiteral("--user") << m_options.user << QStringLiteral("--password") << m_options.password;
    if (m_options.anonymous)
        args << QStringLiteral("--anonymous");
    if (!m_options.certificate.isEmpty())
        args << QStringLiteral("--cert") << m_options.certificate << QStringLiteral("--key") << m_options.key;
    if (m_options.noMlsd)
        args << QStringLiteral("--no-mlsd");
    if (!m_options.encoding.isEmpty())
        args << QStringLiteral("--encoding") << m_options.encoding;
    if (m_options.slow)
        args << QStringLiteral("--slow");
    if (m_options.dropAfter > 0)
        args << QStringLiteral("--drop-after") << QString::number(m_options.dropAfter);
    if (m_options.cutAfter > 0)
        args << QStringLiteral("--cut-after") << QString::number(m_options.cutAfter);
    if (m_options.slowStore)
        args << QStringLiteral("--slow-store");
    if (m_options.dropStoreAfter > 0)
        args << QStringLiteral("--drop-store-after") << QString::number(m_options.dropStoreAfter);
    if (m_options.storeAtMost > 0)
        args << QStringLiteral("--store-at-most") << QString::number(m_options.storeAtMost);
    if (m_options.noRename)
        args << QStringLiteral("--no-rename");
    if (m_options.noRenameOver)
        args << QStringLiteral("--no-rename-over");
    if (m_options.stockTls)
        args << QStringLiteral("--stock-tls");
    // The script's errors go to the test's own output, which leaves standard output to the PORT
    // line read below.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_process.waitForStarted(10000)) {
        m_error = m_process.errorString();
        return false;
    }
    QDeadlineTimer deadline(20000);
    QByteArray output;
    // Waiting 200 ms at a time lets the loop notice an exit or the 20-second limit even when
    // nothing is printed.
    while (!deadline.hasExpired() && running()) {
        m_process.waitForReadyRead(200);
        output += m_process.readAllStandardOutput();
        // The line break must have arrived, or a port split over two reads would be cut short. For
        // "PORT 2121\n" the break is at index 9, so the four characters from index 5 are taken:
        // 2121.
        if (output.startsWith("PORT ") && output.contains('\n')) {
            m_port = output.mid(5, output.indexOf('\n') - 5).trimmed().toInt();
            return m_port > 0;
        }
    }
    m_error = QStringLiteral("the server did not start: ") + QString::fromLocal8Bit(output);
    return false;
}

QStringList FtpTestServer::commands() const
{
    QFile file(m_log);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

bool FtpTestServer::makeCertificate(const QString& folder, QString* certificate, QString* key)
{
    *certificate = folder + QStringLiteral("/cert.pem");
    *key = folder + QStringLiteral("/key.pem");
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), *key, QStringLiteral("-out"), *certificate, QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1/O=Velmora Tests"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // waitForFinished is also false when openssl could not be started. Both paths are filled in
    // even when the result is false.
    return openssl.waitForFinished(30000) && openssl.exitCode() == 0 && QFile::exists(*certificate);
}

QString FtpTestServer::fingerprint(const QString& certificate)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("x509"), QStringLiteral("-noout"), QStringLiteral("-fingerprint"),
                   QStringLiteral("-sha256"), QStringLiteral("-in"), certificate});
    if (!openssl.waitForFinished(30000))
        return {};
    // "sha256 Fingerprint=AB:CD:..."
    return QString::fromLatin1(openssl.readAllStandardOutput()).section(u'=', 1).trimmed();
}
