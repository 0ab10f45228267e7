/*
 * Checks the rich-text box from two sides: through its own properties and files, and through the
 * QTextDocument beneath it. The property tables test getters on content put straight into the
 * document, and setters by reading the document's formats, so that neither vouches for the other.
 * Positions and lengths are those of Text(), where a paragraph break is CR LF and counts two,
 * although it takes one position in the document. Further tests save and load plain text and RTF
 * and compare bytes as well as text. The last ones cover inserted RTF and the choice of text
 * layout.
 */
#include "TestWorld.h"

#include "editor/PlainText.h"
#include "editor/RichTextBox.h"
#include "editor/TypingLayout.h"
#include "platform/AppPaths.h"
#include "platform/SettingsStore.h"

#include <QImage>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QtTest>

// The rich-text control's members: positions over CR LF text, mixed selections, files.
class tst_RichTextBox : public QObject
{
    Q_OBJECT

    static QByteArray readFile(const QString& path)
    {
        // A file that cannot be opened reads as empty. The contents expected by the callers are
        // not empty, so that fails their comparison.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void select(RichTextBox& box, int start, int length)
    {
        // Start before length: setting the start collapses the selection, so the other order would
        // lose the length.
        box.setSelStart(start);
        box.setSelLength(length);
    }

private slots:
    void textUsesCrLfAndPositionsFollowIt()
    {
        RichTextBox box;
        box.setText(QStringLiteral("first\r\nsecond\r\n\r\nfourth"));
        QCOMPARE(box.Text(), QStringLiteral("first\r\nsecond\r\n\r\nfourth"));
        const QString text = box.Text();
        // In Text() "second" is at 7 and "fourth" at 17; in the document they are at 6 and 14, one
        // less for each break passed. Ending with "first" makes the selection move backwards too.
        for (const QString& word : {QStringLiteral("second"), QStringLiteral("fourth"), QStringLiteral("first")}) {
            const int at = int(text.indexOf(word));
            select(box, at, int(word.size()));
            QCOMPARE(box.SelStart(), at);
            QCOMPARE(box.SelLength(), int(word.size()));
            QCOMPARE(box.SelText(), word);
        }
        // A selection across a paragraph break counts the break as two characters.
        select(box, 3, 6);
        // 3 + 6 covers "st", CR LF and "se". The same stretch is five positions in the document.
        QCOMPARE(box.SelText(), QStringLiteral("st\r\nse"));
        QCOMPARE(box.SelLength(), 6);
        // Setting SelStart collapses the selection.
        box.setSelStart(2);
        QCOMPARE(box.SelLength(), 0);
    }

    void characterPropertiesReadTheDocument_data()
    {
        // "plain |styled| plain": the middle run is built with the property straight into the
        // document, so the getters are checked against content they did not write.
        QTest::addColumn<QString>("property");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("mixed");
        QTest::addColumn<bool>("styled"); // the value when not mixed: that of the styled run
        // The styled run is at 6 to 11. 7 + 4 stays within it, 0 + 5 stays before it, 4 + 6 runs
        // from the n of "plain" into it, and 9 + 0 is a caret between its y and l. The last column
        // is not looked at when the selection is mixed.
        for (const char* property : {"bold", "italic", "underline", "strike", "size", "name", "colour"}) {
            const QString p = QString::fromLatin1(property);
            QTest::addRow("%s inside", property) << p << 7 << 4 << false << true;
            QTest::addRow("%s outside", property) << p << 0 << 5 << false << false;
            QTest::addRow("%s across", property) << p << 4 << 6 << true << false;
            QTest::addRow("%s caret inside", property) << p << 9 << 0 << false << true;
        }
    }

    void characterPropertiesReadTheDocument()
    {
        QFETCH(QString, property);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(bool, mixed);
        QFETCH(bool, styled);
        RichTextBox box;
        // Holds just the property under test, so a getter cannot be answered by another one.
        QTextCharFormat special;
        if (property == u"bold")
            special.setFontWeight(QFont::Bold);
        else if (property == u"italic")
            special.setFontItalic(true);
        else if (property == u"underline")
            special.setFontUnderline(true);
        else if (property == u"strike")
            special.setFontStrikeOut(true);
        else if (property == u"size")
            special.setFontPointSize(20);
        else if (property == u"name")
            special.setFontFamilies(QStringList{QStringLiteral("Velmora Test Face")});
        else
            special.setForeground(QColor(0x12, 0x34, 0x56));
        // The text is a single paragraph, so the positions given to select() are document
        // positions too.
        QTextCursor cursor(box.document());
        cursor.insertText(QStringLiteral("plain "), QTextCharFormat());
        cursor.insertText(QStringLiteral("styled"), special);
        cursor.insertText(QStringLiteral(" plain"), QTextCharFormat());
        select(box, start, length);
        // Each getter as the value it reports for the styled run and for plain text.
        auto check = [&](auto value, auto whenStyled, auto whenPlain) {
            // Text of both kinds has no single value to report, so the optional has to be empty.
            if (mixed)
                QVERIFY(!value.has_value());
            else
                QCOMPARE(value, std::optional(styled ? whenStyled : whenPlain));
        };
        // Plain text carries no font or colour of its own. What the getters report for it is the
        // document's default font and the palette's text colour.
        const QFont font = box.document()->defaultFont();
        if (property == u"bold")
            check(box.SelBold(), true, false);
        else if (property == u"italic")
            check(box.SelItalic(), true, false);
        else if (property == u"underline")
            check(box.SelUnderline(), true, false);
        else if (property == u"strike")
            check(box.SelStrikeThru(), true, false);
        else if (property == u"size")
            check(box.SelFontSize(), 20.0, font.pointSizeF());
        else if (property == u"name")
            check(box.SelFontName(), QStringLiteral("Velmora Test Face"), font.family());
        else
            check(box.SelColor(), QColor(0x12, 0x34, 0x56), box.palette().text().color());
    }

    void characterSettersChangeOnlyTheSelection_data()
    {
        QTest::addColumn<QString>("property");
        for (const char* property : {"bold", "italic", "underline", "strike", "size", "name", "colour"})
            QTest::newRow(property) << QString::fromLatin1(property);
    }

    void characterSettersChangeOnlyTheSelection()
    {
        QFETCH(QString, property);
        RichTextBox box;
        box.setText(QStringLiteral("one two three"));
        select(box, 4, 3);
        // What each setter must leave in the document's own formats.
        std::function<bool(const QTextCharFormat&)> has;
        if (property == u"bold") {
            box.setSelBold(true);
            has = [](const QTextCharFormat& f) { return f.fontWeight() == QFont::Bold; };
        } else if (property == u"italic") {
            box.setSelItalic(true);
            has = [](const QTextCharFormat& f) { return f.fontItalic(); };
        } else if (property == u"underline") {
            box.setSelUnderline(true);
            has = [](const QTextCharFormat& f) { return f.fontUnderline(); };
        } else if (property == u"strike") {
            box.setSelStrikeThru(true);
            has = [](const QTextCharFormat& f) { return f.fontStrikeOut(); };
        } else if (property == u"size") {
            box.setSelFontSize(18);
            has = [](const QTextCharFormat& f) { return f.fontPointSize() == 18; };
        } else if (property == u"name") {
            box.setSelFontName(QStringLiteral("Velmora Test Face"));
            has = [](const QTextCharFormat& f) {
                // value(0) gives an empty string for an empty list, which is what text without a
                // family of its own has.
                return f.fontFamilies().toStringList().value(0) == u"Velmora Test Face";
            };
        } else {
            box.setSelColor(QColor(200, 0, 0));
            has = [](const QTextCharFormat& f) { return f.foreground().color() == QColor(200, 0, 0); };
        }
        QString marked;
        QTextCursor probe(box.document());
        // charFormat() describes the character before the cursor, so p runs from 1 to 13 for the
        // 13 characters. "two" is met at p = 5, 6 and 7, hence four dots, three x and six dots.
        for (int p = 1; p <= 13; ++p) {
            probe.setPosition(p);
            marked += has(probe.charFormat()) ? u'x' : u'.';
        }
        QCOMPARE(marked, QStringLiteral("....xxx......"));
        QCOMPARE(box.SelText(), QStringLiteral("two")); // the selection stays
    }

    void paragraphSettersWorkInMillimetres_data()
    {
        // Three paragraphs; the selection touches the first two only.
        QTest::addColumn<QString>("property");
        for (const char* property : {"indent", "right indent", "alignment", "bullets"})
            QTest::newRow(property) << QString::fromLatin1(property);
    }

    void paragraphSettersWorkInMillimetres()
    {
        QFETCH(QString, property);
        RichTextBox box;
        box.setText(QStringLiteral("one\ntwo\nthree"));
        // 1 + 5 ends at 6, after the t of "two". Both paragraphs are selected in part, yet the
        // property has to apply to each as a whole.
        select(box, 1, 5); // from inside "one" into "two"
        // 10 mm at the document's fixed 96 units per inch.
        const double tenMm = 10 * 96 / 25.4;
        std::function<bool(const QTextBlock&)> has;
        if (property == u"indent") {
            box.setSelIndent(10);
            has = [=](const QTextBlock& b) { return qAbs(b.blockFormat().leftMargin() - tenMm) < 0.01; };
        } else if (property == u"right indent") {
            box.setSelRightIndent(10);
            has = [=](const QTextBlock& b) { return qAbs(b.blockFormat().rightMargin() - tenMm) < 0.01; };
        } else if (property == u"alignment") {
            // The value 1 is right alignment, as the check below reads it from the block.
            box.setSelAlignment(1);
            has = [](const QTextBlock& b) { return bool(b.blockFormat().alignment() & Qt::AlignRight); };
        } else {
            box.setSelBullet(true);
            has = [](const QTextBlock& b) {
                // textList() is null for a paragraph outside a list, as "three" is, so it is
                // tested before its format is read.
                return b.textList() && b.textList()->format().style() == QTextListFormat::ListDisc;
            };
        }
        QString marked;
        for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next())
            marked += has(b) ? u'x' : u'.';
        QCOMPARE(marked, QStringLiteral("xx."));
        // Across a changed and an unchanged paragraph the property is mixed.
        select(box, 5, 5);
        if (property == u"indent")
            QCOMPARE(box.SelIndent(), std::nullopt);
        else if (property == u"right indent")
            QCOMPARE(box.SelRightIndent(), std::nullopt);
        else if (property == u"alignment")
            QCOMPARE(box.SelAlignment(), std::nullopt);
        else
            QCOMPARE(box.SelBullet(), std::nullopt);
    }

