/*
 * Runs menu and toolbar commands on a fresh main window and checks which dialogs were asked, what
 * bytes are on disk and whether the document counts as changed. Answers must be queued on the
 * scripted services before the command that uses them, in the order its dialogs come up;
 * afterwards calls() holds the record of what was asked. The fixture's stop() fails a test that
 * leaves an answer unused or meets a dialog it did not expect, so a queued script is itself part
 * of the check.
 */
#include "DocumentFixture.h"

#include "editor/DocumentCommands.h"
#include "editor/PlainText.h"
#include "platform/SettingsStore.h"
#include "shell/clsSubClass.h"

#include <QClipboard>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextBlock>

#include <csignal>
#include <sys/resource.h>

using A = UiServices::Answer;

// Documents from a user's side: new, open, save, the closing prompt, and what a failed write leaves.
class tst_Document : public QObject
{
    Q_OBJECT

    DocumentFixture f;

    ScriptedUiServices& ui() { return f.ui(); }
    frmDocument* active() { return f.active(); }
    // Without a name the result keeps its trailing slash. Some checks care about that, because
    // starting folders are compared as plain strings.
    QString docs(const QString& name = {}) { return f.world().path(QStringLiteral("docs/") + name); }
    // Lists message boxes and file dialogs together in the order they were asked, repeats
    // included, so one comparison proves both the set and the sequence.
    QStringList titles()
    {
        QStringList list;
        for (const auto& call : ui().calls())
            list << call.title;
        return list;
    }
    static QByteArray read(const QString& path) { return DocumentFixture::read(path); }
    // Edits through a copy of the box's cursor, without key events. The box's own cursor moves
    // along with text inserted at its position, so successive calls append.
    void type(const QString& text) { active()->rtfTextBox->textCursor().insertText(text); }

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    void closingPrompt_data()
    {
        // The answers, in order, to: save changes? / as RTF? / confirm text? / file dialog.
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QStringList>("script"); // "Y", "N", "cancel" or a file name
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("saved"); // file expected afterwards, empty for none
        QTest::addColumn<QByteArray>("start"); // how it starts
        const QString ask = QStringLiteral("Save Changes?...");
        const QString rtf = QStringLiteral("Save as RTF?...");
        const QString txt = QStringLiteral("Confirm Save As Text...");
        // An untouched document has to close without any question, hence the empty script and the
        // empty list of titles.
        QTest::newRow("unchanged") << false << QStringList{} << QStringList{} << QString() << QByteArray();
        QTest::newRow("no") << true << QStringList{"N"} << QStringList{ask} << QString() << QByteArray();
        QTest::newRow("rtf") << true << QStringList{"Y", "Y", "out.rtf"} << QStringList{ask, rtf, "Save As RTF"}
                             << QStringLiteral("out.rtf") << QByteArray("{\\rtf");
        // Cancelling the file dialog does not cancel the close: the window still goes and no file
        // is written.
        QTest::newRow("rtf cancelled") << true << QStringList{"Y", "Y", "cancel"}
                                       << QStringList{ask, rtf, "Save As RTF"} << QString() << QByteArray();
        QTest::newRow("text") << true << QStringList{"Y", "N", "Y", "out.txt"}
                              << QStringList{ask, rtf, txt, "Save As TXT"} << QStringLiteral("out.txt")
                              << QByteArray("hello");
        // Declining both formats also closes the window and loses the text, without a file dialog
        // ever coming up.
        QTest::newRow("neither") << true << QStringList{"Y", "N", "N"} << QStringList{ask, rtf, txt} << QString()
                                 << QByteArray();
    }

