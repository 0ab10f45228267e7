/*
 * Checks the RTF reader and writer against each other and against fixed bytes and text. The
 * round-trip tests build a document through a cursor, look for a control word in what the writer
 * makes of it, and compare what the reader gets back; without the look at the bytes, a mistake
 * made alike on both sides would pass. The reading tests feed hand-written RTF to the reader
 * alone, and the corpus and malformed tests add whole files and broken input. Each test builds its
 * own documents, so none depends on another having run. Lengths convert at 15 twips to one
 * document unit, 1440 twips being 96 units.
 */
#include "editor/rtf/DocumentImages.h"
#include "editor/rtf/RtfReader.h"
#include "editor/rtf/RtfWriter.h"

#include "RtfTestSupport.h"
#include "RtfTestText.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>

#include <functional>
#include <memory>


// Qt Test runs the private slots one after another and, before a test, calls the slot of the same
// name ending in _data to fill its rows. The two names have to change together, and the column
// names have to match the QFETCH variables in name and type.
class tst_rtf : public QObject
{
    Q_OBJECT

private slots:
    void looksLikeRtf_data();
    void looksLikeRtf();

    void charFormatRoundTrip_data();
    void charFormatRoundTrip();
    void blockFormatRoundTrip_data();
    void blockFormatRoundTrip();
    void listRoundTrip_data();
    void listRoundTrip();
    void textRoundTrip_data();
    void textRoundTrip();
    void pictureRoundTrip_data();
    void pictureRoundTrip();
    void tableRoundTrip();
    void mergedCellsRoundTrip();
    void linkRoundTrip();
    void writerHeaderAndDeterminism();
    void writeIsStable_data();
    void writeIsStable();

    // From here on the input is literal RTF, which reaches forms the writer does not have to
    // produce: other code pages, style sheets, older lists and fields.
    void readCodePages_data();
    void readCodePages();
    void readCharFormat_data();
    void readCharFormat();
    void readParagraphFormat_data();
    void readParagraphFormat();
    void readLists_data();
    void readLists();
    void readText_data();
    void readText();
    void readTables();
    void readPictures_data();
    void readPictures();
    void metafileKeepsBytes();
    void insertAtCursor();

    void documentImages();

    void corpus_data();
    void corpus();
    void malformed_data();
    void malformed();
};

// The signature may follow white space or a UTF-8 mark but not other text: "rtf1 {\rtf" contains
// it too late and is refused. The truncated row stops one character short of "{\rtf".
void tst_rtf::looksLikeRtf_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("expected");
    QTest::newRow("rtf") << QByteArray("{\\rtf1 x}") << true;
    QTest::newRow("leading white space") << QByteArray(" \r\n\t{\\rtf1 x}") << true;
    QTest::newRow("utf-8 mark") << QByteArray("\xEF\xBB\xBF{\\rtf1}") << true;
    QTest::newRow("plain text") << QByteArray("rtf1 {\\rtf") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("truncated") << QByteArray("{\\rt") << false;
}

void tst_rtf::looksLikeRtf()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, expected);
    QCOMPARE(RtfReader::looksLikeRtf(data), expected);
}

// Each row pairs a character format with the bytes the writer must produce for it. The format
// travels as a plain QTextFormat, which keeps its properties, and the test turns it back with
// toCharFormat().
void tst_rtf::charFormatRoundTrip_data()
{
    QTest::addColumn<QTextFormat>("format");
    QTest::addColumn<QByteArray>("controlWord");

    // Fills a fresh format for each row, so that the format holds just the properties the row is
    // about; the test later compares every property it finds there.
    auto row = [](const char* name, const std::function<void(QTextCharFormat&)>& set, const char* word) {
        QTextCharFormat f;
        set(f);
        QTest::newRow(name) << QTextFormat(f) << QByteArray(word);
    };
    row("bold", [](auto& f) { f.setFontWeight(QFont::Bold); }, "\\b ");
    row("italic", [](auto& f) { f.setFontItalic(true); }, "\\i ");
    row("underline", [](auto& f) { f.setUnderlineStyle(QTextCharFormat::SingleUnderline); }, "\\ul ");
    row("dotted underline", [](auto& f) { f.setUnderlineStyle(QTextCharFormat::DotLine); }, "\\uld ");
    row("dashed underline", [](auto& f) { f.setUnderlineStyle(QTextCharFormat::DashUnderline); }, "\\uldash ");
    row("wavy underline", [](auto& f) { f.setUnderlineStyle(QTextCharFormat::WaveUnderline); }, "\\ulwave ");
    row("strike", [](auto& f) { f.setFontStrikeOut(true); }, "\\strike ");
    // A colour is looked for in the colour table, since the run itself refers to it only by
    // number.
    row("colour", [](auto& f) { f.setForeground(QColor(200, 10, 20)); }, "\\red200\\green10\\blue20;");
    row("highlight", [](auto& f) { f.setBackground(QColor(255, 255, 0)); }, "\\highlight");
    row("superscript", [](auto& f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); }, "\\super ");
    row("subscript", [](auto& f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); }, "\\sub ");
    // The face is looked for as a font table entry, closing semicolon included.
    row("font face", [](auto& f) { f.setFontFamilies(QStringList{QStringLiteral("Courier New")}); },
        "Courier New;");
    // \fs counts half points: 18 points are \fs36, and the next row's 10.5 points are \fs21, which
    // a writer rounding to whole points would miss.
    row("font size", [](auto& f) { f.setFontPointSize(18); }, "\\fs36 ");
    row("half point size", [](auto& f) { f.setFontPointSize(10.5); }, "\\fs21 ");
    row("capitals", [](auto& f) { f.setFontCapitalization(QFont::AllUppercase); }, "\\caps ");
    // The expected string also fixes the order of the control words, with font and colour given by
    // their table numbers and 7 points as \fs14. A writer that emits the same words in another
    // order fails this row.
    row("everything", [](auto& f) {
        f.setFontWeight(QFont::Bold);
        f.setFontItalic(true);
        f.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        f.setFontStrikeOut(true);
        f.setForeground(QColor(0, 0, 255));
        f.setFontPointSize(7);
        f.setFontFamilies(QStringList{QStringLiteral("Times New Roman")});
    }, "\\f1\\fs14\\b\\i\\strike\\ul\\cf1 ");
}

// Puts the styled run between two plain ones, so that the test sees both that the format arrives
// and that it stops.
void tst_rtf::charFormatRoundTrip()
{
    QFETCH(QTextFormat, format);
    QFETCH(QByteArray, controlWord);
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("plain "));
    c.insertText(QStringLiteral("styled"), format.toCharFormat());
    // The explicit empty format matters: without it the cursor would carry on with the format of
    // the styled run.
    c.insertText(QStringLiteral(" after"), QTextCharFormat());

    const QByteArray written = RtfWriter::write(doc);
    // On failure the whole written document is printed, which shows what stands in place of the
    // expected word.
    QVERIFY2(written.contains(controlWord), written.constData());
    const auto back = readRtf(written);
    QCOMPARE(back->toPlainText(), QStringLiteral("plain styled after"));
    const QTextCharFormat read = formatOf(*back, QStringLiteral("styled"));
    // Only the properties the row set are compared. The reader may add others, such as a font and
    // a size, without failing the test.
    const auto properties = format.properties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        QCOMPARE(read.property(it.key()), it.value());
    // The formatting ends where the run ends.
    const QTextCharFormat after = formatOf(*back, QStringLiteral("after"));
    // The weight check bites only in rows whose run is bold; in the others its second half is
    // true.
    QVERIFY(after.fontWeight() != QFont::Bold || format.toCharFormat().fontWeight() != QFont::Bold);
    QCOMPARE(after.underlineStyle(), QTextCharFormat::NoUnderline);
    QVERIFY(!after.fontStrikeOut());
}

// Margins and indents are given in document units and expected in twips, at 15 to the unit.
void tst_rtf::blockFormatRoundTrip_data()
{
    QTest::addColumn<QTextFormat>("format");
    QTest::addColumn<QByteArray>("controlWord");
    auto row = [](const char* name, const std::function<void(QTextBlockFormat&)>& set, const char* word) {
        QTextBlockFormat f;
        set(f);
        QTest::newRow(name) << QTextFormat(f) << QByteArray(word);
    };
    row("right", [](auto& f) { f.setAlignment(Qt::AlignRight); }, "\\qr");
    row("centre", [](auto& f) { f.setAlignment(Qt::AlignHCenter); }, "\\qc");
    row("justify", [](auto& f) { f.setAlignment(Qt::AlignJustify); }, "\\qj");
    // 48 units times 15 give \li720; the right indent's 24 units give \ri360 in the same way.
    row("left indent", [](auto& f) { f.setLeftMargin(48); }, "\\li720");
    row("right indent", [](auto& f) { f.setRightMargin(24); }, "\\ri360");
    // A hanging indent: the first line starts 24 units left of the 96-unit margin, and -24 times
    // 15 is \fi-360.
    row("first-line indent", [](auto& f) {
        f.setLeftMargin(96);
        f.setTextIndent(-24);
    }, "\\fi-360");
    row("space before", [](auto& f) { f.setTopMargin(12); }, "\\sb180");
    row("space after", [](auto& f) { f.setBottomMargin(8); }, "\\sa120");
    // With \slmult1 the value is a multiple of single spacing, which is 240, so 150 percent gives
    // 360.
    row("line spacing", [](auto& f) { f.setLineHeight(150, QTextBlockFormat::ProportionalHeight); }, "\\sl360\\slmult1");
    // The kind of a stop comes before its position, \tqr ahead of \tx2880, and a left stop has no
    // kind word. Positions count from the margin: 96, 192 and 240 units are 1440, 2880 and 3600
    // twips.
    row("tab stops", [](auto& f) {
        f.setTabPositions({QTextOption::Tab(96, QTextOption::LeftTab), QTextOption::Tab(192, QTextOption::RightTab),
                           QTextOption::Tab(240, QTextOption::CenterTab)});
    }, "\\tx1440\\tqr\\tx2880\\tqc\\tx3600");
}

