/*
 * Checks a layout made for typing against Qt's own by giving both the same text and the same
 * edits, then comparing paragraph positions, line geometry and rendered pixels. The tests that
 * build a Documents pair edit it through apply and look while catchingUp is still true, after the
 * walk has run, or both. Order matters: a picture or a turn of the event loop can finish the walk,
 * so checks of the early state have to come first. The editor tests send key presses to a
 * RichTextBox and compare its pictures and paragraphs instead.
 */
#include "TestWorld.h"

#include "editor/DocumentLayout_p.h"
#include "editor/RichTextBox.h"
#include "editor/TypingLayout.h"
#include "platform/AppPaths.h"
#include "platform/SettingsStore.h"

#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

// Edits laid out early must give every paragraph the place Qt's own layout gives it, both while
// Qt's walk is still to run (for what a screen can show) and after it (everywhere).
class tst_DocumentLayout : public QObject
{
    Q_OBJECT

private:
    static constexpr int Paragraphs = 700;
    // Has to stay below Paragraphs and above SmallFixture: fill inserts the table when it reaches
    // this index, so 700 paragraphs include one and 300 do not.
    static constexpr int TableAfter = 400;
    // Enough below an edit near the start to move paragraphs early, and no table.
    static constexpr int SmallFixture = 300;
    static constexpr qreal Width = 500;
    // Block numbers for the first cell of the table and the paragraph after the empty one below it.
    static constexpr int InTable = -1;
    // Both markers are negative so that they cannot collide with a real block number; apply turns
    // them into positions by way of the table.
    static constexpr int AfterTable = -2;