    void closingPrompt()
    {
        QFETCH(bool, edit);
        QFETCH(QStringList, script);
        QFETCH(QStringList, titles);
        QFETCH(QString, saved);
        QFETCH(QByteArray, start);
        if (edit)
            type(QStringLiteral("hello"));
        // Turns the row's script into queued answers. "Y", "N", "Y", "out.txt" becomes Yes, No and
        // Yes for three message boxes and then a path for the file dialog, while "cancel" becomes
        // a file dialog left without a choice.
        for (const QString& s : script) {
            if (s == u"Y" || s == u"N")
                ui().answerMessage(s == u"Y" ? A::Yes : A::No);
            else if (s == u"cancel")
                ui().answerFile(std::nullopt);
            else
                ui().answerFile(f.world().path(QStringLiteral("docs/") + s));
        }
        f.main()->runCommand(QStringLiteral("mnuFileClose"));
        QVERIFY(f.main()->childWindows().isEmpty()); // never refused
        // The fetched variable `titles` hides the method of the same name, so the method needs
        // `this->`.
        QCOMPARE(this->titles(), titles);
        if (!titles.isEmpty()) {
            const auto first = ui().calls().first();
            QCOMPARE(first.text, QStringLiteral("Save Changes to Document 1"));
            QCOMPARE(first.icon, UiServices::Icon::Question);
            QCOMPARE(first.buttons, UiServices::Buttons::YesNo);
        }
        if (titles.size() > 1)
            QCOMPARE(ui().calls()[1].text, QStringLiteral("Save as RTF? Yes to save as RTF format No to save in Plain Text."));
        for (const auto& call : ui().calls()) {
            if (call.kind == ScriptedUiServices::Kind::SaveFile) {
                QCOMPARE(call.file.initialDir, f.world().path(QStringLiteral("docs")));
                QVERIFY(call.file.overwritePrompt);
                // The text filter offered while closing has no entry for all files, unlike the one
                // saveOnAnUntitledDocumentAsks expects from the save command.
                QCOMPARE(call.file.filter, call.title == u"Save As RTF"
                                               ? QStringLiteral("Rich Text Format (*.rtf)|*.rtf")
                                               : QStringLiteral("Text Files (*.txt;*.bat;*.dat;*.log;*.ini)|"
                                                                "*.txt;*.bat;*.dat;*.log;*.ini"));
            }
        }
        // The whole folder is listed, so a stray temporary file fails the test just as a wrongly
        // named result does.
        const QStringList files = QDir(f.world().path(QStringLiteral("docs"))).entryList(QDir::Files);
        if (saved.isEmpty()) {
            QVERIFY(files.isEmpty());
        } else {
            QCOMPARE(files, QStringList{saved});
            QVERIFY(read(f.world().path(QStringLiteral("docs/") + saved)).startsWith(start));
        }
    }

    void failedSaveKeepsTheDocumentOpen_data()
    {
        QTest::addColumn<bool>("rich");
        QTest::newRow("rtf") << true;
        QTest::newRow("text") << false;
    }

    void failedSaveKeepsTheDocumentOpen()
    {
        QFETCH(bool, rich);
        type(QStringLiteral("precious words"));
        ui().answerMessage(A::Yes);                   // save changes?
        ui().answerMessage(rich ? A::Yes : A::No);    // as RTF?
        if (!rich)
            ui().answerMessage(A::Yes);               // confirm text
        // The folder does not exist, so the write fails whatever rights the user running the test
        // has.
        ui().answerFile(docs(QStringLiteral("no such folder/out.txt")));
        ui().answerMessage(A::Ok);                    // the system error box
        f.main()->runCommand(QStringLiteral("mnuFileClose"));
        QCOMPARE(ui().calls().last().title, QStringLiteral("System Error!"));
        QCOMPARE(f.main()->childWindows().size(), 1);
        // A failed save must turn the close back completely: the window, its text, its changed
        // mark and its subclassing all have to be as they were before the command.
        QCOMPARE(active()->rtfTextBox->Text(), QStringLiteral("precious words"));
        QVERIFY(active()->changed());
        QVERIFY(active()->FormSubClass && active()->FormSubClass->active()); // links still work
        QVERIFY(f.main()->menuAction(QStringLiteral("mnuEdit"))->isVisible());
    }