    void longSelectionsAcrossRuns_data()
    {
        // A paragraph of 60 runs of 5 characters, every 10th bold, then a plain one: selections longer
        // than a few words, starting inside a run, within and across the paragraphs.
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<std::optional<bool>>("bold");
        // The bold runs are at 50 to 54, 100 to 104 and so on up to 250 to 254; the very first run
        // is not bold. 56 + 40 ends at 96, before the next bold run, while 56 + 46 ends at 102,
        // inside it.
        QTest::newRow("plain stretch") << 56 << 40 << std::optional<bool>(false);
        QTest::newRow("into a bold run") << 56 << 46 << std::optional<bool>();
        // 101 to 104 lies wholly within the bold run at 100. The next row starts inside the one at
        // 150 and leaves it again.
        QTest::newRow("inside one bold run") << 101 << 3 << std::optional<bool>(true);
        QTest::newRow("from inside a bold run") << 151 << 40 << std::optional<bool>();
        // The first paragraph is 300 characters long, so 260 + 80 passes the break into the
        // second. Starting at 252 instead takes in the end of the last bold run as well.
        QTest::newRow("plain into the next paragraph") << 260 << 80 << std::optional<bool>(false);
        QTest::newRow("bold into the next paragraph") << 252 << 80 << std::optional<bool>();
    }