// The formatted paragraph is the middle one of three, so the test can look at the paragraph after
// it for formatting that leaked.
void tst_rtf::blockFormatRoundTrip()
{
    QFETCH(QTextFormat, format);
    QFETCH(QByteArray, controlWord);
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("first"));
    c.insertBlock(format.toBlockFormat());
    c.insertText(QStringLiteral("second\tcolumn"));
    // An explicit empty format keeps the third paragraph from inheriting the second one's in the
    // source document.
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("third"));

    const QByteArray written = RtfWriter::write(doc);
    QVERIFY2(written.contains(controlWord), written.constData());
    const auto back = readRtf(written);
    QCOMPARE(back->blockCount(), 3);
    QCOMPARE(back->toPlainText(), doc.toPlainText());
    // Blocks count from 0, so number 1 is the formatted paragraph.
    const QTextBlockFormat read = back->findBlockByNumber(1).blockFormat();
    const auto properties = format.properties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        QCOMPARE(read.property(it.key()), it.value());
    // \pard: the next paragraph does not inherit.
    QCOMPARE(back->findBlockByNumber(2).blockFormat().leftMargin(), 0.0);
    // The default alignment need not be a fixed value, so the third paragraph is compared with its
    // counterpart in the source document.
    QCOMPARE(back->findBlockByNumber(2).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
             doc.findBlockByNumber(2).blockFormat().alignment() & Qt::AlignHorizontal_Mask);
}

// \levelnfc gives the kind of number a level shows, and the three bullet shapes share the value
// 23. For them the written word cannot tell the shapes apart; the style compared after reading
// does.
void tst_rtf::listRoundTrip_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("indent");
    QTest::addColumn<QByteArray>("levelFormat");
    QTest::newRow("bullets") << int(QTextListFormat::ListDisc) << 1 << QByteArray("\\levelnfc23");
    QTest::newRow("circles") << int(QTextListFormat::ListCircle) << 1 << QByteArray("\\levelnfc23");
    QTest::newRow("squares") << int(QTextListFormat::ListSquare) << 1 << QByteArray("\\levelnfc23");
    QTest::newRow("decimal") << int(QTextListFormat::ListDecimal) << 1 << QByteArray("\\levelnfc0");
    QTest::newRow("lower alpha") << int(QTextListFormat::ListLowerAlpha) << 1 << QByteArray("\\levelnfc4");
    QTest::newRow("upper alpha") << int(QTextListFormat::ListUpperAlpha) << 1 << QByteArray("\\levelnfc3");
    QTest::newRow("lower roman") << int(QTextListFormat::ListLowerRoman) << 1 << QByteArray("\\levelnfc2");
    QTest::newRow("upper roman") << int(QTextListFormat::ListUpperRoman) << 1 << QByteArray("\\levelnfc1");
    // The document counts list indents from 1 and RTF counts levels from 0, so indent 2 has to
    // come out as \ilvl1.
    QTest::newRow("second level") << int(QTextListFormat::ListDecimal) << 2 << QByteArray("\\ilvl1");
}

// Two list items stand between two ordinary paragraphs, which shows that the list neither starts
// early nor runs on.
void tst_rtf::listRoundTrip()
{
    QFETCH(int, style);
    QFETCH(int, indent);
    QFETCH(QByteArray, levelFormat);
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("intro"));
    c.insertBlock();
    QTextListFormat lf;
    lf.setStyle(QTextListFormat::Style(style));
    lf.setIndent(indent);
    c.createList(lf);
    c.insertText(QStringLiteral("one"));
    // A new block made inside a list joins that list, so "two" needs no call of its own.
    c.insertBlock();
    c.insertText(QStringLiteral("two"));
    c.insertBlock(QTextBlockFormat()); // leaves the list
    c.insertText(QStringLiteral("outro"));
    QVERIFY(!doc.lastBlock().textList());

    const QByteArray written = RtfWriter::write(doc);
    QVERIFY(written.contains(levelFormat));
    // Both the list table form and the older \pn form, for readers that know only that.
    QVERIFY(written.contains("\\listtable"));
    QVERIFY(written.contains("\\listoverridetable"));
    QVERIFY(written.contains("\\ls1"));
    QVERIFY(written.contains("{\\*\\pn"));
    QVERIFY(written.contains("{\\pntext"));

    const auto back = readRtf(written);
    QCOMPARE(back->toPlainText(), doc.toPlainText());
    QVERIFY(!back->findBlockByNumber(0).textList());
    QTextList* list = back->findBlockByNumber(1).textList();
    QVERIFY(list);
    QCOMPARE(int(list->format().style()), style);
    QCOMPARE(list->format().indent(), indent);
    // The same list object, not merely an equal one: two lists of one item each would both start
    // counting at 1.
    QCOMPARE(back->findBlockByNumber(2).textList(), list);
    QCOMPARE(list->count(), 2);
    QVERIFY(!back->findBlockByNumber(3).textList());
}

void tst_rtf::textRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("escaped");
    QTest::newRow("ascii") << QStringLiteral("Hello, world") << QByteArray("Hello, world");
    QTest::newRow("rtf specials") << QStringLiteral("a\\b{c}d") << QByteArray("a\\\\b\\{c\\}d");
    QTest::newRow("cp1252 letters") << QStringLiteral("Grüße, café") << QByteArray("Gr\\'fc\\'dfe, caf\\'e9");
    QTest::newRow("cp1252 punctuation") << QStringLiteral("€ – “x” …") << QByteArray("\\'80 \\'96 \\'93x\\'94 \\'85");
    QTest::newRow("cyrillic") << QStringLiteral("Привет") << QByteArray("\\u1055?\\u1088?");
    QTest::newRow("japanese") << QStringLiteral("日本語") << QByteArray("\\u26085?\\u26412?\\u-30050?");
    QTest::newRow("fallback without the accent") << QStringLiteral("zażółć") << QByteArray("za\\u380 z\\'f3\\u322?\\u263 c");
    // Losing one accent is enough to reach a character of code page 1252, so the fallback keeps
    // the other one: a u with diaeresis, \'fc.
    QTest::newRow("fallback in code page 1252") << QStringLiteral("ǘ") << QByteArray("\\u472\\'fc");
    // The space after the number is needed here: without it the fallback digit 2 would be read as
    // part of -238.
    QTest::newRow("digit fallback") << QStringLiteral("２x") << QByteArray("\\u-238 2x");
    // A lone space after the number would be taken as its delimiter, and the reader would then
    // skip the b as the fallback.
    QTest::newRow("no space as fallback") << QStringLiteral("a\u3000b") << QByteArray("a\\u12288?b");
    // A character beyond U+FFFF is written as its two surrogates, each with its own sign and
    // fallback: 0xD83D is -10179 and 0xDE00 is -8704.
    QTest::newRow("outside the basic plane") << QStringLiteral("😀") << QByteArray("\\u-10179?\\u-8704?");
    QTest::newRow("tab") << QStringLiteral("a\tb") << QByteArray("a\\tab b");
    QTest::newRow("line break") << QStringLiteral("a\u2028b") << QByteArray("a\\line b");
    QTest::newRow("no-break space") << QStringLiteral("a\u00A0b") << QByteArray("a\\~b");
    QTest::newRow("soft hyphen") << QStringLiteral("a\u00ADb") << QByteArray("a\\-b");
    QTest::newRow("non-breaking hyphen") << QStringLiteral("a\u2011b") << QByteArray("a\\_b");
    // The space ends the control word; without it the reader would see the unknown word \tabx and
    // lose both the tab and the letter.
    QTest::newRow("control word followed by a letter") << QStringLiteral("\tx") << QByteArray("\\tab x");
}

void tst_rtf::textRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, escaped);
    QTextDocument doc;
    QTextCursor(&doc).insertText(text);
    const QByteArray written = RtfWriter::write(doc);
    QVERIFY2(written.contains(escaped), written.constData());
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // the comparison.
    for (char c : written)
        QVERIFY(static_cast<unsigned char>(c) < 0x80); // RTF is 7-bit
    // Compared as raw text, because toPlainText() would turn the no-break space and the line
    // separator into ordinary ones and hide their loss.
    QCOMPARE(rawText(*readRtf(written)), text);
}

void tst_rtf::pictureRoundTrip_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("blip");
    QTest::newRow("png") << QStringLiteral("png") << QByteArray("\\pngblip");
    QTest::newRow("jpeg") << QStringLiteral("jpeg") << QByteArray("\\jpegblip");
}

