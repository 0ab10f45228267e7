// The saved accounts file and the protection of its passwords.
#include "FtpTestFiles.h"
#include "TestFolders.h"
#include "ftp/engine/FtpProfiles.h"
#include "ftp/engine/PasswordProtector.h"

#include <QFile>
#include <QTest>

#include <sys/stat.h>

namespace {

// Splits at line feeds only, so each line keeps its carriage return and the tests can check for
// it. The empty piece after the last line break is dropped; a missing file gives no lines.
QList<QByteArray> fileLines(const QString& path)
{
    QList<QByteArray> lines = readFile(path).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The fields are number, name, server, user, password and extra. The passwords are plain text,
// record 2 has no user, and record 3 is empty apart from its number.
const QByteArray FiveProfiles = "0,Home,ftp.example.org,me,plain pass,extra0\r\n"
                                "1,Work,ftp.work.example,worker,w0rk,\r\n"
                                "2,Anonymous,mirror.example.net,,guest@,x\r\n"
                                "3,,,,,\r\n"
                                "4,Last,last.example,last,pw4,kept as is\r\n";

} // namespace

// Tests that touch files create a TestFolders before any PasswordProtector, because the default
// key path lies under its configuration folder. Each of them thus starts without a key and without
// a profiles file.
class tst_FtpProfiles : public QObject
{
    Q_OBJECT

private slots:
    void legacyFileSavedProtected();
    void fieldsAsRead_data();
    void fieldsAsRead();
    void saveChangesOnlyOneProfile();
    void awkwardFields();
    void missingFile();
    void damagedFile_data();
    void damagedFile();
    void passwordKey();
    void passwordOfAnotherKey();
};

// Five plain-password lines read as five profiles; a save writes 101 protected lines; the file
// then reads as 100 profiles with the same passwords.
void tst_FtpProfiles::legacyFileSavedProtected()
{
    TestFolders world;
    const QString path = world.writeFile(QStringLiteral("ftpprof.dat"), FiveProfiles);
    const PasswordProtector protector;
    Result<FtpProfiles::Contents> first = FtpProfiles::read(path, protector);
    QVERIFY(first);
    // Neither a damaged nor a missing file makes read() fail; both are reported inside the
    // contents, so a successful result alone does not say the file was complete.
    QVERIFY(!first->damage && !first->missing);
    QCOMPARE(first->records.size(), 5);
    QCOMPARE(first->records[0].name, QStringLiteral("Home"));
    QCOMPARE(first->records[0].server, QStringLiteral("ftp.example.org"));
    QCOMPARE(first->records[0].userName, QStringLiteral("me"));
    QCOMPARE(first->records[0].password, QStringLiteral("plain pass"));
    QCOMPARE(first->records[0].extra, QStringLiteral("extra0"));
    QCOMPARE(first->records[2].userName, QString());

    QVERIFY(FtpProfiles::write(path, first->records, protector));
    const QByteArray saved = readFile(path);
    QVERIFY(!saved.contains("plain pass"));
    QVERIFY(!saved.contains("w0rk"));
    const QList<QByteArray> lines = fileLines(path);
    QCOMPARE(lines.size(), 101);
    for (int n = 0; n < lines.size(); ++n) {
        QVERIFY(lines[n].endsWith('\r'));
        QVERIFY(lines[n].startsWith(QByteArray(QByteArray::number(n) + ",")));
        // Five commas mean six fields, which also shows that the protected password adds no comma.
        // None of these values needs quotes.
        QCOMPARE(lines[n].count(','), 5);
        QVERIFY(!lines[n].contains('"'));
    }
    QCOMPARE(lines[7], QByteArray("7,,,,,\r"));
    QCOMPARE(lines[100], QByteArray("100,,,,,\r"));
    // Counted from zero, field 4 is the password; the prefix marks it as protected.
    QVERIFY(lines[0].split(',')[4].startsWith("vsb1:"));
    QVERIFY(lines[0].endsWith(",extra0\r"));

    Result<FtpProfiles::Contents> again = FtpProfiles::read(path, protector);
    QVERIFY(again);
    QCOMPARE(again->records.size(), 100);
    QCOMPARE(again->records[0].password, QStringLiteral("plain pass"));
    QCOMPARE(again->records[1].password, QStringLiteral("w0rk"));
    QCOMPARE(again->records[4].extra, QStringLiteral("kept as is"));
    QCOMPARE(again->records[99].number, 99);

    // Two layers to check: the outer result tells whether the read worked, the inner optional
    // whether there was a profile at all.
    Result<std::optional<FtpProfile>> firstOnly = FtpProfiles::readFirst(path, protector);
    QVERIFY(firstOnly && *firstOnly);
    QCOMPARE((*firstOnly)->password, QStringLiteral("plain pass"));
}

void tst_FtpProfiles::fieldsAsRead_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("fields");
    QTest::addRow("plain") << QByteArray("0,a,b,c,d,e") << QStringList{"0", "a", "b", "c", "d", "e"};
    // Blanks around a field go, blanks inside it stay: " a b " becomes "a b".
    QTest::addRow("blanks trimmed") << QByteArray(" 0 , a b ,b,c,d,e ") << QStringList{"0", "a b", "b", "c", "d", "e"};
    // Inside quotes both the comma and the outer blanks belong to the value, and the quotes
    // themselves are removed.
    QTest::addRow("quoted") << QByteArray("0,\" a, b \",b,c,d,e") << QStringList{"0", " a, b ", "b", "c", "d", "e"};
    // An unquoted comma splits the name and shifts the fields after it.
    QTest::addRow("comma in a name") << QByteArray("0,Smith, John,srv,user,pw,extra")
                                     << QStringList{"0", "Smith", "John", "srv", "user", "pw", "extra"};
    // Empty fields at the end must be kept: five commas give six fields, the last five empty.
    QTest::addRow("empty fields") << QByteArray("7,,,,,") << QStringList{"7", "", "", "", "", ""};
}

