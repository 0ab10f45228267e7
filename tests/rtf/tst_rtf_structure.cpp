/*
 * Feeds short RTF strings, sample files and documents built with Qt to the RTF reader and writer,
 * and checks the structure that results: pictures, symbol characters, lists, tables and font
 * names. Tests that start from RTF look at the document the reader built, and several save and
 * read it again to see that nothing changed. Tests that start from a QTextDocument look at the
 * control words written, at the document read back, or at both. Files measure in twips and
 * documents in units of 15 twips, which explains the factor 15 in many expected values. The tests
 * share no document; each builds its own.
 */
#include "editor/rtf/DocumentImages.h"

#include "RtfTestSupport.h"
#include "RtfTestText.h"

#include <QFontInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <QTextList>

// Structures beyond runs of text: Word's drawing shapes and symbol fonts, list indents and long
// lists, table grids and borders, and tables pasted into tables.
class tst_rtf_structure : public QObject
{
    Q_OBJECT

private slots:
    void shapePictures_data();
    void shapePictures();
    void wordFileKeepsPictureAndSymbol();
    void symbols_data();
    void symbols();
    void symbolsShowInTheBodyFont();

    void bulletIndentFollowsDocument_data();
    void bulletIndentFollowsDocument();
    void longNumberedList_data();
    void longNumberedList();

    void tableBorders_data();
    void tableBorders();
    void tableLinesAreTheFilesOwn_data();
    void tableLinesAreTheFilesOwn();
    void tableBordersRoundTrip();
    void mergedCellsShareOneGrid();
    void pasteTableIntoCell_data();
    void pasteTableIntoCell();
    void nestedTableSavedFlat();

    void fontTableNamesRealFamilies();
};

namespace {

// A small picture of 8 x 4 pixels, in the hex digits that \pict takes as its data. The pixel size
// differs from the 100 x 50 that some rows ask for, so the two can't be confused.
QByteArray pngHex()
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 200));
    return encodeImage(image, "PNG").toHex();
}

// Every paragraph's text in document order, nested tables' cells included.
QStringList blockTexts(const QTextDocument& doc)
{
    // An empty paragraph adds an empty string, so comparing two lists also notices a lost or added
    // empty paragraph.
    QStringList texts;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        texts.append(b.text());
    return texts;
}

// Font 0 is Arial and the default, so text outside a font group is in Arial. The entries passed in
// start at \f1.
QByteArray rtfWithFonts(const QByteArray& fonts, const QByteArray& body)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}" + fonts + "}" + body + "}";
}

QByteArray numberedList(int items)
{
    // One decimal list level. \'02 is the length of the marker text, \'00 the place of the level's
    // number, followed by a full stop; \levelnumbers says that place is the first character. \ls1
    // reaches the list through the override with listid 7.
    QByteArray rtf = "{\\rtf1\\ansi{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}"
                     "{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid7}}"
                     "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}";
    // Each paragraph carries its number twice, as \listtext for the marker and in its own text, so
    // a test can tell which item it is looking at.
    for (int i = 1; i <= items; ++i)
        rtf += "{\\listtext " + QByteArray::number(i) + ".\\tab}\\pard\\ls1\\fi-360\\li720 item "
               + QByteArray::number(i) + "\\par\r\n";
    return rtf + '}';
}

// Non-white pixels of the document drawn at 400 x 100, split into red ones and the others.
std::pair<int, int> drawnPixels(QTextDocument& doc)
{
    // Sets the document's layout width, which is why the document is not passed as const.
    doc.setTextWidth(400);
    QImage image(400, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    doc.drawContents(&painter);
    // Painting must be finished before the image's pixels are read.
    painter.end();
    int red = 0;
    int other = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (p == qRgb(255, 255, 255))
                continue;
            (qRed(p) > qGreen(p) + 50 && qRed(p) > qBlue(p) + 50 ? red : other) += 1;
        }
    }
    return {red, other};
}

} // namespace