    // Paragraphs of every kind the early layout handles, a table, and enough text below an edit
    // near the start that most of it is out of reach.
    static void fill(QTextDocument& document, int paragraphs = Paragraphs)
    {
        // A font set on the document itself makes two documents filled in this way measure text
        // alike, whatever default a widget would otherwise give them.
        document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 11));
        QTextCursor cursor(&document);
        QTextList* list = nullptr;
        const QString words = QStringLiteral("lorem ipsum dolor sit amet consectetur ");
        for (int i = 0; i < paragraphs; ++i) {
            QTextBlockFormat format;
            // The length varies from one to seven repeats of 39 characters, so paragraphs wrap to
            // different numbers of lines. Paragraph 20 gets 1 + 20 % 7 = 7 repeats, 273
            // characters; paragraph 21 gets just one.
            QString text = words.repeated(1 + i % 7);
            switch (i % 10) {
            case 1:
                format.setTopMargin(6);
                format.setBottomMargin(3);
                break;
            case 3:
                format.setAlignment(Qt::AlignHCenter);
                format.setTextIndent(20);
                break;
            case 4:
                text = QStringLiteral("שלום עולם ").repeated(2 + i % 5);
                break;
            case 5:
                format.setLineHeight(22, QTextBlockFormat::FixedHeight);
                break;
            case 6:
                format.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
                break;
            case 7:
                format.setNonBreakableLines(true);
                break;
            case 8:
                format.setIndent(2);
                format.setLeftMargin(4);
                format.setRightMargin(9);
                break;
            case 9:
                text.clear();
                break;
            default:
                break;
            }
            // Paragraphs 47, 97, 147 and so on. They also went through case 7 above, so they
            // combine negative margins with unbreakable lines.
            if (i % 50 == 47) {
                format.setLeftMargin(-30);
                format.setRightMargin(-40);
            }
            // A new document already holds one empty paragraph. Reusing it for index 0 keeps block
            // numbers equal to i up to the table, which the test rows rely on when they name a
            // paragraph by its number.
            if (i > 0)
                cursor.insertBlock(format);
            else
                cursor.setBlockFormat(format);
            // Paragraphs 2, 12, 22 and so on join one shared list although other paragraphs stand
            // between them. The format is built anew for each paragraph, so the one after an item
            // does not inherit its list membership.
            if (i % 10 == 2) {
                if (list)
                    list->add(cursor.block());
                else
                    list = cursor.createList(QTextListFormat::ListDisc);
            }
            cursor.insertText(text);
            if (i == TableAfter) {
                QTextTable* table = cursor.insertTable(2, 2);
                table->cellAt(0, 0).firstCursorPosition().insertText(words);
                // Steps out of the table to the paragraph Qt keeps after it; otherwise the
                // following paragraphs would go on from before the table instead of below it.
                cursor.movePosition(QTextCursor::End);
                // The empty paragraph after the table, which Qt tucks into its bottom edge.
                QTextBlockFormat tall;
                tall.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
                cursor.setBlockFormat(tall);
            }
        }
    }

    // A pair with equal content, one using the layout under test and one using Qt's default. The
    // layout pointer refers to the object held by ours and is valid only as long as this pair
    // lives.
    struct Documents
    {
        QTextDocument ours;
        QTextDocument reference;
        DocumentLayout* layout = nullptr;

        Documents()
        {
            // Installed before any text goes in, so the filling and the first layout already pass
            // through the layout under test.
            TypingLayout::install(&ours, TypingLayout::Kind::Fast);
            layout = qobject_cast<DocumentLayout*>(ours.documentLayout());
            for (QTextDocument* document : {&ours, &reference}) {
                fill(*document);
                // A height of -1 means no page breaks: the text wraps at Width and runs on
                // downwards without end.
                document->setPageSize(QSizeF(Width, -1));
                document->documentLayout()->documentSize(); // the whole layout
            }
        }
    };

    // Where a paragraph and each of its lines are, as text for a readable difference.
    static QString placeOf(const QTextBlock& block)
    {
        // Rounds nothing on purpose of comparison: a paragraph at the wrong height, a line broken
        // one character later or a line of another width each change the string, and a failed
        // QCOMPARE then prints both versions.
        const QTextLayout* layout = block.layout();
        QString text = QStringLiteral("#%1 at %2,%3:")
                           .arg(block.blockNumber())
                           .arg(layout->position().x())
                           .arg(layout->position().y());
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            text += QStringLiteral(" [%1+%2 %3,%4 %5x%6]")
                        .arg(line.textStart())
                        .arg(line.textLength())
                        .arg(line.x())
                        .arg(line.y())
                        .arg(line.width())
                        .arg(line.height());
        }
        return text;
    }

    static void comparePlaces(const QTextDocument& ours, const QTextDocument& reference, qreal untilY)
    {
        // Compared first because the loop below moves through both documents in step. A failed
        // check leaves only this helper: the test is marked as failed, but the calling function
        // carries on.
        QCOMPARE(ours.blockCount(), reference.blockCount());
        QTextBlock mine = ours.begin();
        for (QTextBlock theirs = reference.begin(); theirs.isValid(); theirs = theirs.next(), mine = mine.next()) {
            // Stops at the first top-level paragraph past untilY. Paragraphs in table cells never
            // end the loop, since their y is counted within their own frame and says nothing about
            // the place in the document. Passing the largest qreal compares everything.
            if (ours.frameAt(theirs.position()) == ours.rootFrame() && theirs.layout()->position().y() > untilY)
                break;
            QCOMPARE(placeOf(mine), placeOf(theirs));
        }
    }

    static QImage render(QAbstractTextDocumentLayout* layout, const QRectF& clip)
    {
        QImage image(clip.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels. Without the fill, two identical drawings could
        // differ wherever no text was painted.
        image.fill(Qt::white);
        QPainter painter(&image);
        // Moves the top left corner of the clip to the image's origin: with a clip starting at y
        // 20000, a line at 20010 is painted at y 10. The clip in the context stays in document
        // coordinates, because the layout works in those.
        painter.translate(-clip.topLeft());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        layout->draw(&painter, context);
        return image;
    }

    // Steps separated by ";": "type:TEXT", "backspace", "delete", "return", "bold:N" (the next N
    // characters), "centre", "remove:N" (the next N characters), "end" (of the paragraph),
    // "move:N" (the caret N on).
    static void apply(QTextDocument& document, int blockNumber, int offset, const QString& steps)
    {
        QTextCursor cursor(&document);
        // Looked up even when the edit is elsewhere, so the document needs at least one child
        // frame. The small fixture without a table cannot be passed here, as constFirst requires a
        // non-empty list.
        const auto* table = qobject_cast<QTextTable*>(document.rootFrame()->childFrames().constFirst());
        if (blockNumber == InTable) {
            cursor = table->cellAt(0, 0).firstCursorPosition();
        } else if (blockNumber == AfterTable) {
            // From the last cell, the first next() reaches the empty paragraph below the table and
            // the second reaches the first paragraph with text after it.
            cursor.setPosition(table->lastCursorPosition().block().next().next().position() + offset);
        } else {
            cursor.setPosition(document.findBlockByNumber(blockNumber).position() + offset);
        }
        // One cursor serves all the steps, so each starts where the one before left the caret. A
        // typed text cannot contain ";", since that would split it.
        for (const QString& step : steps.split(u';')) {
            const QString name = step.section(u':', 0, 0);
            // Takes everything after the first colon, so a typed text may contain further colons.
            // Steps without an argument, such as "return", give an empty string.
            const QString argument = step.section(u':', 1);
            if (name == u"type") {
                cursor.insertText(argument);
            } else if (name == u"backspace") {
                cursor.deletePreviousChar();
            } else if (name == u"delete") {
                cursor.deleteChar();
            } else if (name == u"return") {
                cursor.insertBlock();
            } else if (name == u"bold") {
                // Works on a copy, so the selection made for the format does not move the caret
                // that later steps use.
                QTextCursor word = cursor;
                word.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, argument.toInt());
                QTextCharFormat bold;
                bold.setFontWeight(QFont::Bold);
                word.mergeCharFormat(bold);
            } else if (name == u"centre") {
                QTextBlockFormat centred;
                centred.setAlignment(Qt::AlignHCenter);
                cursor.mergeBlockFormat(centred);
            } else if (name == u"remove") {
                cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, argument.toInt());
                cursor.removeSelectedText();
            } else if (name == u"end") {
                cursor.movePosition(QTextCursor::EndOfBlock);
            } else if (name == u"move") {
                cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, argument.toInt());
            } else {
                // Catches a misspelt step in a data row, which would otherwise edit nothing in
                // either document and let the comparison pass. It returns from this helper only.
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            }
        }
    }

