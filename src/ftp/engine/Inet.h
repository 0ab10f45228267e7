#pragma once

#include "ftp/engine/CertificateTrust.h"
#include "ftp/engine/PeerCertificate.h"
#include "platform/Result.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class InetWorker;
class Job;
struct InetOutcome;

// The Internet transfer control of the FTP window: properties for the server and the account,
// Execute with an operation text, and StateChanged as the command goes on. Execute returns at once;
// the command runs as a Job (libcurl on its worker thread) and its states and outcome come back on
// this object's thread, in order. One command at a time: StillExecuting is true until it ends.
//
// The URL is the server as the user types it: "host", "host:port" (plain FTP, or FTP over TLS when
// the server offers AUTH TLS), "ftp://host" (never TLS), "ftpes://host" (TLS required) or
// "ftps://host" (implicit TLS, port 990). A path after the host is the folder to start in.
class Inet : public QObject
{
    Q_OBJECT

public:
    enum ProtocolConstants { icUnknown = 0, icDefault = 1, icFTP = 2, icHTTP = 4, icHTTPS = 5 };
    enum StateConstants {
        icNone = 0,
        icHostResolvingHost = 1,
        icHostResolved = 2,
        icConnecting = 3,
        icConnected = 4,
        icRequesting = 5,
        icRequestSent = 6,
        icReceivingResponse = 7,
        icResponseReceived = 8,
        icDisconnecting = 9,
        icDisconnected = 10,
        icError = 11,
        icResponseCompleted = 12,
    };

    explicit Inet(QObject* parent = nullptr);
    ~Inet() override;

    int Protocol() const { return m_protocol; }
    void setProtocol(int protocol) { m_protocol = protocol; }
    QString URL() const { return m_url; }
    void setURL(const QString& url) { m_url = url; }
    QString UserName() const { return m_userName; }
    void setUserName(const QString& name) { m_userName = name; }
    QString Password() const { return m_password; }
    void setPassword(const QString& password) { m_password = password; }
    // Seconds a connection or an answer may take; 0 waits without limit.
    int RequestTimeout() const { return m_requestTimeout; }
    void setRequestTimeout(int seconds) { m_requestTimeout = seconds; }
    // Passive data connections (the default) or active ones, where the server connects back.
    bool Passive() const { return m_passive; }
    void setPassive(bool passive) { m_passive = passive; }

    bool StillExecuting() const { return m_job != nullptr; }
    // The running command, for a caller that waits for it (waitForFinished); null when idle.
    const Job* runningJob() const { return m_job; }
    qint64 ResponseCode() const { return m_responseCode; }
    QString ResponseInfo() const { return m_responseInfo; }

    // Starts `operation` ("DIR", "CD \"name\"", "GET \"remote\" \"local\"", ...). Fails at once,
    // sending nothing, when a command is still executing, the operation is not understood, a name
    // holds a line break or NUL, or the URL is not a server.
    Status Execute(const QString& operation);
    // Stops the running command and closes the connection; the next command connects again and
    // starts in the log-on folder. The stopped command reports nothing.
    void Cancel();
    // Stops the running command only; it ends with state 11 and ResponseCode 87. The connection
    // may be closed by it, but the remote folder is kept for the next command.
    void Abort();
    // The next piece of the answer text, at most `size` characters; empty when all was read.
    QString GetChunk(int size);

    // After a command failed with CertificateNotTrusted: what the server presented.
    const std::optional<PeerCertificate>& RefusedCertificate() const { return m_refusedCertificate; }
    // Trusts that certificate for its server from now on.
    Status TrustCertificate(const PeerCertificate& certificate);
    CertificateTrust& certificateTrust() { return m_trust; }

signals:
    void StateChanged(int state);
    // Bytes moved so far of the running GET or PUT, and the whole size (-1 when unknown).
    void Progress(qint64 done, qint64 total);

private:
    void onFinished(const InetOutcome& outcome);

    int m_protocol = icFTP;
    QString m_url;
    QString m_userName;
    QString m_password;
    int m_requestTimeout = 60;
    bool m_passive = true;
    qint64 m_responseCode = 0;
    QString m_responseInfo;
    QString m_answer;
    std::optional<PeerCertificate> m_refusedCertificate;
    CertificateTrust m_trust;

    // Shared with the commands' jobs, which may outlive a Cancel; the jobs are children, so they
    // are stopped and waited for as the control goes.
    std::shared_ptr<InetWorker> m_worker;
    Job* m_job = nullptr; // the running command; null when idle
};
