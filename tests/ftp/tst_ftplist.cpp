// The listing parser on listings other projects collected from real servers.
#include "ftp/engine/FtpListParser.h"

#include <QDir>
#include <QFile>
#include <QTest>

using Type = FtpListEntry::Type;
// Lets a test column hold the enum, so that addColumn and QFETCH can carry it like the strings and
// numbers.
Q_DECLARE_METATYPE(FtpListEntry::Type)

namespace {

QString dataPath(const QString& relative)
{
    return QStringLiteral(VELMORA_TEST_DATA "/ftp/") + relative;
}

// A missing file ends the whole program. Returning nothing instead would leave a data function
// without rows, and the loss of those checks could go unnoticed.
QByteArray readData(const QString& relative)
{
    QFile file(dataPath(relative));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test file %s", qPrintable(relative));
    return file.readAll();
}

// Splits at line feeds and takes one carriage return off each line, so both kinds of line ending
// read alike. Only the empty piece after the final line break is dropped; blank lines inside the
// file stay: "a\r\n\r\nb\r\n" gives "a", "" and "b".
QStringList lines(const QString& relative)
{
    QStringList result;
    for (const QString& line : QString::fromUtf8(readData(relative)).split(u'\n')) {
        QString l = line;
        if (l.endsWith(u'\r'))
            l.chop(1);
        result.append(l);
    }
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

// Puts name and kind into one string, a folder being marked by a slash at the end, so that a whole
// listing can be compared with a plain list of strings.
QStringList names(const QList<FtpListEntry>& entries)
{
    QStringList result;
    for (const FtpListEntry& e : entries)
        result.append(e.name + (e.isFolder() ? QStringLiteral("/") : QString()));
    return result;
}

} // namespace

// Most tests come in pairs: the _data function adds one row for each sample line, and the function
// of the same name then runs once for each row. Those pairs feed parseLine a single line;
// wholeListings, namesOnly, namesInLatin1 and fuzzFindings hand the parser complete answers.
class tst_FtpList : public QObject
{
    Q_OBJECT

private slots:
    void expectedEntries_data();
    void expectedEntries();
    void symbolicLinks_data();
    void symbolicLinks();
    void rejectedLines_data();
    void rejectedLines();
    void acceptedSamples_data();
    void acceptedSamples();
    void wholeListings_data();
    void wholeListings();
    void namesInLatin1();
    void namesOnly();
    void fuzzFindings();
};

// jlaffaye/ftp's table: the line, then the name, size and type a parser must find.
void tst_FtpList::expectedEntries_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint64>("size");
    QTest::addColumn<Type>("type");
    const QStringList rows = lines(QStringLiteral("jlaffaye-ftp/valid.expected.tsv"));
    for (const QString& row : rows) {
        // Lines that start with # are notes in the table, not samples.
        if (row.startsWith(u'#'))
            continue;
        const QStringList f = row.split(u'\t');
        QVERIFY(f.size() >= 5);
        // Only the first four columns are used: line, name, size and type. Anything that is
        // neither EntryTypeFile nor EntryTypeLink is taken for a directory.
        Type type = f[3] == QLatin1String("EntryTypeFile")   ? Type::File
                    : f[3] == QLatin1String("EntryTypeLink") ? Type::Link
                                                             : Type::Directory;
        // The parser has separate types for these two names, so they override whatever type the
        // table gives.
        if (f[1] == QLatin1String("."))
            type = Type::CurrentDir;
        else if (f[1] == QLatin1String(".."))
            type = Type::ParentDir;
        QTest::addRow("%s", qPrintable(f[1])) << f[0] << f[1] << f[2].toULongLong() << type;
    }
}

void tst_FtpList::expectedEntries()
{
    QFETCH(QString, line);
    QFETCH(QString, name);
    QFETCH(quint64, size);
    QFETCH(Type, type);
    const std::optional<FtpListEntry> entry = FtpListParser::parseLine(line);
    // Checked before the entry is used, since reading an empty optional is undefined; the message
    // shows the line that failed.
    QVERIFY2(entry, qPrintable(line));
    QCOMPARE(entry->name, name);
    QCOMPARE(entry->type, type);
    // Sizes of folders and links are not compared, as only a file's size matters here.
    if (type == Type::File)
        QCOMPARE(entry->size, size);
}