void tst_FtpProfiles::fieldsAsRead()
{
    QFETCH(QByteArray, line);
    QFETCH(QStringList, fields);
    QCOMPARE(FtpProfiles::splitFields(QString::fromUtf8(line)), fields);
}

// A save with another profile selected rewrites the others exactly as they were.
void tst_FtpProfiles::saveChangesOnlyOneProfile()
{
    TestFolders world;
    const QString path = world.writeFile(QStringLiteral("ftpprof.dat"), FiveProfiles);
    const PasswordProtector protector;
    QList<FtpProfile> table = FtpProfiles::read(path, protector)->records;
    // The first save turns the plain passwords into protected ones, so that the comparison below
    // is between two files of the same form.
    QVERIFY(FtpProfiles::write(path, table, protector));
    const QList<QByteArray> before = fileLines(path);

    // Read again so that the records come from the protected file. Protecting the same password
    // twice gives different text, so the other lines can only stay equal if their stored text is
    // written back instead of being protected anew.
    table = FtpProfiles::read(path, protector)->records;
    table[3].name = QStringLiteral("New");
    table[3].server = QStringLiteral("new.example");
    table[3].password = QStringLiteral("n3w");
    QVERIFY(FtpProfiles::write(path, table, protector));
    const QList<QByteArray> after = fileLines(path);
    QCOMPARE(after.size(), before.size());
    for (int n = 0; n < after.size(); ++n)
        if (n != 3)
            QCOMPARE(after[n], before[n]);
    // The user was left empty, hence the two commas before the password.
    QVERIFY(after[3].startsWith("3,New,new.example,,vsb1:"));
    QCOMPARE(FtpProfiles::read(path, protector)->records[3].password, QStringLiteral("n3w"));
}

