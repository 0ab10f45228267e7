/*
 * Runs one FTP command at a time through libcurl on a connection that outlives the command. run()
 * takes the lock, serves pending resets, adopts the session and hands the job to execute(), which
 * picks a method for it. Those methods turn names into URLs with target() and url(), then go
 * through perform() and drive(), while a Transfer on their stack collects replies, data and errors
 * from libcurl's callbacks. A result other than CURLE_OK usually goes to failure(), which turns it
 * into a number and a text. The folder, name encoding and server limits learned on the way stay in
 * members until resetSession().
 */
#include "ftp/engine/InetWorker.h"

#include "ftp/engine/FtpListParser.h"
#include "ftp/engine/InetErrors.h"
#include "ftp/engine/TlsPeerCheck.h"
#include "platform/Job.h"
#include "platform/Posix.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>

#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace {

// Upper bound for a listing, which writeBuffer() holds in memory as a whole: 64 * 1024 * 1024 is
// 67108864 bytes.
constexpr qsizetype MaxListingBytes = 64 * 1024 * 1024;
constexpr long ReceiveBufferBytes = 512 * 1024;
constexpr long SendBufferBytes = 2 * 1024 * 1024;
// Upper bound on the time-outs of a finishing command; runCommands() applies it.
constexpr int CleanUpSeconds = 10;

struct Curl_slist_free
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using SList = std::unique_ptr<curl_slist, Curl_slist_free>;

// Each append may return a new head or null; on null the old list is still owned here and must be
// freed. An empty `lines` also gives null, which runCommands() reports as out of memory, so its
// callers pass at least one command.
SList makeList(const QList<QByteArray>& lines)
{
    curl_slist* list = nullptr;
    for (const QByteArray& line : lines) {
        curl_slist* grown = curl_slist_append(list, line.constData());
        if (!grown) {
            curl_slist_free_all(list);
            return nullptr;
        }
        list = grown;
    }
    return SList(list);
}

QString systemText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// Moves the finished download onto its name, never over a file that appeared meanwhile.
int renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    // RENAME_NOREPLACE makes the check and the rename one step, so no other program can create the
    // name in between. EEXIST is returned to the caller like other errors.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL comes from a file system without this flag and ENOSYS from a kernel without the call;
    // these two lead to the fallback below.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // link() also refuses an existing name, so the rule holds here too. The file has both names
    // for a moment, until the temporary one is removed.
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

} // namespace

// What one libcurl transfer needs in its callbacks.
struct Transfer
{
    InetWorker* worker = nullptr;
    // perform() leaves this at its default for a finishing request, so progress() does not see the
    // runner's cancel there.
    CancelToken cancel;
    CURL* curl = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The server's replies as they arrive; the last complete one is kept.
    QByteArray partialLine;
    // Texts of the reply being collected; emptied when its closing line arrives, so a non-empty
    // list means the server is still in the middle of an answer.
    QStringList replyLines;
    int lastReplyCode = 0;
    QString lastReplyText;
    // The complete replies of this one transfer in order. perform() searches them for 220 and 234,
    // failure() for 227 and 229.
    QList<std::pair<int, QString>> replies;

    // Not owned; must be set before writeBuffer() is used as the write callback.
    QByteArray* buffer = nullptr; // DIR answers
    // Borrowed from the UniqueFd of receive() or send(), which closes it.
    int fd = -1;                  // GET target or PUT source
    // The errno of a failed local read or write, kept because libcurl's own result does not carry
    // it.
    int fileError = 0;
    bool tooLong = false;

    bool reportProgress = false;
    bool secure = false; // the connection speaks TLS, as found once the transfer ran
    QString host;        // as the user would type it again
    // -1 while the size is unknown. sendUnder() sets it beforehand; for a download progress()
    // takes the first positive total from libcurl.
    qint64 knownTotal = -1;
    // Bytes written to or read from the local file. For an upload this counts what was handed to
    // libcurl, not what the server stored, which is why sendUnder() asks for SIZE afterwards.
    qint64 done = 0;
    TlsPeerCheck tls;

    // Takes one line without its line end. Three digits followed by a space or nothing close a
    // reply: "230-Welcome" and then "230 Logged in" give code 230 with the text "Welcome Logged
    // in".
    void reply(const QByteArray& line)
    {
        const QString text = QString::fromUtf8(line);
        if (text.size() >= 3 && text[0].isDigit() && text[1].isDigit() && text[2].isDigit() &&
            (text.size() == 3 || text[3] == u' ')) {
            replyLines.append(text.mid(4).trimmed());
            lastReplyCode = text.left(3).toInt();
            lastReplyText = replyLines.join(u' ');
            replies.append({lastReplyCode, lastReplyText});
            replyLines.clear();
        } else {
            // The first and middle lines of a multi-line reply ("230-Welcome").
            replyLines.append(text.size() > 4 && text[3] == u'-' ? text.mid(4).trimmed() : text.trimmed());
        }
    }

    // libcurl's trace callback, used here as the source of the server's replies and of the state
    // changes. It runs inside drive(), on the thread that runs the command. perform() must leave
    // CURLOPT_VERBOSE on, or libcurl never calls it.
    static int debug(CURL*, curl_infotype type, char* data, size_t size, void* self)
    {
        auto* t = static_cast<Transfer*>(self);
        switch (type) {
        case CURLINFO_HEADER_IN:
            t->partialLine.append(data, qsizetype(size));
            // A chunk can hold several lines or end inside one. Complete lines are cut off the
            // front, and the rest waits in partialLine for the next call; perform() hands over
            // what is left at the end.
            for (qsizetype end; (end = t->partialLine.indexOf('\n')) >= 0;) {
                QByteArray line = t->partialLine.left(end);
                t->partialLine.remove(0, end + 1);
                if (line.endsWith('\r'))
                    line.chop(1);
                t->reply(line);
            }
            // Below 4 nothing has been heard on this connection yet, so the first incoming data
            // gives 4. Later replies give 7, and then 8 once no half line and no open multi-line
            // reply remains.
            if (t->worker->m_state < 4) {
                t->worker->emitState(4);
            } else {
                t->worker->emitState(7);
                if (t->partialLine.isEmpty() && t->replyLines.isEmpty())
                    t->worker->emitState(8);
            }
            break;
        case CURLINFO_HEADER_OUT:
            t->worker->emitState(5);
            t->worker->emitState(6);
            break;
        case CURLINFO_DATA_IN:
            t->worker->emitState(7);
            break;
        case CURLINFO_DATA_OUT:
            t->worker->emitState(5);
            break;
        default:
            break;
        }
        return 0;
    }

