/*
 * Tests the image viewer's model, number texts and error table with no real window, by putting a
 * fake window behind the model's host interface. Calls go from a test to the model, which reads
 * and sets the window through the host, and each accepted size or state change there runs the
 * model's resize rule again. Tests then read the result from the model's area, the shared state
 * struct and the fake window. Slots ending in _data fill a table, and Qt Test runs the slot of the
 * same name once per row. Each test or row builds its own viewer, so nothing carries over between
 * them.
 */
#include "imageviewer/engine/FileOperations.h"
#include "imageviewer/engine/ImageErrors.h"
#include "imageviewer/engine/ImageUnits.h"
#include "imageviewer/engine/ImageViewerModel.h"

#include <QLocale>
#include <QtTest>

#include <cerrno>
#include <cmath>

namespace {

using WindowState = ImageViewerHost::WindowState;

// A window of whole pixels on a 1280 × 800 screen at 15 twips per pixel. Like the real window,
// every change of its size runs the model's resize rule, and it cannot be sized unless normal.
class FakeWindow : public ImageViewerHost
{
public:
    // Stays null until the viewer's constructor links it; size changes before then run no rule.
    ImageViewerModel* model = nullptr;
    // In twips, like every size here: 6105 × 4800 is 407 × 320 pixels at 15 twips each.
    QSizeF window{6105, 4800};
    QSizeF screen{19200, 12000};
    WindowState state = WindowState::Normal;
    int texts = 0;

    ImageUnits::Tpp tpp() const override { return {15, 15}; }
    QSizeF screenSize() const override { return screen; }
    QSizeF windowSize() const override { return window; }
    WindowState windowState() const override { return state; }
    void setWindowState(WindowState s) override
    {
        // Setting the current state again must not run the resize rule, because nothing has
        // changed.
        if (s == state)
            return;
        // The new state is stored before the rule runs, so the model already sees it, and any
        // attempt to size a window that has just been maximised is refused.
        state = s;
        resized();
    }
    bool setWindowWidth(double twips) override { return resize(twips, window.height()); }
    bool setWindowHeight(double twips) override { return resize(window.width(), twips); }
    void areaChanged() override {}
    // Only counts the calls, so that a test can check how often the model asks for new texts.
    void sizeBarTextsChanged() override { ++texts; }

private:
    // Both setters end here, each passing the current value of the other side. True means the size
    // was accepted, not that it lasted: the rule that runs before the return may set another size
    // through the same setters.
    bool resize(double width, double height)
    {
        if (state != WindowState::Normal)
            return false;
        // Rounds to whole pixels, so expected sizes can differ slightly from what the model asked
        // for: 5500 / 15 is 366.67, which becomes 367 pixels or 5505 twips.
        window = QSizeF(std::round(width / 15) * 15, std::round(height / 15) * 15);
        resized();
        return true;
    }
    void resized()
    {
        if (model)
            model->resizeRule();
    }
};

// Wires state, window and model together. The order of the members matters: the model is built
// from the other two, so they must be declared before it, and they also outlive it. The window
// points back at this object's own model, so a copy would still point at the first one.
struct Viewer
{
    ImageViewerState state;
    FakeWindow window;
    ImageViewerModel model{state, window};
    Viewer() { window.model = &model; }
};

} // namespace

