/*
 * Checks the RTF code against LibreOffice in both directions. A sample document goes through
 * RtfWriter and convert(), and the resulting text, HTML or RTF is compared with the document; RTF
 * results are first read back with RtfReader. For existing RTF files, LibreOffice's plain text is
 * the expected value for what RtfReader makes of LibreOffice's rewrite. initTestCase() must run
 * first because it finds the program that convert() starts. The tests share one temporary
 * directory for inputs, outputs and the LibreOffice profile, so file names decide what overwrites
 * what.
 */
#include "editor/rtf/DocumentImages.h"
#include "editor/rtf/RtfReader.h"
#include "editor/rtf/RtfWriter.h"

#include "RtfTestText.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <memory>

// Our RTF read by LibreOffice, and LibreOffice's RTF read by us, compared as text and as formatting.
class tst_rtf_libreoffice : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase before the tests. A slot ending in _data fills a table, and the
    // test of the same name then runs once per row.
    void initTestCase();
    void libreOfficeReadsOurText();
    void libreOfficeSeesOurFormatting();
    void formattingSurvivesLibreOffice();
    void libreOfficeShowsOurIndents_data();
    void libreOfficeShowsOurIndents();
    void weReadLibreOfficeRtf_data();
    void weReadLibreOfficeRtf();

private:
    // Converts `input` with soffice to `format` ("txt:Text (encoded):UTF8", "rtf") and returns the bytes.
    QByteArray convert(const QString& input, const QString& format, const QString& extension);
    QString writeTemp(const QString& name, const QByteArray& bytes);

    // Set once by initTestCase() and only read afterwards, by convert().
    QString m_soffice;
    // Lives as long as the test object and is removed with it, so converted files can be read at
    // any point during the run.
    QTemporaryDir m_dir;
};

namespace {

// A document with something of everything LibreOffice should see.
void buildSample(QTextDocument& doc)
{
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("Bold"), bold);
    // The explicit empty character format ends the bold run; without it the cursor would go on
    // inserting in bold.
    c.insertText(QStringLiteral(" then plain, café and Привет and 日本"), QTextCharFormat());
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centred);
    c.insertText(QStringLiteral("Centred line"));
    // A fresh block format drops the centring, which a plain insertBlock() would carry into the
    // list.
    c.insertBlock(QTextBlockFormat());
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    // createList() turns the current, still empty block into the first item. The insertBlock()
    // after its text copies the block format, list membership included, and so makes the second
    // item.
    c.createList(bullets);
    c.insertText(QStringLiteral("first bullet"));
    c.insertBlock();
    c.insertText(QStringLiteral("second bullet"));
    // The default block format belongs to no list, so the numbered list starts from a paragraph
    // outside the bullets.
    c.insertBlock(QTextBlockFormat());
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    c.createList(numbers);
    c.insertText(QStringLiteral("numbered one"));
    c.insertBlock();
    c.insertText(QStringLiteral("numbered two"));
    c.insertBlock(QTextBlockFormat());
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    // The picture is 30 x 20 pixels but shown at 60 x 40, so a size read back shows whether the
    // display size was kept rather than the pixel size.
    DocumentImages::insertImage(c, image, QSizeF(60, 40));
    c.insertBlock();
    QTextTable* table = c.insertTable(2, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("cellA"));
    table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("cellD"));
    // The text after the table needs a cursor at the document's end, in the paragraph Qt keeps
    // behind a table; c was used to insert the table and is not moved there.
    QTextCursor end(&doc);
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("The end"));
}

} // namespace

