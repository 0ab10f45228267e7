// The transfer control against real FTP servers (pyftpdlib) started on 127.0.0.1 by the tests.
#include "FtpTestFiles.h"
#include "FtpTestServer.h"
#include "TestFolders.h"
#include "ftp/engine/Inet.h"
#include "ftp/engine/InetCommand.h"
#include "ftp/engine/InetErrors.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using Op = InetCommand::Op;
// Test tables carry this type as a column and QFETCH reads it back, which needs a metatype. The
// macro has to stand outside any namespace, so both declarations come before the unnamed one.
Q_DECLARE_METATYPE(InetCommand::Op)

enum class UploadCase { Cancel, ServerEnds, ServerKeepsLess, NoRename, NoRenameOver };
Q_DECLARE_METATYPE(UploadCase)

namespace {

// What one command left behind, gathered by run() so that a test can compare the parts after the
// command has ended.
struct Outcome
{
    // Starts as neither success (0) nor a server reply, so an outcome nobody filled in cannot pass
    // for a good one.
    qint64 code = -1;
    QString info;
    QString answer;
    // In the order of arrival, so tests can check how a command began as well as how it ended.
    QList<int> states;
};

// Runs one operation to its end, as the window does: states as they come, the answer read with
// GetChunk once the response is complete.
Outcome run(Inet& inet, const QString& operation, int timeoutMs = 60000)
{
    // The lambda below writes into this local by reference, so every way out of the function
    // disconnects first. A later command on the same control must not reach it.
    Outcome outcome;
    const QMetaObject::Connection c =
        QObject::connect(&inet, &Inet::StateChanged, [&](int state) { outcome.states.append(state); });
    // A command can fail in two places: refused here, before anything runs, or later while it
    // executes. Both end up in code and info, so callers need not tell them apart.
    const Status started = inet.Execute(operation);
    if (!started) {
        QObject::disconnect(c);
        outcome.code = started.error().number;
        outcome.info = started.error().description;
        return outcome;
    }
    // Waiting runs the event loop, which delivers the state signals. Running out of time only
    // warns; the code read below is then compared by the test as usual.
    if (!QTest::qWaitFor([&] { return !inet.StillExecuting(); }, timeoutMs))
        qWarning("%s did not end in time", qPrintable(operation));
    QObject::disconnect(c);
    outcome.code = inet.ResponseCode();
    outcome.info = inet.ResponseInfo();
    // An empty piece marks the end of the answer, so the loop takes as many pieces of up to 4096
    // as there are. A command without an answer leaves the text empty at the first call.
    for (QString piece; !(piece = inet.GetChunk(4096)).isEmpty();)
        outcome.answer += piece;
    return outcome;
}

// Servers list entries in an order of their own, so listings are compared sorted. The line break
// at the end yields one empty string: "./\r\n../\r\n" becomes three entries, and a missing last
// break would show as a difference.
QStringList sortedLines(const QString& answer)
{
    QStringList lines = answer.split(QStringLiteral("\r\n"));
    lines.sort();
    return lines;
}

QByteArray binaryBytes(int size)
{
    QByteArray bytes(size, '\0');
    // 7919 leaves 138 modulo 251, so the bytes run 0, 138, 25 and so on, and the pattern does not
    // line up with blocks of a power of two: a block lost, doubled or misplaced changes the
    // content. The product is unsigned because it wraps once i passes 542362, which files of
    // several MiB do.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((unsigned(i) * 7919u) % 251u); // CR, LF and NUL among them
    bytes.replace(0, 4, "\r\n\0\n");
    return bytes;
}

// Half the time the slow server (16 KiB every 50 ms at the most) needs for what is left of a
// transfer: a stop that takes longer did not stop the transfer, it let it run out.
int muchSoonerThanTheRest(qint64 done, qint64 total)
{
    // With 4 MiB to go: 4194304 * 50 / 16384 is 12800 ms at full speed, so the limit is 6400 ms.
    // With 1 MiB already done it falls to 4800 ms. The product is formed in 64 bits and narrowed
    // only at the end.
    return int((total - done) * 50 / 16384 / 2);
}

// Hidden entries are included because a partial copy may have a name that starts with a dot;
// without them a leftover would go unnoticed. Sorting by name lets two listings be compared
// directly.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Tests that talk to a server build their own Session, so none depends on files,
// connections or trusted certificates left by another.
class tst_Inet : public QObject
{
    Q_OBJECT

private slots:
    void operationTexts_data();
    void operationTexts();
    void logOn_data();
    void logOn();
    void browseFolders();
    void receiveFiles();
    void sendFiles();
    void changeRemoteFiles();
    void namesNotUtf8();
    void refusedNames();
    void oneCommandAtATime();
    void interruptedDownloads_data();
    void interruptedDownloads();
    void cancel();
    void interruptedUploads_data();
    void interruptedUploads();
    void failuresToConnect();
    void certificates();

private:
    // A private world, a server over a folder holding a.txt (5 bytes), sub/b.txt and sub/deeper/,
    // a local folder, and the control pointed at the server.
    struct Session
    {
        // Members are destroyed in reverse order: the control goes first, then its server, then
        // the folders they work in, and this one last.
        TestFolders world; // first: the control finds its config folder through it
        QTemporaryDir root;
        QTemporaryDir local;
        std::unique_ptr<FtpTestServer> server;
        Inet inet;
        QString path(const QString& relative) const { return root.filePath(relative); }
        QString localPath(const QString& relative) const { return local.filePath(relative); }
    };
    // `bigFile` bytes in big.bin when not 0.
    static void start(Session& session, const FtpTestServer::Options& options = {}, int bigFile = 0);
};

// Callers set user, password and mode after this, and may still add files to the served folder,
// since no command has run yet.
void tst_Inet::start(Session& session, const FtpTestServer::Options& options, int bigFile)
{
    QVERIFY(session.root.isValid() && session.local.isValid());
    writeFile(session.path(QStringLiteral("a.txt")), "hello");
    writeFile(session.path(QStringLiteral("sub/b.txt")), "b");
    QDir().mkpath(session.path(QStringLiteral("sub/deeper")));
    // Without a size there is no big.bin at all, which the upload of a new file relies on.
    if (bigFile > 0)
        writeFile(session.path(QStringLiteral("big.bin")), binaryBytes(bigFile));
    session.server = std::make_unique<FtpTestServer>(session.root.path(), options);
    QVERIFY2(session.server->start(), qPrintable(session.server->error()));
    session.inet.setURL(session.server->address());
}

void tst_Inet::operationTexts_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<Op>("op");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("valid");
    const auto ok = [](const char* name, const QString& text, Op op, const QStringList& args) {
        QTest::addRow("%s", name) << text << op << args << true;
    };
    // The operation and names of a bad row are only fillers for the columns; operationTexts() does
    // not compare them when the text is invalid.
    const auto bad = [](const char* name, const QString& text) {
        QTest::addRow("%s", name) << text << Op::Dir << QStringList() << false;
    };
    ok("DIR", QStringLiteral("DIR"), Op::Dir, {});
    ok("lower case", QStringLiteral("dir"), Op::Dir, {});
    ok("CD quoted", QStringLiteral("CD \"my folder/\""), Op::Cd, {QStringLiteral("my folder/")});
    ok("CDUP", QStringLiteral("CDUP"), Op::CdUp, {});
    ok("GET", QStringLiteral("GET \"a b.txt\" \"/tmp/x y/a b.txt\""), Op::Get,
       {QStringLiteral("a b.txt"), QStringLiteral("/tmp/x y/a b.txt")});
    ok("PUT", QStringLiteral("PUT \"/home/u/c.txt\" \"c.txt\""), Op::Put,
       {QStringLiteral("/home/u/c.txt"), QStringLiteral("c.txt")});
    // Quotes inside a name are not escaped: the inner pair around hi belongs to the first name,
    // and the text still splits into exactly two.
    ok("name with quotes", QStringLiteral("RENAME \"say \"hi\".txt\" \"b\""), Op::Rename,
       {QStringLiteral("say \"hi\".txt"), QStringLiteral("b")});
    // The slash at the end is part of the name and must survive parsing; whether it suits the
    // command is left to the later steps.
    ok("SIZE of a folder line", QStringLiteral("SIZE \"sub/\""), Op::Size, {QStringLiteral("sub/")});
    ok("unquoted word", QStringLiteral("DELETE x.txt"), Op::Delete, {QStringLiteral("x.txt")});
    ok("CLOSE", QStringLiteral("CLOSE"), Op::Close, {});
    // FTP ends a command at the line break, so a name containing one would reach the server as two
    // commands, here a DELE and an RMD. Such texts are rejected whole instead of being cut or
    // cleaned up.
    bad("CR LF smuggling a command", QStringLiteral("DELETE \"a\r\nRMD sub\""));
    bad("line feed", QStringLiteral("MKDIR \"a\nb\""));
    bad("NUL", QStringLiteral("CD \"a") + QChar(u'\0') + QStringLiteral("b\""));
    bad("unknown verb", QStringLiteral("FETCH x"));
    // Each verb takes a fixed number of names; this row and the next two have one too few, one too
    // few of two, and one too many.
    bad("missing name", QStringLiteral("CD"));
    bad("one name for two", QStringLiteral("GET \"a\""));
    bad("extra name", QStringLiteral("CDUP x"));
    bad("empty name", QStringLiteral("MKDIR \"\""));
    bad("unclosed quote", QStringLiteral("CD \"abc"));
}

