/*
 * Drives find and replace from the outside: text and caret are set on the document's box, Ctrl+F
 * opens the dialog, and its controls are worked by object name. Results are read back from the
 * box's text and selection and from the message calls the fixture records. With nothing selected,
 * Ctrl+F selects the word at the caret and the next search goes on after it, which the expected
 * positions depend on. Positions are indexes into Text, where a paragraph break counts as two
 * characters. Answers to messages are set before the click that raises them.
 */
#include "DocumentFixture.h"
#include "FindControl.h"

#include "editor/FindReplaceEvent.h"
#include "editor/clsFindandReplace.h"
#include "editor/frmFindReplace.h"
#include "shell/clsSubClass.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

// Ctrl+F in a document and the replace dialog it opens, driven through the dialog's own controls.
class tst_FindReplace : public QObject
{
    Q_OBJECT

    DocumentFixture f;

    // Asked for afresh on each use, since Ctrl+F can replace the dialog with a new one. It is null
    // while no dialog is open, so field, check and click may be used only after one has been
    // opened.
    frmFindReplace* dialog() { return f.active()->FindDialog->hWndDialog(); }
    QLineEdit* field(const char* name) { return control<QLineEdit>(dialog(), name); }
    void check(const char* name, bool on) { control<QCheckBox>(dialog(), name)->setChecked(on); }
    void click(const char* name) { control<QPushButton>(dialog(), name)->click(); }
    void ctrlF() { QTest::keyClick(f.box(), Qt::Key_F, Qt::ControlModifier); }
    QString selection() { return f.box()->SelText(); }
    // Opens the dialog with the caret at `caret` (a Text index) and sets it up.
    void open(const QString& text, int caret, const QString& what, bool matchCase = false, bool wholeWord = false)
    {
        // Text and caret come before Ctrl+F, which reads both to fill in the search text; the
        // wanted search text then overwrites that. The selection made by Ctrl+F remains: "cat dog
        // cat" with the caret at 4 leaves "dog" selected.
        f.box()->setText(text);
        f.box()->setSelStart(caret);
        ctrlF();
        QVERIFY(dialog());
        field("txtFindWhat")->setText(what);
        check("chkMatchCase", matchCase);
        check("chkWholeWord", wholeWord);
    }

private slots:
    // Qt Test calls init and cleanup around each data row, not just once per test function, so no
    // row sees the text or dialog of the one before.
    void init() { f.start(); }
    void cleanup()
    {
        // Not every test leaves a dialog open. One that is still there is closed while its
        // document exists, before the fixture stops.
        if (dialog())
            dialog()->close();
        f.stop();
    }