// Commas and surrounding blanks survive a save and a read; quotes and line breaks cannot be
// written and leave the file as it was.
void tst_FtpProfiles::awkwardFields()
{
    TestFolders world;
    const QString path = world.path(QStringLiteral("ftpprof.dat"));
    const PasswordProtector protector;
    FtpProfile profile;
    profile.name = QStringLiteral("Smith, John");
    profile.server = QStringLiteral(" spaced.example ");
    // Quotes are allowed in a password because only its protected form, which contains none,
    // reaches the file.
    profile.password = QStringLiteral("p,\"w\"");
    QVERIFY(FtpProfiles::write(path, {profile}, protector));
    const FtpProfile back = FtpProfiles::read(path, protector)->records.first();
    QCOMPARE(back.name, profile.name);
    QCOMPARE(back.server, profile.server);
    QCOMPARE(back.password, profile.password);

    // The good file is the reference: after each refused save it must still hold the same bytes.
    const QByteArray saved = readFile(path);
    for (const QString& bad : {QStringLiteral("say \"hi\""), QStringLiteral("two\nlines")}) {
        // A copy of the profile that was just saved without trouble, so only the user name can be
        // the cause of the refusal.
        FtpProfile wrong = profile;
        wrong.userName = bad;
        const Status status = FtpProfiles::write(path, {wrong}, protector);
        QVERIFY(!status);
        QVERIFY(!status.error().description.isEmpty());
        QCOMPARE(readFile(path), saved);
    }
}

void tst_FtpProfiles::missingFile()
{
    TestFolders world;
    const QString path = world.path(QStringLiteral("ftpprof.dat"));
    const PasswordProtector protector;
    Result<FtpProfiles::Contents> contents = FtpProfiles::read(path, protector);
    // A missing file is a normal state with no records, not an error.
    QVERIFY(contents);
    QVERIFY(contents->missing);
    QVERIFY(contents->records.isEmpty());
    Result<std::optional<FtpProfile>> first = FtpProfiles::readFirst(path, protector);
    QVERIFY(first && !*first);
    // Even an empty table gives the full 101 lines.
    QVERIFY(FtpProfiles::write(path, {}, protector));
    QCOMPARE(fileLines(path).size(), 101);

    // write() does not create missing folders; it reports the failure.
    const Status nowhere = FtpProfiles::write(world.path(QStringLiteral("no/such/folder/ftpprof.dat")), {}, protector);
    QVERIFY(!nowhere);
}

void tst_FtpProfiles::damagedFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("readBefore");
    QTest::addRow("too few fields") << QByteArray("0,a,b,c,d,e\r\n1,a,b\r\n2,a,b,c,d,e\r\n") << 2 << 1;
    QTest::addRow("no number") << QByteArray("zero,a,b,c,d,e\r\n") << 1 << 0;
    // The line has its six fields, so the NUL byte alone is at fault. The inner QByteArray is
    // needed for + to append that byte; on a bare string literal it would only move a pointer.
    QTest::addRow("binary") << QByteArray(QByteArray("0,a,b,c,d,e\r\n1,a") + '\0' + "b,c,d,e,f\r\n") << 2 << 1;
    QTest::addRow("unclosed quote") << QByteArray("0,\"a,b,c,d,e\r\n") << 1 << 0;
    // An empty line between records counts as damage, unlike the line break that ends the file.
    QTest::addRow("blank line") << QByteArray("0,a,b,c,d,e\r\n\r\n1,a,b,c,d,e\r\n") << 2 << 1;
}

void tst_FtpProfiles::damagedFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(int, readBefore);
    TestFolders world;
    const QString path = world.writeFile(QStringLiteral("ftpprof.dat"), bytes);
    Result<FtpProfiles::Contents> contents = FtpProfiles::read(path, PasswordProtector());
    // Damage does not fail the read: the records before it are still handed over, together with
    // the line and a reason.
    QVERIFY(contents);
    QVERIFY(contents->damage);
    QCOMPARE(contents->damage->line, line);
    QVERIFY(!contents->damage->reason.isEmpty());
    QCOMPARE(contents->records.size(), readBefore);
}