void tst_Inet::operationTexts()
{
    QFETCH(QString, operation);
    QFETCH(Op, op);
    QFETCH(QStringList, args);
    QFETCH(bool, valid);
    const Result<InetCommand> command = InetCommand::parse(operation);
    // Checked first, because the result holds either a command or an error, and the branches below
    // read only the one that is there.
    QCOMPARE(command.has_value(), valid);
    if (valid) {
        QCOMPARE(command->op, op);
        QCOMPARE(command->args, args);
    } else {
        QCOMPARE(command.error().number, qint64(InetErrors::InvalidOperation));
    }
}

void tst_Inet::logOn_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("anonymousAllowed");
    QTest::addColumn<bool>("passive");
    QTest::addColumn<bool>("noMlsd");
    QTest::addColumn<qint64>("code");
    QTest::addRow("anonymous") << QString() << QStringLiteral("guest@example.org") << true << true << false
                               << qint64(0);
    // The comma, blank and quotes in the password show that it reaches the server unchanged and is
    // not taken apart like an operation text.
    QTest::addRow("account") << QStringLiteral("alice") << QStringLiteral("s3cret, \"really\"") << false << true
                             << false << qint64(0);
    // 530 is the server's own reply for a refused log-on; it is handed through as the code instead
    // of being mapped to one of the control's errors.
    QTest::addRow("wrong password") << QStringLiteral("alice") << QStringLiteral("wrong") << false << true << false
                                    << qint64(530);
    QTest::addRow("anonymous not allowed")
        << QString() << QStringLiteral("guest@") << false << true << false << qint64(530);
    QTest::addRow("active mode") << QString() << QStringLiteral("guest@") << true << false << false << qint64(0);
    QTest::addRow("server without MLSD") << QString() << QStringLiteral("guest@") << true << true << true << qint64(0);
}