    static curl_socket_t openSocket(void* self, curlsocktype, curl_sockaddr* address)
    {
        auto* t = static_cast<Transfer*>(self);
        // Data connections open sockets through this callback too. By then a reply has raised the
        // state to 4 or more, so 2 and 3 are reported just while the control connection is being
        // made.
        if (t->worker->m_state < 4) {
            t->worker->emitState(2);
            t->worker->emitState(3);
        }
        // SOCK_CLOEXEC keeps the connection from being inherited by programs this process starts.
        // A failed socket() returns -1, which is CURL_SOCKET_BAD on this platform.
        return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    }

    // libcurl hands FTP sizes and dates over as made-up header lines (also as data, for a request
    // without a body); nothing here wants them.
    static size_t ignoreHeader(char*, size_t size, size_t count, void*) { return size * count; }

    static size_t writeBuffer(char* data, size_t size, size_t count, void* self)
    {
        auto* t = static_cast<Transfer*>(self);
        const size_t bytes = size * count;
        // Checked before appending, so the buffer never grows past the limit. Returning 0 for a
        // non-empty block makes libcurl stop with a write error; tooLong tells failure() the real
        // cause.
        if (t->buffer->size() + qsizetype(bytes) > MaxListingBytes) {
            t->tooLong = true;
            return 0;
        }
        t->buffer->append(data, qsizetype(bytes));
        return bytes;
    }

    static size_t writeFile(char* data, size_t size, size_t count, void* self)
    {
        auto* t = static_cast<Transfer*>(self);
        const size_t bytes = size * count;
        // The block is written completely or counted as failed, so `done` never includes part of a
        // block. On failure the returned 0 stops the transfer and failure() reports fileError.
        if (const Status written = Posix::writeAll(t->fd, QByteArrayView(data, qsizetype(bytes))); !written) {
            t->fileError = int(written.error().number);
            return 0;
        }
        t->done += qint64(bytes);
        return bytes;
    }

    static size_t readFile(char* data, size_t size, size_t count, void* self)
    {
        auto* t = static_cast<Transfer*>(self);
        while (true) {
            // A short read is fine and 0 means the end of the file. Reading goes on from the
            // descriptor's current position, so a second upload from the same descriptor needs it
            // rewound first. EINTR is simply tried again.
            const ssize_t n = ::read(t->fd, data, size * count);
            if (n >= 0) {
                t->done += n;
                return size_t(n);
            }
            if (errno != EINTR) {
                t->fileError = errno;
                return CURL_READFUNC_ABORT;
            }
        }
    }

    // libcurl calls this regularly during a transfer, also while it waits. A return value other
    // than 0 ends the transfer with CURLE_ABORTED_BY_CALLBACK, which is how a cancel takes effect.
    static int progress(void* self, curl_off_t downloadTotal, curl_off_t, curl_off_t, curl_off_t)
    {
        auto* t = static_cast<Transfer*>(self);
        if (t->cancel.cancelled())
            return 1;
        if (t->knownTotal < 0 && downloadTotal > 0)
            t->knownTotal = downloadTotal;
        if (t->reportProgress) // the job hands on only the latest, a few times a second
            t->worker->m_runner->reportProgress(t->done, t->knownTotal);
        return 0;
    }
};

