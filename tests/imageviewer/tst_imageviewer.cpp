/*
 * Drives a running image viewer through its menu commands, keys and mouse events, then compares
 * the outcome with the window, the model and the picture on show. Qt Test runs init() and
 * cleanup() around each test function and each of its data rows, so a test begins with a freshly
 * started viewer. Dialogs are scripted: a test queues an answer with f.ui(), triggers the command
 * and reads back the recorded calls or messages. Sizes come in two units, twips in the model and
 * pixels in pictures and widgets, and f.tpp() converts between them. The clipboard and the
 * viewer's state outlive a viewer window, so tests that depend on them reset them first or put
 * them back.
 */
#include "ViewerFixture.h"

#include "imageviewer/ui/frmImageAbout.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QImageReader>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>

using Unit = ImageViewerModel::Unit;
using I = UiServices::Icon;
using A = UiServices::Answer;

// The image viewer window inside the suite: its menus and toolbar, opening, saving, printing,
// the clipboard, the zoom list, panning and the picture given on the command line.
class tst_ImageViewer : public QObject
{
    Q_OBJECT

    ViewerFixture f;

    QImage shown() { return f.area()->currentImage(); }
    // The size in twips at which the model lays out the picture. It changes with zooming and
    // fitting, while the size of shown() stays that of the decoded image.
    QSizeF areaTwips() { return QSizeF(f.model().width(), f.model().height()); }
    // The unzoomed size in twips of a picture of that many pixels. On a 96 dpi screen tpp() is
    // 1440 / 96 = 15, so 40 × 30 pixels give 600 × 450 twips.
    QSizeF naturalTwips(QSize pixels) { return QSizeF(pixels.width() * f.tpp(), pixels.height() * f.tpp()); }

private slots:
    void init()
    {
        // The clipboard belongs to the application and not to the viewer, so what one test copied
        // would still be there for the next.
        QGuiApplication::clipboard()->clear();
        f.start();
    }
    void cleanup() { f.stop(); }

    void opensOnceWithThePlaceholder()
    {
        // The viewer that init() started is remembered so that running the open command again can
        // be shown to reuse it. The same pointer and a count of one child window together rule out
        // a second or a replaced viewer.
        frmImageMain* viewer = f.viewer();
        QVERIFY(f.main()->runCommand(QStringLiteral("mnuimagevieweropen")));
        QCOMPARE(f.viewer(), viewer);
        int viewers = 0;
        for (QWidget* child : f.main()->childWindows())
            viewers += child->objectName() == u"frmImageMain";
        QCOMPARE(viewers, 1);
        QCOMPARE(f.main()->activeChild(), viewer);
        // The toolbar button reaches the same command.
        QVERIFY(f.main()->buttonByKey(QStringLiteral("nuboimage"))->isEnabled());

        QCOMPARE(shown().size(), QSize(399, 257));
        QVERIFY(!f.model().stretch());
        QCOMPARE(areaTwips(), naturalTwips(QSize(399, 257)));
        // The expected frame is fixed in twips and rounded to pixels for the screen in use: at 15
        // twips a pixel it is 6105 / 15 = 407 by 4800 / 15 = 320.
        QCOMPARE(f.frame()->size(), QSize(qRound(6105 / f.tpp()), qRound(4800 / f.tpp())));
        QVERIFY(f.viewer()->findChild<QToolBar*>(QStringLiteral("tbToolbar"))->isVisible());
        QVERIFY(!f.viewer()->findChild<QWidget*>(QStringLiteral("Picture1"))->isVisible());
        // With the size bar still hidden no zoom entry is chosen, and the two labels read zero
        // although the 399 × 257 placeholder is on show: it does not count as an opened image.
        QCOMPARE(f.viewer()->findChild<QComboBox*>(QStringLiteral("Combo1"))->currentIndex(), -1);
        QCOMPARE(f.viewer()->findChild<QLabel*>(QStringLiteral("lblImageSize"))->text(),
                 QStringLiteral("Image Size: 0 × 0 px"));
        QCOMPARE(f.viewer()->findChild<QLabel*>(QStringLiteral("lblFileSize"))->text(),
                 QStringLiteral("File Size: 0 KB"));
        QVERIFY(f.action(QStringLiteral("mnuViewToolbar"))->isChecked());
        saveScreenshot(f.main(), QStringLiteral("imageviewer-placeholder"));
    }