void tst_Inet::logOn()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, anonymousAllowed);
    QFETCH(bool, passive);
    QFETCH(bool, noMlsd);
    QFETCH(qint64, code);
    Session s;
    FtpTestServer::Options options;
    // The account exists on the server in every row; a row with an empty user leaves it unused and
    // depends on whether anonymous log-on is allowed.
    options.user = QStringLiteral("alice");
    options.password = QStringLiteral("s3cret, \"really\"");
    options.anonymous = anonymousAllowed;
    options.noMlsd = noMlsd;
    start(s, options);
    s.inet.setUserName(user);
    s.inet.setPassword(password);
    s.inet.setPassive(passive);
    s.inet.setRequestTimeout(20);
    // Setting the properties connects nothing; the first command brings about the connection and
    // the log-on, so a refused log-on shows up as the failure of this DIR.
    const Outcome outcome = run(s.inet, QStringLiteral("DIR"));
    QCOMPARE(outcome.code, code);
    QVERIFY(outcome.states.size() >= 5);
    // The same four states open every row, the refused log-ons included. Only the last one tells
    // the ending: 12 for success, 11 for a failure.
    QCOMPARE(outcome.states.mid(0, 4), (QList<int>{1, 2, 3, 4}));
    QCOMPARE(outcome.states.last(), code == 0 ? 12 : 11);
    if (code != 0) {
        QVERIFY(!outcome.info.isEmpty());
        QVERIFY(outcome.answer.isEmpty());
        return;
    }
    QCOMPARE(sortedLines(outcome.answer), sortedLines(QStringLiteral("./\r\n../\r\na.txt\r\nsub/\r\n")));
    // Sorting above hides the order, so the place of the two folder entries at the top is checked
    // on the raw answer.
    QVERIFY(outcome.answer.startsWith(QLatin1String("./\r\n../\r\n")));
    // TLS is asked for first, and the plain server's refusal is accepted.
    const QStringList commands = s.server->commands();
    QCOMPARE(commands.first(), QStringLiteral("AUTH"));
    QVERIFY(commands.contains(QStringLiteral("USER")));
    // The server's log proves that the setting took effect: EPSV lets the server open the data
    // port, EPRT has the client offer one. The listing alone would look the same either way.
    QVERIFY(commands.contains(passive ? QStringLiteral("EPSV") : QStringLiteral("EPRT")));
    // When MLSD is not available the control falls back to LIST, and the answer compared above has
    // to come out identical.
    QVERIFY(commands.contains(noMlsd ? QStringLiteral("LIST") : QStringLiteral("MLSD")));
}

void tst_Inet::browseFolders()
{
    Session s;
    start(s);
    Inet& inet = s.inet;
    QCOMPARE(run(inet, QStringLiteral("DIR")).code, 0);

    Outcome cd = run(inet, QStringLiteral("CD \"sub/\""));
    QCOMPARE(cd.code, 0);
    QVERIFY(cd.answer.isEmpty());
    // The listing shows the folder really changed: CD itself gives no answer, and its code 0 alone
    // would not tell where the session now is.
    QCOMPARE(sortedLines(run(inet, QStringLiteral("DIR")).answer),
             sortedLines(QStringLiteral("./\r\n../\r\nb.txt\r\ndeeper/\r\n")));

    const Outcome missing = run(inet, QStringLiteral("CD \"nowhere/\""));
    QCOMPARE(missing.code, 550);
    QVERIFY2(missing.info.contains(QLatin1String("No such file or directory")), qPrintable(missing.info));
    // A failed CD leaves the folder as it was.
    QVERIFY(run(inet, QStringLiteral("DIR")).answer.contains(QLatin1String("b.txt")));

    QCOMPARE(run(inet, QStringLiteral("CD \"deeper\"")).code, 0);
    // An empty folder still lists the two dot entries, and with nothing else in it the raw text
    // can be compared without sorting.
    QCOMPARE(run(inet, QStringLiteral("DIR")).answer, QStringLiteral("./\r\n../\r\n"));
    QCOMPARE(run(inet, QStringLiteral("CD \"../\"")).code, 0);
    QVERIFY(run(inet, QStringLiteral("DIR")).answer.contains(QLatin1String("deeper/")));
    QCOMPARE(run(inet, QStringLiteral("CDUP")).code, 0);
    QVERIFY(run(inet, QStringLiteral("DIR")).answer.contains(QLatin1String("a.txt")));
    // DIR of a named folder lists it without moving there.
    QVERIFY(run(inet, QStringLiteral("DIR \"sub\"")).answer.contains(QLatin1String("b.txt")));
    QVERIFY(run(inet, QStringLiteral("DIR")).answer.contains(QLatin1String("a.txt")));
    // The session stands in the log-on folder here, so the leading slash is what is tested: the
    // path counts from the server's root, and both levels are entered in one step.
    QCOMPARE(run(inet, QStringLiteral("CD \"/sub/deeper\"")).code, 0);
    QCOMPARE(run(inet, QStringLiteral("DIR")).answer, QStringLiteral("./\r\n../\r\n"));
}

