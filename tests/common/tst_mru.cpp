/*
 * Checks a most-recent-first list of strings, both in memory and after a trip through the registry
 * store. The in-memory tests add entries and compare the whole list, read out through one helper.
 * The storage tests either save a list and look at the raw values, or write raw values by hand and
 * load them. Tests that touch the store first create a TestFolders object and keep it until they
 * end.
 */
#include "TestFolders.h"

#include "common/cMRU.h"
#include "common/cRegistry.h"
#include "platform/RegistryStore.h"

#include <QtTest>

// The recent-items list: order, limits, and its stored form.
class tst_Mru : public QObject
{
    Q_OBJECT

    static QStringList items(const cMRU& mru)
    {
        QStringList list;
        // Item() counts from 1, so the last valid index is Count() itself.
        for (int i = 1; i <= mru.Count(); ++i)
            list << mru.Item(i);
        return list;
    }

    // Builds a new object on each call, so a value name or type set during one use does not carry
    // over to the next.
    static cRegistry key()
    {
        cRegistry r;
        r.ClassKey = cRegistry::HKEY_CURRENT_USER;
        r.SectionKey = QStringLiteral("SOFTWARE\\Orvantis\\VBUnZip\\FileOpenMRU");
        return r;
    }

private slots:
    void adding_data()
    {
        QTest::addColumn<int>("maxCount");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("newest first") << 16 << QStringList{"A", "B", "C"} << QStringList{"C", "B", "A"};
        // After A, B, C the list is C, B, A; adding B again moves it to the front without a
        // duplicate, giving B, C, A.
        QTest::newRow("again moves up") << 16 << QStringList{"A", "B", "C", "B"} << QStringList{"B", "C", "A"};
        QTest::newRow("full drops oldest") << 3 << QStringList{"A", "B", "C", "D"} << QStringList{"D", "C", "B"};
        // The list is already at its limit of 3, and adding an entry it holds must not push
        // another one out.
        QTest::newRow("first again") << 3 << QStringList{"A", "B", "C", "C"} << QStringList{"C", "B", "A"};
        QTest::newRow("case matters") << 16 << QStringList{"a", "A"} << QStringList{"A", "a"};
    }

    void adding()
    {
        QFETCH(int, maxCount);
        QFETCH(QStringList, added);
        QFETCH(QStringList, expected);
        cMRU mru;
        // The default limit is checked before the row's own limit replaces it.
        QCOMPARE(mru.MaxCount(), 16);
        mru.setMaxCount(maxCount);
        for (const QString& s : added)
            mru.Add(s);
        QCOMPARE(items(mru), expected);
    }

    void loweringMaxCountCutsTheList()
    {
        cMRU mru;
        for (const char* s : {"1", "2", "3", "4", "5"})
            mru.Add(QString::fromLatin1(s));
        // Five entries stand as 5, 4, 3, 2, 1, and the cut keeps the two newest.
        mru.setMaxCount(2);
        QCOMPARE(items(mru), (QStringList{"5", "4"}));
        mru.Add(QStringLiteral("3")); // an entry cut off is new again
        // With the limit still 2, the returning 3 pushes out the 4.
        QCOMPARE(items(mru), (QStringList{"3", "5"}));
    }

    void storedForm()
    {
        TestFolders world;
        cMRU mru;
        for (const char* s : {"/a.zip", "/b.zip", "/c.zip"})
            mru.Add(QString::fromLatin1(s));
        cRegistry r = key();
        QVERIFY(mru.Serialise(r));
        using namespace RegistryStore;
        const QString path = key().SectionKey;
        // The limit is stored as a number but the count as text. Both types are part of the stored
        // form, so changing either fails here.
        QCOMPARE(queryValue(CurrentUser, path, QStringLiteral("MaxCount"))->type, int(Dword));
        QCOMPARE(queryValue(CurrentUser, path, QStringLiteral("MaxCount"))->toDword(), 16u);
        QCOMPARE(queryValue(CurrentUser, path, QStringLiteral("Count"))->type, int(Text));
        QCOMPARE(queryValue(CurrentUser, path, QStringLiteral("Count"))->toText(), QStringLiteral("3"));
        QCOMPARE(queryValue(CurrentUser, path, QStringLiteral("Item1"))->toText(), QStringLiteral("/c.zip"));

        // A shorter list leaves the older, higher items in place.
        cMRU shorter;
        shorter.Add(QStringLiteral("/only.zip"));
        QVERIFY(shorter.Serialise(r));
        // Item3 remains from the first save, but Count is now 1, so the load below must stop after
        // Item1.
        QCOMPARE(queryValue(CurrentUser, path, QStringLiteral("Item3"))->toText(), QStringLiteral("/a.zip"));

        cMRU loaded;
        cRegistry reader = key();
        QCOMPARE(loaded.DeSerialise(reader), 0);
        QCOMPARE(items(loaded), QStringList{"/only.zip"});
    }

    void loadingLimits_data()
    {
        QTest::addColumn<QVariant>("maxCount"); // invalid: absent
        QTest::addColumn<QVariant>("count");
        QTest::addColumn<int>("expectedMax");
        QTest::addColumn<int>("expectedCount");
        QTest::newRow("empty key") << QVariant() << QVariant() << 16 << 0;
        // Twenty entries are stored and counted, but only 16 may be loaded.
        QTest::newRow("count above max") << QVariant(16) << QVariant(QStringLiteral("20")) << 16 << 16;
        // A stored limit of zero is not taken over: the default of 16 stays and both counted
        // entries load.
        QTest::newRow("max zero") << QVariant(0) << QVariant(QStringLiteral("2")) << 16 << 2;
        // A negative count loads as an empty list, while the limit of 4 is still accepted.
        QTest::newRow("negative count") << QVariant(4) << QVariant(QStringLiteral("-1")) << 4 << 0;
    }

    void loadingLimits()
    {
        QFETCH(QVariant, maxCount);
        QFETCH(QVariant, count);
        QFETCH(int, expectedMax);
        QFETCH(int, expectedCount);
        TestFolders world;
        cRegistry w = key();
        QVERIFY(w.CreateKey());
        if (maxCount.isValid()) {
            w.ValueKey = QStringLiteral("MaxCount");
            w.ValueType = cRegistry::REG_DWORD;
            QVERIFY(w.setValue(maxCount));
        }
        if (count.isValid()) {
            w.ValueKey = QStringLiteral("Count");
            w.ValueType = cRegistry::REG_SZ;
            QVERIFY(w.setValue(count));
        }
        // Writes more entries than any row expects back, so the number loaded is decided by the
        // two stored limits and not by items running out.
        for (int i = 1; i <= 20; ++i) {
            w.ValueKey = QStringLiteral("Item") + QString::number(i);
            w.ValueType = cRegistry::REG_SZ;
            QVERIFY(w.setValue(QStringLiteral("entry %1").arg(i)));
        }
        cMRU mru;
        cRegistry r = key();
        mru.DeSerialise(r);
        QCOMPARE(mru.MaxCount(), expectedMax);
        QCOMPARE(mru.Count(), expectedCount);
        // Checking the last loaded entry shows that the numbering is kept; the empty lists have no
        // entry to ask for.
        if (expectedCount > 0)
            QCOMPARE(mru.Item(expectedCount), QStringLiteral("entry %1").arg(expectedCount));
    }
};

// Needs only a QCoreApplication, as no widgets are involved.
QTEST_GUILESS_MAIN(tst_Mru)
#include "tst_mru.moc"