    void menus_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        // Each row holds an action's object name, its caption with the access key mark, and its
        // shortcut. An empty shortcut is a check too: it demands that the entry has none.
        const QList<std::array<const char*, 3>> rows = {
            {"mnuOpen", "&Open…", "Ctrl+O"},
            {"mnuSaveAs", "&Save As…", "Ctrl+S"},
            {"mnuProperties", "Proper&ties", "F12"},
            {"mnuPrint", "&Print…", "Ctrl+P"},
            {"mnuCloseImage", "&Close Nubo-Image", "Ctrl+Q"},
            {"mnuNewDocument", "New Nubo &Word Document", ""},
            {"mnuExit", "E&xit Velmora", ""},
            {"mnuCopy", "&Copy", "Ctrl+C"},
            {"mnuPaste", "&Paste", "Ctrl+V"},
            {"mnuViewToolbar", "&Toolbar", ""},
            {"mnuSizeToolbar", "&Size Toolbar", ""},
            {"mnuPan", "&Pan", ""},
            {"mnuSizePixels", "In Pixels…", ""},
            {"mnuSizeInches", "In Inches…", ""},
            {"mnuSizeMillimetres", "In Millimetres…", ""},
            {"mnuSizeTwips", "In Twips…", ""},
            {"mnuZoomIn", "Zoom &In", "Ctrl+Z"},
            {"mnuZoomOut", "Zoom &Out", "Ctrl+X"},
            {"mnuOriginalSize", "&Original Size", "Ctrl+N"},
            {"mnuFitScreen", "Fit to Screen", "Ctrl+A"},
            {"mnuFitWindow", "Fit to Window", "Ctrl+F"},
            {"mnuFitPageLandscape", "Landscape", ""},
            {"mnuFitPagePortrait", "Portrait", ""},
            {"mnuSplitHeight", "&Height", "Ctrl+T"},
            {"mnuSplitWidth", "&Width", "Ctrl+Y"},
            {"mnuDoubleHeight", "&Height", "Ctrl+H"},
            {"mnuDoubleWidth", "&Width", "Ctrl+W"},
            {"mnuRatio1x1", "1:1", ""},
            {"mnuRatio4x3", "4:3", ""},
            {"mnuRatio5x4", "5:4", ""},
            {"mnuRatio14x9", "14:9", ""},
            {"mnuRatio16x9", "16:9", ""},
            {"mnuRatio16x10", "16:10", ""},
            {"mnuSquareWidth", "Width", ""},
            {"mnuSquareHeight", "Height", ""},
            {"mnuSquareMedian", "Median", ""},
            {"mnuScale", "Scale…", "Ctrl+L"},
            {"mnuAbout", "&About", ""},
            {"mnuWindowCascade", "&Cascade", ""},
            {"mnuWindowTileHorizontal", "Tile &Horizontal", ""},
            {"mnuWindowTileVertical", "Tile &Vertical", ""},
            {"mnuWindowArrangeIcons", "Arrange &Icons", ""},
        };
        // The captions hold characters outside ASCII, such as the ellipsis, so they are decoded as
        // UTF-8 explicitly. The object name doubles as the row name, which makes a failure point
        // at the menu entry.
        for (const auto& [name, caption, shortcut] : rows)
            QTest::newRow(name) << name << QString::fromUtf8(caption) << shortcut;
    }

    void menus()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        QAction* entry = f.action(name);
        QVERIFY(entry);
        QCOMPARE(entry->text(), caption);
        // QKeySequence built from an empty string is an empty sequence, which equals the shortcut
        // of an action that has none.
        QCOMPARE(entry->shortcut(), QKeySequence(shortcut));
        QVERIFY(entry->isEnabled());
    }

    void menuTitles()
    {
        QStringList titles;
        // The titles are read from the main window's menu bar, not from the viewer, because the
        // viewer's menus appear there while it is the active child. The list comparison fixes
        // their order as well.
        for (QAction* top : f.main()->menuBar()->actions())
            titles.append(top->text());
        QCOMPARE(titles, (QStringList{"&File", "&Edit", "&View", "&Size", "&About", "&Window"}));
    }

    void toolbarKeys()
    {
        QStringList keys;
        // Separators are actions of the toolbar too and carry no key, so they are skipped. For the
        // buttons the key serves as the tooltip, and the list comparison pins their order.
        for (QAction* button : f.viewer()->findChild<QToolBar*>(QStringLiteral("tbToolbar"))->actions())
            if (!button->isSeparator()) {
                keys.append(button->property("key").toString());
                QCOMPARE(button->toolTip(), button->property("key").toString());
            }
        QCOMPARE(keys, (QStringList{"Open", "Save", "Properties", "Print", "Copy", "Paste", "Zoom In", "Zoom Out",
                                    "Normal", "ScaletoForm", "Scale", "SizeInPixels"}));
    }

    void openPicture()
    {
        f.open(ViewerFixture::data(QStringLiteral("exif/Landscape_1.jpg")));
        const ScriptedUiServices::Call dialog = f.ui().calls().first();
        QCOMPARE(dialog.title, QStringLiteral("Open"));
        // The start and the end of the filter are compared exactly, but the middle is searched
        // pattern by pattern, so further formats can be added to the list without breaking the
        // test.
        QVERIFY2(dialog.file.filter.startsWith(QStringLiteral(
                     "Supported Picture Files (*.gif, *.jpg, *.tga, *.bmp, *.dib, *.wmf, *.ico, *.cur, ")),
                 qPrintable(dialog.file.filter));
        for (const char* pattern : {";*.png", ";*.jpeg", ";*.tif", ";*.tiff", ";*.webp"})
            QVERIFY2(dialog.file.filter.contains(QLatin1String(pattern)), pattern);
        QVERIFY(dialog.file.filter.endsWith(QStringLiteral("|All files (*.*)|*.*")));

        QCOMPARE(f.viewer()->windowTitle(), QStringLiteral("Landscape_1.jpg - Nubo ImageViewer"));
        QCOMPARE(f.frame()->windowTitle(), QStringLiteral("Landscape_1.jpg - Nubo ImageViewer"));
        QCOMPARE(shown().size(), QSize(180, 120));
        QCOMPARE(areaTwips(), naturalTwips(QSize(180, 120)));
        QCOMPARE(f.viewer()->currentFile(), ViewerFixture::data(QStringLiteral("exif/Landscape_1.jpg")));
        QVERIFY(f.model().state().PictureLoaded);
        QVERIFY(f.area()->isVisible());
        // Fitted and then at least 290 × 270 pixels.
        QCOMPARE(f.frame()->width(), 290);
        // The wanted height is the picture plus 736 twips, but at least 270 pixels. At 15 twips a
        // pixel that is (120 × 15 + 736) / 15, about 169, so the minimum of 270 applies; the width
        // of 180 gives way to 290 in the same manner.
        QCOMPARE(f.frame()->height(), qMax(270, qRound((120 * f.tpp() + 736) / f.tpp())));
        saveScreenshot(f.main(), QStringLiteral("imageviewer-opened"));
    }

    void openCancelledOrEmpty()
    {
        // The flag is cleared first so that finding it set afterwards proves that the command set
        // it. A cancelled dialog sets it and keeps the placeholder, while an accepted but empty
        // name clears it again; neither reports anything.
        f.model().state().PictureLoaded = false;
        f.ui().answerFile(std::nullopt);
        f.trigger(QStringLiteral("mnuOpen"));
        QVERIFY(f.model().state().PictureLoaded);
        QCOMPARE(shown().size(), QSize(399, 257));
        f.ui().answerFile(QString());
        f.trigger(QStringLiteral("mnuOpen"));
        QVERIFY(!f.model().state().PictureLoaded);
        QVERIFY(f.ui().messages().isEmpty());
    }

    void openFailures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text"); // the start of the report
        QTest::newRow("not a picture") << QByteArray("plain text") << "Error 481: Invalid picture";
        // The eight bytes of the PNG signature make the content look like a PNG, and what follows
        // is no valid chunk. The explicit length of 15 is 8 + 6 for "broken" + 1 for the literal's
        // closing zero.
        QTest::newRow("corrupt") << QByteArray("\x89PNG\r\n\x1a\nbroken", 15) << "Error 481: Invalid picture";
        // A tiny file can announce a huge picture. Even at three bytes a pixel, 20000 × 20000
        // needs 1,200,000,000 bytes, more than the 1,073,741,824 of 1 GiB, so it has to be refused
        // with a report of its size.
        QTest::newRow("needs more than 1 GiB")
            << QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200004e2000004e2008020000006c12d16e0000000c4944"
                                   "4154789c6360a03d00000064000186643c350000000049454e44ae426082")
            << "Error 7: The picture is 20000 × 20000 pixels";
    }

    void openFailures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        // Each row is written under a .png name, so the extension promises a picture and the
        // content has to be what fails.
        const QString file = f.world().writeFile(QStringLiteral("bad.png"), bytes);
        f.open(file, true);
        QCOMPARE(f.ui().messages().size(), 1);
        const ScriptedUiServices::Call report = f.ui().messages().first();
        QCOMPARE(report.title, QStringLiteral("System Error"));
        QCOMPARE(report.icon, I::Critical);
        // The column holds just the beginning of the report, so the rest of the wording may vary;
        // qPrintable shows the full text when the check fails.
        QVERIFY2(report.text.startsWith(text), qPrintable(report.text));
        QCOMPARE(shown().size(), QSize(399, 257)); // the picture on show stays
    }

    void missingFileIsReported()
    {
        // A path that does not exist gives the file error 53, kept apart from 481, which is for
        // files that can be read but hold no usable picture.
        f.open(f.world().path(QStringLiteral("gone.png")), true);
        QCOMPARE(f.ui().messages().first().text, QStringLiteral("Error 53: No such file or directory"));
    }

    // A large picture is decoded while the window goes on working, with a busy indicator.
    void largePictureKeepsTheWindowAlive()
    {
        QImage big(6000, 4000, QImage::Format_RGB32);
        for (int y = 0; y < big.height(); ++y) {
            // Format_RGB32 stores one 32-bit QRgb per pixel, which is what makes writing whole
            // scan lines through this cast valid and quick.
            auto* line = reinterpret_cast<QRgb*>(big.scanLine(y));
            for (int x = 0; x < big.width(); ++x)
                line[x] = qRgb((x * 7 + y) & 255, (y * 3) & 255, (x ^ y) & 255);
        }
        const QString file = f.world().path(QStringLiteral("big.png"));
        QVERIFY(big.save(file, "PNG", 0));
        // The timer can fire only while the event loop runs, so the count shows whether decoding
        // blocked the window. The counter is declared before the timer and so outlives it, as the
        // lambda refers to it.
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
        ticker.start(20);
        f.ui().answerFile(file);
        // The command is triggered directly so that the test gets control back while loading() is
        // still true and can watch the loading phase.
        f.trigger(QStringLiteral("mnuOpen"));
        QVERIFY(f.viewer()->loading());
        auto* busy = f.viewer()->findChild<QWidget*>(QStringLiteral("busyIndicator"));
        // The wait ends when the indicator shows or when loading is over, whichever comes first. A
        // decode that finishes without showing it then fails below with a clear message rather
        // than by running out of time.
        QTRY_VERIFY(busy->isVisible() || !f.viewer()->loading());
        const bool sawBusy = busy->isVisible();
        QTRY_VERIFY_WITH_TIMEOUT(!f.viewer()->loading(), 60000);
        QVERIFY(!busy->isVisible());
        QVERIFY2(sawBusy, "the busy indicator never showed");
        QVERIFY2(ticks > 3, "the event loop stood still while decoding");
        QCOMPARE(shown().size(), QSize(6000, 4000));
        QVERIFY(f.frame()->isMaximized()); // larger than the screen
    }

    void commandLinePicture_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message"); // empty: the picture is shown
        QTest::newRow("picture") << "pngsuite/basn2c08.png"
                                 << "";
        QTest::newRow("not a picture") << "README.md"
                                       << "Invalid Picture";
        QTest::newRow("missing: nothing said") << "missing.png"
                                               << "";
    }

    void commandLinePicture()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        // The viewer from init() started without a file, so it is stopped and a second one is
        // started with the path as an argument. The state lives outside the viewer and survives
        // closing it, so it is replaced by a fresh one between the two steps.
        f.stop();
        modImageMain::state() = ImageViewerState{};
        const QString path = ViewerFixture::data(file);
        QGuiApplication::clipboard()->clear();
        f.start({path});
        if (!message.isEmpty())
            f.ui().answerMessage(A::Ok);
        // Loading goes on after start() returns, so the results can be checked only once it has
        // ended.
        QTRY_VERIFY(!f.viewer()->loading());
        // Only a picture that was read becomes the current file.
        QCOMPARE(f.viewer()->currentFile(), message.isEmpty() && QFile::exists(path) ? path : QString());
        // There are three outcomes: a file that is no picture gives one message, a readable
        // picture is shown, and a missing file is passed over in silence with the placeholder left
        // in place. The current file is set in the second case alone.
        if (!message.isEmpty()) {
            QCOMPARE(f.ui().messages().size(), 1);
            QCOMPARE(f.ui().messages().first().text, message);
            QCOMPARE(f.ui().messages().first().title, QStringLiteral("Error"));
            QCOMPARE(f.ui().messages().first().icon, I::Exclamation);
        } else if (QFile::exists(path)) {
            QCOMPARE(shown().size(), QSize(32, 32));
            QVERIFY(f.model().state().PictureLoaded);
            QVERIFY(!f.model().stretch());
        } else {
            QVERIFY(f.ui().messages().isEmpty());
            QCOMPARE(shown().size(), QSize(399, 257));
        }
    }

    void saveAsBitmap()
    {
        const QString target = f.world().path(QStringLiteral("saved.bmp"));
        f.ui().answerFile(target);
        f.trigger(QStringLiteral("mnuSaveAs"));
        const ScriptedUiServices::Call dialog = f.ui().calls().first();
        QCOMPARE(dialog.title, QStringLiteral("Save"));
        QCOMPARE(dialog.file.filter, QStringLiteral("Bitmaps (*.bmp, *.dib)|*.bmp;*.dib"));
        QVERIFY(dialog.file.overwritePrompt);
        // The format is detected from the file's content, so this proves that a real bitmap was
        // written and not just a file with that extension. It is asked for before read() moves the
        // reader on.
        QImageReader reader(target);
        QCOMPARE(reader.format(), QByteArray("bmp"));
        // Both sides are brought to the same pixel format, because a picture read back from a file
        // may use another one and QImage compares formats as well as pixels.
        QCOMPARE(reader.read().convertToFormat(QImage::Format_RGB32), shown().convertToFormat(QImage::Format_RGB32));
        QCOMPARE(f.viewer()->currentFile(), target);

        // A name without an extension is saved as a bitmap under the bitmap's extension.
        f.ui().answerFile(f.world().path(QStringLiteral("out2")));
        f.trigger(QStringLiteral("mnuSaveAs"));
        QVERIFY(!QFile::exists(f.world().path(QStringLiteral("out2"))));
        QCOMPARE(QImageReader(f.world().path(QStringLiteral("out2.bmp"))).format(), QByteArray("bmp"));

        // The parent folder does not exist, so writing must fail. The save command reports this
        // with its own title and wording, unlike the open command, though the code is again 53.
        f.ui().answerFile(f.world().path(QStringLiteral("no/such/folder/x.bmp")));
        f.ui().answerMessage(A::Ok);
        f.trigger(QStringLiteral("mnuSaveAs"));
        const ScriptedUiServices::Call failure = f.ui().messages().last();
        QCOMPARE(failure.title, QStringLiteral("System Error!"));
        QCOMPARE(failure.text,
                 QStringLiteral("An error has occurred - Code: 53 Description: No such file or directory"));
    }

    void copyAndPaste()
    {
        f.trigger(QStringLiteral("mnuCopy"));
        // The clipboard owns this object and replaces it when new data is set, so it has to be
        // examined before setImage() below.
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data && data->hasImage());
        QCOMPARE(qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB32),
                 shown().convertToFormat(QImage::Format_RGB32));

        QImage other(40, 30, QImage::Format_RGB32);
        other.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(other);
        // Cleared so that the check after pasting shows that pasting itself marks a picture as
        // loaded. The area must also take on the natural size of the pasted picture, 40 × 30
        // pixels.
        f.model().state().PictureLoaded = false;
        f.trigger(QStringLiteral("mnuPaste"));
        QCOMPARE(shown().size(), QSize(40, 30));
        QCOMPARE(shown().pixel(5, 5), qRgb(255, 0, 0));
        QCOMPARE(areaTwips(), naturalTwips(QSize(40, 30)));
        QVERIFY(f.model().state().PictureLoaded);
    }

    // Text or nothing on the clipboard: pasting leaves the area without a picture, and the
    // commands that need one say so.
    void pasteWithoutAPicture_data()
    {
        QTest::addColumn<bool>("text");
        QTest::newRow("empty clipboard") << false;
        QTest::newRow("text on the clipboard") << true;
    }

    void pasteWithoutAPicture()
    {
        QFETCH(bool, text);
        if (text)
            QGuiApplication::clipboard()->setText(QStringLiteral("just words"));
        else
            QGuiApplication::clipboard()->clear();
        f.trigger(QStringLiteral("mnuPaste"));
        QVERIFY(!f.area()->hasPicture());
        // An answer is queued before each command that will bring up a message. Printing and
        // copying word the lack of a picture differently, so last() is read after each of them in
        // turn.
        f.ui().answerMessage(A::Ok);
        f.trigger(QStringLiteral("mnuPrint"));
        QCOMPARE(f.ui().messages().last().text, QStringLiteral("No picture loaded"));
        QCOMPARE(f.ui().messages().last().title, QStringLiteral("Error"));
        f.ui().answerMessage(A::Ok);
        f.trigger(QStringLiteral("mnuCopy"));
        QCOMPARE(f.ui().messages().last().text, QStringLiteral("481 : Invalid picture."));
        QCOMPARE(f.ui().messages().last().icon, I::Exclamation);
    }

    // Printed once, at its natural size (as many dots per inch as the screen), at the top left.
    void printToPdf()
    {
        const QString pdf = f.world().path(QStringLiteral("print.pdf"));
        // The callback stands in for the user's choices in the print dialog: it receives the
        // printer and turns its output into a PDF file that can be examined. The path is captured
        // by value, so the stored callback does not depend on the local variable.
        f.ui().answerPrint(true, [pdf](QPrinter& printer, UiServices::PrintRequest&) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
        });
        f.trigger(QStringLiteral("mnuPrint"));
        QVERIFY(QFile::exists(pdf));
        QProcess list;
        // Needs the pdfimages command line tool on the search path. Its listing has one row per
        // embedded picture, with the width, the height and the resolution at which it is placed on
        // the page.
        list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        QVERIFY(list.waitForFinished(30000));
        const QStringList lines = QString::fromUtf8(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3); // two header lines and one picture
        // Runs of blanks are collapsed so that the columns can be counted. The object ID takes two
        // columns, 10 and 11, which puts the horizontal and vertical resolution at 12 and 13.
        const QStringList columns = lines.last().simplified().split(u' ');
        QCOMPARE(columns.at(3), QStringLiteral("399"));
        QCOMPARE(columns.at(4), QStringLiteral("257"));
        // An inch has 1440 twips, so 1440 divided by the twips per pixel is the screen's
        // resolution: 1440 / 15 = 96. Equal resolutions mean the printed picture is as large as on
        // the screen.
        const int dpi = qRound(1440 / f.tpp());
        QCOMPARE(columns.at(12).toInt(), dpi); // x-ppi
        QCOMPARE(columns.at(13).toInt(), dpi);

        // Declining the print dialog is not an error and must bring up no message.
        f.ui().answerPrint(false);
        f.trigger(QStringLiteral("mnuPrint"));
        QVERIFY(f.ui().messages().isEmpty());
    }

    void zoomList()
    {
        f.open(ViewerFixture::data(QStringLiteral("pngsuite/basn2c08.png")));
        f.trigger(QStringLiteral("mnuSizeToolbar"));
        auto* combo = f.viewer()->findChild<QComboBox*>(QStringLiteral("Combo1"));
        QVERIFY(combo->isVisible());
        QCOMPARE(combo->count(), 20);
        QCOMPARE(combo->itemText(0), QStringLiteral("25"));
        QCOMPARE(combo->itemText(19), QStringLiteral("1800"));
        QCOMPARE(combo->currentText(), QStringLiteral("100"));
        QVERIFY(!f.model().state().SkipZoomClick);
        QCOMPARE(f.viewer()->findChild<QLabel*>(QStringLiteral("lblImageSize"))->text(),
                 QStringLiteral("Image Size: 32 × 32 px"));
        QCOMPARE(f.viewer()->findChild<QLabel*>(QStringLiteral("lblFileSize"))->text(), QStringLiteral("145 Bytes"));
        // The same entry is chosen twice to show that the zoom is taken from the natural size: 32
        // pixels at 200 percent are 64 both times, where zooming the current size would give 128
        // on the second pass.
        for (int i = 0; i < 2; ++i) {
            combo->setCurrentIndex(3);
            // Setting the index from code does not emit activated(), which Qt reserves for a
            // choice by the user, so the signal is sent by hand.
            emit combo->activated(3);
            QCOMPARE(areaTwips(), naturalTwips(QSize(64, 64)));
        }
        combo->setCurrentIndex(0);
        combo->setFocus();
        // Return in the list applies the chosen entry without activated(): 25 percent of 32 pixels
        // is 8.
        QTest::keyClick(combo, Qt::Key_Return);
        QCOMPARE(areaTwips(), naturalTwips(QSize(8, 8)));
        QVERIFY(f.model().stretch());
    }

    // Inside the viewer its own keys win over the main window's (Ctrl+Z is zoom in, not undo).
    void shortcutsReachTheViewer()
    {
        f.viewer()->setFocus();
        const QSizeF before = areaTwips();
        QTest::keyClick(f.viewer(), Qt::Key_Z, Qt::ControlModifier);
        // Zooming in doubles both sides and zooming out halves them, so the pair leads back to the
        // starting size. Ctrl+H then doubles the height alone.
        QCOMPARE(areaTwips(), before * 2);
        QTest::keyClick(f.viewer(), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(areaTwips(), before);
        QTest::keyClick(f.viewer(), Qt::Key_H, Qt::ControlModifier);
        QCOMPARE(areaTwips(), QSizeF(before.width(), before.height() * 2));
        // Alt and a letter opens the viewer's menu of that access key: the main window shows the viewer's menus.
        QMenuBar* menuBar = f.main()->menuBar();
        QTest::keyClick(f.viewer(), Qt::Key_V, Qt::AltModifier);
        auto* view = f.viewer()->findChild<QMenu*>(QStringLiteral("mnuView"));
        QCOMPARE(menuBar->activeAction(), view->menuAction());
        // Closes the popup that the access key opened, so that it is not left open when the viewer
        // is stopped.
        view->hide();
    }

    void openedPictureIsWhollyVisible_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<bool>("sizeBar");
        // The small picture is below the minimum frame of 290 × 270 pixels, and the large one is
        // above it, so the frame follows the picture. The last row adds the size bar, which takes
        // room at the bottom.
        QTest::newRow("small") << QSize(180, 120) << false;
        QTest::newRow("large") << QSize(700, 450) << false;
        QTest::newRow("large, size bar shown") << QSize(700, 450) << true;
    }

    // After Open the window is sized from its real frame and bars: nothing of the picture lies
    // under the toolbar or the size bar, or outside the window.
    void openedPictureIsWhollyVisible()
    {
        QFETCH(QSize, pixels);
        QFETCH(bool, sizeBar);
        QImage image(pixels, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString file = f.world().path(QStringLiteral("visible.png"));
        QVERIFY(image.save(file));
        // The size bar has to be up before the picture is opened, because opening is what fits the
        // window around the picture and the bars.
        if (sizeBar)
            f.trigger(QStringLiteral("mnuSizeToolbar"));
        f.open(file);
        QVERIFY(f.ui().messages().isEmpty());
        checkWhollyVisible(pixels, sizeBar, true);
        saveScreenshot(f.main(), QStringLiteral("imageviewer-wholly-visible"));
    }

    // A picture named on the command line is shown whole too.
    void commandLinePictureIsWhollyVisible()
    {
        QImage image(QSize(700, 450), QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        QTemporaryDir folder; // outlives the restart, which makes a new world
        const QString file = folder.filePath(QStringLiteral("named.png"));
        QVERIFY(image.save(file));
        f.stop();
        modImageMain::state() = ImageViewerState{};
        f.start({file});
        QTRY_VERIFY(!f.viewer()->loading());
        // The layout may settle a little after loading ends, so the area's size is waited for
        // rather than compared once.
        QTRY_COMPARE(f.area()->geometry().size(), image.size());
        checkWhollyVisible(image.size(), false, false);
    }

private:
    // `snug`: the window was fitted to the picture, so it holds little more.
    void checkWhollyVisible(QSize pixels, bool sizeBar, bool snug)
    {
        // A failed check in this helper marks the test as failed but returns from the helper
        // alone; the calling test carries on. Being a plain private method and not a slot, it is
        // not run as a test.
        const QRect area = f.area()->geometry();
        QCOMPARE(area.size(), pixels);
        auto* client = control<QWidget>(f.viewer(), "ImageClient");
        auto* toolbar = f.viewer()->findChild<QToolBar*>(QStringLiteral("tbToolbar"));
        auto* bar = control<QWidget>(f.viewer(), "Picture1");
        QVERIFY(toolbar->isVisible());
        QRect room = client->rect();
        // QRect::bottom() is the last row inside the rectangle, so the free room starts one below
        // it: a toolbar 28 pixels high at the top ends at row 27 and the room begins at 28. The
        // size bar is cut off the other end likewise, one row above its top.
        room.setTop(toolbar->geometry().bottom() + 1);
        if (sizeBar) {
            QVERIFY(bar->isVisible());
            room.setBottom(bar->geometry().top() - 1);
        }
        QVERIFY2(room.contains(area), qPrintable(QStringLiteral("picture at %1,%2 %3×%4, room %5,%6 %7×%8")
                                                     .arg(area.x())
                                                     .arg(area.y())
                                                     .arg(area.width())
                                                     .arg(area.height())
                                                     .arg(room.x())
                                                     .arg(room.y())
                                                     .arg(room.width())
                                                     .arg(room.height())));
        // The frame holds the picture with little to spare across and down.
        if (!snug)
            return;
        // Up to 8 pixels may be left over, or more when the minimum frame is wider than the
        // picture. For 180 × 120 the limits are 290 - 180 = 110 and 270 - 120 = 150; for 700 × 450
        // the differences are negative and 8 applies.
        QVERIFY(room.width() - area.width() <= qMax(8, 290 - pixels.width()));
        QVERIFY(room.height() - area.height() <= qMax(8, 270 - pixels.height()));
    }

private slots:

    // The viewer's keys work wherever the focus is in its window, the zoom list included.
    void shortcutsFromTheZoomList()
    {
        f.trigger(QStringLiteral("mnuSizeToolbar"));
        auto* combo = f.viewer()->findChild<QComboBox*>(QStringLiteral("Combo1"));
        combo->setFocus();
        // The focus can arrive late while the window is being activated, and the key events below
        // are meant for a list that really holds it.
        QTRY_COMPARE(QApplication::focusWidget(), combo);
        const QSizeF before = areaTwips();
        QTest::keyClick(combo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(areaTwips(), before * 2);
        QTest::keyClick(combo, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(areaTwips(), before);
        // This local variable hides the helper shown() for the rest of the test.
        bool shown = false;
        // The handler is set up before the key is sent, because a modal dialog would hold the test
        // up until someone closes it. It notes which dialog came up and rejects it.
        whenModal<QDialog>(this, [&](QDialog* dialog) {
            shown = dialog->objectName() == u"frmScale";
            dialog->reject();
        });
        QTest::keyClick(combo, Qt::Key_L, Qt::ControlModifier);
        QTRY_VERIFY(shown);
    }

    // The frame has no maximise box (the viewer maximises itself when a picture needs it).
    void frameWithoutAMaximiseBox()
    {
        const Qt::WindowFlags flags = f.frame()->windowFlags();
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(f.frame()->isVisible());
    }

    void sizeMessages_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("text");
        QTest::newRow("pixels") << "mnuSizePixels"
                                << "Image Width: 399\nImage Height: 257";
        // The numbers stay open here because Qt Test builds the rows before init() runs, when no
        // viewer is there to supply tpp(). The test fills them in.
        QTest::newRow("twips") << "mnuSizeTwips"
                               << "Image Width: %1\nImage Height: %2";
        QTest::newRow("toolbar") << "SizeInPixels"
                                 << "Image Width: 399\nImage Height: 257";
    }

    void sizeMessages()
    {
        QFETCH(QString, entry);
        QFETCH(QString, text);
        if (text.contains(u'%'))
            text = text.arg(ImageUnits::singleText(399 * f.tpp()), ImageUnits::singleText(257 * f.tpp()));
        f.ui().answerMessage(A::Ok);
        f.trigger(entry);
        QCOMPARE(f.ui().messages().last().text, text);
        QCOMPARE(f.ui().messages().last().title, QStringLiteral("Image Attributes"));
        QCOMPARE(f.ui().messages().last().icon, I::Information);
    }

    void squareMessage()
    {
        // The first command makes the placeholder's 399 × 257 area square, so the second finds
        // nothing left to do and says so. An answer is queued for the second alone.
        f.trigger(QStringLiteral("mnuSquareWidth"));
        f.ui().answerMessage(A::Ok);
        f.trigger(QStringLiteral("mnuSquareMedian"));
        QCOMPARE(f.ui().messages().last().text, QStringLiteral("The image is already a square."));
        QCOMPARE(f.ui().messages().last().title, QStringLiteral("Information"));
    }

    void ratioOverflowIsReported()
    {
        f.model().setArea(0, 0, 40000, 1000);
        f.model().setStretch(true);
        // The picture goes to both the area and the model, and the two sizes must agree. Its
        // pixels are left unset, since only the dimensions matter for the ratio.
        f.area()->setPicture(Picture::still(QImage(3000, 50, QImage::Format_RGB32)));
        f.model().setPicture(QSize(3000, 50));
        f.ui().answerMessage(A::Ok);
        f.trigger(QStringLiteral("mnuRatio1x1"));
        QCOMPARE(f.ui().messages().last().text, QStringLiteral("Error 6: Overflow"));
        QCOMPARE(f.ui().messages().last().title, QStringLiteral("System Error"));
    }

    void panByDragging()
    {
        f.frame()->showMaximized();
        // 60000 twips are 4000 pixels at 15 twips a pixel, meant to exceed the window so that
        // there is something to pan.
        f.model().setArea(0, 0, 60000, 60000);
        f.model().setStretch(true);
        f.trigger(QStringLiteral("mnuPan"));
        QVERIFY(f.action(QStringLiteral("mnuPan"))->isChecked());
        const QPoint start(100, 100);
        QTest::mousePress(f.area(), Qt::LeftButton, {}, start);
        QCOMPARE(f.area()->cursor().shape(), Qt::OpenHandCursor);
        for (int i = 1; i <= 5; ++i) {
            // In a move event the button argument is NoButton and the held button is given in the
            // buttons argument, as in a real drag. The five steps go from 90,90 to 50,50, and
            // sendEvent() delivers each at once.
            QMouseEvent move(QEvent::MouseMove, QPointF(start - QPoint(10 * i, 10 * i)),
                             f.area()->mapToGlobal(QPointF(start - QPoint(10 * i, 10 * i))), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(f.area(), &move);
        }
        // Dragging up and to the left pulls the area's corner past the window's corner, so both
        // coordinates turn negative.
        QVERIFY(f.model().left() < 0);
        QVERIFY(f.model().top() < 0);
        QTest::mouseRelease(f.area(), Qt::LeftButton, {}, start - QPoint(50, 50));
        QVERIFY(!f.model().state().Dragging);
        // The second trigger switches pan mode off again, which also brings back the normal
        // cursor.
        f.trigger(QStringLiteral("mnuPan"));
        QCOMPARE(f.area()->cursor().shape(), Qt::ArrowCursor);
    }

    // A click on the placeholder opens a picture until one is loaded.
    void clickOnThePlaceholderOpens()
    {
        // The placeholder must count as not loaded for the click to open the dialog. Cancelling
        // that dialog sets PictureLoaded, as openCancelledOrEmpty() shows, so the second click
        // adds no call and the count stays at 1.
        f.model().state().PictureLoaded = false;
        f.ui().answerFile(std::nullopt);
        QTest::mouseClick(f.area(), Qt::LeftButton);
        QCOMPARE(f.ui().calls().size(), 1);
        QCOMPARE(f.ui().calls().first().title, QStringLiteral("Open"));
        QTest::mouseClick(f.area(), Qt::LeftButton); // now PictureLoaded: nothing
        QCOMPARE(f.ui().calls().size(), 1);
    }

    void exifOrientationEntry()
    {
        f.open(ViewerFixture::data(QStringLiteral("exif/Landscape_6.jpg")));
        QCOMPARE(shown().size(), QSize(180, 120));
        QVERIFY(f.action(QStringLiteral("mnuExifOrientation"))->isChecked());
        // Switching the entry loads the picture again, so each change is followed by a wait. With
        // the orientation applied the picture is 180 × 120; without it the sides are exchanged to
        // 120 × 180.
        f.trigger(QStringLiteral("mnuExifOrientation"));
        QTRY_VERIFY(!f.viewer()->loading());
        QCOMPARE(shown().size(), QSize(120, 180));
        QVERIFY(!f.action(QStringLiteral("mnuExifOrientation"))->isChecked());
        f.trigger(QStringLiteral("mnuExifOrientation"));
        QTRY_VERIFY(!f.viewer()->loading());
        QCOMPARE(shown().size(), QSize(180, 120));
    }

    void animatedGifPlays()
    {
        f.open(ViewerFixture::data(QStringLiteral("other/any-disposal.gif")));
        QCOMPARE(f.area()->picture().frames.size(), 5);
        // Having five frames does not prove that they play; the index moving off the first frame
        // does.
        QTRY_VERIFY(f.area()->frameIndex() > 0);
    }

    void fitToWindowFromTheToolbar()
    {
        QAction* button = f.viewer()->findChild<QAction*>(QStringLiteral("ScaletoForm"));
        button->trigger();
        QVERIFY(f.action(QStringLiteral("mnuFitWindow"))->isChecked());
        QVERIFY(f.model().state().FitToWindowMode);
        QCOMPARE(areaTwips(), f.windowTwips());
        // The area follows the window now.
        f.frame()->resize(f.frame()->size() + QSize(60, 40));
        // Following a resize gives a slightly different size from switching the mode on: the
        // height ends up 100 twips less than the window's, while the width matches it.
        QCOMPARE(areaTwips(), f.windowTwips() - QSizeF(0, 100));
        saveScreenshot(f.main(), QStringLiteral("imageviewer-fit-to-window"));
        button->trigger();
        QVERIFY(!f.model().state().FitToWindowMode);
    }

    void aboutBox()
    {
        // The version is carried out of the handler and compared afterwards. Had no about box come
        // up, the text would still be empty and the comparison would fail.
        QString version;
        whenModal<frmImageAbout>(this, [&](frmImageAbout* about) {
            QCOMPARE(about->windowTitle(), QStringLiteral("About-Nubo ImageViewer"));
            version = about->findChild<QLabel*>(QStringLiteral("lblVersion"))->text();
            about->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
        });
        f.trigger(QStringLiteral("mnuAbout"));
        QCOMPARE(version, QStringLiteral("Version 2.0.1"));
    }

    // Closing rebuilds the controls on the next opening; pan mode and the state variables stay.
    void closeAndReopen()
    {
        f.trigger(QStringLiteral("mnuSizeToolbar"));
        f.trigger(QStringLiteral("mnuPan"));
        f.trigger(QStringLiteral("mnuCloseImage"));
        // The viewer goes away after the event loop has run, so the test waits for it to be gone
        // before opening it again.
        QTRY_VERIFY(!f.viewer());
        QVERIFY(f.main()->runCommand(QStringLiteral("mnuimagevieweropen")));
        QVERIFY(f.viewer());
        QVERIFY(f.model().state().PanMode);
        QVERIFY(f.action(QStringLiteral("mnuPan"))->isChecked());
        QVERIFY(!f.action(QStringLiteral("mnuSizeToolbar"))->isChecked());
        // The size bar's entry starts unchecked in the rebuilt window, yet ToolbarOffset is still
        // 300: the state is carried over and not brought in line with the new controls.
        QCOMPARE(f.model().state().ToolbarOffset, 300);
        QCOMPARE(shown().size(), QSize(399, 257));
        // Pan mode outlives the viewer, so it is switched off here rather than left on for the
        // next test.
        f.trigger(QStringLiteral("mnuPan"));
    }

    void windowCommands()
    {
        const int documents = f.main()->documentCounter();
        f.trigger(QStringLiteral("mnuNewDocument"));
        QCOMPARE(f.main()->documentCounter(), documents + 1);
        // The viewer is made the active child again after the new document was created, before its
        // window menu is examined.
        f.main()->mdiArea()->setActiveSubWindow(f.frame());
        auto* window = f.viewer()->findChild<QMenu*>(QStringLiteral("mnuWindow"));
        // The window list is filled when the menu is about to show. Sending the signal by hand
        // does this without opening a popup.
        emit window->aboutToShow();
        QStringList list;
        for (QAction* entry : window->actions())
            if (entry->property("windowList").toBool() && !entry->isSeparator())
                list.append(entry->text());
        // The entries marked with the windowList property must match the child windows one for
        // one. The ampersand in "&1 Document 1" makes the number its access key.
        QCOMPARE(list.size(), f.main()->childWindows().size());
        QVERIFY(list.contains(QStringLiteral("&1 Document 1")));
    }
};

// Supplies main() with the application object that the widgets need. The class with Q_OBJECT is
// declared in a .cpp file, so the output of moc has to be included after it.
QTEST_MAIN(tst_ImageViewer)
#include "tst_imageviewer.moc"