void tst_rtf_structure::shapePictures_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QString>("format");
    const QByteArray png = pngHex();
    // The picture as a shape property. The goal size of 1500 x 750 twips gives 100 x 50 units,
    // whatever the pixel size.
    const QByteArray pib = "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picw8\\pich4\\picwgoal1500\\pichgoal750 " + png + "}}}";

    QTest::newRow("picture frame")
        << rtf("a{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright1500\\shpbottom750{\\sp{\\sn shapeType}{\\sv 75}}"
               + pib + "{\\sp{\\sn fLine}{\\sv 0}}}{\\shprslt{\\*\\do\\dobxcolumn{\\dptxbx{\\dptxbxtext x}}}}}b")
        << QSizeF(100, 50) << QStringLiteral("png");
    // The shape and its fallback result both hold the picture; reading both would give two images
    // and fail the count.
    QTest::newRow("its result is not a second copy")
        << rtf("a{\\shp{\\*\\shpinst" + pib + "}{\\shprslt{\\pict\\pngblip\\picw8\\pich4 " + png + "}}}b")
        << QSizeF(100, 50) << QStringLiteral("png");
    // No pib property here, so the picture has to come from \shprslt. It states no goal size, and
    // the 8 x 4 pixels become 8 x 4 units.
    QTest::newRow("a shape without a picture shows its result")
        << rtf("a{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 1}}}{\\shprslt{\\pict\\pngblip\\picw8\\pich4 " + png
               + "}}}b")
        << QSizeF(8, 4) << QStringLiteral("png");
    // The 32 percent scale applies to the goal size: 9840 * 0.32 is 3148.8 twips, about 209.9
    // units, and 4920 gives about 105.
    QTest::newRow("scaled metafile placeholder")
        << rtf("a{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv {\\pict\\picscalex32\\picscaley32\\picw17357\\pich8678"
               "\\picwgoal9840\\pichgoal4920\\wmetafile8 0100090000036c00000000000000}}}}}b")
        << QSizeF(9840 * 0.32 / 15, 4920 * 0.32 / 15) << QStringLiteral("wmf");
    // The shape sits one level deeper, inside a group. The x in the group's result must not show
    // up in the text.
    QTest::newRow("picture in a group of shapes")
        << rtf("a{\\shpgrp{\\*\\shpinst{\\shp{\\*\\shpinst" + pib + "}}}{\\shprslt x}}b") << QSizeF(100, 50)
        << QStringLiteral("png");
    // The properties nested in \picprop must not disturb the picture around them, and the metafile
    // in \nonshppict must be left out, so the format expected is png.
    QTest::newRow("word inline picture and its copy for old readers")
        << rtf("a{\\*\\shppict{\\pict{\\*\\picprop\\shplid1025{\\sp{\\sn shapeType}{\\sv 75}}}\\pngblip\\picw8\\pich4 "
               + png + "}}{\\nonshppict{\\pict\\wmetafile8\\picw100\\pich50 0100}}b")
        << QSizeF(8, 4) << QStringLiteral("png");
}

// The picture of a drawing shape shows once, at its size, and is written back.
void tst_rtf_structure::shapePictures()
{
    QFETCH(QByteArray, input);
    QFETCH(QSizeF, size);
    QFETCH(QString, format);
    const auto doc = readRtf(input);
    // U+FFFC is the character Qt stores for an inline image. Comparing the whole text also shows
    // that no shape property or fallback text leaked in between a and b.
    QCOMPARE(rawText(*doc), QStringLiteral("a\uFFFCb"));
    const QList<QTextImageFormat> images = imagesOf(*doc);
    QCOMPARE(images.size(), 1);
    QCOMPARE(QSizeF(images[0].width(), images[0].height()), size);
    QCOMPARE(images[0].property(DocumentImages::OriginalFormat).toString(), format);

    const auto back = roundTrip(*doc);
    const QList<QTextImageFormat> saved = imagesOf(*back);
    QCOMPARE(saved.size(), 1);
    // Written in whole twips (1/15 unit).
    QVERIFY(std::abs(saved[0].width() - size.width()) <= 1 / 15.0);
    QVERIFY(std::abs(saved[0].height() - size.height()) <= 1 / 15.0);
    // The original bytes must come through saving unchanged, not just the picture's size.
    QCOMPARE(saved[0].property(DocumentImages::OriginalData), images[0].property(DocumentImages::OriginalData));
}