    void prefillsTheWordAtTheCaret_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("word");
        QTest::newRow("inside the first word") << "hello world." << 2 << "hello";
        QTest::newRow("at the start") << "hello world." << 0 << "hello";
        // A caret directly before a separator takes the word that follows, not the one it has just
        // passed. Only when nothing follows, as in the row with the caret at 11, does it fall back
        // to the last word.
        QTest::newRow("right after hello") << "hello world." << 5 << "world";
        QTest::newRow("last word, no separator after it") << "hello world" << 8 << "world";
        QTest::newRow("caret at the very end") << "hello world" << 11 << "world";
        // The break takes indexes 3 and 4, so "two" starts at 5 and a caret at 6 is inside it.
        QTest::newRow("second paragraph") << "one\r\ntwo three" << 6 << "two";
        // A separator counts as part of the word when it is the very first character of the text.
        QTest::newRow("leading separator stays with the word") << ",hello world" << 2 << ",hello";
    }

    void prefillsTheWordAtTheCaret()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, word);
        f.box()->setText(text);
        f.box()->setSelStart(caret);
        ctrlF();
        QVERIFY(dialog());
        QCOMPARE(field("txtFindWhat")->text(), word);
        QCOMPARE(selection(), word); // the word is selected too
        QCOMPARE(dialog()->windowTitle(), QStringLiteral("Replace"));
        QVERIFY(field("txtReplaceWith")->text().isEmpty());
        QVERIFY(!dialog()->isModal());
        saveScreenshot(dialog(), QStringLiteral("frmFindReplace"));
    }

    void selectionWithBlanksPrefillsTheWordAlone()
    {
        f.box()->setText(QStringLiteral("say  hello  there"));
        // Selects indexes 3 to 11, the word with two blanks on either side. The blanks are dropped
        // for the search field only; the selection in the document keeps them.
        f.box()->setSelStart(3);
        f.box()->setSelLength(9);
        ctrlF();
        QCOMPARE(field("txtFindWhat")->text(), QStringLiteral("hello"));
        QCOMPARE(selection(), QStringLiteral("  hello  "));
    }

    void emptyDocumentOpensNothing()
    {
        ctrlF();
        QVERIFY(!dialog());
        QVERIFY(f.box()->toPlainText().isEmpty()); // Ctrl+F itself typed nothing
    }

    void findNext_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<QList<int>>("found"); // positions of successive Find Next, -1 for "Search Complete."
        // The caret at 4 makes Ctrl+F select "dog", so the search runs on from 7: it finds 8,
        // wraps round to 0, then finds 8 again.
        QTest::newRow("next and wrap") << "cat dog cat" << 4 << "cat" << false << false << QList<int>{8, 0, 8};
        QTest::newRow("not found") << "cat dog" << 0 << "cow" << false << false << QList<int>{-1};
        // The caret at 3 stands right after "Cat", so the second word is the one selected. The
        // search therefore wraps at once and finds 0 before 4.
        QTest::newRow("case ignored") << "Cat cat" << 3 << "CAT" << false << false << QList<int>{0, 4};
        QTest::newRow("match case") << "Hello hello" << 0 << "hello" << true << false << QList<int>{6, 6};
        QTest::newRow("match case, only capital") << "Hello" << 0 << "hello" << true << false << QList<int>{-1};
        // After "cathedral", only the word at 10 stands alone. The second search passes over
        // "catalog", wraps round and arrives at the same place.
        QTest::newRow("whole word passes over longer words")
            << "cathedral cat, catalog" << 0 << "cat" << false << true << QList<int>{10, 10};
        QTest::newRow("whole word at the ends") << "cat.cats.cat" << 3 << "cat" << false << true << QList<int>{9, 0};
        QTest::newRow("across paragraphs") << "one\r\ntwo one" << 1 << "one" << false << false << QList<int>{9, 0};
    }

    void findNext()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, what);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(QList<int>, found);
        open(text, caret, what, matchCase, wholeWord);
        for (int expected : found) {
            // Forgets the calls of the previous round, so the counts below belong to this click
            // alone.
            f.ui().clear();
            // The message comes up during the click itself, so its answer has to be ready
            // beforehand.
            if (expected < 0)
                f.ui().answerMessage(UiServices::Answer::Ok);
            click("cmdFindNext");
            if (expected < 0) {
                QCOMPARE(f.ui().calls().size(), 1);
                const auto box = f.ui().calls().first();
                QCOMPARE(box.text, QStringLiteral("Search Complete."));
                QCOMPARE(box.title, QStringLiteral("VelmoraV2"));
                QCOMPARE(box.icon, UiServices::Icon::None);
                QCOMPARE(box.buttons, UiServices::Buttons::Ok);
                continue;
            }
            QVERIFY(f.ui().calls().isEmpty());
            // Start and length together pin the selection to exactly the text found.
            QCOMPARE(f.box()->SelStart(), expected);
            QCOMPARE(f.box()->SelLength(), what.size());
        }
    }

    void replaceReplacesTheSelectionAndFindsTheNext()
    {
        open(QStringLiteral("a cat, a cat"), 0, QStringLiteral("cat"));
        field("txtReplaceWith")->setText(QStringLiteral("dog"));
        click("cmdFindNext");
        QCOMPARE(f.box()->SelStart(), 2);
        click("cmdReplace");
        QCOMPARE(f.box()->Text(), QStringLiteral("a dog, a cat"));
        // The comma and blanks put the second "cat" at 9, and the replacement has the same length,
        // so its position does not shift.
        QCOMPARE(f.box()->SelStart(), 9); // the next one is selected
        // The next click replaces the last occurrence and then finds no other, which raises the
        // message this answers.
        f.ui().answerMessage(UiServices::Answer::Ok);
        click("cmdReplace");
        QCOMPARE(f.box()->Text(), QStringLiteral("a dog, a dog"));
        QCOMPARE(f.ui().messages().size(), 1); // then nothing is left: "Search Complete."
        f.box()->undo();
        QCOMPARE(f.box()->Text(), QStringLiteral("a dog, a cat")); // each replacement is one step
    }

    void replaceAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("with");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<QString>("expected");
        // The inserted text contains the search text, so a pass that searched its own replacements
        // again would turn "cats" into "catss" or never come to an end.
        QTest::newRow("replacement contains the text") << "a cat and a cat" << 0 << "cat"
                                                       << "cats" << false << "a cats and a cats";
        QTest::newRow("replacement is the text twice") << "x x x" << 0 << "x"
                                                       << "xx" << false << "xx xx xx";
        // The caret is in the middle "cat", so Find Next moves on to the one at 16. The
        // occurrences at 0 and 8 are then reached only by wrapping round.
        QTest::newRow("wraps to those before the caret") << "cat one cat two cat" << 9 << "cat"
                                                         << "dog" << false << "dog one dog two dog";
        QTest::newRow("whole words only") << "cat category cat" << 0 << "cat"
                                          << "dog" << true << "dog category dog";
        QTest::newRow("across paragraphs") << "ab\r\nab ab" << 0 << "ab"
                                           << "c" << false << "c\r\nc c";
    }

    void replaceAll()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, what);
        QFETCH(QString, with);
        QFETCH(bool, wholeWord);
        QFETCH(QString, expected);
        open(text, caret, what, false, wholeWord);
        field("txtReplaceWith")->setText(with);
        click("cmdFindNext"); // the first occurrence becomes the selection
        click("cmdReplaceAll");
        QCOMPARE(f.box()->Text(), expected);
        // The find object keeps its own copy of the text, which has to follow the document after
        // the replacement.
        QCOMPARE(f.active()->FindDialog->cachedText(), expected);
        QVERIFY(f.ui().calls().isEmpty()); // no message at the end
        // Unlike the single replacements above, which are undone one by one, the whole pass is
        // taken back at once.
        f.box()->undo();
        QCOMPARE(f.box()->Text(), text); // one undo step
    }

    void replaceAllLeavesASelectionThatIsNotTheText_data()
    {
        // The dialog prefills the selection; the user then types another "Find what".
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<QString>("expected");
        QTest::newRow("another word") << "alpha beta alpha" << 6 << 4 << "alpha" << false << false << "x beta x";
        QTest::newRow("case differs, match case") << "Cat cat" << 0 << 3 << "cat" << true << false << "Cat x";
        QTest::newRow("case differs, no match case") << "Cat cat" << 0 << 3 << "cat" << false << false << "x x";
        // The selection covers the first three letters of "cats". It equals the search text but is
        // not a whole word, so it must stay as it is.
        QTest::newRow("part of a word, whole word") << "cats cat" << 0 << 3 << "cat" << false << true << "cats x";
        QTest::newRow("part of a word") << "cats cat" << 0 << 3 << "cat" << false << false << "xs x";
        // The selection "a cat" contains the search text without being equal to it. Only the "cat"
        // inside is replaced, so the leading "a " survives.
        QTest::newRow("longer than the text") << "a cat sat" << 0 << 5 << "cat" << false << false << "a x sat";
        QTest::newRow("no occurrence at all") << "plain words" << 0 << 5 << "zebra" << false << false << "plain words";
    }

    void replaceAllLeavesASelectionThatIsNotTheText()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, what);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(QString, expected);
        f.box()->setText(text);
        // Set by hand instead of through open(), because these rows need a selection of a given
        // length. Find Next is not clicked either, as that would replace this selection with an
        // occurrence before Replace All sees it.
        f.box()->setSelStart(start);
        f.box()->setSelLength(length);
        ctrlF();
        QVERIFY(dialog());
        field("txtFindWhat")->setText(what);
        field("txtReplaceWith")->setText(QStringLiteral("x"));
        check("chkMatchCase", matchCase);
        check("chkWholeWord", wholeWord);
        click("cmdReplaceAll");
        QCOMPARE(f.box()->Text(), expected);
        // Replace All stays silent even in the row without any occurrence, where Find Next would
        // report the end of the search.
        QVERIFY(f.ui().calls().isEmpty());
    }

    void closingTheDialogLeavesTheControlAlone()
    {
        open(QStringLiteral("some text"), 0, QStringLiteral("text"));
        // Attached before the dialog is closed, since the signal is sent during that click and
        // would otherwise be missed.
        QSignalSpy terminated(f.active()->FindDialog.get(), &clsFindandReplace::Terminated);
        auto* messages = f.box()->findChild<clsSubClass*>();
        QVERIFY(!messages); // not a child: owned by the find object
        QVERIFY(f.box()->property("objptr").isValid());
        click("cmdCancel");
        QCOMPARE(terminated.count(), 1);
        QVERIFY(!dialog());
        // A stray notification after the close reaches nobody.
        FindReplaceEvent late(frmFindReplace::FR_FINDNEXT, QStringLiteral("text"), {});
        QCoreApplication::sendEvent(f.box(), &late);
        QCOMPARE(f.box()->SelLength(), 4); // "some" stays selected; nothing was searched
    }

    void ctrlFAgainReopens()
    {
        open(QStringLiteral("alpha beta"), 0, QStringLiteral("alpha"));
        // A QPointer turns null when its object is destroyed, so the old dialog can still be
        // checked after it has gone.
        QPointer<frmFindReplace> first = dialog();
        // Index 7 is inside "beta", so the new dialog must be filled from the current caret and
        // not from the earlier search.
        f.box()->setSelStart(7);
        ctrlF();
        QVERIFY(dialog());
        QVERIFY(dialog() != first);
        // The old dialog may be deleted only once the event loop runs, so this waits for it
        // instead of checking at once.
        QTRY_VERIFY(!first);
        QCOMPARE(field("txtFindWhat")->text(), QStringLiteral("beta"));
    }

    void wordAtCases_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        // The caret at 2 lies between the full stop and the blank. The result is the "b" from 3 up
        // to 4, the end being one past the last character.
        QTest::newRow("between separators") << "a. b" << 2 << 3 << 4;
        // With the caret at 0 the blank there is kept, so the range is 0 to 6 and not 1 to 6.
        QTest::newRow("separator first, caret at 0") << " hello" << 0 << 0 << 6;
        QTest::newRow("one word") << "word" << 2 << 0 << 4;
    }

    void wordAtCases()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, start);
        QFETCH(int, end);
        // Calls the static lookup directly, without box or dialog, so the exact bounds can be
        // checked and not just the resulting word.
        QCOMPARE(clsFindandReplace::wordAt(text, caret), std::pair(start, end));
    }
};

QTEST_MAIN(tst_FindReplace)
#include "tst_findreplace.moc"