    void longSelectionsAcrossRuns()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(std::optional<bool>, bold);
        RichTextBox box;
        QTextCursor cursor(box.document());
        for (int run = 0; run < 60; ++run) {
            QTextCharFormat format;
            // Normal weight is stated here, while the text of the second paragraph has no weight
            // of its own. Both must count as not bold, or a selection over the two would look
            // mixed.
            format.setFontWeight(run % 10 == 0 && run > 0 ? QFont::Bold : QFont::Normal);
            cursor.insertText(QStringLiteral("abcde"), format);
        }
        cursor.insertBlock();
        cursor.insertText(QString(100, u'p'), QTextCharFormat());
        // Read once elsewhere in the paragraph first, so a remembered run index is what answers.
        select(box, 1, 40);
        // 1 to 41 ends before the first bold run at 50.
        QCOMPARE(box.selectionFormat().bold, std::optional<bool>(false));
        select(box, start, length);
        QCOMPARE(box.selectionFormat().bold, bold);
        // The combined format and the single getter have to agree.
        QCOMPARE(box.SelBold(), bold);
        // After an edit the index is built again: bold text typed into the plain start now shows.
        QTextCharFormat strong;
        strong.setFontWeight(QFont::Bold);
        QTextCursor typing(box.document());
        // The new text takes positions 10 to 14, within the stretch read as not bold above. An
        // index kept from before the edit would still answer false, where the value is now mixed.
        typing.setPosition(10);
        typing.insertText(QStringLiteral("BBBBB"), strong);
        select(box, 1, 40);
        QCOMPARE(box.selectionFormat().bold, std::optional<bool>());
    }

    void plainTextIsWrittenBackAsItWasRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("written"); // what Save writes back unchanged
        QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9 \xe2\x82\xac") << QStringLiteral("caf\u00e9 \u20ac")
                               << QByteArray("caf\xc3\xa9 \xe2\x82\xac");
        // The mark at the front is recognised on reading and not written again, so here the saved
        // bytes differ from those read.
        QTest::newRow("utf-8 bom") << QByteArray("\xef\xbb\xbfhi") << QStringLiteral("hi") << QByteArray("hi");
        // These bytes are not valid UTF-8, so they are read as windows-1252. 0x81 has no character
        // assigned there; it becomes U+0081 and must come back as the same byte.
        QTest::newRow("windows-1252") << QByteArray("\x93quoted\x94 caf\xe9 \x80\r\n\x81")
                                      << QStringLiteral("\u201cquoted\u201d caf\u00e9 \u20ac\r\n\u0081")
                                      << QByteArray("\x93quoted\x94 caf\xe9 \x80\r\n\x81");
        QTest::newRow("crlf") << QByteArray("a\r\nb") << QStringLiteral("a\r\nb") << QByteArray("a\r\nb");
        // Text() shows CR LF whichever line end the file had. The box has to remember the file's
        // own, or saving would turn each LF into CR LF.
        QTest::newRow("lf") << QByteArray("a\nb\n") << QStringLiteral("a\r\nb\r\n") << QByteArray("a\nb\n");
    }

    void plainTextIsWrittenBackAsItWasRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QByteArray, written);
        TestWorld world;
        RichTextBox box;
        // Loading and saving go through the same box, because the encoding found in the file has
        // to last until SaveFile().
        QVERIFY(box.LoadFile(world.writeFile(QStringLiteral("in.txt"), bytes)));
        QCOMPARE(box.Text(), text);
        QVERIFY(box.plainTextFits());
        const QString out = world.path(QStringLiteral("out.txt"));
        QVERIFY(box.SaveFile(out, RichTextBox::PlainTextKind));
        QCOMPARE(readFile(out), written);
    }

    void windows1252TextThatNoLongerFits()
    {
        TestWorld world;
        RichTextBox box;
        // A lone 0xE9 at the end is an unfinished sequence in UTF-8, so the file is taken for
        // windows-1252.
        const QString path = world.writeFile(QStringLiteral("old.txt"), "caf\xe9");
        QVERIFY(box.LoadFile(path));
        QCOMPARE(box.plainEncoding(), PlainText::Encoding::Windows1252);
        // The insertion goes to the caret, which has to be behind the é for the bytes expected at
        // the end.
        box.moveCursor(QTextCursor::End);
        box.textCursor().insertText(QStringLiteral(" \u4e2d"));
        QVERIFY(!box.plainTextFits());
        // Written as it is, the character would be lost: the save is refused and the file kept.
        const Status refused = box.SaveFile(path, RichTextBox::PlainTextKind);
        QVERIFY(!refused);
        QVERIFY(!refused.error().description.isEmpty());
        QCOMPARE(readFile(path), QByteArray("caf\xe9"));
        // In UTF-8 the same text can be saved: the é grows from one byte to two, and the new
        // character takes three.
        box.setPlainEncoding(PlainText::Encoding::Utf8);
        QVERIFY(box.SaveFile(path, RichTextBox::PlainTextKind));
        QCOMPARE(readFile(path), QByteArray("caf\xc3\xa9 \xe4\xb8\xad"));
    }

    void plainTextLeavesPicturesOut()
    {
        TestWorld world;
        RichTextBox box;
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        box.setText(QStringLiteral("before after"));
        // A caret between "before" and the blank, so a placeholder left in the file would show up
        // in the middle of the text.
        select(box, 6, 0);
        QMimeData data;
        data.setImageData(picture);
        box.insertFromMimeData(&data);
        // Confirms that the picture did get into the document; without it the check of the file
        // would prove nothing.
        QVERIFY(box.toPlainText().contains(QChar::ObjectReplacementCharacter));
        const QString out = world.path(QStringLiteral("out.txt"));
        QVERIFY(box.SaveFile(out, RichTextBox::PlainTextKind));
        QCOMPARE(readFile(out), QByteArray("before after"));
    }

    void richTextSurvivesSaveAndLoad()
    {
        TestWorld world;
        RichTextBox box;
        box.setText(QStringLiteral("Heading\nBody text\u00e9\u4e2d"));
        // "Heading" is 0 to 6 and its break 7 and 8, so "Body" is selected from 9 further down.
        select(box, 0, 7);
        box.setSelBold(true);
        box.setSelFontSize(16);
        box.setSelAlignment(2);
        select(box, 9, 4);
        box.setSelItalic(true);
        box.setSelColor(QColor(200, 0, 0));
        const QString path = world.path(QStringLiteral("round.rtf"));
        QVERIFY(box.SaveFile(path, RichTextBox::RichText));

        // A new box, so what it reports can come from the file alone.
        RichTextBox again;
        QVERIFY(again.LoadFile(path));
        QCOMPARE(again.Text(), box.Text());
        select(again, 0, 7);
        QCOMPARE(again.SelBold(), std::optional<bool>(true));
        QCOMPARE(again.SelFontSize(), std::optional<double>(16));
        QCOMPARE(again.SelAlignment(), std::optional<int>(2));
        select(again, 9, 4);
        QCOMPARE(again.SelItalic(), std::optional<bool>(true));
        QCOMPARE(again.SelColor(), std::optional<QColor>(QColor(200, 0, 0)));
        // Writing the loaded document out again must give the same RTF, which also covers what the
        // single checks above do not ask for.
        QCOMPARE(again.TextRTF(), box.TextRTF());
    }

    void insertingRtfAtTheSelection()
    {
        RichTextBox box;
        box.setText(QStringLiteral("one X three"));
        select(box, 4, 1);
        // Takes the place of the X and must not bring a paragraph break along.
        box.setSelRTF(QStringLiteral("{\\rtf1\\ansi {\\b two}}"));
        QCOMPARE(box.Text(), QStringLiteral("one two three"));
        select(box, 4, 3);
        QCOMPARE(box.SelBold(), std::optional<bool>(true));
        select(box, 0, 3);
        // The string has no RTF header, so it goes in as plain text.
        box.setSelRTF(QStringLiteral("1"));
        QCOMPARE(box.Text(), QStringLiteral("1 two three"));
    }

    // Other programs place a bullet's text where this control shows it, and a Word list
    // (\li720: 12.7 mm) shows at its own indent.
    void bulletIndentsKeepTheirPlace()
    {
        TestWorld world;
        RichTextBox box;
        box.setText(QStringLiteral("item"));
        box.setSelBullet(true);
        box.setBulletIndent(10);
        const QString path = world.path(QStringLiteral("bullets.rtf"));
        QVERIFY(box.SaveFile(path, RichTextBox::RichText).has_value());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray saved = f.readAll();
        // 15 mm is 56.69 units at 96 to the inch, and a unit is 1440 / 96 = 15 twips, which makes
        // 850.
        const int li = qRound(box.mmToDocument(15) * 15); // three 5 mm levels, in twips
        // The two control words are looked for side by side, so writing them in another order
        // fails here too.
        QVERIFY2(saved.contains(QByteArray("\\li" + QByteArray::number(li) + "\\ls1")), saved.constData());

        // A bullet's text starts at the list's indent plus the paragraph's own margin. The sum is
        // what gets compared, so the split between the two may differ after loading. The first
        // paragraph has to be in a list, or textList() is null.
        auto textStart = [](const RichTextBox& b) {
            const QTextBlock block = b.document()->firstBlock();
            return block.textList()->format().indent() * b.document()->indentWidth() + block.blockFormat().leftMargin();
        };
        RichTextBox again;
        QVERIFY(again.LoadFile(path).has_value());
        QCOMPARE(again.BulletIndent(), std::optional<double>(10));
        QVERIFY(std::abs(textStart(again) - textStart(box)) < 0.1);

        const QString word = world.writeFile(QStringLiteral("word.rtf"),
                                             "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc23}\\listid1}}"
                                             "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
                                             "\\pard\\ls1\\fi-360\\li720 item\\par}");
        QVERIFY(again.LoadFile(word).has_value());
        // 720 twips / 15 = 48 units. The negative first-line indent makes room for the bullet and
        // does not count towards the place of the text.
        QVERIFY(std::abs(textStart(again) - 48) < 0.1);
    }

    void insertedRtfKeepsItsCharacters_data()
    {
        QTest::addColumn<QString>("rtf");
        QTest::addColumn<QString>("text");
        // The characters stand in the string as they are, not as RTF escapes, and must survive
        // whether or not they fit into one byte.
        QTest::newRow("accented") << QStringLiteral("{\\rtf1\\ansi caf\u00e9}") << QStringLiteral("caf\u00e9");
        QTest::newRow("beyond Latin-1") << QStringLiteral("{\\rtf1\\ansi \u20ac \u4e2d\u6587}")
                                        << QStringLiteral("\u20ac \u4e2d\u6587");
        // The skip count says how many fallback characters follow a Unicode escape and are passed
        // over by a reader. Nothing here is such a fallback, so the t and the second é must not be
        // swallowed.
        QTest::newRow("after a skip count")
            << QStringLiteral("{\\rtf1\\ansi\\uc2 \u00e9t\u00e9}") << QStringLiteral("\u00e9t\u00e9");
        QTest::newRow("escapes still read")
            << QStringLiteral("{\\rtf1\\ansi caf\\'e9 \u00e9}") << QStringLiteral("caf\u00e9 \u00e9");
    }

    void insertedRtfKeepsItsCharacters()
    {
        QFETCH(QString, rtf);
        QFETCH(QString, text);
        RichTextBox box;
        // The brackets show that the insertion lands between them and adds nothing of its own,
        // such as a paragraph break.
        box.setText(QStringLiteral("[]"));
        select(box, 1, 0);
        box.setSelRTF(rtf);
        QCOMPARE(box.Text(), u'[' + text + u']');
    }

    void typingLayoutFollowsTheSetting_data()
    {
        QTest::addColumn<QString>("setting"); // [Options] "Typing Layout"; null: not set
        QTest::addColumn<bool>("fast");
        // A null string leaves the setting unstored, which the test body tells apart from a stored
        // value.
        QTest::newRow("not set") << QString() << true;
        QTest::newRow("Fast") << QStringLiteral("Fast") << true;
        QTest::newRow("Qt") << QStringLiteral("Qt") << false;
        QTest::newRow("qt, other case and blanks") << QStringLiteral(" qt ") << false;
        // An unknown value gives the same layout as no setting.
        QTest::newRow("not understood") << QStringLiteral("Slow") << true;
    }

    void typingLayoutFollowsTheSetting()
    {
        QFETCH(QString, setting);
        QFETCH(bool, fast);
        TestWorld world;
        // Stored before the box is made, because the layout is expected to be in place as soon as
        // the constructor returns.
        if (!setting.isNull())
            QVERIFY(SettingsStore::save(AppPaths::appName(), QStringLiteral("Options"), QStringLiteral("Typing Layout"),
                                        setting));
        // A build without the fast layout gives every document Qt's.
        const TypingLayout::Kind expected =
            fast && TypingLayout::available() ? TypingLayout::Kind::Fast : TypingLayout::Kind::Qt;
        RichTextBox box;
        QCOMPARE(TypingLayout::installed(*box.document()), expected);
        // A file read in comes as a new document, with the same layout.
        QVERIFY(box.LoadFile(world.writeFile(QStringLiteral("in.rtf"), "{\\rtf1 read {\\b in}\\par}")));
        QCOMPARE(TypingLayout::installed(*box.document()), expected);
    }
};

QTEST_MAIN(tst_RichTextBox)
#include "tst_richtextbox.moc"