// The picture is shown at twice its pixel size, so a mix-up of pixels and display size cannot go
// unnoticed.
void tst_rtf::pictureRoundTrip()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, blip);
    // Encoded once and kept, since the reader must return these very bytes; encoding a JPEG again
    // would change them.
    const QByteArray bytes = encodeImage(testImage(40, 30), format.toLatin1().constData());
    QVERIFY(!bytes.isEmpty());

    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("before "));
    QVERIFY(DocumentImages::insertEncoded(c, bytes, format, QSizeF(80, 60)));
    c.insertText(QStringLiteral(" after"));

    const QByteArray written = RtfWriter::write(doc);
    QVERIFY(written.contains(blip));
    // \picw and \pich hold the pixels, 40 by 30, and the goal sizes hold the display size in
    // twips: 80 times 15 is 1200 and 60 times 15 is 900.
    QVERIFY(written.contains("\\picw40\\pich30\\picwgoal1200\\pichgoal900"));

    const auto back = readRtf(written);
    const QList<QTextImageFormat> images = imagesOf(*back);
    QCOMPARE(images.size(), 1);
    QCOMPARE(images[0].width(), 80.0);
    QCOMPARE(images[0].height(), 60.0);
    // The original bytes, not a re-encoding.
    QCOMPARE(images[0].property(DocumentImages::OriginalData).toByteArray(), bytes);
    QCOMPARE(images[0].property(DocumentImages::OriginalFormat).toString(), format);
    // The picture that gets drawn still has its own 40 by 30 pixels; only its format carries the
    // display size.
    const QImage shown = DocumentImages::image(*back, images[0]);
    QCOMPARE(shown.size(), QSize(40, 30));
    QCOMPARE(back->toPlainText(), doc.toPlainText());
    // Writing what was read gives the same bytes, so repeated saves neither grow nor degrade the
    // file.
    QCOMPARE(RtfWriter::write(*back), written);
}

// Covers cell text, an empty cell, a cell of two paragraphs, formatting inside a cell and fixed
// column widths, with ordinary text on both sides of the table.
void tst_rtf::tableRoundTrip()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("above"));
    c.insertBlock();
    QTextTableFormat tf;
    tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 96), QTextLength(QTextLength::FixedLength, 192)});
    QTextTable* table = c.insertTable(2, 2, tf);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("A1"));
    table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("B1"));
    QTextCursor b2 = table->cellAt(1, 1).firstCursorPosition();
    b2.insertText(QStringLiteral("B2 first"));
    b2.insertBlock();
    b2.insertText(QStringLiteral("B2 second"), [] {
        QTextCharFormat f;
        f.setFontWeight(QFont::Bold);
        return f;
    }());
    // A new cursor is needed because inserting the table leaves the first one inside it; the
    // document's end lies in the block that follows the table.
    QTextCursor end(&doc);
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("below"));

    const QByteArray written = RtfWriter::write(doc);
    QVERIFY(written.contains("\\trowd"));
    // \cellx gives a cell's right edge, not its width: the first is 96 times 15, or 1440, and the
    // second is (96 + 192) times 15, or 4320.
    QVERIFY(written.contains("\\cellx1440"));
    QVERIFY(written.contains("\\cellx4320"));
    QVERIFY(written.contains("\\intbl"));
    QVERIFY(written.contains("\\row"));

    const auto back = readRtf(written);
    QTextTable* read = firstTable(*back);
    QVERIFY(read);
    QCOMPARE(read->rows(), 2);
    QCOMPARE(read->columns(), 2);
    QCOMPARE(cellText(read->cellAt(0, 0)), QStringLiteral("A1"));
    QCOMPARE(cellText(read->cellAt(0, 1)), QStringLiteral("B1"));
    // The cell at (1, 0) was left empty and must stay in place, or "B2" would move one column to
    // the left.
    QCOMPARE(cellText(read->cellAt(1, 0)), QString());
    QCOMPARE(cellText(read->cellAt(1, 1)), QStringLiteral("B2 first\u2029B2 second"));
    QCOMPARE(formatOf(*back, QStringLiteral("second")).fontWeight(), int(QFont::Bold));
    // The reader has to turn the edges back into widths: 4320 less 1440 is 2880 twips, which is
    // 192 units.
    const auto widths = read->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 2);
    QCOMPARE(widths[0].rawValue(), 96.0);
    QCOMPARE(widths[1].rawValue(), 192.0);
    QCOMPARE(back->toPlainText(), doc.toPlainText());
    QCOMPARE(RtfWriter::write(*back), written);
}

// Merges two cells across and two down in a table of three by three, and expects the spans back in
// the same places.
void tst_rtf::mergedCellsRoundTrip()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextTable* table = c.insertTable(3, 3);
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            table->cellAt(r, col).firstCursorPosition().insertText(QStringLiteral("%1%2").arg(r).arg(col));
    // Two rows are left with cells that others cover, and the two directions have their own
    // control words: \clmgf starts a merge across and \clmrg continues it, \clvmgf and \clvmrg do
    // so downwards.
    table->mergeCells(0, 0, 1, 2); // across
    table->mergeCells(1, 2, 2, 1); // down
    // Taken after the merges, because merging moves the text of the covered cells into the cell
    // that remains.
    const QString text = doc.toPlainText();

    const QByteArray written = RtfWriter::write(doc);
    QVERIFY(written.contains("\\clmgf"));
    QVERIFY(written.contains("\\clmrg"));
    QVERIFY(written.contains("\\clvmgf"));
    QVERIFY(written.contains("\\clvmrg"));
    const auto back = readRtf(written);
    // The table opens the document, so it has to be the first child frame. With no frames,
    // value(0) gives null, and the check below fails instead of crashing.
    QTextTable* read = qobject_cast<QTextTable*>(back->rootFrame()->childFrames().value(0));
    QVERIFY(read);
    QCOMPARE(read->rows(), 3);
    QCOMPARE(read->columns(), 3);
    // Asking for a covered position returns the cell that covers it, so (0, 1) reports column 0
    // and, further down, (2, 2) reports row 1.
    QCOMPARE(read->cellAt(0, 1).column(), 0);
    QCOMPARE(read->cellAt(0, 0).columnSpan(), 2);
    QCOMPARE(read->cellAt(2, 2).row(), 1);
    QCOMPARE(read->cellAt(1, 2).rowSpan(), 2);
    QCOMPARE(back->toPlainText(), text);
    QCOMPARE(RtfWriter::write(*back), written);
}

// A link is written as a HYPERLINK field: the address goes into the field's instruction and the
// visible text into its result, so only the result may turn up as document text.
void tst_rtf::linkRoundTrip()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("see "));
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("https://example.org/a?b=c"));
    link.setFontUnderline(true);
    c.insertText(QStringLiteral("the site"), link);
    c.insertText(QStringLiteral(" now"), QTextCharFormat());

    const QByteArray written = RtfWriter::write(doc);
    QVERIFY(written.contains("{\\field{\\*\\fldinst{HYPERLINK \"https://example.org/a?b=c\"}}{\\fldrslt{"));
    const auto back = readRtf(written);
    QCOMPARE(back->toPlainText(), QStringLiteral("see the site now"));
    const QTextCharFormat read = formatOf(*back, QStringLiteral("site"));
    QVERIFY(read.isAnchor());
    QCOMPARE(read.anchorHref(), QStringLiteral("https://example.org/a?b=c"));
    // The link has to end with the field's group; otherwise the text after it would become
    // clickable too.
    QVERIFY(!formatOf(*back, QStringLiteral("now")).isAnchor());
}

// Fixes the header the writer produces, and that equal documents give equal bytes, on which the
// byte comparisons in the other tests rely.
void tst_rtf::writerHeaderAndDeterminism()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat red;
    red.setForeground(Qt::red);
    red.setFontFamilies({QStringLiteral("Courier New")});
    c.insertText(QStringLiteral("red "), red);
    c.insertText(QStringLiteral("plain"));
    const QByteArray first = RtfWriter::write(doc);
    QVERIFY(first.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"));
    QVERIFY(first.contains("{\\fonttbl{\\f0"));
    // The empty first entry stands for the automatic colour, so the first real colour has number
    // 1.
    QVERIFY(first.contains("{\\colortbl ;\\red255\\green0\\blue0;}"));
    QVERIFY(first.contains("\\viewkind4\\uc1"));
    QVERIFY(first.contains("\\pard"));
    QVERIFY(first.contains("\\par"));
    QVERIFY(first.trimmed().endsWith('}'));
    QCOMPARE(RtfWriter::write(doc), first);
    // The copy builds up its own set of formats. Equal output shows that the order of the tables
    // depends on the content and not on how this document came about.
    QTextDocument copy;
    QTextCursor(&copy).insertFragment(QTextDocumentFragment(&doc));
    QCOMPARE(RtfWriter::write(copy), first);

    QTextDocument empty;
    // A document without text still has one block, and the trip must not add a second.
    const auto back = roundTrip(empty);
    QCOMPARE(back->toPlainText(), QString());
    QCOMPARE(back->blockCount(), 1);
}

// Makes one row for each .rtf file in the folders directly below DataDir, so a new file there is
// tested without a change here. Sorting by name keeps the order of the rows the same on each run.
void tst_rtf::writeIsStable_data()
{
    QTest::addColumn<QString>("file");
    QDir dir(DataDir);
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        for (const QString& name : QDir(dir.filePath(sub)).entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(sub + u'/' + name)) << dir.filePath(sub + u'/' + name);
    }
}

// Saving what was read and reading it again changes nothing, and the text survives the first save.
void tst_rtf::writeIsStable()
{
    QFETCH(QString, file);
    const auto doc = readRtf(readFile(file));
    // The first save may differ from the original file, which other programs wrote. Only from here
    // on do the bytes have to stay the same.
    const QByteArray once = RtfWriter::write(*doc);
    const auto reread = readRtf(once);
    // Compared with the list markers, so a list that loses its numbering or restarts it fails even
    // when the item text is intact.
    QCOMPARE(textWithMarkers(*reread), textWithMarkers(*doc));
    QCOMPARE(imagesOf(*reread).size(), imagesOf(*doc).size());
    const QByteArray twice = RtfWriter::write(*reread);
    QCOMPARE(twice, once);
}