// The key is made on first use, private to the user, and protected text has no comma, quote or
// line break; text altered afterwards is not taken for a password.
void tst_FtpProfiles::passwordKey()
{
    TestFolders world;
    const PasswordProtector protector;
    const QString keyPath = world.configDir() + QStringLiteral("/VelmoraV2/ftp-profiles.key");
    QCOMPARE(PasswordProtector::defaultKeyPath(), keyPath);
    QVERIFY(!QFile::exists(keyPath));
    // An empty password stays empty text, which is why unused records have nothing in that field.
    QCOMPARE(protector.protect(QString()).value(), QString()); // nothing to protect, no key yet
    QVERIFY(!QFile::exists(keyPath));

    // Holds what the file format cannot carry as it is, a comma, quotes, a blank and a line break,
    // and a letter outside ASCII.
    const QString secret = QStringLiteral("p\u00e4ss, \"w\"\r\nord");
    Result<QString> sealed = protector.protect(secret);
    QVERIFY(sealed);
    // The word struct is needed because stat is also the name of the function; the braces set all
    // members to zero.
    struct stat st
    {
    };
    QCOMPARE(::stat(QFile::encodeName(keyPath).constData(), &st), 0);
    // The mask drops the file type bits; 0600 leaves reading and writing to the owner alone.
    QCOMPARE(st.st_mode & 0777, 0600u);
    QVERIFY(PasswordProtector::isProtected(*sealed));
    // The blank is on the list because splitFields trims blanks around unquoted fields.
    for (QChar c : {u',', u'"', u'\r', u'\n', u' '})
        QVERIFY(!sealed->contains(c));
    QCOMPARE(protector.reveal(*sealed).value(), secret);
    QVERIFY(protector.protect(secret).value() != *sealed); // a fresh nonce each time

    QString tampered = *sealed;
    // An A becomes B and anything else becomes A, so the text is certain to change whatever stood
    // there.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == u'A' ? u'B' : u'A';
    QVERIFY(!protector.reveal(tampered));
    // The right prefix is not enough; the rest must be readable as well.
    QVERIFY(!protector.reveal(QStringLiteral("vsb1:!!")));
    QVERIFY(!PasswordProtector::isProtected(QStringLiteral("plain")));

    // A key others could read is made private again; a key of the wrong size is refused.
    QVERIFY(::chmod(QFile::encodeName(keyPath).constData(), 0644) == 0);
    // The password is still revealed, and the same call sets the mode of the key file from 0644
    // back to 0600.
    QVERIFY(protector.reveal(*sealed));
    QCOMPARE(::stat(QFile::encodeName(keyPath).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, 0600u);
    // Five bytes are not a valid key. protect() has to fail too, instead of sealing a password
    // with it or quietly making a new one.
    writeFile(keyPath, "short");
    QVERIFY(!protector.reveal(*sealed));
    QVERIFY(!protector.protect(secret));
}

// A password sealed under another key (another user, a lost key) reads as empty and is written
// back untouched unless the user types a new one.
void tst_FtpProfiles::passwordOfAnotherKey()
{
    TestFolders world;
    // Given its own key path, so the two protectors work with different keys in the same folders.
    const PasswordProtector other(world.configDir() + QStringLiteral("/other.key"));
    const QString foreign = other.protect(QStringLiteral("theirs")).value();
    // Record 0 holds text sealed with the other key, record 1 a plain password, so both kinds are
    // read from one file.
    const QString path = world.writeFile(QStringLiteral("ftpprof.dat"),
                                         "0,Theirs,srv,u," + foreign.toLatin1() + ",\r\n1,Mine,srv,u,mine,\r\n");
    const PasswordProtector protector;
    QList<FtpProfile> table = FtpProfiles::read(path, protector)->records;
    // The flag tells a password that could not be read from one that is really empty; the password
    // is empty in both cases.
    QVERIFY(table[0].passwordUnreadable);
    QCOMPARE(table[0].password, QString());
    QVERIFY(FtpProfiles::write(path, table, protector));
    QVERIFY(readFile(path).contains(foreign.toLatin1()));
    // The stored text has survived reading and saving without its key, so the owner of the other
    // key can still open it.
    QCOMPARE(other.reveal(FtpProfiles::read(path, protector)->records[0].storedPassword).value(),
             QStringLiteral("theirs"));

    // Only the password is set and the flag is left alone: a password typed in must win over the
    // kept text.
    table[0].password = QStringLiteral("typed anew");
    QVERIFY(FtpProfiles::write(path, table, protector));
    QCOMPARE(FtpProfiles::read(path, protector)->records[0].password, QStringLiteral("typed anew"));
}

// No GUI is needed. The .moc include below belongs to the Q_OBJECT class defined in this source
// file.
QTEST_GUILESS_MAIN(tst_FtpProfiles)
#include "tst_ftpprofiles.moc"
