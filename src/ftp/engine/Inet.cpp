/*
 * Runs FTP commands in the background, one at a time, and hands their results back through signals
 * and stored members. Execute turns the operation and the URL into a request and starts a Job on
 * it; the job fills a shared InetOutcome, which onFinished copies into the members that GetChunk
 * and the accessors read. m_job ties the methods together: while it is set a command runs and
 * another is refused. Cancel lets go of the job at once, whereas Abort asks it to stop and still
 * waits for its report.
 */
#include "ftp/engine/Inet.h"

#include "ftp/engine/InetErrors.h"
#include "ftp/engine/InetWorker.h"
#include "platform/Job.h"

#include <QCoreApplication>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>
#include <utility>

namespace {

const QString Source = errorSource(u"Inet");

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(Inet)
};

Result<InetSession> sessionFor(const QString& text)
{
    const QString trimmed = text.trimmed();
    const bool hasScheme = trimmed.contains(QLatin1String("://"));
    const QUrl url(hasScheme ? trimmed : QStringLiteral("ftp://") + trimmed, QUrl::StrictMode);
    InetSession session;
    const QString scheme = url.scheme().toLower();
    if (!hasScheme)
        session.security = InetSession::Security::TlsWhenOffered;
    else if (scheme == QLatin1String("ftp"))
        session.security = InetSession::Security::PlainOnly;
    else if (scheme == QLatin1String("ftpes"))
        session.security = InetSession::Security::TlsRequired;
    else if (scheme == QLatin1String("ftps"))
        session.security = InetSession::Security::TlsImplicit;
    else
        return AppError::transfer(InetErrors::InvalidUrl, Source, Text::tr("Not an FTP server: %1").arg(trimmed));
    if (!url.isValid() || url.host().isEmpty())
        return AppError::transfer(InetErrors::InvalidUrl, Source, Text::tr("Not an FTP server: %1").arg(trimmed));
    session.host = url.host();
    session.port = url.port(session.security == InetSession::Security::TlsImplicit ? 990 : 21);
    session.startPath = url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
    return session;
}

} // namespace

Inet::Inet(QObject* parent) : QObject(parent), m_worker(std::make_shared<InetWorker>())
{
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Inet::~Inet() = default;

Status Inet::Execute(const QString& operation)
{
    // A refusal is stored as the last response as well as returned, but emits no StateChanged.
    const auto refuse = [this](const AppError& error) -> Status {
        m_responseCode = error.number;
        m_responseInfo = error.description;
        return error;
    };
    if (StillExecuting())
        return refuse(AppError::transfer(InetErrors::StillExecuting, Source, Text::tr("Still executing last request")));
    Result<InetCommand> command = InetCommand::parse(operation);
    if (!command)
        return refuse(command.error());
    Result<InetSession> session = sessionFor(m_url);
    if (!session)
        return refuse(session.error());
    session->userName = m_userName;
    session->password = m_password;
    session->passive = m_passive;
    session->timeoutSeconds = m_requestTimeout;
    session->trustedFingerprint = m_trust.trustedFingerprint(session->server());

    // Cleared only once the command is accepted, so a refused one leaves the unread answer and the
    // refused certificate in place.
    m_responseCode = 0;
    m_responseInfo.clear();
    m_answer.clear();
    m_refusedCertificate.reset();

    auto* job = new Job(this);
    job->setObjectName(QStringLiteral("Inet"));
    // Owned by both the job's function and the finished handler, so it stays alive for whichever
    // of them lets go last.
    auto outcome = std::make_shared<InetOutcome>();
    connect(job, &Job::progressed, this,
            [this](const JobProgress& progress) { emit Progress(progress.done, progress.total); });
    connect(job, &Job::finished, this, [this, outcome] { onFinished(*outcome); });
    connect(job, &Job::finished, job, &QObject::deleteLater);
    // Set before the start, so StillExecuting is already true when the first state is reported.
    m_job = job;
    const InetWorker::StateSink stateChanged = [this](int state) { emit StateChanged(state); };
    (void)job->start([worker = m_worker, request = InetJob{*command, *session}, job, outcome,
                      stateChanged](const CancelToken&) -> Status {
        *outcome = worker->run(request, *job, stateChanged);
        if (outcome->code != InetErrors::None)
            return AppError::transfer(outcome->code, Source, outcome->info);
        return {};
    });
    return {};
}

void Inet::Cancel()
{
    // Asked for before either branch, so that the running job or the closer below finds the
    // request waiting.
    m_worker->requestReset();
    if (m_job) {
        // It reports nothing more, and closes the connection as it ends.
        std::exchange(m_job, nullptr)->abandon();
        return;
    }
    // Nothing runs: the connection is closed on a job of its own, since a QUIT may wait on the server.
    auto* closer = new Job(this);
    (void)closer->start([worker = m_worker](const CancelToken&) {
        worker->resetIfAsked();
        return Status();
    });
    // The closer never becomes m_job, so the control counts as idle and Execute is accepted while
    // it runs.
    closer->abandon();
}

void Inet::Abort()
{
    if (m_job)
        m_job->requestCancel();
}

QString Inet::GetChunk(int size)
{
    // A negative size counts as 0, which returns an empty piece and removes nothing.
    qsizetype n = std::min<qsizetype>(std::max(size, 0), m_answer.size());
    // Never split a character that takes two UTF-16 units.
    if (n > 0 && n < m_answer.size() && m_answer[n - 1].isHighSurrogate())
        n = n > 1 ? n - 1 : n + 1;
    const QString piece = m_answer.left(n);
    m_answer.remove(0, n);
    return piece;
}

Status Inet::TrustCertificate(const PeerCertificate& certificate)
{
    return m_trust.trust(certificate.server, certificate.fingerprint);
}

void Inet::onFinished(const InetOutcome& outcome)
{
    // The job is cleared and the results are stored before the signal goes out, so a slot on
    // StateChanged can read the answer or call Execute for the next command.
    m_job = nullptr;
    m_responseCode = outcome.code;
    m_responseInfo = outcome.info;
    m_answer = outcome.data;
    m_refusedCertificate = outcome.certificate;
    emit StateChanged(outcome.code == InetErrors::None ? icResponseCompleted : icError);
}