void tst_rtf::readCodePages_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1252 default") << QByteArray("{\\rtf1\\ansi caf\\'e9 \\'80\\'93}") << QStringLiteral("café €“");
    QTest::newRow("1250") << QByteArray("{\\rtf1\\ansi\\ansicpg1250 \\'9ala\\'9d}") << QStringLiteral("šlať");
    QTest::newRow("1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}")
                          << QStringLiteral("Привет");
    QTest::newRow("1253") << QByteArray("{\\rtf1\\ansi\\ansicpg1253 \\'e1\\'e2\\'e3}") << QStringLiteral("αβγ");
    QTest::newRow("1254") << QByteArray("{\\rtf1\\ansi\\ansicpg1254 \\'fe\\'f0}") << QStringLiteral("şğ");
    QTest::newRow("1255") << QByteArray("{\\rtf1\\ansi\\ansicpg1255 \\'f9\\'ec}") << QStringLiteral("של");
    QTest::newRow("1256") << QByteArray("{\\rtf1\\ansi\\ansicpg1256 \\'d3\\'e1}") << QStringLiteral("سل");
    QTest::newRow("1257") << QByteArray("{\\rtf1\\ansi\\ansicpg1257 \\'e0\\'fe}") << QStringLiteral("ąž");
    QTest::newRow("1258") << QByteArray("{\\rtf1\\ansi\\ansicpg1258 \\'d0}") << QStringLiteral("Đ");
    QTest::newRow("874") << QByteArray("{\\rtf1\\ansi\\ansicpg874 \\'a1\\'a2}") << QStringLiteral("กข");
    // Two escaped bytes make one character here, so the reader may not decode them one at a time.
    QTest::newRow("932 pairs") << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0\\'82\\'a2}") << QStringLiteral("あい");
    // Only the lead byte is escaped and the trail byte stands as an ordinary letter, 0x83 with "e"
    // for the first character. The reader has to hold the lead byte until that letter arrives.
    QTest::newRow("932 trail byte as text") << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'83e\\'83X\\'83g}")
                                            << QStringLiteral("テスト");
    QTest::newRow("936") << QByteArray("{\\rtf1\\ansi\\ansicpg936 \\'c4\\'e3\\'ba\\'c3}") << QStringLiteral("你好");
    QTest::newRow("949") << QByteArray("{\\rtf1\\ansi\\ansicpg949 \\'c7\\'d1\\'b1\\'db}") << QStringLiteral("한글");
    QTest::newRow("950") << QByteArray("{\\rtf1\\ansi\\ansicpg950 \\'a4\\'a4\\'a4\\'e5}") << QStringLiteral("中文");
    // The same byte E9 gives a different letter under \fcharset204 than in the other fonts. The
    // last one, outside the groups, shows that the document's code page is back in force once they
    // close.
    QTest::newRow("font charset over document code page")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}"
                      "{\\f2\\fcharset238 Arial CE;}{\\f3\\fcharset128 MS Mincho;}}\\'e9{\\f1\\'e9}{\\f2\\'e9}"
                      "{\\f3\\'82\\'a0}\\'e9}")
        << QStringLiteral("éйéあé");
    // Each question mark is the fallback for the number before it and is skipped. -3913 plus 65536
    // is 61623, or U+F0B7, which is kept as it is in running text.
    QTest::newRow("unicode with fallback") << QByteArray("{\\rtf1\\ansi\\u1055?\\u-3913?x}") << QStringLiteral("П\uF0B7x");
    QTest::newRow("uc2 fallback of two bytes") << QByteArray("{\\rtf1\\ansi\\ansicpg932\\uc2\\u12354\\'82\\'a0x}")
                                               << QStringLiteral("あx");
    QTest::newRow("uc0") << QByteArray("{\\rtf1\\ansi\\uc0\\u26085\\u26412 x}") << QStringLiteral("日本x");
    QTest::newRow("uc scoped by group") << QByteArray("{\\rtf1\\ansi{\\uc2\\u20320??}\\u22909?}")
                                        << QStringLiteral("你好");
    QTest::newRow("surrogate pair") << QByteArray("{\\rtf1\\ansi\\u-10179?\\u-8704?}") << QStringLiteral("😀");
    QTest::newRow("fallback ends at group end") << QByteArray("{\\rtf1\\ansi{\\uc3\\u20320?}ab}")
                                                << QStringLiteral("你ab");
    QTest::newRow("mac roman") << QByteArray("{\\rtf1\\mac \\'8e}") << QStringLiteral("é");
}

void tst_rtf::readCodePages()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);
    QCOMPARE(readRtf(input)->toPlainText(), expected);
}

// Each row names a probe text, one property of its format and the value expected. An absent
// property differs from a default one: a word that turns formatting off has to leave the property
// unset.
void tst_rtf::readCharFormat_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("expected"); // invalid: the property is absent

    const QVariant none;
    // The space after a control word belongs to the word, so the run is just "XX".
    QTest::newRow("bold") << rtf("a {\\b XX} b") << "XX" << int(QTextFormat::FontWeight) << QVariant(700);
    QTest::newRow("bold off by b0") << rtf("\\b a \\b0 XX") << "XX" << int(QTextFormat::FontWeight) << none;
    QTest::newRow("group restores") << rtf("{\\b a}XX") << "XX" << int(QTextFormat::FontWeight) << none;
    QTest::newRow("plain resets") << rtf("\\b\\i a\\plain XX") << "XX" << int(QTextFormat::FontItalic) << none;
    QTest::newRow("italic") << rtf("\\i XX") << "XX" << int(QTextFormat::FontItalic) << QVariant(true);
    QTest::newRow("underline") << rtf("\\ul XX") << "XX" << int(QTextFormat::TextUnderlineStyle)
                               << QVariant(int(QTextCharFormat::SingleUnderline));
    QTest::newRow("double underline") << rtf("\\uldb XX") << "XX" << int(QTextFormat::TextUnderlineStyle)
                                      << QVariant(int(QTextCharFormat::SingleUnderline));
    QTest::newRow("dotted underline") << rtf("\\uld XX") << "XX" << int(QTextFormat::TextUnderlineStyle)
                                      << QVariant(int(QTextCharFormat::DotLine));
    QTest::newRow("wave underline") << rtf("\\ulwave XX") << "XX" << int(QTextFormat::TextUnderlineStyle)
                                    << QVariant(int(QTextCharFormat::WaveUnderline));
    QTest::newRow("ulnone") << rtf("\\ul a\\ulnone XX") << "XX" << int(QTextFormat::TextUnderlineStyle) << none;
    QTest::newRow("strike") << rtf("\\strike XX") << "XX" << int(QTextFormat::FontStrikeOut) << QVariant(true);
    QTest::newRow("size") << rtf("\\fs36 XX") << "XX" << int(QTextFormat::FontPointSize) << QVariant(18.0);
    // Without \fs the RTF default of 24 half points applies, which is 12 points. The reader sets
    // it explicitly.
    QTest::newRow("default size") << rtf("XX") << "XX" << int(QTextFormat::FontPointSize) << QVariant(12.0);
    QTest::newRow("font") << rtf("\\f1 XX") << "XX" << int(QTextFormat::FontFamilies)
                          << QVariant(QStringList{QStringLiteral("Times New Roman")});
    QTest::newRow("default font") << rtf("XX") << "XX" << int(QTextFormat::FontFamilies)
                                  << QVariant(QStringList{QStringLiteral("Arial")});
    QTest::newRow("colour") << rtf("\\cf1 XX") << "XX" << int(QTextFormat::ForegroundBrush)
                            << QVariant(QBrush(QColor(255, 0, 0)));
    // Colour 0 is the empty table entry, so it takes the foreground away instead of making it
    // black.
    QTest::newRow("automatic colour") << rtf("\\cf1 a\\cf0 XX") << "XX" << int(QTextFormat::ForegroundBrush) << none;
    QTest::newRow("highlight") << rtf("\\highlight3 XX") << "XX" << int(QTextFormat::BackgroundBrush)
                               << QVariant(QBrush(QColor(255, 255, 0)));
    QTest::newRow("background") << rtf("\\cb2 XX") << "XX" << int(QTextFormat::BackgroundBrush)
                                << QVariant(QBrush(QColor(0, 0, 255)));
    QTest::newRow("superscript") << rtf("\\super XX") << "XX" << int(QTextFormat::TextVerticalAlignment)
                                 << QVariant(int(QTextCharFormat::AlignSuperScript));
    QTest::newRow("subscript") << rtf("\\sub XX") << "XX" << int(QTextFormat::TextVerticalAlignment)
                               << QVariant(int(QTextCharFormat::AlignSubScript));
    // Text raised by a distance becomes plain superscript; the distance itself has no property to
    // go to.
    QTest::newRow("raised") << rtf("\\up6 XX") << "XX" << int(QTextFormat::TextVerticalAlignment)
                            << QVariant(int(QTextCharFormat::AlignSuperScript));
    QTest::newRow("nosupersub") << rtf("\\super a\\nosupersub XX") << "XX"
                                << int(QTextFormat::TextVerticalAlignment) << none;
    // The run carries only \cs10, so its italics can come from nowhere but the style sheet.
    QTest::newRow("character style")
        << QByteArray("{\\rtf1{\\stylesheet{\\*\\cs10\\b\\i Strong;}}a {\\cs10 XX}}") << "XX"
        << int(QTextFormat::FontItalic) << QVariant(true);
    // A paragraph style brings character formatting as well: \fs40 in the style gives 20 points.
    QTest::newRow("paragraph style's font")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}{\\stylesheet{\\s1\\f1\\fs40 Code;}}\\s1 XX}")
        << "XX" << int(QTextFormat::FontPointSize) << QVariant(20.0);
    // Style 2 adds italics and inherits bold from style 1, so the weight shows that \sbasedon is
    // followed.
    QTest::newRow("style based on another")
        << QByteArray("{\\rtf1{\\stylesheet{\\s1\\b Base;}{\\s2\\sbasedon1\\i Derived;}}\\s2 XX}") << "XX"
        << int(QTextFormat::FontWeight) << QVariant(700);
}