private slots:
    void editsLandWhereQtPutsThem_data()
    {
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("steps");
        // Laid out early, and the screen around it drawn before Qt's walk (with more than one
        // character changed, only down to the paragraph after the edit).
        QTest::addColumn<bool>("early");
        QTest::addColumn<bool>("drawnEarly");

        // 58 characters, enough to push the text onto another line and so move everything below
        // the edited paragraph.
        const QString line = QStringLiteral("type:a few more words that make this paragraph one line longer ");
        QTest::newRow("letter, plain paragraph") << 10 << 5 << "type:x" << true << true;
        QTest::newRow("letter, margins") << 11 << 5 << "type:x" << true << true;
        QTest::newRow("letter, list item") << 12 << 5 << "type:x" << true << true;
        QTest::newRow("letter, centred and indented") << 13 << 5 << "type:x" << true << true;
        QTest::newRow("letter, right to left") << 14 << 3 << "type:א" << true << true;
        QTest::newRow("letter, fixed line height") << 15 << 5 << "type:x" << true << true;
        QTest::newRow("letter, proportional line height") << 16 << 5 << "type:x" << true << true;
        QTest::newRow("letter, unbreakable lines") << 17 << 5 << "type:x" << true << true;
        QTest::newRow("letter, block indent") << 18 << 5 << "type:x" << true << true;
        QTest::newRow("letter, empty paragraph") << 19 << 0 << "type:x" << true << true;
        QTest::newRow("letter, negative margins") << 47 << 5 << "type:x" << true << true;
        QTest::newRow("letter, first paragraph") << 0 << 0 << "type:x" << true << true;
        QTest::newRow("delete at the document start") << 0 << 0 << "delete" << true << true;
        QTest::newRow("a new line") << 20 << 30 << line << true << false;
        QTest::newRow("a new line, then another letter") << 20 << 30 << line + ";type:y" << true << false;
        QTest::newRow("a new line in a list item") << 22 << 0 << line << true << false;
        QTest::newRow("backspace") << 21 << 10 << "backspace" << true << true;
        QTest::newRow("a line fewer") << 26 << 3 << "remove:60" << true << false;
        QTest::newRow("return") << 21 << 8 << "return" << true << true;
        QTest::newRow("return at the end, then a letter") << 23 << 0 << "end;return;type:z" << true << false;
        QTest::newRow("delete joining paragraphs") << 24 << 0 << "end;delete" << true << true;
        QTest::newRow("bold word") << 25 << 6 << "bold:5" << true << true;
        QTest::newRow("paragraph centred") << 27 << 2 << "centre" << true << true;
        // The second letter lands in the next paragraph. Paragraph 30 has 117 characters, 118
        // after the first letter, plus one for its end; the caret moves from 3 to 203, which is
        // character 84 of paragraph 31.
        QTest::newRow("letters in two places") << 30 << 2 << "type:x;move:200;type:y" << true << false;
        // What the early layout leaves to Qt.
        QTest::newRow("a new line with a table below") << TableAfter - 20 << 5 << line << false << false;
        QTest::newRow("letter in a table") << InTable << 0 << "type:x" << false << false;
        QTest::newRow("letter below the table") << AfterTable << 5 << "type:x" << false << false;
        QTest::newRow("return near the end") << Paragraphs - 8 << 5 << "return" << false << false;
        // Each "\n" in inserted text starts a new paragraph, so this single step adds eight of
        // them.
        QTest::newRow("pasted paragraphs")
            << 10 << 5 << "type:one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine" << false << false;
        // Two copies of the line make 116 characters. The row with one copy and a further letter,
        // 59 in all, is still expected to be laid out early.
        QTest::newRow("more characters than the walk waits for") << 20 << 30 << line + ";" + line << false << false;
        QTest::newRow("a letter below the paragraphs moved early")
            << 20 << 30 << line + ";move:45000;type:y" << false << false;
    }

    void editsLandWhereQtPutsThem()
    {
        QFETCH(int, block);
        QFETCH(int, offset);
        QFETCH(QString, steps);
        QFETCH(bool, early);
        QFETCH(bool, drawnEarly);

        Documents documents;
        // The table markers are not block numbers, so for them the region to look at starts at the
        // paragraph just before the table.
        const int firstEdited = block < 0 ? TableAfter : block;
        // Read before the edits, while both documents still agree. Later edits to this paragraph
        // leave it where it starts, so the value can also be used afterwards.
        const qreal editTop = documents.reference.findBlockByNumber(firstEdited).layout()->position().y();
        apply(documents.ours, block, offset, steps);
        apply(documents.reference, block, offset, steps);
        QCOMPARE(documents.layout->catchingUp(), early);

        // Before Qt's walk: what the screen around the edit shows, also when the edited paragraph
        // starts above the screen.
        comparePlaces(documents.ours, documents.reference, editTop + 1500);
        // The lower of the two screens ends at editTop + 2 + 1000, well inside the 1500 compared
        // above. The max keeps the first screen from starting above the document when the edit is
        // near its top.
        for (const qreal screenTop : {std::max<qreal>(0, editTop - 100), editTop + 2}) {
            const QRectF screen(0, screenTop, Width, 1000);
            const QImage drawn = render(documents.layout, screen);
            // Checked straight after drawing ours and before the reference is drawn. Rows that are
            // early but not drawnEarly expect the first picture to have run the walk already.
            QCOMPARE(documents.layout->catchingUp(), drawnEarly); // drawn without the walk
            QVERIFY(drawn == render(documents.reference.documentLayout(), screen));
        }

        // After it: everywhere.
        documents.layout->catchUp();
        QVERIFY(!documents.layout->catchingUp());
        comparePlaces(documents.ours, documents.reference, std::numeric_limits<qreal>::max());
        QCOMPARE(documents.layout->documentSize(), documents.reference.documentLayout()->documentSize());
        // Lies below the 1500 checked before the walk, so the hit test depends on paragraphs whose
        // final place was not asked about until now.
        const QPointF below(40, editTop + 3000);
        QCOMPARE(documents.layout->hitTest(below, Qt::FuzzyHit),
                 documents.reference.documentLayout()->hitTest(below, Qt::FuzzyHit));
    }

    void paintsOutsideTheEditWaitForTheWalk()
    {
        Documents documents;
        const QString steps = QStringLiteral("type:a few more words that make this paragraph one line longer ");
        apply(documents.ours, 20, 30, steps);
        apply(documents.reference, 20, 30, steps);
        QVERIFY(documents.layout->catchingUp());
        // Far below the edit, where paragraphs were left in place for now.
        const QRectF farBelow(0, 20000, Width, 600);
        // The pictures can match only if the paragraphs down there have moved by the added line,
        // so this paint has to run the walk before it draws. The next check confirms that it did.
        QVERIFY(render(documents.layout, farBelow) == render(documents.reference.documentLayout(), farBelow));
        QVERIFY(!documents.layout->catchingUp());
    }

    void typingInTheEditorShowsWhatQtShows()
    {
        // No blinking: both pictures show the caret.
        QApplication::setCursorFlashTime(0);
        TestWorld world; // the user's own choice of layout does not count
        RichTextBox box;
        auto* layout = qobject_cast<DocumentLayout*>(box.document()->documentLayout());
        QVERIFY(layout);
        fill(*box.document());
        box.setLineWrapMode(QTextEdit::FixedPixelWidth);
        box.setLineWrapColumnOrWidth(int(Width));
        box.resize(int(Width) + 60, 400);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Finishes the first layout, so that what is pending after the key presses comes from the
        // typing alone.
        layout->documentSize();
        QTextCursor caret(box.document()->findBlockByNumber(20));
        caret.movePosition(QTextCursor::NextWord);
        box.setTextCursor(caret);
        // Scrolls paragraph 20 into view. The pictures taken below show only the viewport, so they
        // would miss the edit if it were outside.
        box.ensureCursorVisible();

        QTest::keyClicks(&box, QStringLiteral("typed words, enough of them to wrap"));
        QVERIFY(layout->catchingUp());
        // Runs the event loop until the walk has finished on its own; nothing here calls catchUp.
        QTRY_VERIFY(!layout->catchingUp());
        // A key that moves the text below down, and one that moves it back up.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Backspace}) {
            QTest::keyClick(&box, key);
            QVERIFY(layout->catchingUp());
            const QImage early = box.viewport()->grab().toImage();
            QVERIFY(layout->catchingUp()); // drawn without Qt's walk
            QTRY_VERIFY(!layout->catchingUp());
            // The walk may confirm what was shown early but must not shift it: any difference
            // would be seen by the user as a jump shortly after the key press.
            QCOMPARE(box.viewport()->grab().toImage(), early);
        }

        QTextEdit reference;
        reference.setLineWrapMode(QTextEdit::FixedPixelWidth);
        reference.setLineWrapColumnOrWidth(int(Width));
        // Cloning copies text and formats but not the layout object, so the plain QTextEdit lays
        // the same content out with Qt's own layout. The clone is a child of reference and is
        // freed with it.
        reference.setDocument(box.document()->clone(&reference));
        reference.document()->documentLayout()->documentSize();
        comparePlaces(*box.document(), *reference.document(), std::numeric_limits<qreal>::max());
    }

    // With Qt's own layout chosen in the settings, the editor types in it and shows the text where
    // the fast layout shows it.
    void qtLayoutChosenTypesLikeTheFastLayout()
    {
        QApplication::setCursorFlashTime(0);
        TestWorld world;
        RichTextBox fast;
        // Saved between the two constructions because a box takes its layout when it is built:
        // fast keeps the default, and qt picks up the setting.
        QVERIFY(SettingsStore::save(AppPaths::appName(), QStringLiteral("Options"), QStringLiteral("Typing Layout"),
                                    QStringLiteral("Qt")));
        RichTextBox qt;
        auto* fastLayout = qobject_cast<DocumentLayout*>(fast.document()->documentLayout());
        QVERIFY(fastLayout);
        // Compares the exact class. A qobject_cast would also accept a subclass of Qt's layout and
        // so could not tell the two apart.
        QCOMPARE(qt.document()->documentLayout()->metaObject(), &QTextDocumentLayout::staticMetaObject);

        QImage shown[2];
        int i = 0;
        // The order fixes the indexes: shown[0] is the fast layout and shown[1] is Qt's.
        for (RichTextBox* box : {&fast, &qt}) {
            fill(*box->document(), SmallFixture);
            // A word wider than two lines, which Qt breaks anywhere, in the paragraph typed in.
            QTextCursor(box->document()->findBlockByNumber(20)).insertText(QString(200, u'w') + u' ');
            box->setLineWrapMode(QTextEdit::FixedPixelWidth);
            box->setLineWrapColumnOrWidth(int(Width));
            box->resize(int(Width) + 60, 400);
            box->show();
            box->activateWindow();
            // An editor paints its caret only while it has the focus, so each box must be active
            // before its picture is taken or the two could differ by the caret.
            QVERIFY(QTest::qWaitForWindowActive(box));
            box->document()->documentLayout()->documentSize();
            QTextCursor caret(box->document()->findBlockByNumber(20));
            // Skips the 200 letters and the blank after them, so typing starts at offset 201,
            // behind the word that had to be broken.
            caret.movePosition(QTextCursor::NextWord);
            box->setTextCursor(caret);
            box->ensureCursorVisible();
            // Words that wrap, a new paragraph, a correction: each moves the text below.
            QTest::keyClicks(box, QStringLiteral("typed words, enough of them to wrap"));
            QTest::keyClick(box, Qt::Key_Return);
            if (box == &fast)
                QVERIFY(fastLayout->catchingUp()); // it moved the text below early
            QTest::keyClicks(box, QStringLiteral("next"));
            QTest::keyClick(box, Qt::Key_Backspace);
            QTRY_VERIFY(!fastLayout->catchingUp());
            shown[i++] = box->viewport()->grab().toImage();
            box->hide();
        }
        comparePlaces(*fast.document(), *qt.document(), std::numeric_limits<qreal>::max());
        QCOMPARE(qt.document()->documentLayout()->documentSize(), fastLayout->documentSize());
        QCOMPARE(shown[1], shown[0]);
    }

    void newWidthWhileTypingIsLaidOutLazily()
    {
        Documents documents;
        apply(documents.ours, 0, 0, QStringLiteral("type:x"));
        apply(documents.reference, 0, 0, QStringLiteral("type:x"));
        QVERIFY(documents.layout->catchingUp());
        for (QTextDocument* document : {&documents.ours, &documents.reference})
            document->setPageSize(QSizeF(Width - 120, -1));
        // The new width makes every early position worthless, so nothing is left to catch up with.
        // The layout is not complete at this point, though: what remains is Qt's ordinary stepwise
        // layout.
        QVERIFY(!documents.layout->catchingUp());
        // Qt lays out a new width a step at a time, not all at once inside the call.
        const auto* reference = qobject_cast<QTextDocumentLayout*>(documents.reference.documentLayout());
        QVERIFY(reference->layoutStatus() < 100);
        // Equal progress shows that the layout under test took the same first step as Qt's and did
        // not lay out the whole document inside setPageSize.
        QCOMPARE(documents.layout->layoutStatus(), reference->layoutStatus());
        documents.layout->documentSize();
        reference->documentSize();
        comparePlaces(documents.ours, documents.reference, std::numeric_limits<qreal>::max());
    }

    void walkRunsWithoutAPaint()
    {
        Documents documents;
        apply(documents.ours, 10, 5, QStringLiteral("type:x"));
        QVERIFY(documents.layout->catchingUp());
        // Neither a picture nor a size is requested here, so only the event loop that this check
        // keeps turning can start the walk.
        QTRY_VERIFY(!documents.layout->catchingUp());
    }
};

// Supplies a main with the application object that widgets need. The .moc include below is
// required because a class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(tst_DocumentLayout)
#include "tst_documentlayout.moc"