// Word 97's sample file: a metafile in a picture frame, and a smiley from a SYMBOL field.
void tst_rtf_structure::wordFileKeepsPictureAndSymbol()
{
    const auto doc = readRtf(readFile(DataDir + u"/rtfpipe/Issue46.rtf"));
    QVERIFY(doc->toPlainText().contains(QStringLiteral("drills\u201D (\u263A) in Hungarian")));
    const QList<QTextImageFormat> images = imagesOf(*doc);
    QCOMPARE(images.size(), 1);
    QCOMPARE(images[0].property(DocumentImages::OriginalFormat).toString(), QStringLiteral("wmf"));
    QCOMPARE(qRound(images[0].width()), 210); // the frame's 3150 twips
    QCOMPARE(qRound(images[0].height()), 105);

    const QByteArray written = RtfWriter::write(*doc);
    // 9786 is U+263A in decimal; the question mark is what a reader without Unicode shows instead.
    QVERIFY(written.contains("\\u9786?"));
    const auto back = readRtf(written);
    QCOMPARE(back->toPlainText(), doc->toPlainText());
    // value(0) gives an empty format if no image came back, so the comparison fails instead of
    // reading past the end of the list.
    QCOMPARE(imagesOf(*back).value(0).property(DocumentImages::OriginalData),
             images[0].property(DocumentImages::OriginalData));
}

void tst_rtf_structure::symbols_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected");
    const QByteArray wingdings = "{\\f1\\fnil\\fcharset2 Wingdings;}";
    // The doubled backslashes reach the reader as \\f, an escaped backslash inside the field's
    // instruction. The result group is empty, so the character can only come from the instruction:
    // 74 is J, which is a smiley in Wingdings.
    QTest::newRow("wingdings symbol field")
        << rtf("({\\field{\\*\\fldinst SYMBOL 74 \\\\f \"Wingdings\" \\\\s 12}{\\fldrslt\\f2\\fs24}})")
        << QStringLiteral("(\u263A)");
    // 183 and \'b7 are the same character code, so using both the instruction and the result would
    // give two bullets.
    QTest::newRow("the field's result is not repeated")
        << rtf("{\\field{\\*\\fldinst SYMBOL 183 \\\\f \"Symbol\"}{\\fldrslt{\\f2\\'b7}}}") << QStringLiteral("\u2022");
    QTest::newRow("unicode symbol field") << rtf("{\\field{\\*\\fldinst SYMBOL 8364 \\\\u}{\\fldrslt ?}}")
                                          << QStringLiteral("\u20AC");
    QTest::newRow("symbol field in the text's code page") << rtf("{\\field{\\*\\fldinst SYMBOL 169}}x")
                                                          << QStringLiteral("\u00A9x");
    QTest::newRow("symbol font") << rtf("{\\f2 a\\'b7p}") << QStringLiteral("\u03B1\u2022\u03C0");
    QTest::newRow("wingdings font") << rtfWithFonts(wingdings, "a{\\f1 J\\'fc}b") << QStringLiteral("a\u263A\u2713b");
    QTest::newRow("wingdings in the private use area")
        << rtfWithFonts(wingdings, "{\\f1\\u-4022?}") << QStringLiteral("\u263A");
    // The apostrophe is byte 27, and with no Unicode counterpart it is kept in the private use
    // area as F000 + 27.
    QTest::newRow("wingdings without a unicode twin")
        << rtfWithFonts(wingdings, "{\\f1 '}") << QStringLiteral("\uF027");
    QTest::newRow("other symbol fonts keep their bytes")
        << rtfWithFonts("{\\f1\\fcharset2 Webdings;}", "{\\f1 J}") << QStringLiteral("J");
}

