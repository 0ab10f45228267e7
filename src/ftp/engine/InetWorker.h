#pragma once

#include "ftp/engine/InetCommand.h"
#include "ftp/engine/PeerCertificate.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include <curl/curl.h>

class Job;
struct Transfer;

// Where and how to connect, copied into every command so the worker never reads the control's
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
    InetCommand command;
    InetSession session;
};

struct InetOutcome
{
    qint64 code = 0;
    QString info;
    QString data; // the answer GetChunk hands out: the listing of DIR, the size of SIZE
    std::optional<PeerCertificate> certificate;
};

// Runs the control's commands with one libcurl handle, so the control connection and the remote
// folder carry over from command to command. Each command runs on the worker thread of a Job of
// its own, which carries its states and progress to the control and whose cancel stops it. The
// commands take turns: one started while a cancelled one is still ending waits for it.
class InetWorker
{
    Q_DECLARE_TR_FUNCTIONS(InetWorker)

public:
    // Called on the job owner's thread with each state the command reaches.
    using StateSink = std::function<void(int state)>;

    InetWorker();
    ~InetWorker();
    InetWorker(const InetWorker&) = delete;
    InetWorker& operator=(const InetWorker&) = delete;

    // On `runner`'s worker thread: runs `job` to its end.
    InetOutcome run(const InetJob& job, Job& runner, StateSink stateChanged);
    // Any thread: the connection is to be closed and the remote folder forgotten, as the running
    // command ends or else before the next one.
    void requestReset();
    // On a worker thread: does what requestReset() asked, unless a command has done it already.
    void resetIfAsked();

private:
    friend struct Transfer;
    struct CurlCleanup
    {
        void operator()(CURL* curl) const;
    };
    struct MultiCleanup
    {
        void operator()(CURLM* multi) const;
    };

    void resetIfAskedLocked();
    // Closes the connection and forgets the remote folder.
    void resetSession();
    InetOutcome execute(const InetJob& job);
    InetOutcome list(const InetJob& job);
    InetOutcome changeFolder(const InetJob& job, const QString& name);
    InetOutcome receive(const InetJob& job);
    InetOutcome send(const InetJob& job);
    InetOutcome quote(const InetJob& job, const QList<QByteArray>& commands, bool answerIsSize);
    InetOutcome close();

    // A remote file or folder: steps from the log-on folder, or from the root when absolute.
    struct Target
    {
        QStringList path;
        bool absolute = false;
    };
    // A local file (`fd`, `size` bytes) to be sent as `name` in `folder`.
    struct Upload
    {
        int fd = -1;
        qint64 size = 0;
        Target folder;
        QString name;
    };
    // Sends the file as `remoteName` in its folder and checks the size the server holds; on
    // failure or cancel the partial file is deleted again.
    InetOutcome sendUnder(const InetJob& job, const Upload& upload, const QString& remoteName);
    // Commands run in `folder`; after the transfer they follow when `finishing` (a clean-up that
    // must run even when the command was cancelled, within a short time limit).
    CURLcode runCommands(const InetJob& job, const Target& folder, const QList<QByteArray>& commands, Transfer& t,
                         bool finishing);
    // Deletes `name` in `folder` that a send to `targetName` left behind (a hidden copy or the
    // partial file itself); the sentence that says how it went.
    QString removeLeftover(const InetJob& job, const Target& folder, const QString& name, const QString& targetName,
                           bool hidden);

    // What one libcurl transfer is asked to do.
    struct Request
    {
        QByteArray url;
        bool finishing = false; // runs even when the command was cancelled
        bool noBody = false;
        const char* customRequest = nullptr;
        bool namesOnly = false;
        curl_slist* postQuote = nullptr;
        curl_write_callback write = nullptr;
        curl_read_callback read = nullptr;
        curl_off_t uploadSize = -1;
    };

    CURLcode perform(const InetJob& job, Transfer& t, const Request& request);
    // Runs the prepared transfer on the multi handle to its end.
    CURLcode drive(CURL* curl);
    // What went wrong, in the control's numbers; a clean-up reports its own failure, not the cancel.
    InetOutcome failure(CURLcode rc, const Transfer& t, bool cleaningUp = false) const;
    // The current folder with `name` applied to it.
    Target target(const QString& name) const;
    QByteArray url(const InetSession& session, const Target& target, bool directory) const;
    QByteArray encoded(const QString& text) const;
    bool stopped() const;
    void emitState(int state);

    std::mutex m_busy; // held by the running command
    std::atomic<quint64> m_resetsAsked{0};
    quint64 m_resetsDone = 0;
    Job* m_runner = nullptr; // of the running command
    StateSink m_stateSink;
    // The multi handle keeps the connection between commands and lets each transfer be driven
    // with a short poll (see perform); it goes before the easy handle.
    std::unique_ptr<CURL, CurlCleanup> m_curl;
    std::unique_ptr<CURLM, MultiCleanup> m_multi;
    QString m_identity;
    QStringList m_path; // the remote folder, relative to the log-on folder unless m_absolute
    bool m_absolute = false;
    bool m_latin1 = false;   // the server's names are not UTF-8
    bool m_noMlsd = false;   // the server does not know MLSD
    bool m_noRename = false; // the server does not know RNFR
    bool m_tlsInUse = false; // the connection was secured (AUTH TLS accepted, or implicit TLS)
    bool m_connected = false;
    int m_state = 0;
};