void tst_rtf::readCharFormat()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, probe);
    QFETCH(int, property);
    QFETCH(QVariant, expected);
    const auto doc = readRtf(input);
    // Checked first because formatOf() returns an empty format when the probe is missing, and the
    // rows that expect an absent property would then pass.
    QVERIFY2(!doc->find(probe).isNull(), qPrintable(doc->toPlainText()));
    const QTextCharFormat f = formatOf(*doc, probe);
    if (!expected.isValid())
        QVERIFY2(!f.hasProperty(property), qPrintable(f.property(property).toString()));
    else
        QCOMPARE(f.property(property), expected);
}

// The block column counts paragraphs from 0, so a row can look at the paragraph after the one that
// sets a format.
void tst_rtf::readParagraphFormat_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("expected");
    const QVariant none;
    const int align = QTextFormat::BlockAlignment;
    QTest::newRow("centre") << rtf("\\qc x\\par") << 0 << align << QVariant(int(Qt::AlignHCenter));
    QTest::newRow("right") << rtf("\\qr x\\par") << 0 << align << QVariant(int(Qt::AlignRight));
    QTest::newRow("justify") << rtf("\\qj x\\par") << 0 << align << QVariant(int(Qt::AlignJustify));
    QTest::newRow("left") << rtf("\\qc\\ql x\\par") << 0 << align << none;
    // The alignment comes after the text but before \par. It still applies, because a paragraph
    // takes the settings in force where it ends.
    QTest::newRow("last setting wins") << rtf("\\pard x\\qr\\par") << 0 << align << QVariant(int(Qt::AlignRight));
    QTest::newRow("pard resets") << rtf("\\qc x\\par\\pard y\\par") << 1 << align << none;
    // \par alone does not reset the paragraph settings; they last until \pard or the end of the
    // group, as the rows around this one show.
    QTest::newRow("kept without pard") << rtf("\\qc x\\par y\\par") << 1 << align << QVariant(int(Qt::AlignHCenter));
    QTest::newRow("group scope") << rtf("{\\qc x\\par}y\\par") << 1 << align << none;
    QTest::newRow("left indent") << rtf("\\li1440 x\\par") << 0 << int(QTextFormat::BlockLeftMargin) << QVariant(96.0);
    QTest::newRow("right indent") << rtf("\\ri720 x\\par") << 0 << int(QTextFormat::BlockRightMargin)
                                  << QVariant(48.0);
    QTest::newRow("first line") << rtf("\\li720\\fi-360 x\\par") << 0 << int(QTextFormat::TextIndent)
                                << QVariant(-24.0);
    QTest::newRow("space before") << rtf("\\sb240 x\\par") << 0 << int(QTextFormat::BlockTopMargin) << QVariant(16.0);
    QTest::newRow("space after") << rtf("\\sa120 x\\par") << 0 << int(QTextFormat::BlockBottomMargin)
                                 << QVariant(8.0);
    // 480 is twice the single spacing of 240, hence 200 percent.
    QTest::newRow("double spacing") << rtf("\\sl480\\slmult1 x\\par") << 0 << int(QTextFormat::LineHeight)
                                    << QVariant(200.0);
    // A negative \sl asks for an exact height, so the type has to be fixed rather than
    // proportional. This row looks at the type only.
    QTest::newRow("exact spacing") << rtf("\\sl-300\\slmult0 x\\par") << 0 << int(QTextFormat::LineHeightType)
                                   << QVariant(int(QTextBlockFormat::FixedHeight));
    // \tqr applies only to the \tx that follows it, so the first stop stays a left one. 720 and
    // 2880 twips are 48 and 192 units.
    QTest::newRow("tab stops") << rtf("\\tx720\\tqr\\tx2880 x\\par") << 0 << int(QTextFormat::TabPositions)
                               << QVariant::fromValue(QList<QTextOption::Tab>{
                                      QTextOption::Tab(48, QTextOption::LeftTab),
                                      QTextOption::Tab(192, QTextOption::RightTab)});
    // The alignment stands only in the style sheet. \pard clears the settings first, and \s1 then
    // applies the style.
    QTest::newRow("paragraph style")
        << QByteArray("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\qc\\sb240 Title;}}\\pard\\s1 x\\par}") << 0 << align
        << QVariant(int(Qt::AlignHCenter));
    // The document has no page break character, so the break becomes a new block with a policy of
    // breaking before it, and the y lands in block 1.
    QTest::newRow("page break") << rtf("x\\page y") << 1 << int(QTextFormat::PageBreakPolicy)
                                << QVariant(int(QTextFormat::PageBreak_AlwaysBefore));
}

void tst_rtf::readParagraphFormat()
{
    QFETCH(QByteArray, input);
    QFETCH(int, block);
    QFETCH(int, property);
    QFETCH(QVariant, expected);
    const auto doc = readRtf(input);
    // Guards the lookup: a block number past the end would give an invalid block, whose empty
    // format would satisfy a row that expects nothing.
    QVERIFY(block < doc->blockCount());
    const QTextBlockFormat f = doc->findBlockByNumber(block).blockFormat();
    // Tab stops need a branch of their own, because property() does not hand them back as the list
    // type the row holds.
    if (!expected.isValid())
        QVERIFY(!f.hasProperty(property));
    else if (property == QTextFormat::TabPositions)
        QCOMPARE(f.tabPositions(), expected.value<QList<QTextOption::Tab>>());
    else
        QCOMPARE(f.property(property), expected);
}

// Covers the list table form and the older \pn form. The text column is what textWithMarkers()
// makes of the document: a line for each block, with a marker only for numbered items.
void tst_rtf::readLists_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expectedText"); // the items with the markers numbered lists show
    QTest::addColumn<QList<int>>("styles");   // per block; 0 = not in a list

    const int disc = QTextListFormat::ListDisc;
    const int decimal = QTextListFormat::ListDecimal;
    // Shared by the list table rows. \ls1 leads to list 100, which has a bullet level and a level
    // marked "o"; \ls2 leads to list 200, which has decimal numbers and then lower-case letters.
    const QByteArray listTable =
        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}{\\levelnumbers;}}"
        "{\\listlevel\\levelnfc23{\\leveltext\\'01o;}{\\levelnumbers;}}\\listid100}"
        "{\\list\\listtemplateid2{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}"
        "{\\listlevel\\levelnfc4{\\leveltext\\'02\\'01);}{\\levelnumbers\\'01;}}\\listid200}}"
        "{\\*\\listoverridetable{\\listoverride\\listid100\\listoverridecount0\\ls1}"
        "{\\listoverride\\listid200\\listoverridecount0\\ls2}}";

    // The \listtext group repeats the marker for older readers and must not end up in the text.
    // The second item has no \pard of its own and stays in the list until the next one.
    QTest::newRow("word bullets")
        << rtf(listTable + "p\\par{\\listtext\\'b7\\tab}\\pard\\ls1 a\\par{\\listtext\\'b7\\tab}b\\par\\pard q\\par")
        << QStringLiteral("p\na\nb\nq\n") << QList<int>{0, disc, disc, 0};
    // The first level goes on with 2 after the nested item, so it has to remain one list. The
    // nested marker reads "a." although the file writes "a)", because the list item's own text is
    // what is compared.
    QTest::newRow("word numbers with a second level")
        << rtf(listTable + "{\\listtext 1.\\tab}\\pard\\ls2 a\\par{\\listtext a)\\tab}\\pard\\ls2\\ilvl1 b\\par"
                           "{\\listtext 2.\\tab}\\pard\\ls2\\ilvl0 c\\par")
        << QStringLiteral("1. a\na. b\n2. c\n")
        << QList<int>{decimal, int(QTextListFormat::ListLowerAlpha), decimal};
    // Both levels have number format 23, so only the level text "o" tells the circle from the
    // disc.
    QTest::newRow("word circle bullet level")
        << rtf(listTable + "\\pard\\ls1\\ilvl1 a\\par") << QStringLiteral("a\n")
        << QList<int>{int(QTextListFormat::ListCircle)};
    QTest::newRow("wordpad bullets")
        << rtf("\\pard{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li720 a\\par"
               "{\\pntext\\f2\\'B7\\tab}b\\par\\pard c\\par")
        << QStringLiteral("a\nb\nc\n") << QList<int>{disc, disc, 0};
    // The \pn group describes the numbering once, and the second paragraph inherits it. The
    // numbers in \pntext are dropped and counted afresh.
    QTest::newRow("wordpad numbers")
        << rtf("\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pnindent0\\pnstart1\\pndec{\\pntxta.}}a\\par"
               "{\\pntext 2.\\tab}b\\par")
        << QStringLiteral("1. a\n2. b\n") << QList<int>{decimal, decimal};
    // There is no \pntext here at all, so the markers can come only from the counting.
    QTest::newRow("roman legacy numbers")
        << rtf("\\pard{\\*\\pn\\pnlvlbody\\pnucrm{\\pntxta.}}a\\par b\\par")
        << QStringLiteral("I. a\nII. b\n")
        << QList<int>{int(QTextListFormat::ListUpperRoman), int(QTextListFormat::ListUpperRoman)};
    // \pnlvlcont marks a paragraph that continues an item without a number, so it is expected
    // outside the list.
    QTest::newRow("continuation paragraph")
        << rtf("\\pard{\\*\\pn\\pnlvlbody\\pndec}a\\par\\pard{\\*\\pn\\pnlvlcont\\pndec}more\\par")
        << QStringLiteral("1. a\nmore\n") << QList<int>{decimal, 0};
    // \ls5 refers to a list that is defined nowhere; the paragraph is still shown as a list item,
    // with a bullet.
    QTest::newRow("list override without a table") << rtf("\\pard\\ls5 a\\par") << QStringLiteral("a\n")
                                                   << QList<int>{disc};
}