namespace {

bool unreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Works on bytes that encoded() has already put into the server's encoding. "a b" becomes "a%20b",
// and a "ü" becomes %C3%BC in UTF-8 or %FC in Latin-1. Encoding "?", "#" and ";" keeps libcurl
// from reading them as URL syntax.
QByteArray percentEncoded(const QByteArray& bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (char c : bytes) {
        if (unreserved(c)) {
            out += c;
        } else {
            // Through unsigned char, because a negative char shifted right would give a negative
            // index into `hex`.
            const auto b = static_cast<unsigned char>(c);
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out;
}

// Splits a name into folder steps and applies them to `path`: a leading "/" starts at the server's
// root, "." stays and ".." goes up (or, above the log-on folder, is kept for the server to resolve).
void applyName(QStringList& path, bool& absolute, const QString& name)
{
    // From ["a", "b"], "../c" gives ["a", "c"] and "/c" gives ["c"] with `absolute` set.
    if (name.startsWith(u'/')) {
        path.clear();
        absolute = true;
    }
    for (const QString& step : name.split(u'/', Qt::SkipEmptyParts)) {
        if (step == QLatin1String("."))
            continue;
        if (step == QLatin1String("..")) {
            // A kept ".." cannot be cancelled by the next one: "../.." from the log-on folder
            // gives ["..", ".."]. At the root, with `absolute` set and the path empty, ".." is
            // dropped.
            if (!path.isEmpty() && path.last() != QLatin1String(".."))
                path.removeLast();
            else if (!absolute)
                path.append(step);
        } else {
            path.append(step);
        }
    }
}

// The server does not know the command at all, as opposed to refusing it here.
bool notImplemented(int replyCode)
{
    return replyCode == 500 || replyCode == 502 || replyCode == 504;
}

// Results after which the control connection is taken as gone. perform() uses this to decide
// whether the log-on still stands, failure() to report ConnectionAborted.
bool connectionLost(CURLcode rc)
{
    switch (rc) {
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
        return true;
    default:
        return false;
    }
}

} // namespace

// The key by which run() decides whether the open connection fits the next job. The time-out,
// passive mode and start folder are not part of it, so changing those alone keeps the connection;
// perform() reads the first two anew for each transfer.
QString InetSession::identity() const
{
    // User name and password go in through a single arg() call, so a "%5" inside the user name is
    // not taken for the password's place.
    return QStringLiteral("%1|%2|%3|%4|%5").arg(host).arg(port).arg(int(security)).arg(userName, password);
}

void InetWorker::CurlCleanup::operator()(CURL* curl) const
{
    curl_easy_cleanup(curl);
}

void InetWorker::MultiCleanup::operator()(CURLM* multi) const
{
    curl_multi_cleanup(multi);
}

InetWorker::InetWorker() = default;

InetWorker::~InetWorker() = default;

// Valid just while run() is working; outside it m_runner is null.
bool InetWorker::stopped() const
{
    return m_runner->cancelRequested();
}

// Passes a state on when it differs from the last one. The lambda holds its own copy of the sink,
// because run() clears m_stateSink when it ends and the delivered call may come later.
void InetWorker::emitState(int state)
{
    if (state == m_state)
        return;
    m_state = state;
    m_runner->deliver([sink = m_stateSink, state] { sink(state); });
}

// Takes no lock, so it returns at once even while a command holds m_busy. The reset itself happens
// in run() or resetIfAsked().
void InetWorker::requestReset()
{
    ++m_resetsAsked;
}

// Waits for a running command to finish, since run() holds m_busy for its whole length.
void InetWorker::resetIfAsked()
{
    const std::lock_guard lock(m_busy);
    resetIfAskedLocked();
}

// Call with m_busy held. Counting the requests merges earlier ones and loses no later one: with 3
// asked and 1 done, one reset brings done to 3, and a request arriving after the load makes 4 and
// stays pending.
void InetWorker::resetIfAskedLocked()
{
    const quint64 asked = m_resetsAsked.load();
    if (asked == m_resetsDone)
        return;
    m_resetsDone = asked;
    resetSession();
}

// Call with m_busy held, or from within a command. Freeing the multi handle closes the connections
// it keeps; drive() has already taken the easy handle out of it. What was learned about the server
// goes as well, as the next job may talk to a different one.
void InetWorker::resetSession()
{
    m_multi.reset();
    m_curl.reset();
    m_identity.clear();
    m_path.clear();
    m_absolute = false;
    m_latin1 = false;
    m_noMlsd = false;
    m_noRename = false;
    m_tlsInUse = false;
    m_connected = false;
    m_state = 0;
}

InetOutcome InetWorker::run(const InetJob& job, Job& runner, StateSink stateChanged)
{
    const std::lock_guard lock(m_busy);
    resetIfAskedLocked();
    m_runner = &runner;
    m_stateSink = std::move(stateChanged);
    InetOutcome outcome;
    if (stopped()) {
        outcome.code = InetErrors::Cancelled;
        outcome.info = tr("Cancelled");
    } else {
        // A cleared m_identity never matches, because identity() contains at least its separators.
        // So after a reset the next job starts from the session's start folder again.
        if (job.session.identity() != m_identity) {
            resetSession();
            m_identity = job.session.identity();
            m_path = job.session.startPath;
            m_absolute = job.session.startAbsolute;
        }
        // Both handles are made on first use and again after a reset; between commands they are
        // kept, and the logged-on connection with them.
        if (!m_curl)
            m_curl.reset(curl_easy_init());
        if (!m_multi)
            m_multi.reset(curl_multi_init());
        if (!m_curl || !m_multi) {
            outcome.code = InetErrors::OtherFailure;
            outcome.info = tr("The transfer library could not be started.");
        } else {
            outcome = execute(job);
        }
    }
    m_runner = nullptr;
    m_stateSink = nullptr;
    resetIfAskedLocked(); // a Cancel while the command ran closes the connection now
    return outcome;
}

// Reads `args` without checking their number: apart from Dir, which may come without a name, the
// caller must have supplied what each verb uses, two for Get, Put and Rename.
InetOutcome InetWorker::execute(const InetJob& job)
{
    const QStringList& args = job.command.args;
    switch (job.command.op) {
    case InetCommand::Op::Dir:
        return list(job);
    case InetCommand::Op::Cd:
        return changeFolder(job, args[0]);
    case InetCommand::Op::CdUp:
        return changeFolder(job, QStringLiteral(".."));
    case InetCommand::Op::Get:
        return receive(job);
    case InetCommand::Op::Put:
        return send(job);
    case InetCommand::Op::Delete:
        return quote(job, {"DELE " + encoded(args[0])}, false);
    case InetCommand::Op::Rmdir:
        return quote(job, {"RMD " + encoded(args[0])}, false);
    case InetCommand::Op::Mkdir:
        return quote(job, {"MKD " + encoded(args[0])}, false);
    case InetCommand::Op::Rename:
        // RNFR must come directly before its RNTO. If the server refuses the first, libcurl stops
        // and does not send the second.
        return quote(job, {"RNFR " + encoded(args[0]), "RNTO " + encoded(args[1])}, false);
    case InetCommand::Op::Size:
        // Servers answer SIZE only in binary mode.
        return quote(job, {"TYPE I", "SIZE " + encoded(args[0])}, true);
    case InetCommand::Op::Close:
        return close();
    }
    return {};
}

// Names must go back in the bytes the server listed them in; list() sets m_latin1 when it meets
// names that are not UTF-8.
QByteArray InetWorker::encoded(const QString& text) const
{
    return m_latin1 ? text.toLatin1() : text.toUtf8();
}

// Works out a path from the current folder without changing it. An empty name gives the current
// folder itself.
InetWorker::Target InetWorker::target(const QString& name) const
{
    Target result{m_path, m_absolute};
    applyName(result.path, result.absolute, name);
    return result;
}

QByteArray InetWorker::url(const InetSession& session, const Target& target, bool directory) const
{
    QByteArray result = session.security == InetSession::Security::TlsImplicit ? "ftps://" : "ftp://";
    const QByteArray ace = QUrl::toAce(session.host);
    // toAce() returns nothing for a name it cannot convert; the host is then used as typed. A host
    // with a colon is an IPv6 address and needs brackets, so that its colons are not read as the
    // port.
    const QByteArray host = ace.isEmpty() ? session.host.toUtf8() : ace;
    result += host.contains(':') ? '[' + host + ']' : host;
    result += ':' + QByteArray::number(session.port) + '/';
    QByteArray steps;
    if (target.absolute)
        steps += "%2F"; // libcurl's mark for the server's root
    for (const QString& step : target.path) {
        if (!steps.isEmpty())
            steps += '/';
        steps += percentEncoded(encoded(step));
    }
    // The final slash makes libcurl treat the last step as a folder to enter rather than a file to
    // fetch.
    if (directory && !steps.isEmpty())
        steps += '/';
    return result + steps;
}

// Runs one transfer with the kept easy handle. `t` receives the callbacks and must be fresh, as
// its replies and byte counts are not cleared here. Besides libcurl's result it leaves the replies
// in `t` and updates m_connected and m_tlsInUse for the next command.
CURLcode InetWorker::perform(const InetJob& job, Transfer& t, const Request& request)
{
    CURL* curl = m_curl.get();
    // Clears the options but not the open connections, so nothing of the previous request leaks
    // into this one. In return every option has to be set again below.
    curl_easy_reset(curl);
    t.worker = this;
    if (!request.finishing)
        t.cancel = m_runner->token();
    t.curl = curl;
    // A new connection is expected, so the states start over; on a kept one 1 to 4 are not
    // reported again.
    if (!m_connected) {
        m_state = 0;
        emitState(1);
    }

    const InetSession& s = job.session;
    CURLcode rc = CURLE_OK;
    // The first option that fails stays in rc and turns the later calls into nothing; drive() is
    // then not run.
    const auto set = [&](CURLoption option, auto value) {
        if (rc == CURLE_OK)
            rc = curl_easy_setopt(curl, option, value);
    };
    set(CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_ERRORBUFFER, t.errorBuffer);
    set(CURLOPT_USERNAME, s.userName.isEmpty() ? "anonymous" : s.userName.toUtf8().constData());
    set(CURLOPT_PASSWORD, s.password.toUtf8().constData());
    set(CURLOPT_VERBOSE, 1L);
    set(CURLOPT_DEBUGFUNCTION, &Transfer::debug);
    set(CURLOPT_DEBUGDATA, &t);
    set(CURLOPT_OPENSOCKETFUNCTION, &Transfer::openSocket);
    set(CURLOPT_OPENSOCKETDATA, &t);
    set(CURLOPT_HEADERFUNCTION, &Transfer::ignoreHeader);
    set(CURLOPT_WRITEFUNCTION, request.write ? request.write : &Transfer::ignoreHeader);
    set(CURLOPT_WRITEDATA, &t);
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, &Transfer::progress);
    set(CURLOPT_XFERINFODATA, &t);
    set(CURLOPT_BUFFERSIZE, ReceiveBufferBytes);
    set(CURLOPT_UPLOAD_BUFFERSIZE, SendBufferBytes);
    set(CURLOPT_TCP_KEEPALIVE, 1L);
    set(CURLOPT_FTP_SKIP_PASV_IP, 1L);
    set(CURLOPT_FTPPORT, s.passive ? nullptr : "-");
    // With 0 or less none of these are set and libcurl's own defaults apply.
    if (s.timeoutSeconds > 0) {
        set(CURLOPT_CONNECTTIMEOUT, long(s.timeoutSeconds));
        set(CURLOPT_SERVER_RESPONSE_TIMEOUT, long(s.timeoutSeconds));
        set(CURLOPT_ACCEPTTIMEOUT_MS, long(s.timeoutSeconds) * 1000L);
        // A data connection that moves nothing for that long is stalled.
        set(CURLOPT_LOW_SPEED_LIMIT, 1L);
        set(CURLOPT_LOW_SPEED_TIME, long(s.timeoutSeconds));
    }
    switch (s.security) {
    case InetSession::Security::PlainOnly:
        set(CURLOPT_USE_SSL, long(CURLUSESSL_NONE));
        break;
    case InetSession::Security::TlsWhenOffered:
        set(CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
        break;
    // With CURLUSESSL_ALL a server that refuses TLS ends the transfer with CURLE_USE_SSL_FAILED,
    // where CURLUSESSL_TRY would go on without it.
    case InetSession::Security::TlsRequired:
    case InetSession::Security::TlsImplicit:
        set(CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        break;
    }
    t.host = s.port == 21 ? s.host : s.server();
    if (rc == CURLE_OK && s.security != InetSession::Security::PlainOnly)
        rc = t.tls.prepare(curl, s.host, s.port, s.trustedFingerprint);
    set(CURLOPT_URL, request.url.constData());
    // Without a body libcurl logs on and enters the URL's folder but transfers nothing.
    // changeFolder() tests a folder this way, and runCommands() uses it to carry its commands.
    if (request.noBody)
        set(CURLOPT_NOBODY, 1L);
    if (request.customRequest)
        set(CURLOPT_CUSTOMREQUEST, request.customRequest);
    if (request.namesOnly)
        set(CURLOPT_DIRLISTONLY, 1L);
    if (request.postQuote) // after the transfer, so the commands run in the URL's folder
        set(CURLOPT_POSTQUOTE, request.postQuote);
    if (request.read) {
        set(CURLOPT_UPLOAD, 1L);
        set(CURLOPT_INFILESIZE_LARGE, request.uploadSize);
        set(CURLOPT_READFUNCTION, request.read);
        set(CURLOPT_READDATA, &t);
    }
    if (rc == CURLE_OK)
        rc = drive(curl);

    if (!t.partialLine.isEmpty())
        t.reply(t.partialLine);
    // Whether this connection speaks TLS: a greeting starts a new connection, and AUTH TLS accepted
    // (234) secures it; "when offered" may well have stayed plain.
    const auto replied = [&t](int code) {
        return std::any_of(t.replies.begin(), t.replies.end(), [code](const auto& r) { return r.first == code; });
    };
    // Without a 220 in this transfer the connection was reused, and the value found when it was
    // made still holds.
    if (replied(220))
        m_tlsInUse = s.security == InetSession::Security::TlsImplicit || replied(234);
    t.secure = s.security == InetSession::Security::TlsImplicit || s.security == InetSession::Security::TlsRequired ||
               (s.security == InetSession::Security::TlsWhenOffered && m_tlsInUse);
    // A refusal such as 550 leaves the connection usable, so it still counts as connected. 421
    // means the server is closing it, and after short data, a time-out or a cancel it is not
    // counted on either.
    m_connected = rc == CURLE_OK ||
                  (t.lastReplyCode >= 400 && t.lastReplyCode != 421 && !connectionLost(rc) &&
                   rc != CURLE_PARTIAL_FILE && rc != CURLE_OPERATION_TIMEDOUT && rc != CURLE_ABORTED_BY_CALLBACK);
    if (rc == CURLE_OK)
        emitState(8);
    return rc;
}

// Runs the handle to its end within the multi handle. The multi handle owns the connection pool
// and is kept between calls, which lets the next command reuse the log-on.
CURLcode InetWorker::drive(CURL* curl)
{
    CURLM* multi = m_multi.get();
    if (curl_multi_add_handle(multi, curl) != CURLM_OK)
        return CURLE_FAILED_INIT;
    // libcurl 7.88 may miss a passive-mode reply that arrived with the one before it and then sleep
    // until its next timer (200 ms) before opening the data connection; a short poll bounds that.
    constexpr int PollMs = 5;
    CURLcode rc = CURLE_OK;
    int running = 1;
    while (running > 0) {
        CURLMcode mc = curl_multi_perform(multi, &running);
        if (mc == CURLM_OK && running > 0)
            mc = curl_multi_poll(multi, nullptr, 0, PollMs, nullptr);
        if (mc != CURLM_OK) {
            rc = CURLE_FAILED_INIT;
            break;
        }
    }
    // The result must be read before the handle is removed, since removal discards its message.
    // Removal is needed so that the next call can add the handle again.
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued))
        if (message->msg == CURLMSG_DONE && message->easy_handle == curl)
            rc = message->data.result;
    curl_multi_remove_handle(multi, curl);
    return rc;
}

// Turns a failed transfer into a number and a text. The order of the tests matters: the specific
// causes found by the callbacks come first, then the state of the connection, then the server's
// reply, and libcurl's result last. `cleaningUp` is for commands that run after a cancel or a
// failure.
InetOutcome InetWorker::failure(CURLcode rc, const Transfer& t, bool cleaningUp) const
{
    InetOutcome outcome;
    const QString detail = QString::fromUtf8(t.errorBuffer).trimmed();
    const auto fail = [&](qint64 code, const QString& text) {
        outcome.code = code;
        // libcurl's own message is added in brackets to the numbers from 1000 up; a cancel (87)
        // stays plain.
        outcome.info = detail.isEmpty() || code < 1000 ? text : text + QStringLiteral(" (") + detail + u')';
        return outcome;
    };
    // stopped() stays true after a cancel, so without the `cleaningUp` test a failed clean-up
    // would be reported as "Cancelled" and its reason lost.
    if (!cleaningUp && (rc == CURLE_ABORTED_BY_CALLBACK || stopped()))
        return fail(InetErrors::Cancelled, tr("Cancelled"));
    // The presented certificate travels with the outcome, together with the problem found in it.
    if (t.tls.rejected() && t.tls.presented()) {
        outcome.certificate = t.tls.presented();
        outcome.code = InetErrors::CertificateNotTrusted;
        outcome.info = tr("The server's certificate could not be verified: %1").arg(t.tls.presented()->problem);
        return outcome;
    }
    if (t.fileError != 0)
        return fail(InetErrors::LocalFileFailed, systemText(t.fileError));
    if (t.tooLong)
        return fail(InetErrors::OtherFailure, tr("The folder listing is too long."));
    // Seen with servers that drop a data connection whose TLS handshake starts before the transfer
    // command (pyftpdlib 1.5): the handshake is reset, or the server's next reply lands where the
    // passive-mode answer belongs. Every current client secures the data connection that way.
    const bool afterPassive = std::any_of(t.replies.begin(), t.replies.end(),
                                          [](const auto& reply) { return reply.first == 227 || reply.first == 229; });
    // 227 answers PASV and 229 answers EPSV. Without one of them the failure came before a data
    // connection was possible, and the tests further down name it.
    if (t.secure &&
        (rc == CURLE_FTP_WEIRD_PASV_REPLY || (afterPassive && (rc == CURLE_SSL_CONNECT_ERROR || connectionLost(rc)))))
        return fail(InetErrors::SecureChannelFailed,
                    tr("The server closed the secure data connection as soon as it was opened, so nothing could be "
                       "listed or transferred. The server's FTP-over-TLS support does not work with current "
                       "clients: ask its administrator to update it. If an unencrypted connection is acceptable, "
                       "connect to ftp://%1 instead.")
                        .arg(t.host));
    // Tested before the general branch for 400 and above, so that the window learns the connection
    // is gone instead of seeing 421 as an ordinary refusal.
    if (t.lastReplyCode == 421)
        return fail(InetErrors::ConnectionAborted, t.lastReplyText);
    if (connectionLost(rc))
        return fail(InetErrors::ConnectionAborted, tr("The connection with the server was reset."));
    // Short data is an incomplete file when the server still reported the transfer done, and a
    // lost connection when it had nothing more to say.
    if (rc == CURLE_PARTIAL_FILE && t.lastReplyCode >= 200 && t.lastReplyCode < 300)
        return fail(InetErrors::IncompleteTransfer, tr("The transfer stopped before the whole file arrived."));
    if (rc == CURLE_PARTIAL_FILE)
        return fail(InetErrors::ConnectionAborted, tr("The connection with the server was reset."));
    // Also ahead of the reply codes: the refusal of AUTH is itself a 4xx or 5xx reply and would
    // otherwise be reported as the server's bare answer.
    if (rc == CURLE_USE_SSL_FAILED)
        return fail(InetErrors::SecureChannelFailed, tr("The server does not offer a secure connection."));
    // The server's own words say more than libcurl's result: a missing file gives 550 with its
    // text.
    if (t.lastReplyCode >= 400) {
        outcome.code = t.lastReplyCode;
        outcome.info = t.lastReplyText;
        return outcome;
    }
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return fail(InetErrors::NameNotResolved, tr("The server name could not be resolved."));
    case CURLE_COULDNT_CONNECT:
        return fail(InetErrors::CannotConnect, tr("The connection to the server could not be made."));
    case CURLE_OPERATION_TIMEDOUT:
        return fail(InetErrors::Timeout, tr("The server did not answer in time."));
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
        return fail(InetErrors::SecureChannelFailed, tr("The secure connection failed."));
    case CURLE_URL_MALFORMAT:
        return fail(InetErrors::InvalidUrl, tr("The server name is not valid."));
    case CURLE_FTP_WEIRD_PASV_REPLY:
        return fail(InetErrors::OtherFailure, tr("The server's answer to the passive-mode request could not be "
                                                 "understood."));
    default:
        return fail(InetErrors::OtherFailure, QString::fromUtf8(curl_easy_strerror(rc)));
    }
}

