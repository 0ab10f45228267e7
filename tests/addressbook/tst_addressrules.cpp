/*
 * Drives the window-free rules of the address book through data tables: which commands are on
 * after the list is filled, how the delete loop walks the checked rows, and where each part of the
 * window lands. The rules are called directly with plain values or lambdas, so neither a window
 * nor a database is needed. Each data method fills named columns, and the test method of the same
 * name reads them back once per row. The delete tests keep the list as a string with one letter
 * per row, which makes every removal and every question visible in a comparison.
 */
#include "addressbook/engine/AddressBookRules.h"

#include <QtTest>

using namespace AddressBookRules;

// Lets ListMode travel as a QVariant, which is how the test tables hold their cells.
Q_DECLARE_METATYPE(AddressBookRules::ListMode)

// The address book window's rules that need no window: command states, the delete scan and the layout.
class tst_AddressRules : public QObject
{
    Q_OBJECT

private slots:
    // Rows above zero switch the summary on for contacts and off for a lookup; an empty result
    // keeps whatever the summary was. The records command depends on both: only contacts with at
    // least one row turn it on.
    void commandStateFollowsTheList_data()
    {
        QTest::addColumn<bool>("summaryBefore");
        QTest::addColumn<ListMode>("mode");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("records");
        QTest::addColumn<bool>("summary");
        QTest::newRow("contacts") << false << ListMode::Contacts << 3 << true << true;
        QTest::newRow("no contacts, summary was on") << true << ListMode::Contacts << 0 << false << true;
        QTest::newRow("no contacts, summary was off") << false << ListMode::Contacts << 0 << false << false;
        QTest::newRow("empty lookup keeps summary") << true << ListMode::Lookup << 0 << false << true;
        QTest::newRow("lookup rows") << true << ListMode::Lookup << 2 << false << false;
    }
    void commandStateFollowsTheList()
    {
        QFETCH(bool, summaryBefore);
        QFETCH(ListMode, mode);
        QFETCH(int, rows);
        QFETCH(bool, records);
        QFETCH(bool, summary);
        // Both earlier values of records must give the same result, so the old state cannot leak
        // into the new one.
        for (bool recordsBefore : {false, true}) {
            const CommandState after = afterFill({recordsBefore, summaryBefore}, mode, rows);
            QCOMPARE(after.records, records);
            QCOMPARE(after.summary, summary);
        }
    }

    void deleteScan_data()
    {
        QTest::addColumn<QString>("rows");    // one letter a row
        QTest::addColumn<QString>("checked"); // letters of the checked rows
        QTest::addColumn<QString>("answers"); // y/n in order
        QTest::addColumn<QString>("asked");   // rows asked about, in order
        QTest::addColumn<QString>("left");
        // Here a is declined and c, the last row, is deleted. No row follows it, so the scan ends
        // and a is not asked about twice.
        QTest::newRow("declined first, deleted last: no new scan") << "abc"
                                                                   << "ac"
                                                                   << "ny"
                                                                   << "ac"
                                                                   << "ab";
        // Deleting b leaves "ac" and the scan starts again at row 0, so a is asked a second time;
        // c is unchecked. The questions therefore read a, b, a.
        QTest::newRow("deleted middle: scan again") << "abc"
                                                    << "ab"
                                                    << "nyn"
                                                    << "aba"
                                                    << "ac";
        QTest::newRow("all deleted") << "abc"
                                     << "abc"
                                     << "yyy"
                                     << "abc"
                                     << "";
        QTest::newRow("all declined") << "abc"
                                      << "bc"
                                      << "nn"
                                      << "bc"
                                      << "abc";
        // The answers run a no, c yes, then from the top of "abd" a no, d yes. The second deletion
        // takes the last row, which ends the scan with "ab".
        QTest::newRow("declined rows asked again after each deletion") << "abcd"
                                                                       << "acd"
                                                                       << "nyny"
                                                                       << "acad"
                                                                       << "ab";
        QTest::newRow("nothing checked") << "abc"
                                         << ""
                                         << ""
                                         << ""
                                         << "abc";
    }
    void deleteScan()
    {
        QFETCH(QString, rows);
        QFETCH(QString, checked);
        QFETCH(QString, answers);
        QFETCH(QString, asked);
        QFETCH(QString, left);
        QString list = rows;
        QString questions;
        qsizetype answer = 0;
        // The callbacks are, in order, the row count, the checked test, the question and the
        // removal. They all read the live list, so a row number refers to the list as it has
        // shrunk so far.
        const Status done = runDeleteScan({
            [&] { return int(list.size()); },
            [&](int row) { return checked.contains(list[row]); },
            [&](int row) {
                questions += list[row];
                // Running out of answers counts as a no and leaves the counter alone. A surplus
                // question then shows up in the list of questions, and an unused answer in the
                // final comparison of the counter.
                return answer < answers.size() && answers[answer++] == u'y';
            },
            [&](int row) -> Status {
                list.remove(row, 1);
                return {};
            },
        });
        QVERIFY(done);
        QCOMPARE(questions, asked);
        QCOMPARE(list, left);
        QCOMPARE(answer, answers.size());
    }