void tst_rtf_structure::symbols()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);
    const auto doc = readRtf(input);
    QCOMPARE(rawText(*doc), expected);
    // Saving and reading again must give the same characters, the private use one included.
    QCOMPARE(rawText(*roundTrip(*doc)), expected);
}

// Read as Unicode, a symbol font's characters no longer need that font: they show in the body's.
void tst_rtf_structure::symbolsShowInTheBodyFont()
{
    const auto doc = readRtf(rtfWithFonts("{\\f1\\fcharset2 Wingdings;}", "x{\\f1 J}"));
    // The reader is expected to give the converted character the default font of the file, the
    // Arial that rtfWithFonts() puts at \f0.
    QCOMPARE(formatOf(*doc, QStringLiteral("\u263A")).fontFamilies().toStringList(), QStringList{"Arial"});
    QVERIFY(!RtfWriter::write(*doc).contains("Wingdings"));
}

void tst_rtf_structure::bulletIndentFollowsDocument_data()
{
    QTest::addColumn<double>("indentWidth"); // document units a list level indents
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("li");             // twips where the item's text starts
    const double fiveMm = 5 * 96 / 25.4;
    // Expected twips are level x width x 15: 40 units give 600. A 5 mm step is about 18.9 units,
    // so level 1 gives 283.5, level 3 gives 850.4 and level 11 gives 3118.1, each written as a
    // whole number.
    QTest::newRow("Qt's default, first level") << 40.0 << 1 << 600;
    QTest::newRow("5 mm steps, first level") << fiveMm << 1 << 283;
    QTest::newRow("5 mm steps, third level") << fiveMm << 3 << 850;
    QTest::newRow("5 mm steps, eleventh level") << fiveMm << 11 << 3118;
}

// A bullet's text starts in the file where it starts on screen: level x the document's indent.
void tst_rtf_structure::bulletIndentFollowsDocument()
{
    QFETCH(double, indentWidth);
    QFETCH(int, level);
    QFETCH(int, li);
    QTextDocument doc;
    doc.setIndentWidth(indentWidth);
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("intro"));
    c.insertBlock();
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    bullets.setIndent(level);
    c.createList(bullets);
    c.insertText(QStringLiteral("item"));

    const QByteArray written = RtfWriter::write(doc);
    // Matches the writer's exact order of control words, so reordering them there fails the match.
    // The captures are the hanging first-line indent, the text indent and the list level.
    static const QRegularExpression item(QStringLiteral(R"(\\pard\\fi-(\d+)\\li(\d+)\\ls1\\ilvl(\d+))"));
    const auto m = item.match(QString::fromLatin1(written));
    QVERIFY2(m.hasMatch(), written.constData());
    QCOMPARE(m.captured(2).toInt(), li);
    QVERIFY(m.captured(1).toInt() <= li); // the bullet stays right of the margin
    // RTF lists have nine levels, numbered 0 to 8. Level 11 is written as \ilvl8, while \li still
    // carries its full 3118 twips.
    QCOMPARE(m.captured(3).toInt(), std::min(level, 9) - 1);

    QTextDocument back;
    // A list level is a distance only together with the indent width, so the new document gets the
    // same width before it is read into.
    back.setIndentWidth(indentWidth);
    RtfReader::read(written, back);
    const QTextBlock read = back.lastBlock();
    QVERIFY(read.textList());
    // Compared with the twips in the file, not the ideal position, so rounding in the writer
    // doesn't count. What the list level doesn't cover may be held in the left margin.
    QVERIFY(std::abs(read.textList()->format().indent() * indentWidth + read.blockFormat().leftMargin()
                     - li / 15.0) < 0.1);
}