// Answers with one name per line, folders marked by a final "/". It tries MLSD, then LIST, then
// NLST. `form` just moves forward, so the loop ends after three rounds at the latest.
InetOutcome InetWorker::list(const InetJob& job)
{
    const Target folder = target(job.command.args.isEmpty() ? QString() : job.command.args[0]);
    const QByteArray address = url(job.session, folder, true);

    enum class Form { Mlsd, List, NamesOnly };
    Form form = m_noMlsd ? Form::List : Form::Mlsd;
    while (true) {
        // Buffer and Transfer are new for each round, so a failed attempt leaves no bytes or
        // replies behind.
        QByteArray bytes;
        Transfer t;
        t.buffer = &bytes;
        Request request{address};
        request.write = &Transfer::writeBuffer;
        request.customRequest = form == Form::Mlsd ? "MLSD" : nullptr;
        request.namesOnly = form == Form::NamesOnly;
        const CURLcode rc = perform(job, t, request);
        if (rc != CURLE_OK) {
            const int code = t.lastReplyCode;
            // These replies mean that MLSD or its form is not understood, and m_noMlsd spares
            // later listings the attempt until the session is reset. Another refusal, such as 550
            // for a missing folder, is reported at once.
            if (form == Form::Mlsd && !stopped() && (code == 500 || code == 501 || code == 502 || code == 504)) {
                m_noMlsd = true;
                form = Form::List;
                continue;
            }
            return failure(rc, t);
        }

        // Once a server has sent names that are not UTF-8, its names are taken as Latin-1.
        bool latin1 = false;
        QString listing = FtpListParser::decode(bytes, &latin1);
        // Bytes that happen to be valid UTF-8 are still read as Latin-1 once the server counts as
        // such, because encoded() will send the names back that way.
        if (m_latin1 && !latin1)
            listing = QString::fromLatin1(bytes);
        m_latin1 = m_latin1 || latin1;
        // Both lines are added even for an empty folder. The server's own "." and ".." are skipped
        // below so that they do not appear twice.
        QString answer = QStringLiteral("./\r\n../\r\n");
        if (form == Form::NamesOnly) {
            for (const QString& name : FtpListParser::parseNames(listing))
                answer += name + QStringLiteral("\r\n");
        } else {
            const QList<FtpListEntry> entries = FtpListParser::parse(listing);
            // A listing in a form we cannot read still gives the names through NLST.
            if (entries.isEmpty() && form == Form::List && !listing.trimmed().isEmpty() &&
                !listing.trimmed().startsWith(QLatin1String("total"), Qt::CaseInsensitive)) {
                // An empty listing, or one starting with a "total" line and nothing else readable,
                // is taken as an empty folder and does not get here.
                form = Form::NamesOnly;
                continue;
            }
            for (const FtpListEntry& entry : entries) {
                if (entry.type == FtpListEntry::Type::CurrentDir || entry.type == FtpListEntry::Type::ParentDir ||
                    entry.name == QLatin1String(".") || entry.name == QLatin1String(".."))
                    continue;
                answer += entry.name + (entry.isFolder() ? QStringLiteral("/\r\n") : QStringLiteral("\r\n"));
            }
        }
        InetOutcome outcome;
        outcome.data = answer;
        return outcome;
    }
}

