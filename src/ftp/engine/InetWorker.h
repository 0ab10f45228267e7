#pragma once

#include "ftp/engine/InetCommand.h"
#include "ftp/engine/PeerCertificate.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

#include <curl/curl.h>

struct Transfer;

// Where and how to connect, copied into every job so the worker never reads the control's
// properties from its own thread.
struct InetSession
{
    enum class Security { PlainOnly, TlsWhenOffered, TlsRequired, TlsImplicit };

    QString host;
    int port = 21;
    Security security = Security::TlsWhenOffered;
    bool passive = true;
    QString userName;
    QString password;
    int timeoutSeconds = 0;
    QStringList startPath; // the folder named in the URL, if any
    bool startAbsolute = false;
    QString trustedFingerprint;

    // Jobs with the same identity share the connection and the remote folder.
    QString identity() const;
    QString server() const { return QStringLiteral("%1:%2").arg(host).arg(port); }
};

struct InetJob
{
    quint64 id = 0;
    InetCommand command;
    InetSession session;
};

struct InetOutcome
{
    quint64 id = 0;
    qint64 code = 0;
    QString info;
    QString data; // the answer GetChunk hands out: the listing of DIR, the size of SIZE
    std::optional<PeerCertificate> certificate;
};

// Runs one job at a time on its own thread with one libcurl handle, so the control connection and
// the remote folder carry over from command to command. Reports states, progress and the outcome
// through queued signals.
class InetWorker : public QObject
{
    Q_OBJECT

public:
    // Jobs whose id is at most *stopUpTo are stopped (cancelled) as soon as possible.
    explicit InetWorker(std::shared_ptr<std::atomic<quint64>> stopUpTo);
    ~InetWorker() override;

    void run(const InetJob& job);
    // Closes the connection and forgets the remote folder.
    void resetSession();

signals:
    void stateReached(quint64 jobId, int state);
    void progressed(quint64 jobId, qint64 done, qint64 total);
    void finished(const InetOutcome& outcome);

private:
    friend struct Transfer;
    struct CurlCleanup
    {
        void operator()(CURL* curl) const;
    };

    InetOutcome execute(const InetJob& job);
    InetOutcome list(const InetJob& job);
    InetOutcome changeFolder(const InetJob& job, const QString& name);
    InetOutcome receive(const InetJob& job);
    InetOutcome send(const InetJob& job);
    InetOutcome quote(const InetJob& job, const QList<QByteArray>& commands, bool answerIsSize);
    InetOutcome close(const InetJob& job);

    // A remote file or folder: steps from the log-on folder, or from the root when absolute.
    struct Target
    {
        QStringList path;
        bool absolute = false;
    };
    // What one libcurl transfer is asked to do.
    struct Request
    {
        QByteArray url;
        bool noBody = false;
        const char* customRequest = nullptr;
        bool namesOnly = false;
        curl_slist* postQuote = nullptr;
        curl_write_callback write = nullptr;
        curl_read_callback read = nullptr;
        curl_off_t uploadSize = -1;
    };

    CURLcode perform(const InetJob& job, Transfer& t, const Request& request);
    InetOutcome failure(const InetJob& job, CURLcode rc, const Transfer& t) const;
    // The current folder with `name` applied to it.
    Target target(const QString& name) const;
    QByteArray url(const InetSession& session, const Target& target, bool directory) const;
    QByteArray encoded(const QString& text) const;
    bool stopped(quint64 jobId) const { return jobId <= m_stopUpTo->load(); }
    void emitState(quint64 jobId, int state);

    std::shared_ptr<std::atomic<quint64>> m_stopUpTo;
    std::unique_ptr<CURL, CurlCleanup> m_curl;
    QString m_identity;
    QStringList m_path; // the remote folder, relative to the log-on folder unless m_absolute
    bool m_absolute = false;
    bool m_latin1 = false; // the server's names are not UTF-8
    bool m_noMlsd = false; // the server does not know MLSD
    bool m_connected = false;
    int m_state = 0;
};