    void deleteScanStopsAtAFailedRemoval()
    {
        QString list = QStringLiteral("abc");
        int questions = 0;
        const Status done = runDeleteScan({
            [&] { return int(list.size()); },
            [](int) { return true; },
            [&](int) {
                ++questions;
                return true;
            },
            [](int) -> Status { return AppError::sqlite(19, QStringLiteral("test"), QStringLiteral("refused")); },
        });
        // All three rows are checked and confirmed, yet the first failed removal ends the scan:
        // one question, an untouched list, and the error handed on with its number.
        QVERIFY(!done);
        QCOMPARE(done.error().number, 19);
        QCOMPARE(questions, 1);
        QCOMPARE(list, QStringLiteral("abc"));
    }

    void layoutFollowsTheWindowSize_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::newRow("default") << QSize(640, 420);
        QTest::newRow("large") << QSize(1400, 900);
        QTest::newRow("narrow") << QSize(150, 420);
        QTest::newRow("low") << QSize(640, 60);
        QTest::newRow("tiny") << QSize(27, 27);
    }
    void layoutFollowsTheWindowSize()
    {
        QFETCH(QSize, client);
        LayoutInput in;
        in.client = client;
        in.frame = QSize(8, 30);
        in.twipsPerPixel = 15;
        in.toolbarHeight = 26;
        in.rowHeight = 20;
        in.pictureHeight = 28;
        const Layout l = layout(in);
        const QRect inside(QPoint(0, 0), client);
        // Zero-sized rectangles are allowed, since a tiny window has no room for some parts;
        // anything that has an area must lie fully inside the client.
        for (const QRect& r : {l.tree, l.list, l.picture, l.label, l.letters}) {
            QVERIFY(r.width() >= 0 && r.height() >= 0);
            if (!r.isEmpty())
                QVERIFY2(
                    inside.contains(r),
                    qPrintable(QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
        }
        QVERIFY(!l.list.intersects(l.tree));
        // The formulas work on the outer size in twips. For 640x420 the outer size is 648x450,
        // giving (9720 - 2750) / 15 = 464 and (6750 - 1600) / 15 = 343, both cut down to whole
        // pixels.
        const int outerW = client.width() + in.frame.width();
        const int outerH = client.height() + in.frame.height();
        // The formulas, where there is room for them.
        const int listWidth = (outerW * 15 - 2750) / 15;
        // QRect::right() is the last pixel inside, hence the extra 1. A list that reaches the
        // margin may have been cut to fit, so the formula is checked only short of it.
        if (l.list.width() > 0 && l.list.right() < client.width() - Margin - 1)
            QCOMPARE(l.list.width(), listWidth);
        if (l.list.height() > 0 && l.list.bottom() < client.height() - Margin - 1)
            QCOMPARE(l.list.height(), (outerH * 15 - 1600) / 15);
        // Top plus height is used because QRect::bottom() lies one pixel higher.
        QCOMPARE(l.picture.top(), l.tree.top() + l.tree.height());
        if (!l.list.isEmpty())
            QCOMPARE(l.letters.width(), l.list.width());
    }

    void listAndTreeGrowWithTheWindow()
    {
        LayoutInput in;
        in.client = QSize(640, 420);
        in.frame = QSize(8, 30);
        in.toolbarHeight = 26;
        in.rowHeight = 20;
        in.pictureHeight = 28;
        const Layout before = layout(in);
        in.client += QSize(100, 60);
        const Layout after = layout(in);
        // Whole pixels of growth pass through the twips division unchanged, so the differences are
        // exact despite the rounding. The tree grows in height only.
        QCOMPARE(after.list.width() - before.list.width(), 100);
        QCOMPARE(after.list.height() - before.list.height(), 60);
        QCOMPARE(after.tree.height() - before.tree.height(), 60);
        QCOMPARE(after.tree.width(), before.tree.width());
        QCOMPARE(after.separator.width() - before.separator.width(), 100);
    }
};

// No widget is created, so a core application without a display is enough.
QTEST_GUILESS_MAIN(tst_AddressRules)
#include "tst_addressrules.moc"