InetOutcome InetWorker::changeFolder(const InetJob& job, const QString& name)
{
    const Target folder = target(name);
    Request request{url(job.session, folder, true)};
    request.noBody = true;
    Transfer t;
    const CURLcode rc = perform(job, t, request);
    if (rc != CURLE_OK)
        return failure(rc, t);
    // Stored after the server has accepted the folder, so a failed change leaves the old one in
    // force. Later URLs are built from these two members.
    m_path = folder.path;
    m_absolute = folder.absolute;
    return {};
}

// Runs commands in the current folder, so relative names resolve there. As part of the user's own
// command they can be cancelled and get the session's full time-out.
InetOutcome InetWorker::quote(const InetJob& job, const QList<QByteArray>& commands, bool answerIsSize)
{
    Transfer t;
    const CURLcode rc = runCommands(job, target(QString()), commands, t, false);
    if (rc != CURLE_OK)
        return failure(rc, t);
    InetOutcome outcome;
    // 213 is the reply that carries a file's size; its text becomes the answer.
    if (answerIsSize && !t.replies.isEmpty() && t.replies.last().first == 213)
        outcome.data = t.replies.last().second;
    return outcome;
}

// Downloads into a temporary file, checks the length, sets the file's mode, closes it and then
// renames it. The target name appears once all of that has worked; the failure paths after the
// file was made remove it through discard().
InetOutcome InetWorker::receive(const InetJob& job)
{
    const QString& remote = job.command.args[0];
    const QString local = QFileInfo(job.command.args[1]).absoluteFilePath();
    const QByteArray localName = QFile::encodeName(local);
    InetOutcome outcome;
    struct stat st
    {
    };
    // lstat() also finds a symbolic link that points nowhere. This early test saves a useless
    // download; renameNoReplace() tests again at the end, as the name may have been taken
    // meanwhile.
    if (::lstat(localName.constData(), &st) == 0) {
        outcome.code = InetErrors::LocalFileFailed;
        outcome.info = tr("%1 already exists.").arg(local);
        return outcome;
    }

    const QByteArray address = url(job.session, target(remote), false);

    // Into a hidden temporary file beside the target, which becomes the target only when complete.
    const QFileInfo info(local);
    QByteArray temp = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()) + ".XXXXXX.part";
    // 5 is the length of ".part", the suffix after the X's. The call writes the chosen name into
    // `temp`, which discard() and the rename then use. Being in the target's folder, the file can
    // be renamed without copying.
    Posix::UniqueFd fd(::mkostemps(temp.data(), 5, O_CLOEXEC));
    if (!fd) {
        outcome.code = InetErrors::LocalFileFailed;
        outcome.info = local + QStringLiteral(": ") + systemText(errno);
        return outcome;
    }
    const auto discard = [&] {
        fd.reset();
        ::unlink(temp.constData());
    };

    Transfer t;
    t.fd = fd.get();
    t.reportProgress = true;
    Request request{address};
    request.write = &Transfer::writeFile;
    const CURLcode rc = perform(job, t, request);
    // libcurl asks the size before the transfer (SIZE) and stops when less arrives.
    curl_off_t size = -1;
    // Must be read before the probe below, which runs on the same handle and would replace the
    // value. It stays -1 when the server gave no size.
    curl_easy_getinfo(m_curl.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    m_runner->reportProgress(t.done, size);
    // An orderly end is not enough: with a size of 1000 and 600 bytes written the file counts as
    // incomplete. Without a known size libcurl's result decides.
    if (rc == CURLE_PARTIAL_FILE || (rc == CURLE_OK && size >= 0 && t.done != size)) {
        discard();
        // libcurl drops the connection either way; whether the server is still there says
        // whether the connection was lost or only the data stopped short.
        Transfer probe;
        Request again{url(job.session, target(QString()), true)};
        again.noBody = true;
        // CURLE_RECV_ERROR stands in for the probe's own result, so that failure() treats the case
        // as a lost connection unless an earlier test there, such as a cancel, applies.
        if (perform(job, probe, again) != CURLE_OK)
            return failure(CURLE_RECV_ERROR, probe);
        outcome.code = InetErrors::IncompleteTransfer;
        outcome.info = tr("The transfer of %1 stopped after %2 of %3 bytes.").arg(remote).arg(t.done).arg(size);
        return outcome;
    }
    if (rc != CURLE_OK) {
        discard();
        return failure(rc, t);
    }
    int err = 0;
    // mkostemps() creates the file readable and writable for its owner alone; this gives it the
    // mode of an ordinary new file.
    if (::fchmod(fd.get(), Posix::newFileMode()) != 0)
        err = errno;
    // Closing can still report a failed write, for instance on a network drive, so it comes before
    // the rename. The first error is the one kept.
    if (const Status closed = fd.close(); !closed && err == 0)
        err = int(closed.error().number);
    if (err == 0)
        err = renameNoReplace(temp, localName);
    if (err != 0) {
        discard();
        outcome.code = InetErrors::LocalFileFailed;
        outcome.info = local + QStringLiteral(": ") + systemText(err);
    }
    return outcome;
}