void tst_rtf_libreoffice::initTestCase()
{
    m_soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // A skip in initTestCase() skips all the tests of the class, so a machine without LibreOffice
    // reports no failures.
    if (m_soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    QVERIFY(m_dir.isValid());
}

// Returns the full path, or an empty string if the file can't be opened or takes fewer bytes than
// given. The file is closed when f goes out of scope, before a caller hands the path to soffice.
QString tst_rtf_libreoffice::writeTemp(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

QByteArray tst_rtf_libreoffice::convert(const QString& input, const QString& format, const QString& extension)
{
    // One output directory per extension keeps a result from landing on its own input: facts.rtf
    // converted to RTF becomes out-rtf/facts.rtf beside the untouched facts.rtf.
    const QString out = m_dir.filePath(QStringLiteral("out-") + extension);
    QDir().mkpath(out);
    QProcess soffice;
    // A profile of its own keeps this run apart from the user's LibreOffice settings and from an
    // instance that is already open. It lies in m_dir, so later conversions use it again.
    soffice.start(m_soffice, {QStringLiteral("-env:UserInstallation=file://") + m_dir.filePath(QStringLiteral("profile")),
                              QStringLiteral("--headless"), QStringLiteral("--convert-to"), format,
                              QStringLiteral("--outdir"), out, input});
    // Up to four minutes. After a kill the second wait lets the process end before the QProcess is
    // destroyed. The caller sees a timeout as empty bytes.
    if (!soffice.waitForFinished(240000)) {
        soffice.kill();
        soffice.waitForFinished();
        return {};
    }
    // soffice names its output after the input with the new extension, so ours.rtf becomes
    // out-txt/ours.txt. A file that can't be opened also gives empty bytes.
    QFile f(out + u'/' + QFileInfo(input).completeBaseName() + u'.' + extension);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void tst_rtf_libreoffice::libreOfficeReadsOurText()
{
    QTextDocument doc;
    buildSample(doc);
    const QString path = writeTemp(QStringLiteral("ours.rtf"), RtfWriter::write(doc));
    const QByteArray text = convert(path, QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("txt"));
    QVERIFY2(!text.isEmpty(), "soffice produced no text");
    // Both sides pass through wordCharacters(), so only what that helper keeps is compared, not
    // the layout of the text export.
    QCOMPARE(wordCharacters(QString::fromUtf8(text)), wordCharacters(textWithMarkers(doc)));
}

// LibreOffice's own HTML export of our RTF shows what it understood.
void tst_rtf_libreoffice::libreOfficeSeesOurFormatting()
{
    QTextDocument doc;
    buildSample(doc);
    const QString path = writeTemp(QStringLiteral("seen.rtf"), RtfWriter::write(doc));
    const QString html = QString::fromUtf8(convert(path, QStringLiteral("html"), QStringLiteral("html")));
    QVERIFY2(!html.isEmpty(), "soffice produced no HTML");
    // Counts matches in the whole page. The tests compare exact numbers, so a duplicated element
    // fails just as a missing one does.
    auto count = [&html](const char* pattern) {
        return int(html.count(QRegularExpression(QString::fromLatin1(pattern),
                                                 QRegularExpression::CaseInsensitiveOption)));
    };
    // The closing tag must follow the word directly, so bold that ran on into the plain text would
    // not match.
    QCOMPARE(count("<b>\\s*Bold\\s*</b>"), 1);
    // Quotes around the value are optional, other tags may stand between the paragraph and its
    // text, and the two words may be split by a line break.
    QCOMPARE(count("<p[^>]*align=\"?center[^>]*>\\s*(<[^>]*>\\s*)*Centred\\s+line"), 1);
    QCOMPARE(count("<ul[ >]"), 1);
    QCOMPARE(count("<ol[ >]"), 1);
    // Two bullets and two numbered items; the four cells below are the 2 x 2 table.
    QCOMPARE(count("<li[ >]"), 4);
    QCOMPARE(count("<img[ >]"), 1);
    QCOMPARE(count("<table[ >]"), 1);
    QCOMPARE(count("<td[ >]"), 4);
}

// Takes the sample through our writer, LibreOffice's import and export, and our reader, then
// checks the same facts on the document that comes back.
void tst_rtf_libreoffice::formattingSurvivesLibreOffice()
{
    QTextDocument doc;
    buildSample(doc);
    const QString path = writeTemp(QStringLiteral("facts.rtf"), RtfWriter::write(doc));
    const QByteArray theirs = convert(path, QStringLiteral("rtf"), QStringLiteral("rtf"));
    QVERIFY2(RtfReader::looksLikeRtf(theirs), "soffice produced no RTF");
    QTextDocument back;
    RtfReader::read(theirs, back);

    QCOMPARE(wordCharacters(textWithMarkers(back)), wordCharacters(textWithMarkers(doc)));
    QTextCursor bold = back.find(QStringLiteral("Bold"));
    QVERIFY(!bold.isNull());
    // find() leaves the cursor at the end of the match, and charFormat() describes the character
    // before it, here the last letter of the word.
    QCOMPARE(bold.charFormat().fontWeight(), int(QFont::Bold));
    QTextCursor plain = back.find(QStringLiteral("plain"));
    QVERIFY(plain.charFormat().fontWeight() < QFont::DemiBold);
    // The mask removes vertical alignment flags, so only the horizontal part is compared.
    QCOMPARE(back.find(QStringLiteral("Centred")).block().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);

    int bulletItems = 0;
    int numberedItems = 0;
    int pictures = 0;
    // Walks all blocks, those in table cells too. A list item is one block, so counting blocks
    // counts items.
    for (QTextBlock b = back.begin(); b.isValid(); b = b.next()) {
        if (QTextList* list = b.textList()) {
            if (list->format().style() == QTextListFormat::ListDisc)
                ++bulletItems;
            if (list->format().style() == QTextListFormat::ListDecimal)
                ++numberedItems;
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat()) {
                const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
                // Two conversions may round the size, so a difference of less than 2 units from 60
                // x 40 is accepted.
                QVERIFY(std::abs(f.width() - 60) < 2 && std::abs(f.height() - 40) < 2);
                ++pictures;
            }
        }
    }
    QCOMPARE(bulletItems, 2);
    QCOMPARE(numberedItems, 2);
    QCOMPARE(pictures, 1);
    // Keeps the first table among the top-level frames; qobject_cast gives null for a frame of
    // another kind.
    QTextTable* table = nullptr;
    for (QTextFrame* frame : back.rootFrame()->childFrames())
        table = table ? table : qobject_cast<QTextTable*>(frame);
    QVERIFY(table);
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->columns(), 2);
}

void tst_rtf_libreoffice::libreOfficeShowsOurIndents_data()
{
    QTest::addColumn<double>("indentWidth"); // units per list level in the document
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("style");
    // 5 mm at 96 units per inch is about 18.9 units, so level 3 is 56.7 units or 850 twips.
    const double fiveMm = 5 * 96 / 25.4; // the editor's bullet indent step
    QTest::newRow("bullet, 5 mm steps, level 3") << fiveMm << 3 << int(QTextListFormat::ListDisc);
    QTest::newRow("bullet, 5 mm steps, level 1") << fiveMm << 1 << int(QTextListFormat::ListDisc);
    QTest::newRow("numbers, 5 mm steps, level 2") << fiveMm << 2 << int(QTextListFormat::ListDecimal);
    QTest::newRow("bullet, Qt's steps, level 2") << 40.0 << 2 << int(QTextListFormat::ListDisc);
}

// LibreOffice puts a list item's text where we show it (level x indent width), and its marker
// inside the page; what it saves we read back at the same place.
void tst_rtf_libreoffice::libreOfficeShowsOurIndents()
{
    QFETCH(double, indentWidth);
    QFETCH(int, level);
    QFETCH(int, style);
    QTextDocument doc;
    doc.setIndentWidth(indentWidth);
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("Before the list"));
    c.insertBlock();
    QTextListFormat list;
    list.setStyle(QTextListFormat::Style(style));
    list.setIndent(level);
    c.createList(list);
    c.insertText(QStringLiteral("Indented item"));
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("After the list"));
    // A twip is 1/1440 inch and a unit 1/96 inch, so a unit is 15 twips. Level 2 at 40 units gives
    // 1200.
    const double shownTwips = level * indentWidth * 15;

    const QString path = writeTemp(QStringLiteral("indent.rtf"), RtfWriter::write(doc));
    const QByteArray theirs = convert(path, QStringLiteral("rtf"), QStringLiteral("rtf"));
    QVERIFY2(RtfReader::looksLikeRtf(theirs), "soffice produced no RTF");
    const qsizetype item = theirs.indexOf("Indented item");
    // Searches backwards from the item for the start of its paragraph. With a missing item the
    // index is -1, which the next check catches.
    const qsizetype paragraph = theirs.lastIndexOf("\\pard", item);
    QVERIFY(item > 0 && paragraph > 0);
    const QString properties = QString::fromLatin1(theirs.mid(paragraph, item - paragraph));
    // The paragraph's own indents come last (after its list's) and are the ones that count.
    auto last = [&properties](const char* word) {
        // Digits must follow the word directly, so "li" matches \li720 but not \lin720. The last
        // match wins; no match gives an empty string.
        const QRegularExpression re(QStringLiteral(R"(\\%1(-?\d+))").arg(QLatin1String(word)));
        QString value;
        for (const auto& m : re.globalMatch(properties))
            value = m.captured(1);
        return value;
    };
    const QString left = last("li");
    const QString first = last("fi");
    QVERIFY2(!left.isEmpty() && !first.isEmpty(), qPrintable(properties));
    // One unit, 15 twips, is allowed for rounding on the way through LibreOffice.
    QVERIFY2(std::abs(left.toInt() - shownTwips) <= 15, qPrintable(properties));
    // The first line, where the marker stands, starts at left plus first. With 283 and -360 it
    // would start at -77, outside the margin.
    QVERIFY(left.toInt() + first.toInt() >= 0);

    QTextDocument back;
    back.setIndentWidth(indentWidth);
    RtfReader::read(theirs, back);
    const QTextBlock read = back.find(QStringLiteral("Indented item")).block();
    QVERIFY(read.textList());
    // The distance may be split between the list's indent level and the block's left margin, so
    // their sum is what must match.
    const double readTwips = (read.textList()->format().indent() * indentWidth + read.blockFormat().leftMargin()) * 15;
    QVERIFY(std::abs(readTwips - shownTwips) <= 15);
}