    void exitStopsAtADocumentWhoseSaveFailed()
    {
        type(QStringLiteral("first"));
        f.main()->runCommand(QStringLiteral("mnuFileNew"));
        type(QStringLiteral("second"));
        // These four answers cover Document 1 alone. If Exit went on to Document 2, its question
        // would find no answer queued and would show up in the list of titles.
        ui().answerMessage(A::Yes);
        ui().answerMessage(A::Yes);
        ui().answerFile(docs(QStringLiteral("missing/first.rtf")));
        ui().answerMessage(A::Ok);
        f.main()->runCommand(QStringLiteral("mnuFileExit"));
        // Document 1 was asked first and kept; Document 2 was not asked at all.
        QCOMPARE(titles(), (QStringList{"Save Changes?...", "Save as RTF?...", "Save As RTF", "System Error!"}));
        QCOMPARE(ui().calls().first().text, QStringLiteral("Save Changes to Document 1"));
        QCOMPARE(f.main()->childWindows().size(), 2);
        QVERIFY(f.main()->isVisible());
        QVERIFY(!f.main()->exiting());
        // Nor did the main window go on to store its position and end.
        QVERIFY(SettingsStore::get(mMain::AppName, QStringLiteral("Settings"), QStringLiteral("MainLeft"), {}).isEmpty());
        // The user can go on: a new document gets the next number, and a second Exit asks again.
        ui().clear();
        // Both documents are still changed, so the second Exit needs one No for each of them.
        ui().answerMessage(A::No);
        ui().answerMessage(A::No);
        f.main()->runCommand(QStringLiteral("mnuFileExit"));
        QCOMPARE(titles(), (QStringList{"Save Changes?...", "Save Changes?..."}));
        QVERIFY(f.main()->childWindows().isEmpty());
    }