// Uploads under a hidden name and then renames. If the server cannot rename, the file is sent
// again under its own name; if it will not rename onto an existing file, that file is deleted
// first.
InetOutcome InetWorker::send(const InetJob& job)
{
    const QString local = QFileInfo(job.command.args[0]).absoluteFilePath();
    const QString& remote = job.command.args[1];
    InetOutcome outcome;
    Posix::UniqueFd fd(::open(QFile::encodeName(local).constData(), O_RDONLY | O_CLOEXEC));
    struct stat st
    {
    };
    // open() succeeds on a folder when just reading is asked for, so the folder test is needed as
    // well.
    if (!fd || ::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) {
        outcome.code = InetErrors::LocalFileFailed;
        outcome.info = local + QStringLiteral(": ") + systemText(!fd ? errno : EISDIR);
        return outcome;
    }
    Upload upload{fd.get(), st.st_size, target(remote), {}};
    // "/" leaves an empty path, and ".." above the log-on folder leaves "..": neither has a last
    // step to use as a file name.
    if (upload.folder.path.isEmpty() || upload.folder.path.last() == QLatin1String("..")) {
        outcome.code = InetErrors::InvalidOperation;
        outcome.info = tr("%1 is not a file name.").arg(remote);
        return outcome;
    }
    // The last step is the name and the rest the folder: "docs/a.txt" from the log-on folder gives
    // ["docs"] and "a.txt".
    upload.name = upload.folder.path.takeLast();
    if (m_noRename)
        return sendUnder(job, upload, upload.name);

    // Into a hidden name beside the target, renamed onto it only once the server holds every byte,
    // so a cancel or a lost connection never leaves half a file where a good one was.
    const QString hidden =
        QStringLiteral(".velmora-upload-%1.part")
            .arg(qulonglong(QRandomGenerator::global()->generate64() >> 16), 12, 16, QLatin1Char('0'));
    // The hidden name carries 48 random bits, 64 less the 16 shifted out, written as twelve hex
    // digits, so that uploads into the same folder do not meet.
    outcome = sendUnder(job, upload, hidden);
    if (outcome.code != InetErrors::None)
        return outcome;

    const QByteArray from = "RNFR " + encoded(hidden);
    const QByteArray to = "RNTO " + encoded(upload.name);
    Transfer renamed;
    // Run as a finishing command: with the data complete on the server, a late cancel no longer
    // stops the rename.
    if (runCommands(job, upload.folder, {from, to}, renamed, true) == CURLE_OK)
        return {};
    if (notImplemented(renamed.lastReplyCode)) {
        // A server that cannot rename gets the file under its name; only a failure is cleaned up.
        m_noRename = true;
        Transfer removed;
        if (runCommands(job, upload.folder, {"DELE " + encoded(hidden)}, removed, true) != CURLE_OK) {
            // Sending again would leave that copy behind unmentioned.
            outcome = failure(CURLE_QUOTE_ERROR, removed, true);
            outcome.info = tr("The server cannot rename files, and the copy sent as %1 could not be deleted (%2). "
                              "%3 on the server was left as it was.")
                               .arg(hidden, outcome.info, upload.name);
            return outcome;
        }
        // The first upload left the descriptor at the end of the file; without going back the
        // second one would send nothing.
        if (::lseek(upload.fd, 0, SEEK_SET) != 0) {
            outcome.code = InetErrors::LocalFileFailed;
            outcome.info = local + QStringLiteral(": ") + systemText(errno);
            return outcome;
        }
        return sendUnder(job, upload, upload.name);
    }
    // 5xx is a lasting refusal. After a 4xx, which may pass, the old file is not touched.
    if (renamed.lastReplyCode >= 500) {
        // Some servers rename nothing onto an existing name: the old file goes first.
        Transfer deleted;
        if (runCommands(job, upload.folder, {"DELE " + encoded(upload.name)}, deleted, true) == CURLE_OK) {
            Transfer again;
            if (runCommands(job, upload.folder, {from, to}, again, true) == CURLE_OK)
                return {};
            // The old file is gone, so the hidden copy is the one left on the server. It is kept
            // and named in the message instead of being removed.
            outcome = failure(CURLE_QUOTE_ERROR, again, true);
            outcome.info = tr("The server deleted the old %1 but refused to give the sent copy its name (%2). "
                              "The sent copy is on the server as %3.")
                               .arg(upload.name, outcome.info, hidden);
            return outcome;
        }
    }
    // Reached when the rename failed and the old file was not deleted. The reason given is that of
    // the first rename, not of the attempt to delete.
    outcome = failure(CURLE_QUOTE_ERROR, renamed, true);
    outcome.info += u' ' + removeLeftover(job, upload.folder, hidden, upload.name, true);
    return outcome;
}