void tst_rtf::readLists()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, expectedText);
    QFETCH(QList<int>, styles);
    const auto doc = readRtf(input);
    QCOMPARE(textWithMarkers(*doc), expectedText);
    // The equal count also keeps the loop below inside both the document and the styles.
    QCOMPARE(doc->blockCount(), styles.size());
    for (int i = 0; i < styles.size(); ++i) {
        QTextList* list = doc->findBlockByNumber(i).textList();
        // Qt's list styles are negative numbers, so 0 cannot be confused with one of them.
        QCOMPARE(list ? int(list->format().style()) : 0, styles[i]);
    }
}

// What counts as text and what is skipped. The expected column is raw text, in which paragraph
// ends and table edges are newlines while line breaks and no-break spaces stay themselves.
void tst_rtf::readText_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("paragraphs") << rtf("a\\par b\\par") << QStringLiteral("a\nb");
    // \par ends a paragraph, and the last one opens no new one: four of them give the four blocks
    // "a", "", "b" and "".
    QTest::newRow("empty paragraphs kept") << rtf("a\\par\\par b\\par\\par") << QStringLiteral("a\n\nb\n");
    QTest::newRow("last paragraph without par") << rtf("a\\par b") << QStringLiteral("a\nb");
    QTest::newRow("line and tab") << rtf("a\\line b\\tab c") << QStringLiteral("a\u2028b\tc");
    QTest::newRow("escaped characters") << rtf("\\{\\}\\\\") << QStringLiteral("{}\\");
    QTest::newRow("special symbols")
        << rtf("\\~\\_\\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet")
        << QStringLiteral("\u00A0\u2011\u2014\u2013\u2018\u2019\u201C\u201D\u2022");
    QTest::newRow("optional hyphen") << rtf("hy\\-phen") << QStringLiteral("hy\u00ADphen");
    QTest::newRow("line ends ignored") << rtf("a\r\nb\nc") << QStringLiteral("abc");
    QTest::newRow("info skipped") << rtf("{\\info{\\title T}{\\author A}}body") << QStringLiteral("body");
    QTest::newRow("header and footer skipped") << rtf("{\\header H}{\\footerl F}body") << QStringLiteral("body");
    // The \* mark lets a reader skip a destination it does not know. The skipping has to cover the
    // nested group and stop at the right brace.
    QTest::newRow("unknown optional destination")
        << rtf("a{\\*\\unknowndest lost {\\b nested}}b") << QStringLiteral("ab");
    QTest::newRow("unknown control word ignored") << rtf("a\\unknownword b") << QStringLiteral("ab");
    QTest::newRow("bookmarks") << rtf("{\\*\\bkmkstart x}a{\\*\\bkmkend x}") << QStringLiteral("a");
    // \v0 ends the hidden text without a group: the c is lost and the d is kept.
    QTest::newRow("hidden text dropped") << rtf("a{\\v hidden}b\\v c\\v0 d") << QStringLiteral("abd");
    // Only the result of the last calculation is shown; the instruction PAGE is not evaluated.
    QTest::newRow("field result")
        << rtf("{\\field{\\*\\fldinst { PAGE }}{\\fldrslt {7}}} pages") << QStringLiteral("7 pages");
    QTest::newRow("object result")
        << rtf("{\\object\\objemb{\\*\\objclass Excel}{\\*\\objdata 0102}{\\result shown}}") << QStringLiteral("shown");
    // The footnote's reference mark goes too, since the note it points to is not read.
    QTest::newRow("footnote skipped") << rtf("a{\\super\\chftn}{\\footnote note}b") << QStringLiteral("ab");
    // A nested table is flattened into its outer cell, with a tab after each inner cell and a new
    // paragraph after the row. The first newline is the edge of the first cell, and the empty line
    // before the x is what follows the inner row. The fallback in \nonesttables is for readers
    // without nested tables.
    QTest::newRow("nested table text kept")
        << rtf("\\trowd\\cellx1000\\cellx2000\\pard\\intbl outer\\par"
               "\\pard\\intbl\\itap2 n1\\nestcell n2\\nestcell{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}"
               "{\\nonesttables fallback}\\cell\\pard\\intbl x\\cell\\row")
        << QStringLiteral("\nouter\nn1\tn2\t\n\nx\n");
    // Closing braces beyond the outermost group are ignored and reading goes on, so the text
    // behind them is kept.
    QTest::newRow("stray group ends") << QByteArray("{\\rtf1 a}}} b}") << QStringLiteral("a b");
    QTest::newRow("text before the group") << QByteArray("x{\\rtf1 a}") << QStringLiteral("xa");
    QTest::newRow("html in rtf") << rtf("{\\*\\htmltag <b>}\\htmlrtf {\\b\\htmlrtf0 bold}") << QStringLiteral("bold");
}

void tst_rtf::readText()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);
    QCOMPARE(rawText(*readRtf(input)), expected);
}

void tst_rtf::readTables()
{
    // Row definitions before the cells (Word), with a later row of more cells.
    const auto doc = readRtf(rtf("before\\par"
                                 "\\trowd\\trgaph108\\cellx1440\\cellx2880\\pard\\intbl a\\cell b\\par b2\\cell\\row"
                                 "\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl c\\cell d\\cell e\\cell\\row"
                                 "\\pard after\\par"));
    QTextTable* table = firstTable(*doc);
    QVERIFY(table);
    // One grid for both rows: edges 1000, 1440, 2000, 2880, 3000; wider cells span columns.
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->columns(), 5);
    // The first row's cell ends at 1440 and so covers the columns that end at 1000 and 1440; "b"
    // covers the next two.
    QCOMPARE(table->cellAt(0, 0).columnSpan(), 2);
    QCOMPARE(table->cellAt(0, 2).firstCursorPosition().block().text(), QStringLiteral("b"));
    // Columns 2 and 3 belong to the same cell, so this is the last paragraph of the cell checked
    // one line above.
    QCOMPARE(table->cellAt(0, 3).lastCursorPosition().block().text(), QStringLiteral("b2"));
    QCOMPARE(table->cellAt(1, 1).columnSpan(), 2);
    QCOMPARE(table->cellAt(1, 3).firstCursorPosition().block().text(), QStringLiteral("e"));
    // The empty line after "b2" is the fifth column of the first row, which no cell of that row
    // reaches.
    QCOMPARE(doc->toPlainText(), QStringLiteral("before\na\nb\nb2\n\nc\nd\ne\nafter"));

    // A table right at the start of the document, and the end of the file right after \row.
    const auto first = readRtf(rtf("\\trowd\\cellx1000\\intbl x\\cell\\row"));
    // Just one frame: the end of the input must neither lose the row nor open a second table.
    QCOMPARE(first->rootFrame()->childFrames().size(), 1);
    QVERIFY(first->toPlainText().contains(QStringLiteral("x")));
}