void tst_FtpList::symbolicLinks_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("target");
    for (const QString& row : lines(QStringLiteral("jlaffaye-ftp/symlink.expected.tsv"))) {
        const QStringList f = row.split(u'\t');
        QTest::addRow("%s", qPrintable(f[1])) << f[0] << f[1] << f[2];
    }
    // The target must come back exactly as sent, with its "./../.." steps and the final "/."
    // neither resolved nor tidied.
    QTest::addRow("commons-net")
        << QStringLiteral("lrwxrwxrwx   1 neeme neeme             23 Mar  2 18:06 macros -> ./../../global/macros/.")
        << QStringLiteral("macros") << QStringLiteral("./../../global/macros/.");
    // In an MLSD line the target stands inside the type fact, after the colon, and the name
    // follows the blank after the last semicolon. The values hold "=" themselves, as in
    // "unique==keVO1+4G4", so a fact has to be split at its first "=" only.
    QTest::addRow("mlsd") << QStringLiteral("type=OS.unix=slink:/foobar;perm=;unique==keVO1+4G4; foobar")
                          << QStringLiteral("foobar") << QStringLiteral("/foobar");
}

void tst_FtpList::symbolicLinks()
{
    QFETCH(QString, line);
    QFETCH(QString, name);
    QFETCH(QString, target);
    const std::optional<FtpListEntry> entry = FtpListParser::parseLine(line);
    QVERIFY(entry);
    QCOMPARE(entry->type, Type::Link);
    QCOMPARE(entry->name, name);
    QCOMPARE(entry->linkTarget, target);
}

// Lines with a wrong type letter or permissions, impossible dates, a size that is not a number,
// facts without values, and forms we do not read (Netware, OS/2).
void tst_FtpList::rejectedLines_data()
{
    QTest::addColumn<QString>("line");
    for (const QString& row : lines(QStringLiteral("jlaffaye-ftp/unsupported.expected.tsv"))) {
        // The first column is the line itself; the rest of the row is not needed, because no entry
        // is expected.
        const QString line = row.section(u'\t', 0, 0);
        QTest::addRow("jlaffaye: %s", qPrintable(line)) << line;
    }
    for (const QString& line : lines(QStringLiteral("commons-net/MLSx.badsamples.txt")))
        QTest::addRow("mlsd: %s", qPrintable(line)) << line;
    for (const QString& line : lines(QStringLiteral("commons-net/NT.badsamples.txt")))
        QTest::addRow("nt: %s", qPrintable(line)) << line;
    // commons-net also lists the "no group" and "1ftp" lines as bad; we read those the way a
    // person would, so they are left out here.
    for (const QString& line : lines(QStringLiteral("commons-net/Unix.badsamples.txt")))
        if (!line.contains(QLatin1String("no group")) && !line.contains(QLatin1String("1ftp")))
            QTest::addRow("unix: %s", qPrintable(line)) << line;
    QTest::addRow("total") << QStringLiteral("total 1234");
    // The month comes first in this form, so 13 is out of range although 13 May would be a real
    // date.
    QTest::addRow("dos month 13") << QStringLiteral("13-05-97  03:31PM                  681 x");
    QTest::addRow("dos hour 13 PM") << QStringLiteral("05-05-97  13:31PM                  681 x");
    // The rest of this line is in order, so the carriage return inside the name is what must get
    // it refused.
    QTest::addRow("carriage return in a name") << QStringLiteral("01-11-10  10:00AM        38 chmod\r1");
    // The line stops after the year, where the blank and the name would follow.
    QTest::addRow("no name") << QStringLiteral("-rw-r--r--   1 root     root       190144 Apr 27  2001");
    // Ends with the blank before the name, so whatever is appended becomes the name and nothing
    // else in the line changes.
    const QString unix = QStringLiteral("-rw-r--r--   1 root     root       190144 Apr 27  2001 ");
    // One byte over the limit; the name of 255 bytes in acceptedSamples_data is the other side of
    // the same edge.
    QTest::addRow("name of 256 bytes") << unix + QString(256, u'n');
    // The limit counts UTF-8 bytes, not characters: 128 letters of two bytes and one of a single
    // byte make 257 bytes, though the name has only 129 characters.
    QTest::addRow("name of 128 two-byte letters and one more") << unix + QString(128, u'\u00e9') + u'e';
    // A name of 10,485,760 letters must be refused like one that is a single byte too long.
    QTest::addRow("name of ten megabytes") << unix + QString(10 * 1024 * 1024, u'n');
    // The same limit holds for MLSD lines, which have a different layout before the name.
    QTest::addRow("mlsd name of 256 bytes") << QStringLiteral("type=file;size=1; ") + QString(256, u'n');
}