    void textFileKeepsItsWindows1252Encoding_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("answer"); // to the question about UTF-8, empty when none comes
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("fits") << QStringLiteral(" \u2014 na\u00efve") << QString()
                              << QByteArray("\x93old\x94 caf\xe9 \x97 na\xefve");
        QTest::newRow("does not fit, saved as UTF-8")
            << QStringLiteral(" \u4e2d") << QStringLiteral("Y")
            << QByteArray("\xe2\x80\x9cold\xe2\x80\x9d caf\xc3\xa9 \xe4\xb8\xad");
        // After No the file must hold its old bytes exactly, without a replacement character for
        // what did not fit.
        QTest::newRow("does not fit, left as it was") << QStringLiteral(" \u4e2d") << QStringLiteral("N")
                                                      << QByteArray("\x93old\x94 caf\xe9");
    }

    void textFileKeepsItsWindows1252Encoding()
    {
        QFETCH(QString, typed);
        QFETCH(QString, answer);
        QFETCH(QByteArray, file);
        const QString path = f.world().writeFile(QStringLiteral("docs/old.txt"), "\x93old\x94 caf\xe9");
        ui().answerFile(path);
        f.main()->runCommand(QStringLiteral("mnuFileOpen"));
        // The typed text has to follow the old contents, as the expected bytes do, so the cursor
        // is moved away from wherever opening left it.
        active()->rtfTextBox->moveCursor(QTextCursor::End);
        type(typed);
        if (!answer.isEmpty())
            ui().answerMessage(answer == u"Y" ? A::Yes : A::No);
        f.main()->toolbarClick(QStringLiteral("Save"));
        // The last call is the encoding question only in the rows that expect one; in the "fits"
        // row it is still the open dialog.
        if (!answer.isEmpty()) {
            const auto question = ui().calls().last();
            QCOMPARE(question.buttons, UiServices::Buttons::YesNo);
            QVERIFY(question.text.contains(QStringLiteral("Windows-1252")));
            QVERIFY(question.text.contains(QStringLiteral("UTF-8")));
        }
        QCOMPARE(read(path), file);
        QCOMPARE(active()->changed(), answer == u"N"); // not saved: still changed
    }

    void saveAsTextWritesNothingForPictures()
    {
        type(QStringLiteral("see "));
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::green);
        // The picture goes in by way of the clipboard and the paste command, so the document holds
        // it just as a user's paste would leave it.
        QGuiApplication::clipboard()->setImage(picture);
        f.main()->runCommand(QStringLiteral("mnupasteimage"));
        type(QStringLiteral(" here"));
        const QString path = docs(QStringLiteral("picture.txt"));
        ui().answerMessage(A::Yes);
        ui().answerFile(path);
        f.main()->runCommand(QStringLiteral("mnuFileSaveAs"));
        // The two spaces are the one typed after "see" and the one typed before "here"; the
        // picture between them leaves no character behind.
        QCOMPARE(read(path), QByteArray("see  here"));
    }

    void reformattingAloneStillAsksOnClosing()
    {
        type(QStringLiteral("plain words"));
        // Takes the present content as the saved state, so that only the bold applied next can be
        // a reason to ask.
        active()->doclengthupdate();
        QTextCursor cursor = active()->rtfTextBox->textCursor();
        cursor.select(QTextCursor::Document);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        // Merging a format leaves the characters as they are, so comparing plain text would find
        // no difference. With the changed mark cleared as well, closing has to notice the
        // formatting by other means.
        cursor.mergeCharFormat(bold);
        active()->unDirty(); // as if no change event had come
        ui().answerMessage(A::No);
        f.main()->runCommand(QStringLiteral("mnuFileClose"));
        QCOMPARE(titles(), QStringList{QStringLiteral("Save Changes?...")});
    }

    void focusAfterLoadForgetsLoadChanges()
    {
        type(QStringLiteral("typed"));
        QVERIFY(active()->changed());
        // The flag and the signal are set off by hand to imitate the first focus after a load. The
        // handler must use the flag up: were it left set, a later focus would also forget real
        // edits.
        mMain::NewDocumentLoaded = true;
        emit active()->rtfTextBox->GotFocus();
        QVERIFY(!active()->changed());
        QVERIFY(!mMain::NewDocumentLoaded);
    }

    void saveOnATitledDocument_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("rich");
        QTest::newRow("txt") << QStringLiteral("notes.txt") << false;
        // The extension is matched without regard to case, so "letter.Rtf" has to be written as
        // rich text.
        QTest::newRow("Rtf mixed case") << QStringLiteral("letter.Rtf") << true;
        QTest::newRow("ini") << QStringLiteral("setup.ini") << false;
    }

    void saveOnATitledDocument()
    {
        QFETCH(QString, name);
        QFETCH(bool, rich);
        // The file starts as the plain word "old" even under the .Rtf name, so the saved format
        // follows the name and not the earlier contents.
        const QString path = f.world().writeFile(QStringLiteral("docs/") + name, "old");
        ui().answerFile(path);
        f.main()->runCommand(QStringLiteral("mnuFileOpen"));
        RichTextBox* box = active()->rtfTextBox;
        box->selectAll();
        box->textCursor().insertText(QStringLiteral("Formatted words"));
        // Inserting text replaces the selection and leaves none, so the new words must be selected
        // again before bold is applied.
        box->selectAll();
        box->setSelBold(true);
        f.main()->toolbarClick(QStringLiteral("Save"));
        QCOMPARE(ui().calls().size(), 1); // only the open dialog: nothing asked
        const QByteArray bytes = read(path);
        if (rich) {
            QVERIFY(bytes.startsWith("{\\rtf"));
            QVERIFY(bytes.contains("Formatted words"));
        } else {
            // The bold is dropped without a word in a text file, and the bytes are just the
            // characters.
            QCOMPARE(bytes, QByteArray("Formatted words"));
        }
        QVERIFY(!active()->changed());
        // The recorded length is that of the rich text even when the file is plain: notes.txt gets
        // 15 bytes, but the value kept is the size of TextRTF().
        QCOMPARE(active()->savedLength(), box->TextRTF().size());
    }

    void saveOnAnUntitledDocumentAsks_data()
    {
        QTest::addColumn<bool>("rtf");
        QTest::newRow("rtf") << true;
        QTest::newRow("text") << false;
    }

    void saveOnAnUntitledDocumentAsks()
    {
        QFETCH(bool, rtf);
        type(QStringLiteral("words"));
        const QString path = f.world().path(rtf ? QStringLiteral("docs/a.rtf") : QStringLiteral("docs/a.txt"));
        // Yes leads straight to the file dialog; No brings a second message box to confirm plain
        // text, which is why one more answer is queued for it.
        ui().answerMessage(rtf ? A::Yes : A::No);
        if (!rtf)
            ui().answerMessage(A::Yes);
        ui().answerFile(path);
        f.main()->runCommand(QStringLiteral("mnusaveonly"));
        const auto first = ui().calls().first();
        QCOMPARE(first.title, QStringLiteral("Save as What..."));
        QCOMPARE(first.text, QStringLiteral("Save as RTF or Text, Yes for RTF, No for Text"));
        const auto dialog = ui().calls().last();
        QCOMPARE(dialog.title, rtf ? QStringLiteral("Save As RTF") : QStringLiteral("Save As TXT"));
        QCOMPARE(dialog.file.defaultExt, rtf ? QStringLiteral("rtf") : QStringLiteral("txt"));
        if (!rtf)
            QCOMPARE(dialog.file.filter, QStringLiteral("Text Files (*.txt;*.bat;*.dat;*.log;*.ini)|"
                                                        "*.txt;*.bat;*.dat;*.log;*.ini|Al Files (*.*)|*.*"));
        // Saving gives the document its path as title in place of "Document 1".
        QCOMPARE(active()->windowTitle(), path);
        QCOMPARE(read(path).startsWith("{\\rtf"), rtf);
        QVERIFY(!active()->changed());
    }

    void saveAsRtfKeepsTheLastStartingFolder()
    {
        // Both dialogs are cancelled, as only the requests they were given matter here.
        ui().answerFile(std::nullopt);
        f.main()->runCommand(QStringLiteral("mnuFileOpen"));
        ui().answerFile(std::nullopt);
        f.main()->runCommand(QStringLiteral("mnuFileSave"));
        const auto open = ui().calls()[0];
        QCOMPARE(open.title, QStringLiteral("Open"));
        QCOMPARE(open.file.filter, QStringLiteral("Rtf Files (*.rtf)|*.rtf|Text Files (*.txt)|*.txt|All Files (*.*)|*.*"));
        QCOMPARE(open.file.defaultExt, QStringLiteral("rtf"));
        // The trailing slash belongs to the folder that Open uses. Save As RTF must repeat that
        // string unchanged, whereas the closing prompt passes the folder without a slash.
        QCOMPARE(open.file.initialDir, f.world().path(QStringLiteral("docs/")));
        QCOMPARE(ui().calls()[1].file.initialDir, open.file.initialDir);
        QCOMPARE(ui().calls()[1].title, QStringLiteral("Save As RTF"));
        QCOMPARE(f.main()->childWindows().size(), 1);
    }

    void alreadyOpenComparesExactly()
    {
        // The two names differ only in case, so the test needs a file system that tells them
        // apart; otherwise the second write would replace the first file.
        const QString lower = f.world().writeFile(QStringLiteral("docs/memo.txt"), "lower");
        const QString upper = f.world().writeFile(QStringLiteral("docs/MEMO.txt"), "upper");
        ui().answerFile(lower);
        f.main()->runCommand(QStringLiteral("mnuFileOpen"));
        ui().answerFile(lower);
        ui().answerMessage(A::Ok);
        f.main()->runCommand(QStringLiteral("mnuFileOpen"));
        const auto box = ui().calls().last();
        QCOMPARE(box.title, QStringLiteral("File already open..."));
        QCOMPARE(box.text, lower + QStringLiteral(" is already open. Cannot load the same file twice!"));
        QCOMPARE(box.icon, UiServices::Icon::Critical);
        // Document 1 and memo.txt make two windows; the refused second opening must not add one.
        QCOMPARE(f.main()->childWindows().size(), 2);

        ui().answerFile(upper);
        f.main()->runCommand(QStringLiteral("mnuFileOpen"));
        QCOMPARE(f.main()->childWindows().size(), 3);
        QCOMPARE(active()->rtfTextBox->Text(), QStringLiteral("upper"));
    }

    void openFailureLeavesAnEmptyWindow()
    {
        const QString missing = f.world().path(QStringLiteral("docs/gone.rtf"));
        ui().answerFile(missing);
        ui().answerMessage(A::Ok);
        f.main()->runCommand(QStringLiteral("mnuFileOpen"));
        const auto box = ui().calls().last();
        QCOMPARE(box.title, QStringLiteral("System Error!"));
        QCOMPARE(box.text, QStringLiteral("An error has occurred - Code: 2 Description: No such file or directory"));
        // The new window is created even though the load fails, and it stays open, empty, under
        // the next document number instead of the file's path.
        QCOMPARE(f.main()->childWindows().size(), 2);
        QCOMPARE(active()->windowTitle(), QStringLiteral("Document 2"));
        QVERIFY(active()->rtfTextBox->Text().isEmpty());
    }

    void failedWriteLeavesTheOldFile()
    {
        // A file-size limit makes the write fail even for root; SIGXFSZ would end the process.
        const QString path = f.world().writeFile(QStringLiteral("docs/keep.txt"), "precious contents");
        ui().answerFile(path);
        f.main()->runCommand(QStringLiteral("mnuFileOpen"));
        active()->rtfTextBox->selectAll();
        // 200000 characters are far above the 4096-byte limit set below, so the save cannot
        // succeed.
        active()->rtfTextBox->textCursor().insertText(QString(200000, u'x'));
        struct rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise
        // the soft one again without special rights.
        struct rlimit small = old;
        small.rlim_cur = 4096;
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
        ui().answerMessage(A::Ok);
        f.main()->toolbarClick(QStringLiteral("Save"));
        // The limit and the signal handler are put back before the first check, because a failing
        // QCOMPARE returns at once and would leave later tests with the 4096-byte limit.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        const auto box = ui().calls().last();
        QCOMPARE(box.title, QStringLiteral("System Error!"));
        QCOMPARE(box.text, QStringLiteral("An error has occurred - Code: 27 Description: File too large"));
        QCOMPARE(read(path), QByteArray("precious contents"));
        // The folder may hold nothing but the old file, so a partly written temporary file must be
        // gone too.
        QCOMPARE(QDir(f.world().path(QStringLiteral("docs"))).entryList(QDir::Files), QStringList{"keep.txt"});
        QVERIFY(active()->changed());
    }

    void tipsDocumentOpensReadOnlyOnce()
    {
        // The document is copied into the test's own help folder, the place from which the command
        // is expected to open it.
        QVERIFY(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/resources/help/tipsandtricks.rtf"),
                            f.world().path(QStringLiteral("help/tipsandtricks.rtf"))));
        f.main()->runCommand(QStringLiteral("mnutipsandtricks"));
        const QString path = f.world().path(QStringLiteral("help/tipsandtricks.rtf"));
        QCOMPARE(active()->windowTitle(), path);
        QVERIFY(active()->rtfTextBox->Locked());
        QVERIFY(active()->rtfTextBox->Text().contains(QStringLiteral("Tips")));
        // The flag stays set until the box reports focus, which is the step
        // focusAfterLoadForgetsLoadChanges checks.
        QVERIFY(mMain::NewDocumentLoaded);
        QCOMPARE(active()->parentWidget()->windowTitle(), path); // the frame shows it too
        saveScreenshot(active()->parentWidget(), QStringLiteral("tips-document"));
        ui().answerMessage(A::Ok);
        f.main()->runCommand(QStringLiteral("mnutipsandtricks"));
        QCOMPARE(ui().calls().last().title, QStringLiteral("File already open..."));
        QCOMPARE(f.main()->childWindows().size(), 2);
    }

    void editingAreaNeverExceeds200mm_data()
    {
        QTest::addColumn<double>("windowMm");
        QTest::addColumn<double>("expectedMm");
        // A margin of 2 mm on both sides takes 4 mm off the window, so 150 leaves 146 and 204
        // leaves exactly the limit of 200. At 260 the remaining 256 is cut to 200.
        QTest::newRow("narrow") << 150.0 << 146.0;
        QTest::newRow("exactly") << 204.0 << 200.0;
        QTest::newRow("wide") << 260.0 << 200.0;
    }

    void editingAreaNeverExceeds200mm()
    {
        QFETCH(double, windowMm);
        QFETCH(double, expectedMm);
        frmDocument* doc = active();
        RichTextBox* box = doc->rtfTextBox;
        doc->resize(int(std::lround(box->mmToPixels(windowMm))), int(std::lround(box->mmToPixels(100))));
        // The window and the box are each rounded to whole pixels, so their difference can be
        // slightly off the exact millimetre value; 1.5 pixels allows for that.
        QVERIFY(qAbs(box->width() - box->mmToPixels(expectedMm)) <= 1.5);
        QCOMPARE(box->x(), int(std::lround(box->mmToPixels(2))));
        QCOMPARE(box->y(), int(std::lround(box->mmToPixels(2))));
        // The height loses the same two margins, 100 mm leaving 96, but none of these rows tests
        // an upper limit for it.
        QVERIFY(qAbs(box->height() - box->mmToPixels(96)) <= 1.5);
    }

    void hostileFilesOpenWithoutHarm_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text"); // what the window shows
        QByteArray binary;
        // 7919 is odd, so any 256 successive values of i give each byte value once. The 4096 bytes
        // therefore hold all values 16 times, zero and the control characters included.
        for (int i = 0; i < 4096; ++i)
            binary.append(char((i * 7919) % 256));
        // Text() gives line breaks as \r\n, so the \n of the decoded text is widened before the
        // comparison.
        QTest::newRow("binary") << binary
                                << PlainText::decode(binary).text.replace(u'\n', QStringLiteral("\r\n"));
        QTest::newRow("truncated rtf") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\b Bold te")
                                       << QStringLiteral("Bold te");
        // Surplus closing braces, groups left open and a hex escape cut off before its digits must
        // not stop the reader; only the "x" counts as text.
        QTest::newRow("unbalanced") << QByteArray("{\\rtf1 }}}}{{{{\\b x\\'") << QStringLiteral("x");
        QTest::newRow("empty") << QByteArray() << QString();
    }

    void hostileFilesOpenWithoutHarm()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        // All rows use an .rtf name, so the binary and the empty contents also show what happens
        // when the name promises rich text and the bytes are none.
        const QString path = f.world().writeFile(QStringLiteral("docs/odd.rtf"), bytes);
        ui().answerFile(path);
        f.main()->runCommand(QStringLiteral("mnuFileOpen"));
        QCOMPARE(active()->windowTitle(), path);
        QCOMPARE(active()->rtfTextBox->Text(), text);
        // What could be read survives a save as rich text and a second opening (all but the control
        // characters of a binary file, which rich text does not carry).
        f.main()->toolbarClick(QStringLiteral("Save"));
        QVERIFY(read(path).startsWith("{\\rtf"));
        // A separate box reads the saved file, so the comparison rests on what was written and not
        // on what the first window still holds.
        RichTextBox again;
        QVERIFY(again.LoadFile(path));
        // Strips control characters except carriage return, line feed and tab. It is applied to
        // both sides, so the comparison still fails on the loss of any other character.
        auto printable = [](QString t) {
            t.removeIf([](QChar c) { return (c < u' ' || c == u'\x7f') && c != u'\r' && c != u'\n' && c != u'\t'; });
            return t;
        };
        QCOMPARE(printable(again.Text()), printable(text));
    }
};

QTEST_MAIN(tst_Document)
#include "tst_document.moc"