void tst_Inet::receiveFiles()
{
    Session s;
    start(s);
    // The odd size makes the last block a partial one, and 3 MiB forces the transfer through many
    // blocks.
    const QByteArray content = binaryBytes(3 * 1024 * 1024 + 17);
    writeFile(s.path(QStringLiteral("data file.bin")), content);
    Inet& inet = s.inet;
    QSignalSpy progress(&inet, &Inet::Progress);

    const QString target = s.localPath(QStringLiteral("data file.bin"));
    QCOMPARE(run(inet, QStringLiteral("GET \"data file.bin\" \"%1\"").arg(target)).code, 0);
    QCOMPARE(readFile(target), content);
    QVERIFY(!progress.isEmpty());
    // The last report has to show the whole size as both done and total; a display fed from this
    // signal would otherwise stop short of the end.
    QCOMPARE(progress.last().at(0).toLongLong(), qint64(content.size()));
    QCOMPARE(progress.last().at(1).toLongLong(), qint64(content.size()));
    QCOMPARE(QFileInfo(target).permissions() & QFile::ReadOther, QFile::ReadOther); // not left private

    // Never over an existing file.
    writeFile(s.localPath(QStringLiteral("a.txt")), "mine");
    const Outcome existing =
        run(inet, QStringLiteral("GET \"a.txt\" \"%1\"").arg(s.localPath(QStringLiteral("a.txt"))));
    // The failure is a local one, not a server reply, and the old content stays: "mine" here,
    // where the server's file holds "hello".
    QCOMPARE(existing.code, qint64(InetErrors::LocalFileFailed));
    QCOMPARE(readFile(s.localPath(QStringLiteral("a.txt"))), QByteArray("mine"));

    const Outcome missing =
        run(inet, QStringLiteral("GET \"gone.txt\" \"%1\"").arg(s.localPath(QStringLiteral("gone.txt"))));
    QCOMPARE(missing.code, 550);
    // The listing includes hidden entries, so it also proves that neither failed GET left a
    // temporary file beside the two good ones.
    QCOMPARE(entries(s.local.path()), (QStringList{QStringLiteral("a.txt"), QStringLiteral("data file.bin")}));

    // From a folder other than the current one.
    QCOMPARE(run(inet, QStringLiteral("GET \"sub/b.txt\" \"%1\"").arg(s.localPath(QStringLiteral("b.txt")))).code, 0);
    QCOMPARE(readFile(s.localPath(QStringLiteral("b.txt"))), QByteArray("b"));
}

void tst_Inet::sendFiles()
{
    Session s;
    start(s);
    const QByteArray content = binaryBytes(2 * 1024 * 1024 + 3);
    writeFile(s.localPath(QStringLiteral("up load.bin")), content);
    Inet& inet = s.inet;

    // The PUT commands below name their target without a folder, so they have to land in sub, the
    // current one.
    QCOMPARE(run(inet, QStringLiteral("CD \"sub\"")).code, 0);
    QCOMPARE(
        run(inet, QStringLiteral("PUT \"%1\" \"up load.bin\"").arg(s.localPath(QStringLiteral("up load.bin")))).code,
        0);
    QCOMPARE(readFile(s.path(QStringLiteral("sub/up load.bin"))), content);

    // The control itself overwrites; asking first is the window's business.
    writeFile(s.localPath(QStringLiteral("b.txt")), "new b");
    QCOMPARE(run(inet, QStringLiteral("PUT \"%1\" \"b.txt\"").arg(s.localPath(QStringLiteral("b.txt")))).code, 0);
    QCOMPARE(readFile(s.path(QStringLiteral("sub/b.txt"))), QByteArray("new b"));

    const Outcome missing =
        run(inet, QStringLiteral("PUT \"%1\" \"x.txt\"").arg(s.localPath(QStringLiteral("missing.txt"))));
    QCOMPARE(missing.code, qint64(InetErrors::LocalFileFailed));
    // A local file that cannot be read must not create an empty file of that name on the server.
    QVERIFY(!QFile::exists(s.path(QStringLiteral("sub/x.txt"))));
}