// The twips arithmetic of the viewer, its number texts and its error table.
class tst_ImageGeometry : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests and fixes the default locale, so that decimal points in number
    // texts do not depend on the machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Every edge case of the viewer's sizing rules in one table. `picture` is the natural size in
    // pixels of a picture just opened (Stretch off); otherwise `area` is set with Stretch on.
    void edgeCases_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<QSizeF>("expectedArea");
        QTest::addColumn<QSizeF>("expectedWindow"); // empty: not checked
        QTest::addColumn<bool>("maximised");
        // The number of the error the command returns, 0 for success. Qt Test wants the exact type
        // of the column, which is why the rows write 0LL and not 0.
        QTest::addColumn<qint64>("error");

        // A default QSize is invalid, which is how the test tells that a row sets an area and not
        // a picture.
        const QSize none;
        // A default QSizeF is empty. As an expected window it turns that check off; as an area it
        // fills a column the row does not use.
        const QSizeF any;
        const QSizeF window(6105, 4800);
        // 100 × 80 pixels are 1500 × 1200 twips. If the second zoom worked from the current size,
        // the result would be 6000 × 4800.
        QTest::newRow("zoom 200 twice is twice the natural size")
            << "zoom 200 twice" << QSize(100, 80) << any << window << QSizeF(3000, 2400) << any << false << 0LL;
        QTest::newRow("zoom 25 quarters the natural size")
            << "zoom 25" << QSize(100, 80) << any << window << QSizeF(375, 300) << any << false << 0LL;
        // Doubling gives 3000 × 2400, and half of that would be 1500 × 1200; the expected 750 ×
        // 600 is half of the natural 1500 × 1200.
        QTest::newRow("zoom 50 after doubling starts from the natural size")
            << "double, zoom 50" << QSize(100, 80) << any << window << QSizeF(750, 600) << any << false << 0LL;
        QTest::newRow("zoom 1800") << "zoom 1800" << QSize(10, 10) << any << window << QSizeF(2700, 2700) << any
                                   << false << 0LL;
        // The sides differ by 5001, and half of that, 2500.5, rounds to the even 2500. It is taken
        // from the longer side and added to the shorter: 15001 - 2500 = 12501 and 10000 + 2500 =
        // 12500. An odd difference therefore leaves the sides one twip apart.
        QTest::newRow("median of a wide area rounds half of 5001 to 2500")
            << "median" << none << QSizeF(15001, 10000) << window << QSizeF(12501, 12500) << any << false << 0LL;
        QTest::newRow("median of a tall area")
            << "median" << none << QSizeF(10000, 15001) << window << QSizeF(12500, 12501) << any << false << 0LL;
        QTest::newRow("median of an even difference")
            << "median" << none << QSizeF(3000, 1000) << window << QSizeF(2000, 2000) << any << false << 0LL;
        // The difference of 39000 does not fit in 16 bits, so the call fails with error 6 and the
        // area must stay as it was.
        QTest::newRow("median of sides more than 32767 apart overflows")
            << "median" << none << QSizeF(40000, 1000) << window << QSizeF(40000, 1000) << any << false << 6LL;
        // 2200 pixels are 33000 twips, past the 16-bit limit. The failure must leave both sides
        // untouched.
        QTest::newRow("1:1 on an area wider than 32767 twips overflows")
            << "ratio 1:1" << QSize(2200, 100) << any << window << QSizeF(33000, 1500) << any << false << 6LL;
        QTest::newRow("1:1 keeps the width")
            << "ratio 1:1" << QSize(200, 100) << any << window << QSizeF(3000, 3000) << any << false << 0LL;
        // 3000 × 9 / 16 is 1687.5, and the even neighbour is 1688.
        QTest::newRow("16:9 rounds the height half to even")
            << "ratio 16:9" << QSize(200, 100) << any << window << QSizeF(3000, 1688) << any << false << 0LL;
        QTest::newRow("4:3 from the natural width")
            << "ratio 4:3" << QSize(320, 100) << any << window << QSizeF(4800, 3600) << any << false << 0LL;
        // 290 pixels are 4350 twips. The picture is tiny, so only the minimum width can cause the
        // change.
        QTest::newRow("a window narrower than 290 pixels is widened")
            << "resize" << QSize(10, 10) << any << QSizeF(2000, 6000) << QSizeF(150, 150) << QSizeF(4350, 6000) << false
            << 0LL;
        // 270 pixels are 4050 twips; the width is already above its minimum and stays.
        QTest::newRow("a window lower than 270 pixels is heightened")
            << "resize" << QSize(10, 10) << any << QSizeF(6000, 3000) << QSizeF(150, 150) << QSizeF(6000, 4050) << false
            << 0LL;
        // 500 × 400 pixels are 7500 × 6000 twips. The rule grows the window to exactly that,
        // without the margins that opening a picture adds.
        QTest::newRow("a window smaller than the picture grows to it")
            << "resize" << QSize(500, 400) << any << QSizeF(6000, 4500) << QSizeF(7500, 6000) << QSizeF(7500, 6000)
            << false << 0LL;
        // Window sizes are whole pixels (15 twips) here; the narrow one is then widened to 290 pixels.
        QTest::newRow("open: narrower than 2551 twips, window 1000 higher")
            << "open" << QSize(170, 300) << any << window << QSizeF(2550, 4500) << QSizeF(4350, 5505) << false << 0LL;
        // 6000 + 116 = 6116 rounds to 408 pixels or 6120 twips, and 4500 + 736 = 5236 rounds to
        // 349 pixels or 5235 twips.
        QTest::newRow("open: 2551 twips or wider, window 736 higher and 116 wider")
            << "open" << QSize(400, 300) << any << window << QSizeF(6000, 4500) << QSizeF(6120, 5235) << false << 0LL;
        // 800 pixels are 12000 twips, exactly the screen height, so equality is already enough to
        // maximise.
        QTest::newRow("open: as high as the screen maximises")
            << "open" << QSize(100, 800) << any << window << QSizeF(1500, 12000) << any << true << 0LL;
        QTest::newRow("open: as wide as the screen maximises")
            << "open" << QSize(1280, 10) << any << window << QSizeF(19200, 150) << any << true << 0LL;
        // 4500 × 3000 doubles to 9000 × 6000. The window gets the same 116 and 736 extra as on
        // opening, then rounds to whole pixels: 9116 to 9120 and 6736 to 6735.
        QTest::newRow("zoom in past the window fits the window to the area")
            << "zoom in" << QSize(300, 200) << any << window << QSizeF(9000, 6000) << QSizeF(9120, 6735) << false
            << 0LL;
        QTest::newRow("zoom in past the screen maximises")
            << "zoom in" << QSize(700, 500) << any << window << QSizeF(21000, 15000) << any << true << 0LL;
        // Half of 3001 is kept as 1500.5: the area, unlike the window, is not rounded to pixels,
        // and the window does not shrink with it.
        QTest::newRow("zoom out halves both sides")
            << "zoom out" << none << QSizeF(3001, 2000) << window << QSizeF(1500.5, 1000) << window << false << 0LL;
        // At 1440 twips to the inch this is a page of 11 × 8.5 inches.
        QTest::newRow("fit to page, landscape")
            << "page landscape" << none << QSizeF(100, 100) << window << QSizeF(15840, 12240) << any << false << 0LL;
        QTest::newRow("fit to page, portrait")
            << "page portrait" << none << QSizeF(100, 100) << window << QSizeF(12240, 15840) << any << false << 0LL;
        QTest::newRow("fit to screen maximises")
            << "fit screen" << none << QSizeF(100, 100) << window << QSizeF(19200, 12000) << any << true << 0LL;
        QTest::newRow("fit to window takes the window's size")
            << "fit window" << none << QSizeF(100, 100) << window << QSizeF(6105, 4800) << window << false << 0LL;
        QTest::newRow("square from width")
            << "square width" << none << QSizeF(3000, 1000) << window << QSizeF(3000, 3000) << any << false << 0LL;
        QTest::newRow("square from height")
            << "square height" << none << QSizeF(3000, 1000) << window << QSizeF(1000, 1000) << any << false << 0LL;
    }

    void edgeCases()
    {
        QFETCH(QString, command);
        QFETCH(QSize, picture);
        QFETCH(QSizeF, area);
        QFETCH(QSizeF, window);
        QFETCH(QSizeF, expectedArea);
        QFETCH(QSizeF, expectedWindow);
        QFETCH(bool, maximised);
        QFETCH(qint64, error);

        Viewer v;
        // Set directly and not through the setters, so no rule runs yet and a size such as 2000,
        // which is not a whole number of pixels, stays until the command acts.
        v.window.window = window;
        // Opening is itself the command under test, as it also sizes the window. The other picture
        // rows only load the picture and switch Stretch off to get its natural size.
        if (command == u"open") {
            v.model.pictureOpened(picture);
        } else if (picture.isValid()) {
            v.model.setPicture(picture);
            v.model.setStretch(false);
        } else {
            v.model.setArea(0, 0, float(area.width()), float(area.height()));
            v.model.setStretch(true);
        }

        qint64 failed = 0;
        if (command == u"zoom 200 twice") {
            // The argument is a position in the zoom list, not a percentage: 0 is 25, 1 is 50, 3
            // is 200 and 19 is 1800.
            v.model.zoomSelected(3);
            v.model.zoomSelected(3);
        } else if (command == u"zoom 25") {
            v.model.zoomSelected(0);
        } else if (command == u"double, zoom 50") {
            v.model.doubleHeight();
            v.model.doubleWidth();
            v.model.zoomSelected(1);
        } else if (command == u"zoom 1800") {
            v.model.zoomSelected(19);
        } else if (command == u"median") {
            // Two answers in one: the result holds an error on overflow, and otherwise a bool that
            // is false when the area was already square. Only the error matters here.
            const Result<bool> made = v.model.MakeSquare();
            failed = made ? 0 : made.error().number;
        } else if (command.startsWith(u"ratio ")) {
            // Skips the six characters of "ratio ", so "ratio 16:9" gives 16 and 9.
            const QStringList sides = command.mid(6).split(u':');
            const Status made = v.model.MakeRatio(sides.at(0).toInt(), sides.at(1).toInt());
            failed = made ? 0 : made.error().number;
        } else if (command == u"resize") {
            v.model.resizeRule();
        } else if (command == u"zoom in") {
            v.model.zoomIn();
        } else if (command == u"zoom out") {
            v.model.zoomOut();
        } else if (command == u"page landscape" || command == u"page portrait") {
            v.model.fitToPage(command == u"page landscape");
        } else if (command == u"fit screen") {
            v.model.fitToScreen();
        } else if (command == u"fit window") {
            v.model.fitToWindow();
        } else if (command == u"square width" || command == u"square height") {
            // False would mean that the area was already square; these rows start from 3000 ×
            // 1000, so true is required.
            QVERIFY(v.model.squareFrom(command == u"square width"));
        } else if (command != u"open") {
            // Catches a misspelt command in the table, which would otherwise run nothing and
            // compare the starting values.
            QFAIL(qPrintable(u"no such command: " + command));
        }

        QCOMPARE(failed, error);
        QCOMPARE(QSizeF(v.model.width(), v.model.height()), expectedArea);
        if (!expectedWindow.isEmpty())
            QCOMPARE(v.window.window, expectedWindow);
        QCOMPARE(v.window.state == WindowState::Maximized, maximised);
    }

    // Without bars, left is (6105 - 3000 - 112) / 2 = 1496.5 and top is (4800 - 2000 - 740) / 2 =
    // 1030. The offset then shifts the top by half its value: 300 gives 1180, 600 gives 1330 and
    // -300 gives 880. An area larger than the window gets negative positions from the same sums.
    void centring_data()
    {
        QTest::addColumn<int>("toolbarOffset");
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<QPointF>("position");
        QTest::newRow("no bars") << 0 << QSizeF(3000, 2000) << QPointF(1496.5, 1030);
        QTest::newRow("toolbar") << 300 << QSizeF(3000, 2000) << QPointF(1496.5, 1180);
        QTest::newRow("both bars") << 600 << QSizeF(3000, 2000) << QPointF(1496.5, 1330);
        QTest::newRow("size bar only") << -300 << QSizeF(3000, 2000) << QPointF(1496.5, 880);
        QTest::newRow("larger than the window overflows evenly") << 0 << QSizeF(9000, 8000) << QPointF(-1503.5, -1970);
    }

    void centring()
    {
        QFETCH(int, toolbarOffset);
        QFETCH(QSizeF, area);
        QFETCH(QPointF, position);
        Viewer v;
        // Written straight into the state, so that centring is tested without the window changes
        // that toggling a bar brings.
        v.state.ToolbarOffset = toolbarOffset;
        v.model.setArea(0, 0, float(area.width()), float(area.height()));
        v.model.CenterImage();
        QCOMPARE(QPointF(v.model.left(), v.model.top()), position);
        // Panning and fitting to the window leave the area where it is.
        v.model.moveArea(7, 9);
        // In pan mode the user chooses the position, so the call must keep 7, 9 and not centre
        // again.
        v.state.PanMode = true;
        v.model.CenterImage();
        QCOMPARE(QPointF(v.model.left(), v.model.top()), QPointF(7, 9));
    }

    // The three ways to square an area report "nothing to do" as false. For the median that is a
    // success holding false, not an error, so the result is checked before it is read.
    void squareMessageWhenAlreadySquare()
    {
        Viewer v;
        v.model.setArea(0, 0, 2000, 2000);
        QVERIFY(!v.model.squareFrom(true));
        QVERIFY(!v.model.squareFrom(false));
        const Result<bool> median = v.model.MakeSquare();
        QVERIFY(median && !*median);
    }

    // One running sequence: each toggle starts from the offset and window height the last one
    // left, so the steps cannot be reordered. The offset goes 300, -300, 600, 300, while the
    // height moves by 300 twips, or 20 pixels, each time.
    void barsMoveTheCentre()
    {
        Viewer v;
        v.model.load();
        QCOMPARE(v.window.window, QSizeF(6105, 4800));
        v.model.toggleSizeBar(); // shown, toolbar shown
        QCOMPARE(v.state.ToolbarOffset, 300);
        QCOMPARE(v.state.SkipZoomClick, true);
        QCOMPARE(v.window.window.height(), 5100.0); // grown for the bar
        // One toggle asks for the texts exactly once, and loading does not ask at all.
        QCOMPARE(v.window.texts, 1);
        // This call uses up the skip flag, so that the next selection is not taken for the one
        // caused by the toggle.
        v.model.zoomSelected(2); // the selection of "100" the toggle causes: skipped
        QCOMPARE(v.state.SkipZoomClick, false);
        v.model.toggleToolbar(); // hidden, size bar shown
        QCOMPARE(v.state.ToolbarOffset, -300);
        QCOMPARE(v.window.window.height(), 4800.0);
        v.model.toggleToolbar(); // both shown
        QCOMPARE(v.state.ToolbarOffset, 600);
        QCOMPARE(v.window.window.height(), 5100.0);
        v.model.toggleSizeBar(); // hidden
        QCOMPARE(v.state.ToolbarOffset, 300);
        QCOMPARE(v.window.window.height(), 4800.0);
    }

    void sizeBarWhileMaximised()
    {
        Viewer v;
        v.model.setArea(0, 0, 30000, 20000);
        // Set directly, so no rule runs. From here on the window refuses new sizes, and the model
        // can only make room for the bar by moving the area.
        v.window.state = WindowState::Maximized;
        v.state.PanMode = true; // keeps the area where the bar puts it
        v.model.toggleSizeBar();
        // The area moves up by the bar's 300 twips, from 0 to -300.
        QCOMPARE(v.model.top(), -300.0f);
        v.state.PanMode = false;
        v.model.toggleSizeBar();
        // With pan off, hiding the bar centres the area again. The window is still 4800 high, so
        // the top is (4800 - 300 - 20000 - 740) / 2 + 300 = -7820.
        QCOMPARE(v.model.top(), float((4800 - 300 - 20000 - 740) / 2.0 + 300));
    }

    void pan()
    {
        Viewer v;
        // Larger than the window on both sides, so there is room to pan in each direction.
        v.model.setArea(0, 0, 30000, 20000);
        v.model.setStretch(true);
        v.model.mousePressed(1000, 1000);
        QVERIFY(!v.state.Dragging); // pan is off
        v.model.togglePan();
        v.model.mousePressed(1000, 1000);
        QVERIFY(v.state.Dragging);
        // Four moves are only counted; the fifth pans by the distance from the start over 1.44.
        for (int i = 0; i < 4; ++i)
            v.model.mouseMoved(856, 712, true);
        QCOMPARE(QPointF(v.model.left(), v.model.top()), QPointF(0, 0));
        // Moves the area after the press, which shows that the pan distance is added to the
        // current position and not to the one at the press.
        v.model.moveArea(-1000, -1000);
        // The fifth move acts: (856 - 1000) / 1.44 = -100 and (712 - 1000) / 1.44 = -200, added to
        // -1000 each. The counter then returns to 0, so each further pan below needs five moves
        // again.
        v.model.mouseMoved(856, 712, true);
        QCOMPARE(QPointF(v.model.left(), v.model.top()), QPointF(-1100, -1200));
        QCOMPARE(v.state.MoveCount, qint16(0));
        // Dragging past the edges stops at them.
        for (int i = 0; i < 5; ++i)
            v.model.mouseMoved(20000, 20000, true);
        // The top left corner may not move inside the window, so both positions stop at 0.
        QCOMPARE(QPointF(v.model.left(), v.model.top()), QPointF(0, 0));
        v.model.moveArea(-40000, -40000);
        for (int i = 0; i < 5; ++i)
            v.model.mouseMoved(1000, 1000, true);
        // The far limits differ by side. Across, the area may go on until 128 pixels are left in
        // the window: 1920 - 30000 = -28080. Down, it stops when its bottom edge meets the
        // window's: 4800 - 20000 = -15200.
        QCOMPARE(QPointF(v.model.left(), v.model.top()), QPointF(128 * 15 - 30000, -(20000 - 4800)));
        v.model.mouseReleased();
        QVERIFY(!v.state.Dragging);
    }

    // Single texts keep 7 significant digits and double texts 15. That is why 12345678, with 8
    // digits, turns to exponent form as a single but stays whole as a double.
    void texts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("single");
        QTest::addColumn<QString>("twice"); // double precision
        QTest::newRow("whole") << 96.0 << "96"
                               << "96";
        QTest::newRow("fraction") << 26.6 << "26.6"
                                  << "26.6";
        QTest::newRow("third") << 1.0 / 3 << "0.3333333"
                               << "0.333333333333333";
        QTest::newRow("large") << 12345678.0 << "1.234568E+07"
                               << "12345678";
        QTest::newRow("negative") << -0.5 << "-0.5"
                                  << "-0.5";
    }

    void texts()
    {
        QFETCH(double, value);
        QFETCH(QString, single);
        QFETCH(QString, twice);
        QCOMPARE(ImageUnits::singleText(value), single);
        QCOMPARE(ImageUnits::doubleText(value), twice);
    }

    // Rounding comes before the range check: 32767.4 becomes 32767 and fits, while 32767.5 becomes
    // 32768 and overflows. Halves go to the even neighbour, so -0.5 gives 0.
    void integer16_data()
    {
        QTest::addColumn<double>("value");
        // The marker lies outside the 16-bit range, so it cannot be mistaken for a real result.
        QTest::addColumn<int>("expected"); // 99999: overflow
        QTest::newRow("half down to even") << 2500.5 << 2500;
        QTest::newRow("half up to even") << 2501.5 << 2502;
        QTest::newRow("negative half") << -0.5 << 0;
        QTest::newRow("largest") << 32767.4 << 32767;
        QTest::newRow("rounds past the largest") << 32767.5 << 99999;
        QTest::newRow("smallest") << -32768.0 << -32768;
        QTest::newRow("below the smallest") << -32769.0 << 99999;
    }

    void integer16()
    {
        QFETCH(double, value);
        QFETCH(int, expected);
        const Result<qint16> result = ImageUnits::toInteger16(value);
        if (expected == 99999) {
            QVERIFY(!result);
            QCOMPARE(result.error().number, 6);
            QCOMPARE(result.error().description, QStringLiteral("Overflow"));
        } else {
            // A failed check leaves the test here, so the value below is read only when there is
            // one.
            QVERIFY(result);
            QCOMPARE(int(*result), expected);
        }
    }

    // From 1024 bytes up the text is in kilobytes, with at most four places and no trailing zeros;
    // there is no larger unit, so 52428800 gives 51200 KB. Exact halves go to the even digit: 1056
    // / 1024 = 1.03125 gives 1.0312, and 1120 / 1024 = 1.09375 gives 1.0938.
    void sizeText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("below a kilobyte") << 1023LL << "1023 Bytes";
        QTest::newRow("one kilobyte") << 1024LL << "1 KB";
        QTest::newRow("four places") << 2000LL << "1.9531 KB";
        QTest::newRow("a half rounds to even, down") << 1056LL << "1.0312 KB";
        QTest::newRow("a half rounds to even, up") << 1120LL << "1.0938 KB";
        QTest::newRow("zero") << 0LL << "0 Bytes";
        QTest::newRow("large") << 52428800LL << "51200 KB";
    }

    void sizeText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(FileOperations::sizeText(bytes), text);
    }

    void sizeMessages()
    {
        Viewer v;
        // One inch by half an inch at 1440 twips to the inch. Pixels come from the window's 15
        // twips each: 1440 / 15 = 96 and 720 / 15 = 48.
        v.model.setArea(0, 0, 1440, 720);
        using U = ImageViewerModel::Unit;
        QCOMPARE(v.model.sizeMessage(U::Pixels), QStringLiteral("Image Width: 96\nImage Height: 48"));
        QCOMPARE(v.model.sizeMessage(U::Inches), QStringLiteral("Image Width: 1\nImage Height: 0.5"));
        QCOMPARE(v.model.sizeMessage(U::Millimetres), QStringLiteral("Image Width: 25.4\nImage Height: 12.7"));
        QCOMPARE(v.model.sizeMessage(U::Twips), QStringLiteral("Image Width: 1440\nImage Height: 720"));
        QCOMPARE(v.model.imageSizeText(), QStringLiteral("Image Size: 96 × 48 px"));
    }

    // Several errno values share one viewer number, such as the three that give 70. Numbers
    // without an entry of their own, like 53 and 75, get the "System Error" title and a text that
    // begins with the number.
    void errorTable_data()
    {
        QTest::addColumn<int>("err");
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<QString>("text"); // the start of it
        QTest::newRow("EIO") << EIO << 57LL << "Drive Error" << false
                             << "Device I/O error. There is a Hardware Problem.";
        QTest::newRow("ENOSPC") << ENOSPC << 61LL << "Disk Full Error" << false << "The disk is full.";
        QTest::newRow("EACCES") << EACCES << 70LL << "Access Error" << false << "Access denied.";
        QTest::newRow("EPERM") << EPERM << 70LL << "Access Error" << false << "Access denied.";
        QTest::newRow("EROFS") << EROFS << 70LL << "Access Error" << false << "Access denied.";
        QTest::newRow("ENXIO") << ENXIO << 71LL << "Drive Not Ready Error" << true << "Device not ready.";
        // Standard C++ does not promise this code, so the row needs a platform that defines it,
        // such as Linux.
        QTest::newRow("ENOMEDIUM") << ENOMEDIUM << 71LL << "Drive Not Ready Error" << true << "Device not ready.";
        QTest::newRow("ENOENT") << ENOENT << 53LL << "System Error" << false << "Error 53: ";
        QTest::newRow("EISDIR") << EISDIR << 75LL << "System Error" << false << "Error 75: ";
    }

    void errorTable()
    {
        QFETCH(int, err);
        QFETCH(qint64, number);
        QFETCH(QString, title);
        QFETCH(bool, warning);
        QFETCH(QString, text);
        // Two steps are tested together: errno becomes the viewer's number, then that number picks
        // title, icon and text.
        const AppError error = ImageErrors::fromErrno(err);
        QCOMPARE(error.number, number);
        const ImageErrors::Report report = ImageErrors::report(error);
        QVERIFY(report.shown);
        QCOMPARE(report.title, title);
        QCOMPARE(report.icon == ImageErrors::Report::Icon::Warning, warning);
        // Only the start is compared, as the rest of a text may hold the system's own wording; on
        // failure the full text is printed.
        QVERIFY2(report.text.startsWith(text), qPrintable(report.text));
    }

    void errorTableFixedRows()
    {
        // Number 0, which is no error, and 32755, a cancelled choice, must not bring up a message.
        QVERIFY(!ImageErrors::report(AppError::application(0, {}, {})).shown);
        QVERIFY(!ImageErrors::report(AppError::application(32755, {}, QStringLiteral("Cancel was selected."))).shown);
        const ImageErrors::Report media = ImageErrors::report(AppError::application(72, {}, {}));
        QCOMPARE(media.title, QStringLiteral("Media Error"));
        QCOMPARE(media.text, QStringLiteral("Disk media error. Cannot Continue!"));
        // The table is the viewer's numbering: errno 72 is not its media error.
        const AppError errno72 = AppError::system(72, {});
        const ImageErrors::Report system = ImageErrors::report(errno72);
        QCOMPARE(system.title, QStringLiteral("System Error"));
        // Built from the error's own description, because the wording for an errno differs between
        // systems.
        QCOMPARE(system.text, QStringLiteral("Error 72: ") + errno72.description);
        // An application error without its own entry is reported like a system one, with its
        // number 481 in front and the given detail in brackets.
        const ImageErrors::Report picture = ImageErrors::report(ImageErrors::invalidPicture(QStringLiteral("bad")));
        QCOMPARE(picture.title, QStringLiteral("System Error"));
        QCOMPARE(picture.text, QStringLiteral("Error 481: Invalid picture (bad)"));
    }
};

// Starts a core application without GUI support, which is enough because the window is a fake. The
// include after it is needed because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_GUILESS_MAIN(tst_ImageGeometry)
#include "tst_imagegeometry.moc"