void tst_rtf_structure::longNumberedList_data()
{
    QTest::addColumn<int>("items");
    QTest::newRow("600 items") << 600;
    // More than the 2000 items checked on screen below, so this row also covers items past that
    // limit.
    QTest::newRow("2500 items") << 2500;
}

// Long lists keep their numbers: on screen (within what Qt can add in linear time) and in the file.
void tst_rtf_structure::longNumberedList()
{
    QFETCH(int, items);
    const auto doc = readRtf(numberedList(items));
    // The \par after the last item must not leave an empty paragraph behind.
    QCOMPARE(doc->blockCount(), items);
    // For 600 items all are checked; for 2500 the first 2000 are, and the later numbers are
    // checked through the saved file.
    const int shown = std::min(items, 2000);
    for (int i = 0; i < shown; ++i) {
        const QTextBlock block = doc->findBlockByNumber(i);
        QVERIFY(block.textList());
        QCOMPARE(block.textList()->itemText(block), QStringLiteral("%1.").arg(i + 1));
    }
    const QByteArray written = RtfWriter::write(*doc);
    QCOMPARE(written.count("\\ls1\\ilvl0"), items); // one list for the whole run
    // A second list would mean the run was split, and its numbering could start over.
    QVERIFY(!written.contains("\\ls2"));
    // The marker text written for the last item must carry the true count, also for an item past
    // the on-screen limit.
    const QByteArray last = "{\\pntext\\pard\\plain " + QByteArray::number(items) + ".\\tab}item "
                            + QByteArray::number(items);
    QVERIFY(written.contains(last));
    // Reading and writing once more gives identical bytes, so repeated saving doesn't alter the
    // list.
    QCOMPARE(RtfWriter::write(*readRtf(written)), written);
}

void tst_rtf_structure::tableBorders_data()
{
    QTest::addColumn<QByteArray>("cellDefinition"); // of the first cell
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("expected"); // invalid: the property is absent
    const QVariant none;
    // The rows give border and shading words for the first cell. tableBorders() puts \trowd before
    // them and adds another \cellx2000 and the cell contents.
    QTest::newRow("no borders") << QByteArray("\\cellx1000") << int(QTextFormat::TableCellTopBorder) << none;
    // 30 twips are 2 units.
    QTest::newRow("width") << QByteArray("\\clbrdrt\\brdrs\\brdrw30\\brdrcf1\\cellx1000")
                           << int(QTextFormat::TableCellTopBorder) << QVariant(2.0);
    QTest::newRow("colour") << QByteArray("\\clbrdrl\\brdrs\\brdrw30\\brdrcf1\\cellx1000")
                            << int(QTextFormat::TableCellLeftBorderBrush) << QVariant(QBrush(QColor(255, 0, 0)));
    QTest::newRow("automatic colour") << QByteArray("\\clbrdrb\\brdrs\\cellx1000")
                                      << int(QTextFormat::TableCellBottomBorderBrush) << QVariant(QBrush(Qt::black));
    // With no \brdrw the expected width is 10 twips, or two thirds of a unit.
    QTest::newRow("default width") << QByteArray("\\clbrdrr\\brdrs\\cellx1000")
                                   << int(QTextFormat::TableCellRightBorder) << QVariant(10 / 15.0);
    QTest::newRow("double") << QByteArray("\\clbrdrt\\brdrdb\\brdrw15\\cellx1000")
                            << int(QTextFormat::TableCellTopBorderStyle)
                            << QVariant(int(QTextFrameFormat::BorderStyle_Double));
    QTest::newRow("none") << QByteArray("\\clbrdrt\\brdrnone\\cellx1000") << int(QTextFormat::TableCellTopBorder)
                          << none;
    QTest::newRow("row borders are not cell borders")
        << QByteArray("\\trbrdrt\\brdrs\\brdrw10\\cellx1000") << int(QTextFormat::TableCellTopBorder) << none;
    // Border words apply to the \cellx that follows them. Here they come after \cellx500, so they
    // belong to the second cell and the first must have none.
    QTest::newRow("for the next cell only") << QByteArray("\\cellx500\\clbrdrt\\brdrs\\cellx1000")
                                            << int(QTextFormat::TableCellTopBorder) << none;
    QTest::newRow("shading") << QByteArray("\\clcbpat3\\cellx1000") << int(QTextFormat::BackgroundBrush)
                             << QVariant(QBrush(QColor(255, 255, 0)));
}

