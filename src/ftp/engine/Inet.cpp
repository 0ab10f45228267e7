#include "ftp/engine/Inet.h"

#include "ftp/engine/InetErrors.h"
#include "ftp/engine/InetWorker.h"

#include <QCoreApplication>
#include <QThread>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

namespace {

const QString Source = errorSource(u"Inet");

QString tr(const char* text)
{
    return QCoreApplication::translate("Inet", text);
}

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
        return AppError::transfer(InetErrors::InvalidUrl, Source, tr("Not an FTP server: %1").arg(trimmed));
    if (!url.isValid() || url.host().isEmpty())
        return AppError::transfer(InetErrors::InvalidUrl, Source, tr("Not an FTP server: %1").arg(trimmed));
    session.host = url.host();
    session.port = url.port(session.security == InetSession::Security::TlsImplicit ? 990 : 21);
    session.startPath = url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
    return session;
}

} // namespace

Inet::Inet(QObject* parent) : QObject(parent), m_stopUpTo(std::make_shared<std::atomic<quint64>>(0))
{
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    qRegisterMetaType<InetOutcome>();

    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("Inet"));
    m_worker = new InetWorker(m_stopUpTo);
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &InetWorker::stateReached, this, &Inet::onState);
    connect(m_worker, &InetWorker::progressed, this, &Inet::onProgress);
    connect(m_worker, &InetWorker::finished, this, &Inet::onFinished);
    m_thread->start();
}

Inet::~Inet()
{
    m_stopUpTo->store(m_lastJob);
    m_thread->quit();
    m_thread->wait();
}

Status Inet::Execute(const QString& operation)
{
    const auto refuse = [this](const AppError& error) -> Status {
        m_responseCode = error.number;
        m_responseInfo = error.description;
        return error;
    };
    if (StillExecuting())
        return refuse(AppError::transfer(InetErrors::StillExecuting, Source, tr("Still executing last request")));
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

    InetJob job{++m_lastJob, *command, *session};
    m_runningJob = job.id;
    m_responseCode = 0;
    m_responseInfo.clear();
    m_answer.clear();
    m_refusedCertificate.reset();
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, job] { worker->run(job); }, Qt::QueuedConnection);
    return {};
}

void Inet::Cancel()
{
    // Whatever was started so far is stopped and will report nothing.
    m_stopUpTo->store(m_lastJob);
    m_runningJob = 0;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { worker->resetSession(); }, Qt::QueuedConnection);
}

void Inet::Abort()
{
    if (m_runningJob != 0)
        m_stopUpTo->store(m_runningJob);
}

QString Inet::GetChunk(int size)
{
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

void Inet::onState(quint64 jobId, int state)
{
    if (jobId == m_runningJob)
        emit StateChanged(state);
}

void Inet::onProgress(quint64 jobId, qint64 done, qint64 total)
{
    if (jobId == m_runningJob)
        emit Progress(done, total);
}

void Inet::onFinished(const InetOutcome& outcome)
{
    if (outcome.id != m_runningJob)
        return;
    m_runningJob = 0;
    m_responseCode = outcome.code;
    m_responseInfo = outcome.info;
    m_answer = outcome.data;
    m_refusedCertificate = outcome.certificate;
    emit StateChanged(outcome.code == InetErrors::None ? icResponseCompleted : icError);
}