// Sends the file from the descriptor's current position and checks the result. A success returns
// from inside the first branch; the failures reach the last lines, which try to delete what was
// stored and say in the text how that went.
InetOutcome InetWorker::sendUnder(const InetJob& job, const Upload& upload, const QString& remoteName)
{
    Target file = upload.folder;
    file.path.append(remoteName);
    Request request{url(job.session, file, false)};
    request.read = &Transfer::readFile;
    request.uploadSize = upload.size;
    Transfer t;
    t.fd = upload.fd;
    t.reportProgress = true;
    t.knownTotal = upload.size;
    const CURLcode rc = perform(job, t, request);
    m_runner->reportProgress(t.done, upload.size);

    InetOutcome outcome;
    if (rc == CURLE_OK && t.done == upload.size) {
        // The server's own count, where it gives one: a server that stored less is no success.
        Transfer check;
        bool known = false;
        qint64 held = -1;
        // The asterisk tells libcurl to carry on when SIZE is refused. `known` then stays false
        // and the upload counts as good; a reported 600 for 1000 bytes sent makes it incomplete.
        if (runCommands(job, upload.folder, {"TYPE I", "*SIZE " + encoded(remoteName)}, check, true) == CURLE_OK &&
            check.lastReplyCode == 213)
            held = check.lastReplyText.toLongLong(&known);
        if (!known || held == upload.size)
            return outcome;
        outcome.code = InetErrors::IncompleteTransfer;
        outcome.info =
            tr("The server holds %1 of the %2 bytes sent of %3.").arg(held).arg(upload.size).arg(upload.name);
    } else if (rc == CURLE_OK) {
        outcome.code = InetErrors::IncompleteTransfer;
        outcome.info =
            tr("The transfer of %1 stopped after %2 of %3 bytes.").arg(upload.name).arg(t.done).arg(upload.size);
    } else if (rc == CURLE_ABORTED_BY_CALLBACK || stopped()) {
        outcome.code = InetErrors::Cancelled;
        outcome.info = tr("The transfer of %1 was cancelled.").arg(upload.name);
    } else {
        outcome = failure(rc, t);
    }
    // When the names are equal the file was sent straight to its final name, and the message
    // speaks of a partial file instead of a hidden copy.
    outcome.info += u' ' + removeLeftover(job, upload.folder, remoteName, upload.name, remoteName != upload.name);
    return outcome;
}