// Each row has two sizes: the display size kept in the format, and the pixels of the image that
// gets drawn. They differ wherever the RTF gives a goal size or a scale.
void tst_rtf::readPictures_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QSizeF>("size");     // display size in document units
    QTest::addColumn<QSize>("pixels");    // the picture drawn
    QTest::addColumn<QString>("format");  // as stored for saving

    const QImage image = testImage(8, 4);
    // RTF holds picture data as hex digits, two for each byte.
    const QByteArray png = encodeImage(image, "PNG").toHex();
    const QByteArray jpeg = encodeImage(image, "JPEG").toHex();
    QByteArray bmp = encodeImage(image, "BMP");
    const QByteArray dib = bmp.mid(14).toHex(); // a DIB is a BMP without its file header

    QTest::newRow("png natural size") << rtf("{\\pict\\pngblip\\picw8\\pich4 " + png + "}") << QSizeF(8, 4)
                                      << QSize(8, 4) << QStringLiteral("png");
    // 1500 twips are 100 units and 750 are 50, while the picture keeps its 8 by 4 pixels.
    QTest::newRow("png goal size") << rtf("{\\pict\\pngblip\\picw8\\pich4\\picwgoal1500\\pichgoal750 " + png + "}")
                                   << QSizeF(100, 50) << QSize(8, 4) << QStringLiteral("png");
    // The scale applies to the goal size in percent: 50 percent of 100 units is 50, and 200
    // percent of 50 is 100.
    QTest::newRow("jpeg scaled") << rtf("{\\pict\\jpegblip\\picwgoal1500\\pichgoal750\\picscalex50\\picscaley200 "
                                        + jpeg + "}")
                                 << QSizeF(50, 100) << QSize(8, 4) << QStringLiteral("jpeg");
    // A bitmap is not kept in its own format but stored for saving as PNG.
    QTest::newRow("dib") << rtf("{\\pict\\dibitmap0\\picw8\\pich4 " + dib + "}") << QSizeF(8, 4) << QSize(8, 4)
                         << QStringLiteral("png");
    // \bin takes a count of raw bytes, half the number of hex digits. Such bytes may contain
    // braces or backslashes, so the reader has to go by the count and not look for the end of the
    // group.
    QTest::newRow("binary data") << rtf("{\\pict\\pngblip\\bin" + QByteArray::number(png.size() / 2) + " "
                                        + QByteArray::fromHex(png) + "}")
                                 << QSizeF(8, 4) << QSize(8, 4) << QStringLiteral("png");
    // The same picture is given twice, for new readers and for old ones, and only the first may be
    // inserted. The \picprop group sits among the picture data and must not be taken for hex
    // digits.
    QTest::newRow("word shape picture")
        << rtf("{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn x}{\\sv 1}}}\\pngblip " + png
               + "}}{\\nonshppict{\\pict\\wmetafile8 0100}}")
        << QSizeF(8, 4) << QSize(8, 4) << QStringLiteral("png");
    // One bit for each pixel: 16 pixels take 2 bytes a line, so two lines use up the 4 bytes
    // given.
    QTest::newRow("monochrome device bitmap")
        << rtf("{\\pict\\wbitmap0\\picw16\\pich2\\wbmbitspixel1\\wbmplanes1\\wbmwidthbytes2 ff00ff00}")
        << QSizeF(16, 2) << QSize(16, 2) << QStringLiteral("png");
    // The metafile is not drawn. A placeholder takes its display size, 1440 by 720 twips or 96 by
    // 48 units, and the format stays "emf" for saving.
    QTest::newRow("emf placeholder") << rtf("{\\pict\\emfblip\\picw2540\\pich1270\\picwgoal1440\\pichgoal720 0102}")
                                     << QSizeF(96, 48) << QSize(96, 48) << QStringLiteral("emf");
    // With no goal size, the size comes from \picw and \pich, which count hundredths of a
    // millimetre here: 2540 are one inch, or 96 units.
    QTest::newRow("wmf placeholder from metafile size")
        << rtf("{\\pict\\wmetafile8\\picw2540\\pich2540 0102}") << QSizeF(96, 96) << QSize(96, 96)
        << QStringLiteral("wmf");
    // Unreadable data still leaves a picture of the goal size, 300 twips or 20 units, so the
    // layout holds and the bytes can be saved again.
    QTest::newRow("corrupt png keeps its place") << rtf("{\\pict\\pngblip\\picwgoal300\\pichgoal300 0011223344}")
                                                 << QSizeF(20, 20) << QSize(20, 20) << QStringLiteral("png");
}

void tst_rtf::readPictures()
{
    QFETCH(QByteArray, input);
    QFETCH(QSizeF, size);
    QFETCH(QSize, pixels);
    QFETCH(QString, format);
    const auto doc = readRtf(input);
    const QList<QTextImageFormat> images = imagesOf(*doc);
    // Exactly one picture in each row: none would mean it was lost, two that a fallback copy was
    // read as well.
    QCOMPARE(images.size(), 1);
    QCOMPARE(QSizeF(images[0].width(), images[0].height()), size);
    QCOMPARE(DocumentImages::image(*doc, images[0]).size(), pixels);
    QCOMPARE(images[0].property(DocumentImages::OriginalFormat).toString(), format);
}

// A metafile goes through reading and writing without being understood, so both its bytes and its
// measurements have to come back as they were.
void tst_rtf::metafileKeepsBytes()
{
    const QByteArray bytes = QByteArray::fromHex("0100090000036c00000000000000");
    const auto doc = readRtf(rtf("a{\\pict\\wmetafile8\\picw1000\\pich500\\picwgoal567\\pichgoal283 " + bytes.toHex()
                                 + "}b"));
    const QByteArray written = RtfWriter::write(*doc);
    // The goal sizes are no whole number of units, 567 twips being 37.8, so rounding to units on
    // the way would change them.
    QVERIFY(written.contains("\\wmetafile8\\picw1000\\pich500\\picwgoal567\\pichgoal283"));
    QVERIFY(written.contains(bytes.toHex()));
    const auto back = readRtf(written);
    QCOMPARE(imagesOf(*back).value(0).property(DocumentImages::OriginalData).toByteArray(), bytes);
}

// Pastes into a document that already has text, first over a selection and then in the middle of a
// line.
void tst_rtf::insertAtCursor()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("Hello world"));
    c.setPosition(6);
    c.setPosition(11, QTextCursor::KeepAnchor); // "world" selected
    RtfReader::insert(rtf("{\\b big} planet"), c);
    QCOMPARE(doc.toPlainText(), QStringLiteral("Hello big planet"));
    // "Hello " has 6 characters and "big planet" 10, which puts the end of the pasted text at 16.
    QCOMPARE(c.position(), 16); // after the pasted text, as typing would leave it
    QVERIFY(!c.hasSelection());
    QCOMPARE(formatOf(doc, QStringLiteral("big")).fontWeight(), int(QFont::Bold));
    QVERIFY(doc.isUndoAvailable());
    // A single undo has to bring back the replaced word and remove the pasted text, so the whole
    // insertion must be one editing step.
    doc.undo();
    QCOMPARE(doc.toPlainText(), QStringLiteral("Hello world"));

    // Paragraphs inside the pasted text become paragraphs; the last one joins the following text.
    QTextCursor d(&doc);
    d.setPosition(5);
    // Only the \par splits the line. "new line" has none after it and is joined by the " world"
    // that stood behind the cursor.
    RtfReader::insert(rtf(",\\par new line"), d);
    QCOMPARE(doc.toPlainText(), QStringLiteral("Hello,\nnew line world"));
}

// Covers inserting pictures without any RTF: what is refused, what size and format are recorded,
// and how the result is saved.
void tst_rtf::documentImages()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QVERIFY(!DocumentImages::insertEncoded(c, QByteArray("not a picture"), QStringLiteral("png")));
    QVERIFY(!DocumentImages::insertEncoded(c, encodeImage(testImage(4, 4), "PNG"), QStringLiteral("gif")));
    QVERIFY(!DocumentImages::insertImage(c, QImage()));
    // An empty document counts one character, its final paragraph separator. A refused picture
    // must leave nothing behind, not even an empty placeholder.
    QCOMPARE(doc.characterCount(), 1);

    QVERIFY(DocumentImages::insertImage(c, testImage(12, 6)));
    // The format is given as "jpg" and stored as "jpeg", the one spelling that is compared further
    // down.
    QVERIFY(DocumentImages::insertEncoded(c, encodeImage(testImage(4, 4), "JPEG"), QStringLiteral("jpg")));
    const QList<QTextImageFormat> images = imagesOf(doc);
    QCOMPARE(images.size(), 2);
    QCOMPARE(QSizeF(images[0].width(), images[0].height()), QSizeF(12, 6));
    QCOMPARE(images[0].property(DocumentImages::OriginalFormat).toString(), QStringLiteral("png"));
    QCOMPARE(images[1].property(DocumentImages::OriginalFormat).toString(), QStringLiteral("jpeg"));
    // Images of different pixel formats do not compare equal, so the expected one is first
    // converted to the format of the stored one.
    QCOMPARE(DocumentImages::image(doc, images[0]), testImage(12, 6).convertToFormat(
        DocumentImages::image(doc, images[0]).format()));

    const QByteArray written = RtfWriter::write(doc);
    // Without a size of its own a picture is shown at its pixel size: 12 units are 180 twips and 6
    // are 90.
    QVERIFY(written.contains("\\pngblip\\picw12\\pich6\\picwgoal180\\pichgoal90"));
    QVERIFY(written.contains("\\jpegblip\\picw4\\pich4"));
    QCOMPARE(imagesOf(*readRtf(written)).size(), 2);
}