void tst_FtpList::rejectedLines()
{
    QFETCH(QString, line);
    const std::optional<FtpListEntry> entry = FtpListParser::parseLine(line);
    // If a line is accepted by mistake, the message shows the name that was read from it.
    QVERIFY2(!entry, qPrintable(entry ? entry->name : QString()));
}

// Every line of the good samples gives an entry, with the name at the end of the line.
void tst_FtpList::acceptedSamples_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    for (const char* file : {"commons-net/Unix.goodsamples.txt", "commons-net/NT.goodsamples.txt",
                             "jlaffaye-ftp/valid.list.txt", "curl/fully_simulated_UNIX.list.txt",
                             "curl/fully_simulated_DOS.list.txt", "curl/fully_simulated_root.list.txt"}) {
        int n = 0;
        for (const QString& line : lines(QString::fromLatin1(file))) {
            // Takes the last word of the line, which is only the end of a name with blanks:
            // "Control Panel.lnk" gives "Panel.lnk". That is why acceptedSamples compares with
            // endsWith.
            QString name = line.section(u' ', -1);
            // The last word of a link's line belongs to its target, so the part before the arrow
            // is taken first: "macros -> ./../../global/macros/." gives "macros".
            if (line.contains(QLatin1String(" -> ")))
                name = line.section(QLatin1String(" -> "), 0, 0).section(u' ', -1);
            // Rows are labelled by file and line number, counted from 1, because the same name can
            // occur more than once in a file.
            QTest::addRow("%s:%d", file, ++n) << line << name;
        }
    }
    // Only the first seven lines of this file are used. The name is everything after the first ";
    // ", so here blanks in a name are kept and the whole name is expected.
    for (const QString& line : lines(QStringLiteral("commons-net/MLSx.goodsamples.txt")).mid(0, 7))
        QTest::addRow("mlsd: %s", qPrintable(line)) << line << line.section(QLatin1String("; "), 1);
    // The longest names a file system holds.
    const QString unix = QStringLiteral("-rw-r--r--   1 root     root       190144 Apr 27  2001 ");
    QTest::addRow("name of 255 bytes") << unix + QString(255, u'n') << QString(255, u'n');
    // 127 letters of two bytes and one of a single byte are 254 + 1 = 255 bytes, which just fits.
    QTest::addRow("name of 127 two-byte letters and one more")
        << unix + QString(127, u'\u00e9') + u'e' << QString(127, u'\u00e9') + u'e';
}

void tst_FtpList::acceptedSamples()
{
    QFETCH(QString, line);
    QFETCH(QString, name);
    const std::optional<FtpListEntry> entry = FtpListParser::parseLine(line);
    QVERIFY2(entry, qPrintable(line));
    // A looser check than equality, since the expected text may be just the last word of the name.
    QVERIFY2(entry->name.endsWith(name), qPrintable(entry->name));
}

// The expected lists are in the order of the file, so the parser may neither sort nor drop
// entries. The two links in the Unix listing carry no slash, as a link does not count as a folder
// even when it may lead to one.
void tst_FtpList::wholeListings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected");
    QTest::addRow("curl unix") << QStringLiteral("curl/fully_simulated_UNIX.list.txt")
                               << QStringList{"./",
                                              "../",
                                              "chmod1",
                                              "chmod2",
                                              "chmod3",
                                              "chmod4/",
                                              "chmod5/",
                                              "empty_file.dat",
                                              "file.txt",
                                              "link",
                                              "link_absolute",
                                              ".NeXT/",
                                              "someothertext.txt",
                                              "weirddir.txt/"};
    QTest::addRow("curl dos") << QStringLiteral("curl/fully_simulated_DOS.list.txt")
                              << QStringList{"./",
                                             "../",
                                             "chmod1",
                                             "chmod2",
                                             "chmod3",
                                             "chmod4/",
                                             "chmod5/",
                                             "empty_file.dat",
                                             "file.txt",
                                             ".NeXT/",
                                             "someothertext.txt",
                                             "weirddir.txt/"};
    // "$LDR$", "absoft2/" and "AUTOEXEC.BAK" each stand here twice, and two names differ only in
    // the case of their ending: repeated names must not be merged.
    QTest::addRow("commons-net nt") << QStringLiteral("commons-net/NT.goodsamples.txt")
                                    << QStringList{"$LDR$",
                                                   ".bash_history",
                                                   "absoft2/",
                                                   "AUDITOR3.INI",
                                                   "AUTOEXEC.BAK",
                                                   "AUTOEXEC.BAT",
                                                   "AUTOEXEC.DOS",
                                                   "AUTOTOOL.LOG",
                                                   "123xyz/",
                                                   "bin/",
                                                   "$LDR$",
                                                   "absoft2/",
                                                   "AUTOEXEC.BAK",
                                                   "Network/",
                                                   "StorageCard/",
                                                   "Recycled/",
                                                   "desktop.ini",
                                                   "Control Panel.lnk",
                                                   "My Documents/",
                                                   "Program Files/",
                                                   "Temp/",
                                                   "Windows/",
                                                   "zxJDBC-2.0.1b1.tar.gz",
                                                   "zxJDBC-2.0.1b1.zip",
                                                   "73131-testtes1.afp",
                                                   "73131-testtes1.AFP",
                                                   ".metadata/"};
}