CURLcode InetWorker::runCommands(const InetJob& job, const Target& folder, const QList<QByteArray>& commands,
                                 Transfer& t, bool finishing)
{
    // libcurl does not copy this list, so it must live until perform() returns.
    const SList list = makeList(commands);
    if (!list)
        return CURLE_OUT_OF_MEMORY;
    Request request{url(job.session, folder, true)};
    request.noBody = true;
    request.postQuote = list.get();
    request.finishing = finishing;
    if (!finishing)
        return perform(job, t, request);
    // A clean-up after a cancel or a lost server must not hold the window for the whole time-out.
    InetJob bounded = job;
    // A time-out of 60 becomes 10, one of 5 stays 5, and 0, meaning none set, becomes 10. The
    // change is made in a copy of the job.
    int& seconds = bounded.session.timeoutSeconds;
    seconds = seconds > 0 ? std::min(seconds, CleanUpSeconds) : CleanUpSeconds;
    return perform(bounded, t, request);
}

// Returns a sentence for the user instead of an error, so a failed deletion does not replace the
// original failure's code.
QString InetWorker::removeLeftover(const InetJob& job, const Target& folder, const QString& name,
                                   const QString& targetName, bool hidden)
{
    Transfer t;
    const CURLcode rc = runCommands(job, folder, {"DELE " + encoded(name)}, t, true);
    if (rc == CURLE_OK)
        return hidden ? tr("%1 on the server was left as it was, and the partial copy was deleted.").arg(targetName)
                      : tr("The partial file %1 was deleted from the server.").arg(name);
    // With `cleaningUp` set, the text gives the real reason even after a cancel.
    const QString reason = failure(rc, t, true).info;
    return hidden ? tr("%1 on the server was left as it was; the partial copy %2 could not be deleted (%3).")
                        .arg(targetName, name, reason)
                  : tr("The partial file %1 could not be deleted from the server (%2).").arg(name, reason);
}

InetOutcome InetWorker::close()
{
    // 9 is reported while the connection still exists and 10 after resetSession() has closed it.
    // The reset also clears the identity and folder, so the next command logs on anew and begins
    // in the start folder.
    emitState(9);
    resetSession();
    emitState(10);
    return {};
}