void tst_Inet::changeRemoteFiles()
{
    Session s;
    start(s);
    Inet& inet = s.inet;

    QCOMPARE(run(inet, QStringLiteral("MKDIR \"new folder\"")).code, 0);
    QVERIFY(QFileInfo(s.path(QStringLiteral("new folder"))).isDir());
    QCOMPARE(run(inet, QStringLiteral("RENAME \"a.txt\" \"renamed a.txt\"")).code, 0);
    QVERIFY(QFile::exists(s.path(QStringLiteral("renamed a.txt"))));

    const Outcome size = run(inet, QStringLiteral("SIZE \"renamed a.txt\""));
    QCOMPARE(size.code, 0);
    // The answer is the bare number in digits, without a line break: "hello" has 5 bytes.
    QCOMPARE(size.answer, QStringLiteral("5"));
    // The window asks with the folder line as it stands, slash included.
    QCOMPARE(run(inet, QStringLiteral("SIZE \"sub/\"")).code, 550);

    QCOMPARE(run(inet, QStringLiteral("DELETE \"renamed a.txt\"")).code, 0);
    QVERIFY(!QFile::exists(s.path(QStringLiteral("renamed a.txt"))));
    const Outcome again = run(inet, QStringLiteral("DELETE \"renamed a.txt\""));
    // Deleting twice is an error the second time, with the server's text passed on, and not
    // quietly counted as done.
    QCOMPARE(again.code, 550);
    QVERIFY(!again.info.isEmpty());

    // Folder names come with the slash of the listing here, and RMDIR has to accept them that way.
    QCOMPARE(run(inet, QStringLiteral("RMDIR \"new folder/\"")).code, 0);
    QVERIFY(!QFileInfo::exists(s.path(QStringLiteral("new folder"))));
    QCOMPARE(run(inet, QStringLiteral("RMDIR \"sub/\"")).code, 550); // not empty

    // In the current folder, not the log-on folder.
    QCOMPARE(run(inet, QStringLiteral("CD \"sub\"")).code, 0);
    QCOMPARE(run(inet, QStringLiteral("MKDIR \"inner\"")).code, 0);
    QVERIFY(QFileInfo(s.path(QStringLiteral("sub/inner"))).isDir());
}

// A server whose names go over the wire in Latin-1: shown readable, and sent back as the same bytes.
void tst_Inet::namesNotUtf8()
{
    Session s;
    FtpTestServer::Options options;
    options.encoding = QStringLiteral("latin-1");
    start(s, options);
    // In Latin-1 the accented letter is the single byte E9, which followed by a dot is not valid
    // UTF-8. A control that insisted on UTF-8 could not show this name.
    writeFile(s.path(QStringLiteral("caf\u00e9.txt")), "latin");
    const Outcome listing = run(s.inet, QStringLiteral("DIR"));
    QVERIFY2(listing.answer.contains(QStringLiteral("caf\u00e9.txt\r\n")), qPrintable(listing.answer));
    const QString target = s.localPath(QStringLiteral("cafe.txt"));
    // The name goes back as that same byte. Sent as UTF-8 it would be the two bytes C3 A9, which
    // this server reads as two other letters, and the file would not be found.
    QCOMPARE(run(s.inet, QStringLiteral("GET \"caf\u00e9.txt\" \"%1\"").arg(target)).code, 0);
    QCOMPARE(readFile(target), QByteArray("latin"));
}

void tst_Inet::refusedNames()
{
    Session s;
    start(s);
    // Connects and logs on first, so that the session is open and a bad command would have a way
    // to the server.
    QCOMPARE(run(s.inet, QStringLiteral("DIR")).code, 0);
    const QStringList before = s.server->commands();
    const QStringList operations{QStringLiteral("DELETE \"a.txt\r\nRMD sub\""),
                                 QStringLiteral("RENAME \"a.txt\" \"b\nDELE a.txt\""),
                                 QStringLiteral("CD \"sub") + QChar(u'\0') + QStringLiteral("\"")};
    for (const QString& operation : operations) {
        const Outcome outcome = run(s.inet, operation);
        QCOMPARE(outcome.code, qint64(InetErrors::InvalidOperation));
        // run() takes its code from the refusal itself; the control must also report it through
        // ResponseCode() and be ready for the next command.
        QCOMPARE(s.inet.ResponseCode(), qint64(InetErrors::InvalidOperation));
        QVERIFY(!s.inet.StillExecuting());
    }
    // Gives anything sent by mistake time to arrive in the server's log. The log must then equal
    // the earlier one exactly, so not even part of a refused operation went out.
    QTest::qWait(200);
    QCOMPARE(s.server->commands(), before);
    QVERIFY(QFile::exists(s.path(QStringLiteral("a.txt"))));
}

void tst_Inet::oneCommandAtATime()
{
    Session s;
    FtpTestServer::Options options;
    options.slow = true;
    start(s, options, 4 * 1024 * 1024);
    QSignalSpy progress(&s.inet, &Inet::Progress);
    QList<int> states;
    connect(&s.inet, &Inet::StateChanged, this, [&](int state) { states.append(state); });

    QVERIFY(s.inet.Execute(QStringLiteral("GET \"big.bin\" \"%1\"").arg(s.localPath(QStringLiteral("big.bin")))));
    QVERIFY(s.inet.StillExecuting());
    // The refusal comes back from Execute itself and leaves the running GET alone, which the
    // progress awaited below confirms.
    const Status second = s.inet.Execute(QStringLiteral("DIR"));
    QVERIFY(!second);
    QCOMPARE(second.error().number, qint64(InetErrors::StillExecuting));

    // Abort is tested in the middle of a transfer, so data must have arrived first. The slow
    // server keeps 4 MiB busy for about 12.8 seconds, long enough to step in.
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toLongLong() > 0, 20000);
    s.inet.Abort();
    QTRY_VERIFY_WITH_TIMEOUT(!s.inet.StillExecuting(),
                             muchSoonerThanTheRest(progress.last().at(0).toLongLong(), 4 * 1024 * 1024));
    // An aborted command still ends in the ordinary way, with a code and a last state of 11;
    // cancel() below tests the call that ends silently.
    QCOMPARE(s.inet.ResponseCode(), qint64(InetErrors::Cancelled));
    QCOMPARE(states.last(), 11);
    QCOMPARE(entries(s.local.path()), QStringList());
}