void tst_rtf::corpus_data()
{
    QTest::addColumn<QString>("file");
    // Compared with unrtf's text, except where unrtf is known wrong (it decodes neither double-byte
    // code pages nor \uN after \uc0, joins nested table cells, and prints field codes and picture
    // names): those are compared with the hand-checked text in expected/.
    const char* const unrtf[] = {
        "rtfpipe/List.rtf",                    // WordPad bullets and numbers
        "rtfpipe/ListWord.rtf",                // Word list table
        "rtfpipe/ListGoogle.rtf",              // Google Docs lists
        "rtfpipe/RtfParserTest_0.rtf",         // Word
        "rtfpipe/RtfParserTest_1.rtf",         // Word
        "rtfpipe/RtfParserTest_3.rtf",         // Word
        "rtfpipe/merged_cells.rtf",            // merged table cells
        "rtfpipe/nested_table_report.rtf",     // nested tables
        "rtfpipe/Issue37.rtf",                 // pictures
        "rtfpipe/PictureObjectEmbed2.rtf",     // WordPad metafile picture and object
        "striprtf-py/calcium_score.rtf",       // LibreOffice nested tables
        "striprtf-py/line_break_textedit_mac.rtf", // TextEdit
        "striprtf-py/pages_table_sample.rtf",  // Pages table
        "striprtf-r/big-with-table.rtf",
        "striprtf-r/big.rtf",                  // AbiWord
        "striprtf-r/brace_mismatch_1.rtf",     // LibreOffice, unbalanced braces
        "striprtf-r/brace_mismatch_2.rtf",
        "striprtf-r/msword.rtf",
        "striprtf-r/table-cell-outside.rtf",
        "striprtf-r/table-gdoc.rtf",
        "striprtf-r/table-libre.rtf",
        "striprtf-r/table-word.rtf",
        "striprtf-r/table-multi.rtf",
        "striprtf-r/table-specialchars.rtf",
        "striprtf-r/table.rtf",
    };
    // The path serves as the row's name too, so one file can be run alone from the command line.
    for (const char* f : unrtf)
        QTest::newRow(f) << QString::fromLatin1(f);
    const char* const expected[] = {
        "rtfpipe/Issue34.rtf",              // code page 1251 table
        "rtfpipe/Issue46.rtf",              // Word 97 lists, accents
        "rtfpipe/RtfParserTest_4.rtf",      // WordPad, code page 932
        "rtfpipe/RtfParserTest_7.rtf",      // code page 932
        "striprtf-py/ansicpg1250.rtf",      // code page 1250
        "striprtf-py/issue_11.rtf",         // code page 936
        "striprtf-py/issue_28.rtf",         // TextEdit, code page 936
        "striprtf-py/unicode.rtf",          // LibreOffice \uN
        "striprtf-py/nested_table.rtf",
        "striprtf-py/mac_textedit_hyperlink.rtf", // TextEdit links
        "striprtf-r/abiword.rtf",           // AbiWord \uc0\uN
        "striprtf-r/chinese-sas.rtf",       // code page 936 table
        "striprtf-r/cp932.rtf",
        "striprtf-r/eastasia.rtf",          // 932 with Chinese and Korean fonts
        "striprtf-r/europe.rtf",
        "striprtf-r/libre.rtf",             // LibreOffice Japanese
        "striprtf-r/mac.rtf",               // Word for Mac
        "striprtf-r/special-chars.rtf",
        "striprtf-r/table-libre-japanese.rtf",
        "striprtf-r/amenimo.rtf",           // Word, 932 with a picture
    };
    for (const char* f : expected)
        QTest::newRow(f) << QString::fromLatin1(f);
}

// Compares the letters and digits of each file with a reference text. Spacing, line breaks and
// punctuation are left out, because converters differ in them without being wrong.
void tst_rtf::corpus()
{
    QFETCH(QString, file);
    const QString path = DataDir + u'/' + file;
    const QByteArray data = readFile(path);
    // readFile() gives empty bytes for a missing file, so this catches a wrong path and names it.
    QVERIFY2(!data.isEmpty(), qPrintable(path));
    QVERIFY(RtfReader::looksLikeRtf(data) || file.contains(u"fail"));
    const auto doc = readRtf(data);
    const QString ours = wordCharacters(textWithMarkers(*doc));

    // The reference file is found by base name alone, without the folder. Its existence, and not
    // the list a file stands in above, decides which comparison is made.
    const QString expectedPath = DataDir + u"/expected/" + QFileInfo(file).completeBaseName() + u".txt";
    QString reference;
    if (QFile::exists(expectedPath)) {
        reference = QString::fromUtf8(readFile(expectedPath));
    } else {
        // Only rows without a hand-checked text need the program, so the others still run where it
        // is not installed.
        if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty())
            QSKIP("unrtf is not installed");
        QProcess unrtf;
        unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), path});
        QVERIFY(unrtf.waitForFinished(60000));
        const QStringList lines = QString::fromUtf8(unrtf.readAllStandardOutput()).split(u'\n');
        // unrtf's header ends with a dashed line; its comments start with ###, its metadata with "AUTHOR:".
        static const QRegularExpression meta(QStringLiteral("^(###|[A-Z][A-Z ]+: )"));
        // unrtf puts the names of extracted pictures into its text. Their letters and digits would
        // survive wordCharacters() and spoil the comparison.
        static const QRegularExpression pictureName(QStringLiteral("pict\\d{3}\\.\\w+"));
        bool body = false;
        for (const QString& line : lines) {
            // Nothing counts until the dashed line has been seen. Should it be missing, the
            // reference stays empty and any text in the document fails the row.
            if (!body) {
                body = line.startsWith(QStringLiteral("-----------------"));
                continue;
            }
            if (!meta.match(line).hasMatch())
                reference += QString(line).remove(pictureName) + u'\n';
        }
    }
    QCOMPARE(ours, wordCharacters(reference));
}

// Broken, cut-off and oversized input. Where mustContain is empty any text satisfies it, and the
// row then checks that reading ends and that the result can be saved and read again.
void tst_rtf::malformed_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("mustContain");

    const QByteArray word = readFile(DataDir + u"/rtfpipe/RtfParserTest_1.rtf");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("only a brace") << QByteArray("{") << QString();
    // Half of a real document, which ends at an arbitrary place with groups still open.
    QTest::newRow("truncated file") << word.left(word.size() / 2) << QString();
    QTest::newRow("truncated after a backslash") << QByteArray("{\\rtf1 abc\\") << QStringLiteral("abc");
    QTest::newRow("truncated hex") << QByteArray("{\\rtf1 abc\\'4") << QStringLiteral("abc");
    // "zz" is not a hex number, and the reader is expected to keep the letters as text.
    QTest::newRow("bad hex") << QByteArray("{\\rtf1 a\\'zzb}") << QStringLiteral("zzb");
    QTest::newRow("unclosed groups") << QByteArray("{\\rtf1{{{{ text") << QStringLiteral("text");
    QTest::newRow("huge numbers") << QByteArray("{\\rtf1\\fs99999999999999999999\\li-99999999999999\\uc999999999"
                                                "\\u99999999999 x\\cellx2147483648\\f-5 y and the end}")
                                  << QStringLiteral("the end");
    // The length claims far more bytes than are left. The reader has to stop at the end of the
    // input, and must not reserve memory for the claimed size.
    QTest::newRow("huge bin length") << QByteArray("{\\rtf1 a{\\pict\\bin2147483647 xyz}}") << QStringLiteral("a");
    QTest::newRow("negative bin length") << QByteArray("{\\rtf1 a\\bin-5 b}") << QStringLiteral("a");
    // One function call for each open group could exhaust the stack at this depth. The text after
    // the groups shows that the count of braces still works out.
    QTest::newRow("deep nesting") << (QByteArray("{\\rtf1 ") + QByteArray(100000, '{') + "deep" + QByteArray(100000, '}')
                                      + " end}")
                                  << QStringLiteral("end");
    QTest::newRow("many unclosed pictures")
        << (QByteArray("{\\rtf1 ") + QByteArray("{\\pict\\pngblip 89504e47").repeated(2000)) << QString();
    QTest::newRow("long control word") << (QByteArray("{\\rtf1 \\") + QByteArray(100000, 'a') + " ok}")
                                       << QStringLiteral("ok");
    // Characters the document uses for its own structure: U+FFFC for objects, U+2029 for
    // paragraphs, U+FDD0 and U+FDD1 for tables, then a null and a line feed. Inserted as text they
    // would upset it, so they are dropped together with their fallbacks.
    QTest::newRow("structural characters")
        << QByteArray("{\\rtf1 a\\u65532?\\u8233?\\u64976?\\u64977?\\u0?\\u10?b}") << QStringLiteral("ab");
    QTest::newRow("cell outside a table") << QByteArray("{\\rtf1 a\\cell b\\row c\\nestcell d}")
                                          << QStringLiteral("d");
    // Two million pixels each way from one byte of data: the size must not be believed when memory
    // is reserved, and the text after the picture has to arrive.
    QTest::newRow("huge picture size")
        << QByteArray("{\\rtf1{\\pict\\wbitmap0\\picw2000000\\pich2000000\\picwgoal99999999 00}x}")
        << QStringLiteral("x");
    // The two styles name each other as their base, so following \sbasedon without a limit would
    // never end.
    QTest::newRow("style based on itself")
        << QByteArray("{\\rtf1{\\stylesheet{\\s1\\sbasedon2 a;}{\\s2\\sbasedon1 b;}}\\s1 x}") << QStringLiteral("x");
    QByteArray binary(4096, '\0');
    // A fixed formula rather than random bytes, so that a failure can be repeated. The factor is
    // odd, so each run of 256 bytes holds every value once, braces and backslash included: the
    // first two are 13 and 252.
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 7919 + 13) & 0xFF);
    QTest::newRow("binary garbage") << binary << QString();
    QTest::newRow("binary after header") << QByteArray("{\\rtf1 ") + binary << QString();

    // Inputs the fuzzer found; each once crashed or hung the reader.
    const QDir fuzz(DataDir + u"/fuzz");
    for (const QString& name : fuzz.entryList(QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(u"fuzz " + name)) << readFile(fuzz.filePath(name)) << QString();
}

// Broken input is held to the same rule as good input: whatever the reader makes of it must be a
// document the writer can save.
void tst_rtf::malformed()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, mustContain);
    const auto doc = readRtf(input);
    QVERIFY(doc->toPlainText().contains(mustContain));
    // Whatever was read can be saved and read again.
    const QByteArray written = RtfWriter::write(*doc);
    QVERIFY(RtfReader::looksLikeRtf(written));
    // The text must be unchanged by a save, which would fail if the reader had let through
    // characters that the writer cannot express.
    QCOMPARE(readRtf(written)->toPlainText(), doc->toPlainText());
}

QTEST_MAIN(tst_rtf)
#include "tst_rtf.moc"