void tst_rtf_structure::tableBorders()
{
    QFETCH(QByteArray, cellDefinition);
    QFETCH(int, property);
    QFETCH(QVariant, expected);
    const auto doc = readRtf(rtf("\\trowd" + cellDefinition + "\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"));
    QTextTable* table = firstTable(*doc);
    QVERIFY(table);
    const QTextTableCellFormat cell = table->cellAt(0, 0).format().toTableCellFormat();
    // An invalid value stands for "not set": the property must be missing altogether, which is
    // stricter than a border of width 0.
    if (expected.isValid())
        QCOMPARE(cell.property(property), expected);
    else
        QVERIFY(!cell.hasProperty(property));
    QCOMPARE(table->format().border(), 0.0); // the table draws no grid of its own
}

void tst_rtf_structure::tableLinesAreTheFilesOwn_data()
{
    QTest::addColumn<QByteArray>("cells");
    QTest::addColumn<bool>("redLines");
    QTest::newRow("without borders") << QByteArray("\\cellx1500\\cellx3000") << false;
    QTest::newRow("red borders") << QByteArray("\\clbrdrt\\brdrs\\brdrw30\\brdrcf1\\clbrdrb\\brdrs\\brdrw30\\brdrcf1"
                                               "\\cellx1500\\cellx3000")
                                 << true;
}

// Drawn: a table without borders shows no lines at all, a red one only red lines.
void tst_rtf_structure::tableLinesAreTheFilesOwn()
{
    QFETCH(QByteArray, cells);
    QFETCH(bool, redLines);
    // The cells are empty, so whatever is painted comes from the table itself and not from text.
    const auto doc = readRtf(rtf("\\trowd" + cells + "\\pard\\intbl\\cell\\cell\\row"
                                 "\\trowd" + cells + "\\pard\\intbl\\cell\\cell\\row"));
    const auto [red, other] = drawnPixels(*doc);
    // Any pixel that is neither white nor red, such as a default grey or black grid, fails both
    // rows.
    QCOMPARE(other, 0);
    QCOMPARE(red > 0, redLines);
}

void tst_rtf_structure::tableBordersRoundTrip()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextTableFormat tf;
    // No border on the table itself, so the lines in the file can only come from the cell formats
    // below.
    tf.setBorder(0);
    tf.setBorderCollapse(true);
    QTextTable* table = c.insertTable(1, 2, tf);
    QTextTableCellFormat first;
    first.setTopBorder(2);
    first.setTopBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    first.setTopBorderBrush(QColor(0, 0, 255));
    first.setRightBorder(1);
    first.setRightBorderStyle(QTextFrameFormat::BorderStyle_Double);
    first.setRightBorderBrush(QColor(0, 128, 0));
    table->cellAt(0, 0).setFormat(first);
    QTextTableCellFormat second;
    second.setBackground(QColor(255, 255, 0));
    table->cellAt(0, 1).setFormat(second);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("a"));

    const QByteArray written = RtfWriter::write(doc);
    // 2 units become 30 twips and, for the right side, 1 unit becomes 15. The check stops before
    // the colour's number, so its place in the colour table is left open.
    QVERIFY2(written.contains("\\clbrdrt\\brdrs\\brdrw30\\brdrcf"), written.constData());
    QVERIFY(written.contains("\\clbrdrr\\brdrdb\\brdrw15\\brdrcf"));
    QVERIFY(written.contains("\\clcbpat"));
    // Neither cell sets a left border, so no left border may be written for either.
    QVERIFY(!written.contains("\\clbrdrl"));
    const auto back = readRtf(written);
    QTextTable* read = firstTable(*back);
    QVERIFY(read);
    const QTextTableCellFormat a = read->cellAt(0, 0).format().toTableCellFormat();
    QCOMPARE(a.topBorder(), 2.0);
    QCOMPARE(a.topBorderBrush().color(), QColor(0, 0, 255));
    QCOMPARE(a.rightBorder(), 1.0);
    QCOMPARE(a.rightBorderStyle(), QTextFrameFormat::BorderStyle_Double);
    QCOMPARE(a.rightBorderBrush().color(), QColor(0, 128, 0));
    QVERIFY(!a.hasProperty(QTextFormat::TableCellLeftBorder));
    const QTextTableCellFormat b = read->cellAt(0, 1).format().toTableCellFormat();
    QCOMPARE(b.background().color(), QColor(255, 255, 0));
    // A cell with only a background must not pick up the borders of its neighbour.
    QVERIFY(!b.hasProperty(QTextFormat::TableCellTopBorder));
}