void tst_Inet::interruptedDownloads_data()
{
    QTest::addColumn<bool>("serverEnds");
    QTest::addColumn<qint64>("code");
    QTest::addRow("server gone") << true << qint64(InetErrors::ConnectionAborted);
    // The server's reply speaks of success, so only the count gives the loss away: 300000 bytes
    // came of a 2 MiB file.
    QTest::addRow("data cut, success reported") << false << qint64(InetErrors::IncompleteTransfer);
}

// Neither leaves a file that looks whole, nor a temporary one.
void tst_Inet::interruptedDownloads()
{
    QFETCH(bool, serverEnds);
    QFETCH(qint64, code);
    Session s;
    FtpTestServer::Options options;
    (serverEnds ? options.dropAfter : options.cutAfter) = 300000;
    // Both rows stop after 300000 bytes, well inside the file: enough data has come for a partial
    // file to exist, which the last check wants gone.
    start(s, options, 2 * 1024 * 1024);
    const Outcome outcome =
        run(s.inet, QStringLiteral("GET \"big.bin\" \"%1\"").arg(s.localPath(QStringLiteral("big.bin"))));
    QCOMPARE(outcome.code, code);
    QVERIFY(!outcome.info.isEmpty());
    QCOMPARE(outcome.states.last(), 11);
    QCOMPARE(entries(s.local.path()), QStringList());
}

void tst_Inet::cancel()
{
    Session s;
    FtpTestServer::Options options;
    options.slow = true;
    start(s, options, 4 * 1024 * 1024);
    Inet& inet = s.inet;
    // Moves away from the log-on folder, so that the DIR at the end can tell a fresh session from
    // the old one.
    QCOMPARE(run(inet, QStringLiteral("CD \"sub\"")).code, 0);
    QVERIFY(inet.Execute(QStringLiteral("GET \"../big.bin\" \"%1\"").arg(s.localPath(QStringLiteral("big.bin")))));
    QSignalSpy progress(&inet, &Inet::Progress);
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty(), 20000);

    // Installed only now, so it counts nothing from before the cancel.
    QSignalSpy states(&inet, &Inet::StateChanged);
    inet.Cancel();
    // Checked without running the event loop in between: Cancel frees the control at once, while
    // Abort has to be waited for.
    QVERIFY(!inet.StillExecuting());
    // The download's temporary file goes as the stopped transfer ends.
    QTRY_COMPARE_WITH_TIMEOUT(entries(s.local.path()), QStringList(),
                              muchSoonerThanTheRest(progress.last().at(0).toLongLong(), 4 * 1024 * 1024));
    // An empty list proves little until late signals have had the time to be delivered.
    QTest::qWait(300);
    QCOMPARE(states.size(), 0); // a cancelled command reports nothing

    // The next command connects again, in the log-on folder.
    const Outcome after = run(inet, QStringLiteral("DIR"));
    QCOMPARE(after.code, 0);
    // State 1 opens a new connection, as in logOn(); a session kept open would not begin there.
    // The a.txt below shows the log-on folder, where sub would have listed b.txt.
    QCOMPARE(after.states.first(), 1);
    QVERIFY(after.answer.contains(QLatin1String("a.txt")));
}

void tst_Inet::interruptedUploads_data()
{
    QTest::addColumn<UploadCase>("upload");
    QTest::addColumn<bool>("overExisting");
    QTest::addColumn<qint64>("code");
    QTest::addColumn<bool>("leftoverStays"); // the server is gone and cannot delete it
    // Only the row where the server goes away expects a leftover, so that value has a default and
    // the other rows leave it out.
    const auto row = [](const char* name, UploadCase upload, bool overExisting, qint64 code, bool stays = false) {
        QTest::addRow("%s", name) << upload << overExisting << code << stays;
    };
    row("cancelled over a file", UploadCase::Cancel, true, InetErrors::Cancelled);
    row("cancelled, new file", UploadCase::Cancel, false, InetErrors::Cancelled);
    row("server ends over a file", UploadCase::ServerEnds, true, InetErrors::ConnectionAborted, true);
    row("server keeps less", UploadCase::ServerKeepsLess, true, InetErrors::IncompleteTransfer);
    // These last two rows expect success: a server that refuses renaming, altogether or onto an
    // existing name, must still end up with the new content under the real name.
    row("server cannot rename", UploadCase::NoRename, true, InetErrors::None);
    row("server renames onto no name", UploadCase::NoRenameOver, true, InetErrors::None);
}

