/*
 * Drives the real dialogs of QtUiServices from inside their own modal loops. A test first arms the
 * fixture's whenModal timer and then makes the blocking call; the timer's action reads or changes
 * the dialog and closes it, and the values it captured are checked once the call has returned. The
 * filter test is the exception: it calls only the static conversion and opens no dialog.
 */
#include "DocumentFixture.h"

#include "platform/QtUiServices.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

// The real common dialogs as the editor uses them: what the file dialogs list, and the font
// dialog opening on the text's own style and colour.
class tst_Dialogs : public QObject
{
    Q_OBJECT

    DocumentFixture f;

    // Opens the real font dialog on `initial`, lets `act` work on it, then presses OK.
    std::optional<UiServices::FontChoice> chooseFont(const UiServices::FontChoice& initial,
                                                     std::function<void(QFontDialog*)> act = {})
    {
        // The timer has to be running before chooseFont blocks, because nothing after that call
        // executes until the dialog closes.
        f.whenModal<QFontDialog>(this, [act](QFontDialog* dialog) {
            if (act)
                act(dialog);
            // Clicking the dialog's own OK button ends it the way a user would, so the font and
            // colour are handed back through the normal accepting path.
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        QtUiServices real;
        return real.chooseFont(f.main(), initial, QStringLiteral("Font Chooser"));
    }

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    // Boxes with a short text and a long title are wide enough for the whole title; file dialogs open
    // large enough for their columns.
    void messageBoxesFitTheirTitles()
    {
        // The text "Done." is far shorter than this title, so a box sized by its text alone would
        // come out too narrow.
        const QString title = QStringLiteral("This Computer's Name and Workgroup in the Network....");
        int width = 0;
        f.whenModal<QMessageBox>(this, [&width](QMessageBox* box) {
            // The width is read before the click, since the click ends the dialog and the box may
            // not outlive the call.
            width = box->width();
            box->button(QMessageBox::Ok)->click();
        });
        QtUiServices real;
        real.message(f.main(), QStringLiteral("Done."), UiServices::Buttons::Ok, UiServices::Icon::Information, title);
        QVERIFY2(width >= QtUiServices::messageTitleWidth(title),
                 qPrintable(QStringLiteral("%1 < %2").arg(width).arg(QtUiServices::messageTitleWidth(title))));
    }

    void fileDialogsOpenLargeEnough()
    {
        QSize size;
        f.whenModal<QFileDialog>(this, [&size](QFileDialog* dialog) {
            size = dialog->size();
            // Rejecting closes the dialog without a file; only its size matters here, so the
            // result is thrown away.
            dialog->reject();
        });
        QtUiServices real;
        UiServices::FileRequest request;
        request.title = QStringLiteral("Open");
        request.filter = QStringLiteral("All Files (*.*)|*.*");
        (void)real.openFile(f.main(), request);
        // Small screens lower the demand. With 800×600 available, nine tenths is 720×540, so the
        // dialog must be at least 720 wide and 500 high instead of 820 by 500.
        const QSize screen = f.main()->screen()->availableGeometry().size() * 9 / 10;
        QVERIFY2(size.width() >= qMin(820, screen.width()) && size.height() >= qMin(500, screen.height()),
                 qPrintable(QStringLiteral("%1×%2").arg(size.width()).arg(size.height())));
    }

    void filtersShowTheirPatternsOnce_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("rich text") << "Rich Text Format (*.rtf)|*.rtf" << QStringList{"Rich Text Format (*.rtf)"};
        QTest::newRow("open") << "Rtf Files (*.rtf)|*.rtf|Text Files (*.txt)|*.txt|All Files (*.*)|*.*"
                              << QStringList{"Rtf Files (*.rtf)", "Text Files (*.txt)", "All Files (*.*)"};
        // The semicolons between patterns turn into spaces, and the bracketed list already in the
        // description is replaced, not shown a second time.
        QTest::newRow("several patterns")
            << "Text Files (*.txt;*.bat;*.dat;*.log;*.ini)|*.txt;*.bat;*.dat;*.log;*.ini|Al Files (*.*)|*.*"
            << QStringList{"Text Files (*.txt *.bat *.dat *.log *.ini)", "Al Files (*.*)"};
        QTest::newRow("description without patterns")
            << "Pictures|*.bmp;*.jpg" << QStringList{"Pictures (*.bmp *.jpg)"};
        // Brackets count as the pattern list only if they hold the patterns: "(archives)" stays
        // and "(*.zip)" is added after it.
        QTest::newRow("brackets that are not the patterns")
            << "Zip (archives)|*.zip" << QStringList{"Zip (archives) (*.zip)"};
    }

    void filtersShowTheirPatternsOnce()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, shown);
        QCOMPARE(UiServices::qtNameFilters(filter), shown);
    }

    void fontDialogOpensOnTheTextsOwnStyle_data()
    {
        // Families whose upright style is called "Book", in every style the toolbar can give.
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        for (const char* family : {"DejaVu Serif", "DejaVu Sans Mono", "DejaVu Sans"}) {
            QTest::addRow("%s", family) << QString::fromLatin1(family) << false << false;
            QTest::addRow("%s bold", family) << QString::fromLatin1(family) << true << false;
            QTest::addRow("%s italic", family) << QString::fromLatin1(family) << false << true;
            QTest::addRow("%s bold italic", family) << QString::fromLatin1(family) << true << true;
        }
    }

    void fontDialogOpensOnTheTextsOwnStyle()
    {
        QFETCH(QString, family);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        // Without the family Qt would substitute another font, and the comparisons below would
        // then test the substitute's styles.
        if (!QFontDatabase::families().contains(family))
            QSKIP("The DejaVu fonts (scripts/install-deps) are not installed");
        QFont font(family);
        font.setPointSizeF(13);
        font.setBold(bold);
        font.setItalic(italic);
        // Underline is set but strike-out is not, so the checks below notice both a lost effect
        // and an invented one.
        font.setUnderline(true);
        // Nothing changed in the dialog: what comes back is what went in.
        const std::optional<UiServices::FontChoice> chosen = chooseFont({font, QColor(Qt::darkGreen)});
        QVERIFY(chosen);
        // Family, bold and italic are compared separately, because a dialog that fails to find the
        // "Book" style could fall back to another style and return that on OK.
        QCOMPARE(chosen->font.family(), family);
        QCOMPARE(chosen->font.bold(), bold);
        QCOMPARE(chosen->font.italic(), italic);
        QCOMPARE(chosen->font.pointSizeF(), 13.0);
        QVERIFY(chosen->font.underline());
        QVERIFY(!chosen->font.strikeOut());
        QCOMPARE(chosen->colour, std::optional(QColor(Qt::darkGreen)));
    }

    void fontDialogOffersTheColour_data()
    {
        QTest::addColumn<std::optional<QColor>>("initial");
        QTest::addColumn<QString>("shown");  // the colour row's entry when it opens
        QTest::addColumn<QString>("choose"); // the entry the user picks, empty for none
        QTest::addColumn<std::optional<QColor>>("result");
        // An empty optional stands for text in several colours, which has no single colour to
        // show.
        const std::optional<QColor> none;
        QTest::newRow("standard colour kept") << std::optional(QColor(Qt::red)) << "Red"
                                              << "" << std::optional(QColor(Qt::red));
        // The row starts on red and expects exactly 0, 0, 0x80 back, so it fails if the initial
        // colour is returned in spite of the choice.
        QTest::newRow("another chosen") << std::optional(QColor(Qt::red)) << "Red"
                                        << "Navy" << std::optional(QColor(0, 0, 0x80));
        // A colour outside the list is shown as "Custom" and must come back with its exact
        // components, not as the nearest standard colour.
        QTest::newRow("own colour kept") << std::optional(QColor(0x12, 0x34, 0x56)) << "Custom"
                                         << "" << std::optional(QColor(0x12, 0x34, 0x56));
        // With no entry picked the result must stay empty; returning some default colour would
        // recolour text that had several.
        QTest::newRow("several colours stay") << none << ""
                                              << "" << none;
        QTest::newRow("several colours, one chosen") << none << ""
                                                     << "Teal" << std::optional(QColor(0, 0x80, 0x80));
    }

    void fontDialogOffersTheColour()
    {
        QFETCH(std::optional<QColor>, initial);
        QFETCH(QString, shown);
        QFETCH(QString, choose);
        QFETCH(std::optional<QColor>, result);
        QString seen;
        bool accessible = false;
        const auto chosen = chooseFont({QFont(QStringLiteral("DejaVu Sans"), 12), initial}, [&](QFontDialog* dialog) {
            auto* colour = dialog->findChild<QComboBox*>(QStringLiteral("cboColour"));
            // A failed QVERIFY here leaves only this lambda. chooseFont still presses OK, so the
            // dialog closes, and the test then fails on `accessible`, which is still false.
            QVERIFY(colour);
            accessible = colour->accessibleName() == u"Colour" && colour->isVisible();
            // The entry is read before any choice is made, as `shown` describes the row at the
            // moment the dialog opens.
            seen = colour->currentText();
            saveScreenshot(dialog, QStringLiteral("font dialog ") + QString::fromUtf8(QTest::currentDataTag()));
            if (!choose.isEmpty())
                colour->setCurrentIndex(colour->findText(choose));
        });
        QVERIFY(chosen);
        QVERIFY(accessible);
        QCOMPARE(seen, shown);
        QCOMPARE(chosen->colour, result);
    }
};

QTEST_MAIN(tst_Dialogs)
#include "tst_dialogs.moc"