// Rows of 3 and 5 cells over the same width: one grid of five equal columns, the wide cells merged.
void tst_rtf_structure::mergedCellsShareOneGrid()
{
    const auto doc = readRtf(readFile(DataDir + u"/rtfpipe/merged_cells.rtf"));
    QTextTable* table = firstTable(*doc);
    QVERIFY(table);
    QCOMPARE(table->rows(), 5);
    QCOMPARE(table->columns(), 5);
    // 1701 twips are 113.4 units, the same for all five columns.
    for (const QTextLength& width : table->format().columnWidthConstraints())
        QCOMPARE(width.rawValue(), 1701 / 15.0);
    QCOMPARE(table->cellAt(0, 0).rowSpan(), 3);            // \clvmgf, \clvmrg, \clvmrg
    // A row of three cells fills the five columns as 1 + 1 + 3, so its last cell spans three.
    QCOMPARE(table->cellAt(0, 2).columnSpan(), 3);         // "Horizontal merged cells"
    QCOMPARE(cellText(table->cellAt(0, 2)), QStringLiteral("Horizontal merged cells"));
    // This cell is merged both ways: it covers columns 2 to 4 and rows 2 to 4, the lower right
    // corner of the grid.
    QCOMPARE(table->cellAt(2, 2).columnSpan(), 3);
    QCOMPARE(table->cellAt(2, 2).rowSpan(), 3);
    const QTextTableCellFormat merged = table->cellAt(0, 0).format().toTableCellFormat();
    QCOMPARE(merged.leftBorderBrush().color(), QColor(255, 0, 0)); // \brdrcf2
    QCOMPARE(merged.leftBorder(), 20 / 15.0);
}

void tst_rtf_structure::pasteTableIntoCell_data()
{
    QTest::addColumn<QByteArray>("pasted");
    QTest::addColumn<QString>("cell"); // the cell's text after the paste
    // The x is already in the cell. Pasted cells are joined by tabs and rows by paragraph breaks,
    // and the first row continues the existing paragraph.
    QTest::newRow("one row") << rtf("\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row")
                             << QStringLiteral("xA\tB");
    QTest::newRow("empty cells and paragraphs")
        << rtf("p\\par\\par\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell\\cell\\row"
               "\\trowd\\cellx1000\\cellx2000\\pard\\intbl\\cell B\\cell\\row\\pard\\par q")
        << QStringLiteral("xp\u2029\u2029A\t\u2029\tB\u2029\u2029q");
    // There is no \trowd and no \row here, so the cell marks alone must be enough to separate the
    // text.
    QTest::newRow("cells without rows") << rtf("\\pard\\intbl A\\cell B\\cell") << QStringLiteral("xA\tB");
}