void tst_FtpList::wholeListings()
{
    QFETCH(QString, file);
    QFETCH(QStringList, expected);
    // The text is read as UTF-8 directly; FtpListParser::decode has its own test in namesInLatin1.
    QStringList got = names(FtpListParser::parse(QString::fromUtf8(readData(file))));
    // "." and ".." keep their own types; show them as the window does.
    for (QString& name : got)
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            name += u'/';
    QCOMPARE(got, expected);
}

// An NLST answer gives its names as they stand, but not those that could not be shown as one line
// or asked for again.
void tst_FtpList::namesOnly()
{
    // Dropped are ".", "..", the name with a carriage return inside, the one with a NUL and the
    // one of 256 bytes. The name of 255 bytes stays although a bare line feed ends it, and so does
    // "last", which has no line ending at all.
    const QString listing = QStringLiteral(".\r\n..\r\nplain.txt\r\nwith blank\r\ncut\rhere\r\nnul") + QChar(u'\0') +
                            QStringLiteral("x\r\n") + QString(256, u'n') + QStringLiteral("\r\n") + QString(255, u'm') +
                            QStringLiteral("\nlast");
    QCOMPARE(FtpListParser::parseNames(listing), (QStringList{QStringLiteral("plain.txt"), QStringLiteral("with blank"),
                                                              QString(255, u'm'), QStringLiteral("last")}));
}

// The same MLSD listing sent in UTF-8 and in Latin-1 reads the same.
void tst_FtpList::namesInLatin1()
{
    // Starts as true so that the first check proves decode clears the flag for UTF-8; the second
    // call then has to set it again.
    bool latin1 = true;
    const QString utf8 = FtpListParser::decode(readData(QStringLiteral("cpython/MLSD_DATA.utf8.txt")), &latin1);
    QVERIFY(!latin1);
    const QString legacy = FtpListParser::decode(readData(QStringLiteral("cpython/MLSD_DATA.latin1.txt")), &latin1);
    QVERIFY(latin1);
    const QStringList fromUtf8 = names(FtpListParser::parse(utf8));
    QCOMPARE(names(FtpListParser::parse(legacy)), fromUtf8);
    // In Latin-1 this sign is the single byte AE, which is not valid UTF-8 between two blanks;
    // that is what tells the two files apart.
    QVERIFY(fromUtf8.contains(QStringLiteral("dir \u00AE non-ascii char/")));
    // Only the one blank that separates the facts from the name may be removed; a second one
    // belongs to the name.
    QVERIFY(fromUtf8.contains(QStringLiteral(" leading space")));
    QVERIFY(fromUtf8.contains(QStringLiteral("two words")));
    QVERIFY(fromUtf8.contains(QStringLiteral("promiscuous/")));
    QVERIFY(!fromUtf8.contains(QStringLiteral("test/"))); // the current folder (cdir)
}

// Inputs the fuzzer found that once broke a rule: every name stays one line of text.
void tst_FtpList::fuzzFindings()
{
    const QDir folder(dataPath(QStringLiteral("fuzz")));
    const QStringList files = folder.entryList(QDir::Files);
    // Without this check an empty folder would let the test pass with nothing tried.
    QVERIFY(!files.isEmpty());
    for (const QString& file : files) {
        // Each file goes through decode and parse as a server's answer would. It does not matter
        // how many entries come out, only that each of them has a usable name.
        for (const FtpListEntry& entry :
             FtpListParser::parse(FtpListParser::decode(readData(QStringLiteral("fuzz/") + file)))) {
            QVERIFY(!entry.name.isEmpty());
            QVERIFY2(!entry.name.contains(u'\r') && !entry.name.contains(u'\n'), qPrintable(file));
        }
    }
}

// Runs the tests without a GUI application, so no display is needed. The .moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_FtpList)
#include "tst_ftplist.moc"