// A send that does not finish never leaves half a file under the real name: the good file on the
// server stays, and the partial copy goes when the server is still there to delete it.
void tst_Inet::interruptedUploads()
{
    QFETCH(UploadCase, upload);
    QFETCH(bool, overExisting);
    QFETCH(qint64, code);
    QFETCH(bool, leftoverStays);
    constexpr int Size = 8 * 1024 * 1024;
    Session s;
    FtpTestServer::Options options;
    // Each row switches on just its own disturbance; 0 and false leave the others off.
    options.slowStore = upload == UploadCase::Cancel;
    options.dropStoreAfter = upload == UploadCase::ServerEnds ? 300000 : 0;
    options.storeAtMost = upload == UploadCase::ServerKeepsLess ? 1000 : 0;
    options.noRename = upload == UploadCase::NoRename;
    options.noRenameOver = upload == UploadCase::NoRenameOver;
    start(s, options, overExisting ? Size : 0);
    const QByteArray old = readFile(s.path(QStringLiteral("big.bin")));
    QByteArray mine = binaryBytes(Size);
    // Reversed, the new content has the same length as the old but different bytes, so the
    // comparisons below can tell which of the two files is on the server.
    std::reverse(mine.begin(), mine.end());
    writeFile(s.localPath(QStringLiteral("big.bin")), mine);
    // Taken with the old file in place, if there is one, so any difference afterwards is the work
    // of the upload.
    const QStringList before = entries(s.root.path());

    const QString put = QStringLiteral("PUT \"%1\" \"big.bin\"").arg(s.localPath(QStringLiteral("big.bin")));
    Outcome outcome;
    // Stopping midway needs the control while the command runs, so run() cannot be used here. Data
    // must be flowing before the abort, or there would be no partial copy to clean up.
    if (upload == UploadCase::Cancel) {
        QSignalSpy progress(&s.inet, &Inet::Progress);
        QVERIFY(s.inet.Execute(put));
        QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toLongLong() > 0, 20000);
        s.inet.Abort();
        QTRY_VERIFY_WITH_TIMEOUT(!s.inet.StillExecuting(), 20000);
        outcome.code = s.inet.ResponseCode();
        outcome.info = s.inet.ResponseInfo();
    } else {
        outcome = run(s.inet, put);
    }
    QCOMPARE(outcome.code, code);

    QStringList after = entries(s.root.path());
    if (code == InetErrors::None) {
        QCOMPARE(readFile(s.path(QStringLiteral("big.bin"))), mine);
        // Holds because the rows that succeed all replace an existing big.bin; a successful upload
        // of a new name would add an entry to the list.
        QCOMPARE(after, before);
        return;
    }
    // Said in words: the real name was not touched, and what became of the partial copy.
    QVERIFY2(outcome.info.contains(QStringLiteral("big.bin on the server was left as it was")),
             qPrintable(outcome.info));
    // For the new file there was nothing to read before and there must be nothing now; the
    // comparison of the listings below settles that it does not exist.
    QCOMPARE(readFile(s.path(QStringLiteral("big.bin"))), old);
    if (leftoverStays) {
        // Exactly one entry more. Taking away the known names leaves it alone in the list, and its
        // name must then appear in the message so that the user can find and delete it.
        QCOMPARE(after.size(), before.size() + 1);
        for (const QString& name : before)
            after.removeOne(name);
        const QString leftover = after.first();
        QVERIFY(leftover.startsWith(QLatin1String(".velmora-upload-")));
        QVERIFY2(outcome.info.contains(leftover), qPrintable(outcome.info));
    } else {
        QCOMPARE(after, before);
    }
}

void tst_Inet::failuresToConnect()
{
    // Keeps the control's config folder private here too, since this test does without a Session.
    TestFolders world;
    Inet inet;
    // Kept short because the silent server below is only left by waiting this time out.
    inet.setRequestTimeout(2);

    // Nothing listens there.
    QTcpServer probe;
    // Listening without a port lets the system pick a free one. Closing the socket again gives an
    // address where a connection is refused at once.
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 freePort = probe.serverPort();
    probe.close();
    inet.setURL(QStringLiteral("127.0.0.1:%1").arg(freePort));
    QCOMPARE(run(inet, QStringLiteral("DIR")).code, qint64(InetErrors::CannotConnect));

    // A server that accepts and never says a word.
    QTcpServer silent;
    // The system completes the connection for a listening socket by itself, so connecting succeeds
    // and it is the wait for the server's greeting that runs out. That sets Timeout apart from
    // CannotConnect above.
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    inet.setURL(QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()));
    const Outcome timedOut = run(inet, QStringLiteral("DIR"));
    QCOMPARE(timedOut.code, qint64(InetErrors::Timeout));
    QCOMPARE(timedOut.states.last(), 11);

    // No address at all, a scheme that is not FTP, and a scheme without a host. The code must be
    // the same whether Execute refuses or the command fails, and run() covers both.
    for (const QString& url : {QString(), QStringLiteral("http://example.org"), QStringLiteral("ftp://")}) {
        inet.setURL(url);
        QCOMPARE(run(inet, QStringLiteral("DIR")).code, qint64(InetErrors::InvalidUrl));
    }
}