// RTF holding a table, pasted into a table cell, stays text of that cell (as a nested table
// would be saved), and survives saving.
void tst_rtf_structure::pasteTableIntoCell()
{
    QFETCH(QByteArray, pasted);
    QFETCH(QString, cell);
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextTable* table = c.insertTable(1, 2);
    QTextCursor inCell = table->cellAt(0, 0).firstCursorPosition();
    // Leaves the cursor after the x, so the paste starts in the middle of a paragraph that already
    // has text.
    inCell.insertText(QStringLiteral("x"));
    RtfReader::insert(pasted, inCell);
    QVERIFY(table->childFrames().isEmpty()); // no table inside the cell
    // The outer table must stay the only frame in the document; a table placed beside it would
    // show up here.
    QCOMPARE(doc.rootFrame()->childFrames().size(), 1);
    QCOMPARE(cellText(table->cellAt(0, 0)), cell);
    QCOMPARE(blockTexts(*roundTrip(doc)), blockTexts(doc));
}

// A table inside a cell (as pasted HTML makes) is saved as that cell's paragraphs, the empty
// ones included.
void tst_rtf_structure::nestedTableSavedFlat()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextTable* outer = c.insertTable(1, 2);
    QTextCursor inCell = outer->cellAt(0, 0).firstCursorPosition();
    inCell.insertText(QStringLiteral("outer"));
    inCell.insertBlock();
    // Only the two cells of the first column get text. The empty ones test that empty paragraphs
    // are kept when the inner table is flattened.
    QTextTable* inner = inCell.insertTable(2, 2);
    inner->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("n1"));
    inner->cellAt(1, 0).firstCursorPosition().insertText(QStringLiteral("n3"));
    outer->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("right"));
    const QStringList texts = blockTexts(doc);
    // Makes sure blockTexts() reaches the nested cells; otherwise the comparison below could pass
    // without looking at them.
    QVERIFY(texts.contains(QStringLiteral("n3")));
    // The saved document has no inner table, but its paragraphs must be the same ones in the same
    // order.
    QCOMPARE(blockTexts(*roundTrip(doc)), texts);
}

// Qt's generic family names ("Sans Serif") exist on no other machine: the font table names the
// family they stand for here. Other names are kept, installed or not.
void tst_rtf_structure::fontTableNamesRealFamilies()
{
    // QFontInfo gives the family Qt really uses for a request, which is the name the font table
    // should carry.
    const QString sans = QFontInfo(QFont(QStringLiteral("Sans Serif"))).family();
    const QString mono = QFontInfo(QFont(QStringLiteral("Monospace"))).family();
    // If the generic name comes back unchanged there is no other family to expect, so the test has
    // nothing to check.
    if (sans == u"Sans Serif" || mono == u"Monospace")
        QSKIP("no fonts installed for Qt's generic names");
    QTextDocument doc;
    // The generic name is set as the document's default font and as a character format below, so
    // both routes into the font table are covered.
    doc.setDefaultFont(QFont(QStringLiteral("Sans Serif")));
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("body "));
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Monospace")});
    c.insertText(QStringLiteral("code "), f);
    f.setFontFamilies({QStringLiteral("Times New Roman")});
    c.insertText(QStringLiteral("times"), f);

    const QByteArray written = RtfWriter::write(doc);
    // The semicolon ends a name in the font table, so this looks for entries and not for the words
    // in general.
    QVERIFY2(!written.contains("Sans Serif;") && !written.contains("Monospace;"), written.constData());
    // The default font takes entry 0. The other two are matched by name only, from the space
    // before it to the closing brace, so their numbers may change.
    QVERIFY(written.contains(QByteArray("{\\f0\\fnil\\fcharset0 " + sans.toLatin1() + ";}")));
    QVERIFY(written.contains(QByteArray(" " + mono.toLatin1() + ";}")));
    QVERIFY(written.contains(" Times New Roman;}"));
}

QTEST_MAIN(tst_rtf_structure)
#include "tst_rtf_structure.moc"