void tst_rtf_libreoffice::weReadLibreOfficeRtf_data()
{
    QTest::addColumn<QString>("file");
    // Paths below the test data directory; each also names its row.
    for (const char* f : {"rtfpipe/Issue34.rtf", "rtfpipe/ListWord.rtf", "rtfpipe/Issue39.rtf",
                          "striprtf-r/table-word.rtf", "striprtf-r/eastasia.rtf", "striprtf-py/ansicpg1250.rtf"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

// LibreOffice rewrites a file in its own RTF; we read that as LibreOffice reads it.
void tst_rtf_libreoffice::weReadLibreOfficeRtf()
{
    QFETCH(QString, file);
    const QString source = QStringLiteral(VELMORA_TEST_DATA "/rtf/") + file;
    QFile in(source);
    QVERIFY(in.open(QIODevice::ReadOnly));
    // The base name drops the subfolder, so rtfpipe/Issue34.rtf becomes Issue34-src.rtf directly
    // in m_dir, and soffice works on a copy.
    const QString copy = writeTemp(QFileInfo(file).completeBaseName() + QStringLiteral("-src.rtf"), in.readAll());
    const QByteArray theirs = convert(copy, QStringLiteral("rtf"), QStringLiteral("rtf"));
    QVERIFY2(RtfReader::looksLikeRtf(theirs), "soffice produced no RTF");
    const QString theirRtf = writeTemp(QFileInfo(file).completeBaseName() + QStringLiteral("-lo.rtf"), theirs);
    // The expected text comes from LibreOffice's rewrite, not from the source file, so both
    // programs read the same bytes and anything lost in the first conversion doesn't count against
    // our reader.
    const QByteArray text = convert(theirRtf, QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("txt"));
    QTextDocument doc;
    RtfReader::read(theirs, doc);
    QCOMPARE(wordCharacters(textWithMarkers(doc)), wordCharacters(QString::fromUtf8(text)));
}

// The class is declared in this .cpp, so the moc output has to be included here as well.
QTEST_MAIN(tst_rtf_libreoffice)
#include "tst_rtf_libreoffice.moc"
