/*
 * Runs the print, page setup and margins commands against a scripted user interface and checks the
 * results from outside. A test first queues the answer a dialog will get, or a function that works
 * the margins dialog, then issues the command, and last looks at the recorded calls, the PDF text
 * or the paragraph formats. Print answers point the printer at a PDF file in the fixture's world,
 * and an external tool reads its text back. Margins are read from the document itself, in
 * millimetres.
 */
#include "DocumentFixture.h"
#include "FindControl.h"

#include "editor/UpDownControl.h"
#include "editor/frmMargins.h"

#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>

// Page setup, the margins dialog and printing, with the print dialog pointing at a PDF file.
class tst_Printing : public QObject
{
    Q_OBJECT

    DocumentFixture f;

    // Shared by the print answer and the checks. Tests that expect no printing rely on this file
    // not existing when they start.
    QString pdfPath() { return f.world().path(QStringLiteral("out.pdf")); }
    // Call this before the print command, which needs the answer while it runs. `seen`, if given,
    // is written from inside that answer, so the variable has to live until the command returns.
    void answerPrintToPdf(QPageLayout::Orientation* seen = nullptr)
    {
        const QString path = pdfPath();
        f.ui().answerPrint(true, [path, seen](QPrinter& printer, UiServices::PrintRequest&) {
            // Read before the output is changed, so this is the layout the application handed to
            // the dialog.
            if (seen)
                *seen = printer.pageLayout().orientation();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
        });
    }
    static QString pdfText(const QString& path)
    {
        QProcess process;
        process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        // Also false if pdftotext could not be started. The text returned then equals no expected
        // value, so the comparison fails with a readable reason.
        if (!process.waitForFinished(30000))
            return QStringLiteral("<pdftotext failed>");
        // Without the page numbers printing adds at the foot of each page.
        QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
        // A line of digits alone counts as a page number, so a paragraph made of digits would be
        // dropped too. The lines "hello world", "second line" and "1" become "hello world second
        // line"; simplified() also removes form feeds between pages.
        static const QRegularExpression pageNumber(QStringLiteral("^\\s*\\d+\\s*$"));
        lines.removeIf([](const QString& line) { return pageNumber.match(line).hasMatch(); });
        return lines.join(u' ').simplified();
    }
    double leftIndent(int paragraph)
    {
        return RichTextBox::documentToMm(f.paragraph(paragraph).blockFormat().leftMargin());
    }
    double rightIndent(int paragraph)
    {
        return RichTextBox::documentToMm(f.paragraph(paragraph).blockFormat().rightMargin());
    }

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    void printSelection_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("printed"); // empty: nothing may be printed
        // Positions 6 to 11 of "hello world" hold "world"; 3 to 3 is a bare caret.
        QTest::newRow("selection") << 6 << 11 << QStringLiteral("world");
        QTest::newRow("nothing selected") << 3 << 3 << QString();
    }

    void printSelection()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, printed);
        f.setParagraphs({"hello world", "second line"});
        f.select(start, end);
        if (printed.isEmpty())
            f.ui().answerMessage(UiServices::Answer::Ok);
        else
            answerPrintToPdf();
        f.main()->runCommand(QStringLiteral("printselected"));
        if (printed.isEmpty()) {
            QCOMPARE(f.ui().calls().size(), 1); // the message, no print dialog
            const auto box = f.ui().calls().first();
            QCOMPARE(box.text, QStringLiteral("You have not selected any text!"));
            QCOMPARE(box.title, QStringLiteral("No text selected.."));
            QCOMPARE(box.icon, UiServices::Icon::Information);
            QVERIFY(!QFile::exists(pdfPath()));
            return;
        }
        const auto request = f.ui().calls().first();
        QVERIFY(request.kind == ScriptedUiServices::Kind::Print);
        QCOMPARE(request.title, QStringLiteral("Print"));
        // The command has already settled what is printed, so the dialog must offer neither a page
        // range nor a selection.
        QVERIFY(!request.print.allowPageRange && !request.print.allowSelection);
        QCOMPARE(pdfText(pdfPath()), printed);
    }

    void printAllPrintsEverythingAndClearsTheSelection()
    {
        f.setParagraphs({"hello world", "second line"});
        f.select(6, 11);
        answerPrintToPdf();
        f.main()->dropDownClick(QStringLiteral("prtalldocument"));
        QCOMPARE(pdfText(pdfPath()), QStringLiteral("hello world second line"));
        QCOMPARE(f.box()->SelLength(), 0);
        // The caret goes to the start of the old selection, 6, not to its end, 11.
        QCOMPARE(f.box()->SelStart(), 6);
        const auto request = f.ui().calls().first();
        QVERIFY(!request.print.allowPageRange && !request.print.allowSelection);
    }

    void cancelledPrintPrintsNothing()
    {
        f.setParagraphs({"hello"});
        f.ui().answerPrint(false);
        f.main()->runCommand(QStringLiteral("printall"));
        // One call shows that the dialog did come up, so the missing file is due to the
        // cancelling.
        QCOMPARE(f.ui().calls().size(), 1);
        QVERIFY(!QFile::exists(pdfPath()));
    }

    void pageSetupIsKeptForTheNextPrint()
    {
        f.setParagraphs({"landscape"});
        // This changes the printer it is handed. The print below has to start from that layout, as
        // its own answer sets no orientation.
        f.ui().answerPageSetup(true, [](QPrinter& printer) { printer.setPageOrientation(QPageLayout::Landscape); });
        f.main()->runCommand(QStringLiteral("mnuFilePageSetup"));
        QCOMPARE(f.ui().calls().last().title, QStringLiteral("Page Setup"));
        // Starts as the opposite of what is expected, so the check cannot pass unless the print
        // answer has run.
        QPageLayout::Orientation seen = QPageLayout::Portrait;
        answerPrintToPdf(&seen);
        f.main()->runCommand(QStringLiteral("printall"));
        QCOMPARE(seen, QPageLayout::Landscape);
        QCOMPARE(pdfText(pdfPath()), QStringLiteral("landscape"));
    }

    void margins_data()
    {
        QTest::addColumn<QStringList>("paragraphs");
        QTest::addColumn<int>("caretParagraph");
        QTest::addColumn<bool>("wholeDocument");
        QTest::addColumn<QList<bool>>("indented"); // per paragraph
        const QStringList three{"first", "second", "third"};
        QTest::newRow("current paragraph") << three << 1 << false << QList<bool>{false, true, false};
        QTest::newRow("whole document") << three << 1 << true << QList<bool>{true, true, true};
        // The caret is in the last paragraph here, so the one-character first paragraph is reached
        // through the whole-document choice alone.
        QTest::newRow("whole document, one-character first paragraph")
            << QStringList{"a", "second", "third"} << 2 << true << QList<bool>{true, true, true};
    }

    void margins()
    {
        QFETCH(QStringList, paragraphs);
        QFETCH(int, caretParagraph);
        QFETCH(bool, wholeDocument);
        QFETCH(QList<bool>, indented);
        f.setParagraphs(paragraphs);
        f.select(f.paragraph(caretParagraph).position() + 1, f.paragraph(caretParagraph).position() + 1);
        // With a bare caret this indents the caret's paragraph alone, and the dialog must read it
        // back as 7/0.
        f.box()->setSelIndent(7);
        QString shown;
        // Set up before the toolbar click, which does not return until the dialog has closed.
        // `shown` lives outside so that it can be compared afterwards.
        f.whenModal<frmMargins>(this, [&](frmMargins* dialog) {
            auto* left = control<QLineEdit>(dialog, "Text1(0)");
            auto* right = control<QLineEdit>(dialog, "Text1(1)");
            shown = left->text() + u'/' + right->text();
            saveScreenshot(dialog, QStringLiteral("frmMargins"));
            left->setText(QStringLiteral("20"));
            right->setText(QStringLiteral("10"));
            auto* paragraph = control<QRadioButton>(dialog, "Option1(0)");
            auto* document = control<QRadioButton>(dialog, "Option1(1)");
            (wholeDocument ? document : paragraph)->click();
            QVERIFY(!(wholeDocument ? paragraph : document)->isChecked());
            control<QPushButton>(dialog, "OKButton")->click();
        });
        f.main()->toolbarClick(QStringLiteral("pageformat"));
        QCOMPARE(shown, QStringLiteral("7/0"));
        for (int i = 0; i < paragraphs.size(); ++i) {
            // Rounded, since millimetres go through document units and back. For "current
            // paragraph" the left margins expected are 0, 20, 0 and the right ones 0, 10, 0: the 7
            // is replaced, not added to.
            QCOMPARE(qRound(leftIndent(i)), indented[i] ? 20 : (i == caretParagraph ? 7 : 0));
            QCOMPARE(qRound(rightIndent(i)), indented[i] ? 10 : 0);
        }
        // Text() counts a paragraph break as CR LF, so "first", "second", "third" give 5 + 2 + 6 +
        // 2 + 5 = 20.
        if (wholeDocument)
            QCOMPARE(f.box()->SelLength(), f.box()->Text().size()); // everything stays selected
    }

    void marginsTypedReplaceWhatTheBoxesShow()
    {
        f.setParagraphs({"indented"});
        f.box()->setSelIndent(5);
        QString typed;
        f.whenModal<frmMargins>(this, [&](frmMargins* dialog) {
            // The first opens with its number selected and the focus; Tab selects the second's.
            auto* left = control<QLineEdit>(dialog, "Text1(0)");
            auto* right = control<QLineEdit>(dialog, "Text1(1)");
            QCOMPARE(left->selectedText(), QStringLiteral("5"));
            QCOMPARE(QApplication::focusWidget(), left);
            // The digits go over the selected 5; without the selection the old digit would remain
            // beside them.
            QTest::keyClicks(left, QStringLiteral("20"));
            QTest::keyClick(left, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), right);
            QTest::keyClicks(right, QStringLiteral("10"));
            typed = left->text() + u'/' + right->text();
            control<QPushButton>(dialog, "OKButton")->click();
        });
        f.main()->toolbarClick(QStringLiteral("pageformat"));
        QCOMPARE(typed, QStringLiteral("20/10"));
        QCOMPARE(qRound(leftIndent(0)), 20);
        QCOMPARE(qRound(rightIndent(0)), 10);
    }

    void marginsCancelChangesNothing()
    {
        f.setParagraphs({"first", "second"});
        f.whenModal<frmMargins>(this, [](frmMargins* dialog) {
            control<QLineEdit>(dialog, "Text1(0)")->setText(QStringLiteral("30"));
            // Both a margin and the wider scope are changed, so Cancel has something to discard.
            control<QRadioButton>(dialog, "Option1(1)")->click();
            control<QPushButton>(dialog, "CancelButton")->click();
        });
        f.main()->toolbarClick(QStringLiteral("pageformat"));
        // Compared unrounded, so a shift of less than half a millimetre would show as well.
        QCOMPARE(leftIndent(0), 0.0);
        QCOMPARE(leftIndent(1), 0.0);
        QCOMPARE(f.box()->SelLength(), 0);
    }

    void marginsUpDownSteps()
    {
        // Built directly instead of through the toolbar, so no modal loop runs and the test can
        // work it step by step.
        frmMargins dialog(f.box());
        auto* left = control<QLineEdit>(&dialog, "Text1(0)");
        auto* right = control<QLineEdit>(&dialog, "Text1(1)");
        auto* leftUpDown = control<UpDownControl>(&dialog, "UpDown1(0)");
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Set Page Margins"));
        // alignment() also holds a vertical part, which the mask removes.
        QCOMPARE(left->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QVERIFY(control<QRadioButton>(&dialog, "Option1(0)")->isChecked());
        auto* up = leftUpDown->findChild<QToolButton*>(QStringLiteral("up"));
        auto* down = leftUpDown->findChild<QToolButton*>(QStringLiteral("down"));
        // Two steps lead from 0 to 2; the three steps down then give 1, 0 and 0 again.
        up->click();
        up->click();
        QCOMPARE(left->text(), QStringLiteral("2"));
        down->click();
        down->click();
        down->click();
        QCOMPARE(left->text(), QStringLiteral("0")); // not below 0
        right->setText(QString::number(frmMargins::MaxMarginMm));
        // The step has to start from the number set in the box. Counting from 0 would write 1
        // instead of staying at the maximum.
        control<UpDownControl>(&dialog, "UpDown1(1)")->stepUp();
        QCOMPARE(right->text(), QString::number(frmMargins::MaxMarginMm));
        // An empty box is no number: OK keeps the dialog open.
        left->clear();
        // Shown first, since a hidden dialog could not prove that accept() left it open. The
        // result stays at the 0 a new dialog has.
        dialog.show();
        dialog.accept();
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), 0);
    }
};

QTEST_MAIN(tst_Printing)
#include "tst_printing.moc"