void tst_Inet::certificates()
{
    Session s;
    QTemporaryDir keys;
    QString certificate, key;
    QVERIFY(FtpTestServer::makeCertificate(keys.path(), &certificate, &key));
    FtpTestServer::Options options;
    options.certificate = certificate;
    options.key = key;
    options.user = QStringLiteral("alice");
    options.password = QStringLiteral("secret");
    start(s, options);
    // Used for several controls below: each starts without an account, and only the URL differs
    // between them.
    const auto account = [&](Inet& inet, const QString& url) {
        inet.setURL(url);
        inet.setUserName(QStringLiteral("alice"));
        inet.setPassword(QStringLiteral("secret"));
    };
    account(s.inet, s.server->address());

    // Nothing has vouched for this certificate yet, so the first command has to stop and present
    // it for a decision.
    const Outcome refused = run(s.inet, QStringLiteral("DIR"));
    QCOMPARE(refused.code, qint64(InetErrors::CertificateNotTrusted));
    QVERIFY(s.inet.RefusedCertificate());
    const PeerCertificate shown = *s.inet.RefusedCertificate();
    // The expected value is worked out from the certificate file, independently of what the
    // control saw on the connection.
    QCOMPARE(shown.fingerprint, FtpTestServer::fingerprint(certificate));
    QCOMPARE(shown.server, s.server->address());
    QVERIFY2(shown.subject.contains(QLatin1String("CN=127.0.0.1")), qPrintable(shown.subject));
    QVERIFY(!shown.problem.isEmpty());
    QVERIFY(!shown.validUntil.isEmpty());
    // Refused in the handshake: the account never reached the server.
    QVERIFY(s.server->commands().contains(QStringLiteral("AUTH")));
    QVERIFY(!s.server->commands().contains(QStringLiteral("USER")));
    QVERIFY(!s.server->commands().contains(QStringLiteral("PASS")));

    // Trust is given to exactly the certificate that was shown; the same command then succeeds
    // with nothing else changed.
    QVERIFY(s.inet.TrustCertificate(shown));
    const Outcome trusted = run(s.inet, QStringLiteral("DIR"));
    QVERIFY2(trusted.code == 0, qPrintable(QString::number(trusted.code) + u' ' + trusted.info));
    QVERIFY(trusted.answer.contains(QLatin1String("a.txt")));
    QVERIFY(s.server->commands().contains(QStringLiteral("PROT"))); // the data is encrypted too

    // Remembered for the next session, in the user's config folder only.
    Inet later;
    account(later, s.server->address());
    // This control was never told to trust anything, so its success can only come from what the
    // first one stored.
    QCOMPARE(run(later, QStringLiteral("DIR")).code, 0);
    QVERIFY(QFile::exists(s.world.configDir() + QStringLiteral("/VelmoraV2/ftp-certificates")));

    // Another certificate for the same server is asked about again.
    QVERIFY(later.certificateTrust().trust(s.server->address(), QStringLiteral("00:11")));
    // The certificate is checked when a connection is secured. Without closing, the next DIR would
    // go over the open connection and never meet the changed entry.
    QCOMPARE(run(later, QStringLiteral("CLOSE")).code, 0);
    QCOMPARE(run(later, QStringLiteral("DIR")).code, qint64(InetErrors::CertificateNotTrusted));

    // ftp:// never asks for TLS; ftpes:// insists on it.
    Inet plain;
    account(plain, QStringLiteral("ftp://") + s.server->address());
    // The stored fingerprint for this server is still the wrong one, yet the command succeeds:
    // without TLS no certificate comes into play.
    QCOMPARE(run(plain, QStringLiteral("DIR")).code, 0);
    QTemporaryDir plainRoot;
    FtpTestServer plainServer(plainRoot.path());
    QVERIFY(plainServer.start());
    Inet insisting;
    insisting.setURL(QStringLiteral("ftpes://") + plainServer.address());
    // The same kind of server that logOn() accepts after its refusal of TLS is an error here,
    // because the scheme rules out going on unencrypted.
    QCOMPARE(run(insisting, QStringLiteral("DIR")).code, qint64(InetErrors::SecureChannelFailed));

    // pyftpdlib 1.5 as it comes drops a data connection secured before its command, as every
    // client does it: said in words the user can act on, not as a garbled passive-mode reply.
    QTemporaryDir stockRoot;
    options.stockTls = true;
    FtpTestServer stock(stockRoot.path(), options);
    QVERIFY2(stock.start(), qPrintable(stock.error()));
    Inet withStock;
    account(withStock, stock.address());
    // Trusted beforehand, so that the command gets past the certificate and fails at the data
    // connection, the case meant here.
    QVERIFY(withStock.certificateTrust().trust(stock.address(), FtpTestServer::fingerprint(certificate)));
    const Outcome dropped = run(withStock, QStringLiteral("DIR"));
    QCOMPARE(dropped.code, qint64(InetErrors::SecureChannelFailed));
    QVERIFY2(dropped.info.contains(QStringLiteral("connect to ftp://%1 instead").arg(stock.address())),
             qPrintable(dropped.info));
}

// Creates an application object without a user interface: the event loop is all that sockets and
// signals need, so the tests run without a display.
QTEST_GUILESS_MAIN(tst_Inet)
#include "tst_inet.moc"
