/*
 * Drives a main window, with its documents and toolbar, through a shared fixture and checks the
 * formatting, clipboard and dialog commands in both directions: what a command does to the text,
 * and what the text does to the buttons. A typical test fills the text box, selects a range,
 * triggers a command by button, menu, key or command id, then compares the box's selection
 * properties and the button states. The selection properties are optionals, and an empty one means
 * the selection holds several values. Answers for the colour and font dialogs have to be queued
 * before the command that opens the dialog, and the recorded calls are read afterwards.
 */
#include "DocumentFixture.h"
#include "FindControl.h"

#include "editor/FormattingCommands.h"
#include "editor/rtf/DocumentImages.h"

#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QTextList>
#include <QToolBar>

// The Edit menu and the formatting buttons as a user meets them: what they do to the selection, and
// how the toolbar follows the selection.
class tst_Formatting : public QObject
{
    Q_OBJECT

    DocumentFixture f;

    // The key is the toolbar button's key, spaces and case included, such as "Align Left" or
    // "bullet"; command ids like "FontColour" are a separate set of names.
    bool pressed(const char* key) { return f.main()->buttonPressed(QString::fromLatin1(key)); }
    bool mixed(const char* key) { return f.main()->buttonMixed(QString::fromLatin1(key)); }
    // "ab|cd": a run per '|'-separated piece, bold where the piece starts with '*'.
    void setRuns(const QString& runs, const std::function<void(QTextCharFormat&)>& on)
    {
        // Clearing comes before the cursor is made, so the cursor starts at position 0 of an empty
        // document and the offsets used by the tests count from there.
        f.box()->clear();
        QTextCursor cursor(f.box()->document());
        for (QString run : runs.split(u'|')) {
            // A fresh format for each piece keeps the styling of a starred piece from running on
            // into the next one. "ab|*cd|ef" becomes "abcdef" with only positions 2 to 4 styled.
            QTextCharFormat format;
            if (run.startsWith(u'*')) {
                run.remove(0, 1);
                on(format);
            }
            cursor.insertText(run, format);
        }
    }

private slots:
    // Qt Test calls init and cleanup around each data row, not just around each test function, so
    // a row does not build on the document left by the row before it.
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    void characterButtonsFollowTheSelection_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("runs");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("expected");
        // Three properties with four selections each make twelve rows. All use "abcdef" with "cd"
        // styled, so the offsets alone decide the expected state.
        for (const char* property : {"Bold", "Italic", "Underline"}) {
            const QByteArray p(property);
            QTest::newRow(QByteArray(p + " all").constData())
                << QString::fromLatin1(property) << "ab|*cd|ef" << 2 << 4 << true;
            // Positions 1 to 4 cover a plain "b" and the styled "cd"; a partly styled selection
            // has to show the button released.
            QTest::newRow(QByteArray(p + " mixed").constData())
                << QString::fromLatin1(property) << "ab|*cd|ef" << 1 << 4 << false;
            QTest::newRow(QByteArray(p + " none").constData())
                << QString::fromLatin1(property) << "ab|*cd|ef" << 4 << 6 << false;
            // Equal start and end give a caret without a selection, here between "c" and "d",
            // where the button shows the style of the surrounding text.
            QTest::newRow(QByteArray(p + " caret inside").constData())
                << QString::fromLatin1(property) << "ab|*cd|ef" << 3 << 3 << true;
        }
    }

    void characterButtonsFollowTheSelection()
    {
        QFETCH(QString, property);
        QFETCH(QString, runs);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(bool, expected);
        // The property name serves twice: it picks the style applied here and is the key of the
        // button checked below. Whatever is neither Bold nor Italic is treated as Underline.
        setRuns(runs, [&](QTextCharFormat& format) {
            if (property == u"Bold")
                format.setFontWeight(QFont::Bold);
            else if (property == u"Italic")
                format.setFontItalic(true);
            else
                format.setFontUnderline(true);
        });
        // The button starts in the opposite state, so a row cannot pass merely because nothing
        // touched the button. This matters most for the rows that expect it released.
        f.main()->setButtonPressed(property, !expected);
        // The selection change alone sets the buttons; no timer tick is needed.
        f.select(start, end);
        QCOMPARE(f.main()->buttonPressed(property), expected);
    }

    void activatingADocumentShowsItsStateAtOnce()
    {
        setRuns(QStringLiteral("ab|*cd|ef"), [](QTextCharFormat& format) { format.setFontWeight(QFont::Bold); });
        f.select(3, 3);
        // The first window is remembered before the new document is opened, because the new one
        // then becomes current and the test has to find its way back.
        QMdiSubWindow* first = f.main()->mdiArea()->currentSubWindow();
        f.main()->runCommand(QStringLiteral("mnuFileNew"));
        // No timer tick: the activation alone brings the buttons in step.
        f.main()->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
        QVERIFY(!pressed("Bold"));
        // Releasing this button by hand gives the activation something to correct. The first
        // document is left-aligned, so the button must be pressed again once that document is
        // active.
        f.main()->setButtonPressed(QStringLiteral("Align Left"), false);
        f.main()->mdiArea()->setActiveSubWindow(first);
        QVERIFY(pressed("Bold"));
        QVERIFY(pressed("Align Left"));
    }

    void timerTickPutsRightWhatNoSignalReported()
    {
        setRuns(QStringLiteral("ab|*cd|ef"), [](QTextCharFormat& format) { format.setFontWeight(QFont::Bold); });
        f.select(3, 3);
        QVERIFY(pressed("Bold"));
        // Set behind the window's back: no selection change or activation follows, only the timer.
        f.main()->setButtonPressed(QStringLiteral("Bold"), false);
        // Checked on its own so that a stopped timer is reported as such, instead of showing up as
        // a three second wait that runs out.
        QVERIFY(control<QTimer>(f.main(), "Timer1")->isActive());
        // Polls until the button is pressed and goes on as soon as it is; the three seconds are an
        // upper limit, not a fixed delay.
        QTRY_VERIFY_WITH_TIMEOUT(pressed("Bold"), 3000);
    }

    void alignmentButtons_data()
    {
        QTest::addColumn<QList<int>>("alignments"); // of the two paragraphs
        QTest::addColumn<QString>("pressed");       // the one pressed, empty for none
        // The alignment values are 0 for left, 1 for right and 2 for centre, so they do not follow
        // the order of the buttons on screen.
        QTest::newRow("left") << QList<int>{0, 0} << QStringLiteral("Align Left");
        QTest::newRow("centre") << QList<int>{2, 2} << QStringLiteral("Center");
        QTest::newRow("right") << QList<int>{1, 1} << QStringLiteral("Align Right");
        QTest::newRow("mixed") << QList<int>{1, 2} << QString();
    }

    void alignmentButtons()
    {
        QFETCH(QList<int>, alignments);
        // The fetched variable hides the helper pressed() inside this function, which is why the
        // loop below asks the main window directly.
        QFETCH(QString, pressed);
        f.setParagraphs({"one", "two"});
        for (int i = 0; i < 2; ++i) {
            // A caret without a selection is enough to address a paragraph, so each one gets its
            // own alignment.
            f.select(f.paragraph(i).position(), f.paragraph(i).position());
            f.box()->setSelAlignment(alignments[i]);
        }
        // The selection ends one character into the second paragraph; stopping at its start would
        // leave it unclear whether that paragraph counts.
        f.select(0, f.paragraph(1).position() + 1);
        // With an empty expected key no comparison matches, so the mixed row requires all three
        // buttons to be released.
        for (const QString& key :
             {QStringLiteral("Align Left"), QStringLiteral("Center"), QStringLiteral("Align Right")})
            QCOMPARE(f.main()->buttonPressed(key), key == pressed);
    }

    void bulletButtons_data()
    {
        QTest::addColumn<QList<bool>>("bullets"); // of the two paragraphs
        QTest::addColumn<bool>("pressedBefore");
        QTest::addColumn<bool>("showsMixed");
        QTest::addColumn<bool>("bulletPressed");
        // The two uniform rows start from the wrong pressed state and must end in the right one.
        // The two mixed rows must keep the state they started with and show the mixed look on top
        // of it.
        QTest::newRow("on") << QList<bool>{true, true} << false << false << true;
        QTest::newRow("off") << QList<bool>{false, false} << true << false << false;
        QTest::newRow("mixed keeps pressed") << QList<bool>{true, false} << true << true << true;
        QTest::newRow("mixed keeps released") << QList<bool>{false, true} << false << true << false;
    }

    void bulletButtons()
    {
        QFETCH(QList<bool>, bullets);
        QFETCH(bool, pressedBefore);
        QFETCH(bool, showsMixed);
        QFETCH(bool, bulletPressed);
        f.setParagraphs({"one", "two", "three"});
        for (int i = 0; i < 2; ++i) {
            f.select(f.paragraph(i).position(), f.paragraph(i).position());
            f.box()->setSelBullet(bullets[i]);
        }
        // Order matters here: moving the caret updates the buttons, so the pressed state is set by
        // hand only afterwards. Set earlier, it would be overwritten before the selection under
        // test is made.
        f.select(f.paragraph(2).position(), f.paragraph(2).position()); // no bullets, nothing mixed
        f.main()->setButtonPressed(QStringLiteral("bullet"), pressedBefore);
        f.select(f.paragraph(0).position() + 1, f.paragraph(1).position() + 1);
        // The indent buttons share the mixed look of the bullet button, although they have no
        // pressed state to show. The key is passed as the message so that a failure names the
        // button.
        for (const char* key : {"bullet", "indent", "removeindent"})
            QVERIFY2(mixed(key) == showsMixed, key);
        QCOMPARE(pressed("bullet"), bulletPressed);
        QVERIFY(!pressed("indent") && !pressed("removeindent"));
        // The row's tag is part of the picture's name, so the four rows do not overwrite each
        // other's screenshot.
        saveScreenshot(control<QToolBar>(f.main(), "tbToolBar"),
                       QStringLiteral("toolbar bullets ") + QString::fromUtf8(QTest::currentDataTag()));
    }

    void boldButtonToggles_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("bold"); // of the selection afterwards
        // In "abcdef" with a bold "cd", 2 to 4 is all bold, 4 to 6 all plain, and 1 to 5 is
        // "bcde", which is mixed. Bold is removed only when the whole selection has it.
        QTest::newRow("bold becomes plain") << 2 << 4 << false;
        QTest::newRow("plain becomes bold") << 4 << 6 << true;
        QTest::newRow("mixed becomes bold") << 1 << 5 << true;
    }

    void boldButtonToggles()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(bool, bold);
        setRuns(QStringLiteral("ab|*cd|ef"), [](QTextCharFormat& format) { format.setFontWeight(QFont::Bold); });
        f.select(start, end);
        f.main()->buttonByKey(QStringLiteral("Bold"))->trigger();
        // Comparing with a filled optional also requires the selection to be uniform: a toggle
        // that reached just part of the text would give an empty value and fail.
        QCOMPARE(f.box()->SelBold(), std::optional<bool>(bold));
        QCOMPARE(pressed("Bold"), bold);
        QCOMPARE(f.box()->SelStart() + f.box()->SelLength(), end); // the selection stays
    }

    void alignmentCommands()
    {
        f.setParagraphs({"one", "two"});
        f.select(1, f.paragraph(1).position() + 1);
        const struct
        {
            // New paragraphs are left-aligned, so Align Left comes last; each click then changes
            // the alignment instead of confirming it.
            const char* key;
            int alignment;
        } rows[] = {{"Center", 2}, {"Align Right", 1}, {"Align Left", 0}};
        for (const auto& row : rows) {
            f.main()->toolbarClick(QString::fromLatin1(row.key));
            QCOMPARE(f.box()->SelAlignment(), std::optional<int>(row.alignment));
            QVERIFY(pressed(row.key));
        }
    }

    void bulletButtonOnMixedRemovesBoth()
    {
        f.setParagraphs({"one", "two"});
        f.select(0, 0);
        f.box()->setSelBullet(true);
        // Only the first paragraph has a bullet at this point; stretching the selection into the
        // second makes it mixed.
        f.select(1, f.paragraph(1).position() + 1);
        QVERIFY(mixed("bullet"));
        // Bullets differ from bold here: a click on a mixed selection clears both paragraphs,
        // while the bold button would style all of it. Only the second click, starting from no
        // bullets, sets them on both.
        f.main()->toolbarClick(QStringLiteral("bullet"));
        QVERIFY(!f.paragraph(0).textList() && !f.paragraph(1).textList());
        QVERIFY(!mixed("bullet") && !pressed("bullet"));
        f.main()->toolbarClick(QStringLiteral("bullet"));
        QVERIFY(f.paragraph(0).textList() && f.paragraph(1).textList());
        QVERIFY(pressed("bullet"));
    }

    void bulletIndentSteps_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("expected");
        // Each step is 5, and the result is held between 0 and 50. So 48 up would be 53 and
        // becomes 50, and 3 down would be -2 and becomes 0.
        QTest::newRow("0 up") << 0.0 << "indent" << 5.0;
        QTest::newRow("45 up") << 45.0 << "indent" << 50.0;
        QTest::newRow("50 up stays") << 50.0 << "indent" << 50.0;
        QTest::newRow("48 up stops at 50") << 48.0 << "indent" << 50.0;
        QTest::newRow("3 down to 0") << 3.0 << "removeindent" << 0.0;
        QTest::newRow("0 down stays") << 0.0 << "removeindent" << 0.0;
        QTest::newRow("10 down") << 10.0 << "removeindent" << 5.0;
    }

    void bulletIndentSteps()
    {
        QFETCH(double, start);
        QFETCH(QString, key);
        QFETCH(double, expected);
        // Each step runs with and without a bullet, since the indent must change in both cases
        // without adding or losing the bullet.
        for (const bool bulleted : {true, false}) {
            f.setParagraphs({"item"});
            f.box()->setSelBullet(bulleted);
            f.box()->setBulletIndent(start);
            f.main()->toolbarClick(key);
            QCOMPARE(f.box()->BulletIndent(), std::optional<double>(expected));
            // Bullets come back in the new indent; a paragraph without them stays without.
            QCOMPARE(f.box()->SelBullet(), std::optional<bool>(bulleted));
            // The list's indent level is one more than the number of 5 mm steps: 0 gives level 1
            // and 50 gives level 11. Adding 0.5 before the cast rounds to the nearest level
            // instead of cutting off.
            if (bulleted)
                QCOMPARE(f.paragraph(0).textList()->format().indent(), 1 + int(expected / 5 + 0.5));
        }
    }

    void bulletIndentClimbsInFiveMillimetreStepsToFifty()
    {
        f.setParagraphs({"item"});
        f.main()->toolbarClick(QStringLiteral("bullet"));
        QList<double> seen;
        // Ten clicks reach 50 from 0; the two extra ones check that the value stays at the limit.
        for (int i = 0; i < 12; ++i) {
            f.main()->toolbarClick(QStringLiteral("indent"));
            // Dereferencing is fine because the document has a single paragraph, so the indent
            // cannot be mixed and the optional holds a value.
            seen << *f.box()->BulletIndent();
        }
        QCOMPARE(seen, (QList<double>{5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 50, 50}));
        QVERIFY(f.paragraph(0).textList());
        // The whole indent change is one step back.
        f.main()->runCommand(QStringLiteral("mnuEditUndo"));
        // One undo leads from 50 to 45, which also shows that the two clicks made at the limit
        // left no undo steps of their own.
        QCOMPARE(f.box()->BulletIndent(), std::optional<double>(45));
    }

    void colourDialog_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("chosen") << false;
        QTest::newRow("cancelled") << true;
    }

    void colourDialog()
    {
        QFETCH(bool, cancel);
        f.setParagraphs({"colour me"});
        f.select(0, 6);
        // The starting green differs from both the default text colour and the red answer, so the
        // checks can tell an untouched selection from a recoloured or reset one.
        f.box()->setSelColor(QColor(0, 0x80, 0));
        // An empty answer stands for a cancelled dialog. It is queued before the click because the
        // click itself opens the dialog and needs the answer.
        f.ui().answerColor(cancel ? std::nullopt : std::optional(QColor(Qt::red)));
        f.main()->toolbarClick(QStringLiteral("Font Colour"));
        QCOMPARE(f.ui().calls().last().text, QColor(0, 0x80, 0).name()); // the dialog starts from it
        QCOMPARE(f.ui().calls().last().title, QStringLiteral("Colour Picker"));
        QCOMPARE(f.box()->SelColor(), std::optional(cancel ? QColor(0, 0x80, 0) : QColor(Qt::red)));
    }

    void fontDialogAppliesWhatItShows()
    {
        setRuns(QStringLiteral("plain |*bold"), [](QTextCharFormat& format) { format.setFontWeight(QFont::Bold); });
        // "plain " is six characters and "bold" four, so 0 to 10 is the whole text, with mixed
        // weight.
        f.select(0, 10);
        // The blue is there to survive: the font answer below carries no colour, so the command
        // must leave the text colour as it is.
        f.box()->setSelColor(Qt::blue);
        // The user changes only the size: the dialog's face and (not bold) style go to all the text.
        QFont chosen(f.box()->document()->defaultFont());
        chosen.setPointSizeF(20);
        chosen.setBold(false);
        f.ui().answerFont(chosen);
        f.main()->toolbarClick(QStringLiteral("Font"));
        QCOMPARE(f.ui().calls().last().title, QStringLiteral("Font Chooser"));
        QCOMPARE(f.box()->SelFontSize(), std::optional<double>(20));
        QCOMPARE(f.box()->SelBold(), std::optional<bool>(false));
        QCOMPARE(f.box()->SelFontName(), std::optional(chosen.family()));
        QCOMPARE(f.box()->SelColor(), std::optional(QColor(Qt::blue)));
        f.main()->runCommand(QStringLiteral("mnuEditUndo"));
        // The range is selected again because the checks need the whole text, whatever the undo
        // did to the cursor.
        f.select(0, 10);
        QCOMPARE(f.box()->SelBold(), std::nullopt); // one step back to the mixed text
        QCOMPARE(f.box()->SelFontSize(), std::optional<double>(f.box()->document()->defaultFont().pointSizeF()));
    }

    void fontDialogChangesNothingLeftAsItWas_data()
    {
        // Text as it comes from files: weights between normal and bold, several sizes, faces or
        // colours at once. OK in the font dialog without a change must leave it exactly so.
        QTest::addColumn<QString>("kind");
        // The kinds fall into two groups: a single run with one unusual style, and runs that
        // differ in size, face or colour. The dialog cannot show one exact value for the second
        // group.
        for (const char* kind : {"light", "semibold", "sizes", "faces", "colours", "bold italic underlined"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void fontDialogChangesNothingLeftAsItWas()
    {
        QFETCH(QString, kind);
        // The runs are "one " at 0 to 4, "two" at 4 to 7 and " three" at 7 to 13; only "two" is
        // styled. The selections below depend on these offsets.
        setRuns(QStringLiteral("one |*two| three"), [&](QTextCharFormat& format) {
            if (kind == u"light")
                format.setFontWeight(QFont::Light);
            else if (kind == u"semibold")
                format.setFontWeight(QFont::DemiBold);
            else if (kind == u"sizes")
                format.setFontPointSize(17);
            else if (kind == u"faces")
                format.setFontFamilies(QStringList{QStringLiteral("DejaVu Serif")});
            else if (kind == u"colours")
                format.setForeground(QColor(Qt::darkRed));
            else {
                format.setFontWeight(QFont::Bold);
                format.setFontItalic(true);
                format.setFontUnderline(true);
            }
        });
        // The light and semibold rows select only the styled run: they are not mixed, just not bold.
        const bool whole = kind != u"light" && kind != u"semibold" && kind != u"bold italic underlined";
        // Sizes, faces and colours need the whole text, because only a selection across the runs
        // is mixed. The other kinds stay within the styled run.
        if (whole)
            f.select(0, 13);
        else
            f.select(4, 7);
        // Both the RTF and the undo count are taken after the setup and just before the dialog, so
        // the setup's own steps do not count as changes.
        const QByteArray before = f.box()->TextRTF();
        const int steps = f.box()->document()->availableUndoSteps();
        f.ui().answerFontAsShown();
        f.main()->toolbarClick(QStringLiteral("Font"));
        QCOMPARE(f.box()->TextRTF(), before);
        // Equal RTF alone would not notice a format being set again to the same value; the undo
        // count would.
        QCOMPARE(f.box()->document()->availableUndoSteps(), steps); // not even an empty change
    }

    void fontDialogColourGoesToTheSelection()
    {
        setRuns(QStringLiteral("one |*two| three"), [](QTextCharFormat& format) { format.setForeground(Qt::blue); });
        f.select(0, 13);
        // The second argument is the colour picked in the font dialog; answers without it leave
        // the text colour alone.
        f.ui().answerFont(f.box()->document()->defaultFont(), QColor(Qt::red));
        f.main()->toolbarClick(QStringLiteral("Font"));
        QVERIFY(!f.ui().calls().last().font.colour); // several colours: none shown
        QCOMPARE(f.box()->SelColor(), std::optional(QColor(Qt::red)));
        f.main()->runCommand(QStringLiteral("mnuEditUndo"));
        f.select(0, 13);
        // An empty value means that the selection holds several colours again, so the single undo
        // has brought back the blue run beside the unstyled ones.
        QCOMPARE(f.box()->SelColor(), std::nullopt);
    }

    void pasteInsertsTheClipboardOnce_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Ctrl+V in the document") << "keys";
        QTest::newRow("Ctrl+V with the focus in the frame") << "frame keys";
        QTest::newRow("menu") << "menu";
        QTest::newRow("toolbar") << "toolbar";
    }

    void pasteInsertsTheClipboardOnce()
    {
        QFETCH(QString, how);
        // With the caret between the brackets the result shows both place and count: a paste
        // handled twice, by the box and by a shortcut, would give "[XYZXYZ]".
        f.setParagraphs({"[]"});
        f.select(1, 1);
        QGuiApplication::clipboard()->setText(QStringLiteral("XYZ"));
        if (how == u"keys") {
            QTest::keyClick(f.box(), Qt::Key_V, Qt::ControlModifier);
        } else if (how == u"frame keys") {
            // The focus moves to the toolbar and the key goes to the main window instead of the
            // box, so the paste has to work through the window's own shortcut.
            control<QToolBar>(f.main(), "tbToolBar")->setFocus();
            QTest::keyClick(f.main(), Qt::Key_V, Qt::ControlModifier);
        } else if (how == u"menu") {
            f.main()->menuAction(QStringLiteral("mnuEditPaste"))->trigger();
        } else {
            f.main()->toolbarClick(QStringLiteral("Paste"));
        }
        QCOMPARE(f.box()->Text(), QStringLiteral("[XYZ]"));
    }

    void emptyClipboardPastesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("cleared"); // a cleared clipboard, or one whose data has no formats
        // Eight ways of pasting with two kinds of emptiness make sixteen rows, and in each of them
        // the text has to stay "[]".
        for (const char* how :
             {"Ctrl+V", "Shift+Insert", "menu", "toolbar", "Ctrl+I", "Paste Image menu", "drop", "middle click"}) {
            QTest::addRow("%s, no formats", how) << QString::fromLatin1(how) << false;
            QTest::addRow("%s, cleared", how) << QString::fromLatin1(how) << true;
        }
    }

    void emptyClipboardPastesNothing()
    {
        QFETCH(QString, how);
        QFETCH(bool, cleared);
        f.setParagraphs({"[]"});
        f.select(1, 1);
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (cleared)
            clipboard->clear();
        else
            clipboard->setMimeData(new QMimeData);
        // The clipboard takes ownership of the object given to setMimeData, so that one is
        // allocated with new. This one stays on the stack for the drag, drop and direct insert,
        // which only borrow it.
        QMimeData nothing;
        QWidget* viewport = f.box()->viewport();
        // The cursor rectangle is in viewport coordinates, which suits the mouse and drop events
        // sent to the viewport below.
        const QPoint inside = f.box()->cursorRect().center();
        if (how == u"Ctrl+V") {
            QTest::keyClick(f.box(), Qt::Key_V, Qt::ControlModifier);
        } else if (how == u"Shift+Insert") {
            QTest::keyClick(f.box(), Qt::Key_Insert, Qt::ShiftModifier);
        } else if (how == u"menu") {
            f.main()->menuAction(QStringLiteral("mnuEditPaste"))->trigger();
        } else if (how == u"toolbar") {
            f.main()->toolbarClick(QStringLiteral("Paste"));
        } else if (how == u"Ctrl+I") {
            QTest::keyClick(f.box(), Qt::Key_I, Qt::ControlModifier);
        } else if (how == u"Paste Image menu") {
            f.main()->menuAction(QStringLiteral("mnupasteimage"))->trigger();
        } else if (how == u"drop") {
            // The drag must be refused on entry. The drop is sent all the same, so that the drop
            // handling is tested by itself and does not rely on the refusal.
            QDragEnterEvent enter(inside, Qt::CopyAction, &nothing, Qt::LeftButton, {});
            QCoreApplication::sendEvent(viewport, &enter);
            QVERIFY(!enter.isAccepted());
            QDropEvent drop(QPointF(inside), Qt::CopyAction, &nothing, Qt::LeftButton, {});
            QCoreApplication::sendEvent(viewport, &drop);
        } else {
            // The X11 selection: under a real display a middle click pastes it; here its data is
            // handed over the way the click hands it.
            if (clipboard->supportsSelection())
                QTest::mouseClick(viewport, Qt::MiddleButton, {}, inside);
            else
                f.box()->insertFromMimeData(cleared ? clipboard->mimeData() : &nothing);
        }
        QCOMPARE(f.box()->Text(), QStringLiteral("[]"));
        // Data without formats must be turned down by the box itself too, whichever way the row
        // tried to paste it.
        QVERIFY(!f.box()->canInsertFromMimeData(&nothing));
    }

    void cutCopyUndo()
    {
        f.setParagraphs({"keep cut"});
        // Positions 4 to 8 include the space before "cut", which is why the clipboard is expected
        // to hold " cut" and the box just "keep".
        f.select(4, 8);
        f.main()->toolbarClick(QStringLiteral("Cut"));
        QCOMPARE(f.box()->Text(), QStringLiteral("keep"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral(" cut"));
        f.main()->toolbarClick(QStringLiteral("undo"));
        QCOMPARE(f.box()->Text(), QStringLiteral("keep cut"));
        // Copying a different part than was cut makes the clipboard check meaningful, as the old "
        // cut" would otherwise still be there to match.
        f.select(0, 4);
        f.main()->runCommand(QStringLiteral("mnuEditCopy"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("keep"));
        QCOMPARE(f.box()->Text(), QStringLiteral("keep cut"));
    }

    void pasteImageGoesIntoTheSavedDocument_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("menu") << "menu";
        QTest::newRow("Ctrl+I") << "keys";
        QTest::newRow("Ctrl+V") << "paste";
    }

    void pasteImageGoesIntoTheSavedDocument()
    {
        QFETCH(QString, how);
        f.setParagraphs({"picture: "});
        // "picture: " has nine characters, so the caret stands at the end of the text.
        f.select(9, 9);
        QImage picture(12, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(picture);
        if (how == u"menu")
            f.main()->runCommand(QStringLiteral("mnupasteimage"));
        else
            QTest::keyClick(f.box(), how == u"keys" ? Qt::Key_I : Qt::Key_V, Qt::ControlModifier);
        int pictures = 0;
        // An inserted picture is a fragment with an image format within the paragraph, so walking
        // the fragments counts the pictures and leads to each one's data.
        for (QTextBlock::iterator it = f.paragraph(0).begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                ++pictures;
                // The picture is read back from the document's stored images, so the size check
                // covers the picture data and not just the placeholder in the text.
                const QImage stored =
                    DocumentImages::image(*f.box()->document(), it.fragment().charFormat().toImageFormat());
                QCOMPARE(stored.size(), picture.size());
            }
        QCOMPARE(pictures, 1);
        const QString path = f.world().path(QStringLiteral("docs/picture.rtf"));
        QVERIFY(f.box()->SaveFile(path, RichTextBox::RichText));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // \pict is the RTF control word that starts an embedded picture; finding it shows that the
        // picture was written into the file itself.
        QVERIFY(saved.readAll().contains("\\pict"));
    }

    void commandsWithoutADocumentDoNothing()
    {
        // Closing the one open document leaves the main window without a child, which is the state
        // the commands below have to cope with.
        f.main()->runCommand(QStringLiteral("mnuFileClose"));
        QVERIFY(f.main()->childWindows().isEmpty());
        for (const char* id : {"Bold", "Bullet", "Indent", "FontColour", "mnuEditPaste", "mnupasteimage"})
            f.main()->runCommand(QString::fromLatin1(id)); // no dialog, no crash
        // An empty call list shows that neither the colour command nor the paste commands opened a
        // dialog or message on the way.
        QVERIFY(f.ui().calls().isEmpty());
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file rather than a header.
QTEST_MAIN(tst_Formatting)
#include "tst_formatting.moc"
