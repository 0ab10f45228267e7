/*
 * Checks how typed values, keys and file associations pass through cRegistry into the registry
 * store, and what is reported when an operation is refused. Most tests write through cRegistry and
 * then read back either through a second cRegistry or straight from the store, which separates the
 * conversion on writing from the one on reading. Failures come back as a Status whose error holds
 * a number, a source and a description, and the exact numbers and texts are compared. Each test
 * creates its TestFolders object before touching the store.
 */
#include "TestFolders.h"

#include "common/cRegistry.h"
#include "platform/RegistryStore.h"

#include <QtTest>

// cRegistry's type rules and error reports over the registry store.
class tst_Registry : public QObject
{
    Q_OBJECT

    static cRegistry at(const char* value, int type = cRegistry::REG_SZ)
    {
        cRegistry r;
        r.ClassKey = cRegistry::HKEY_CURRENT_USER;
        r.SectionKey = QStringLiteral("Software\\Velmora\\Test");
        r.ValueKey = QString::fromLatin1(value);
        // The type is a plain int so that tests can also pass numbers such as 9 and 11.
        r.ValueType = type;
        return r;
    }

private slots:
    void writeAndReadBack_data()
    {
        QTest::addColumn<int>("writeType");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<int>("storedType"); // 0: nothing stored
        QTest::addColumn<QVariant>("read");
        QTest::newRow("text") << 1 << QVariant(QStringLiteral("plain")) << 1 << QVariant(QStringLiteral("plain"));
        // A name between two percent signs turns plain text (1) into expandable text (2). The read
        // then replaces the reference with the variable's value, here /home/tester.
        QTest::newRow("reference makes it expandable") << 1 << QVariant(QStringLiteral("%VELMORA_TEST_HOME%\\docs"))
                                                       << 2 << QVariant(QStringLiteral("/home/tester\\docs"));
        // Nothing stands between the two percent signs, so there is no name to expand and the type
        // stays 1.
        QTest::newRow("percents too close stay text")
            << 1 << QVariant(QStringLiteral("50%% off")) << 1 << QVariant(QStringLiteral("50%% off"));
        // The opposite change: asked for as expandable (2), but a single percent sign is no
        // reference, so it is stored as plain text (1).
        QTest::newRow("expandable without reference")
            << 2 << QVariant(QStringLiteral("100% sure")) << 1 << QVariant(QStringLiteral("100% sure"));
        QTest::newRow("number as text") << 1 << QVariant(42) << 1 << QVariant(QStringLiteral("42"));
        // A short goes in and an int comes back, since both are stored in the same dword form.
        QTest::newRow("16-bit number") << 4 << QVariant::fromValue<short>(1) << 4 << QVariant(1);
        QTest::newRow("32-bit number") << 4 << QVariant(-5) << 4 << QVariant(-5);
        // Only the type changes, from 5 to 4; the number reads back the same, with no bytes
        // swapped.
        QTest::newRow("big-endian written as dword") << 5 << QVariant(0x01020304) << 4 << QVariant(0x01020304);
        // The write still reports success, but no value appears in the store, so the read falls
        // back to Default.
        QTest::newRow("boolean stores nothing") << 4 << QVariant(true) << 0 << QVariant(QStringLiteral("default"));
        QTest::newRow("text as number stores nothing")
            << 4 << QVariant(QStringLiteral("7")) << 0 << QVariant(QStringLiteral("default"));
        QTest::newRow("bytes") << 3 << QVariant(QByteArray("\x01\x02\x03", 3)) << 3
                               << QVariant(QByteArray("\x01\x02\x03", 3));
    }

    void writeAndReadBack()
    {
        QFETCH(int, writeType);
        QFETCH(QVariant, written);
        QFETCH(int, storedType);
        QFETCH(QVariant, read);
        TestFolders world;
        // Must be set before the value is read, because the expected text contains the expanded
        // path.
        qputenv("VELMORA_TEST_HOME", "/home/tester");
        cRegistry r = at("Value", writeType);
        QVERIFY(r.setValue(written));
        // Asks the store directly, because a read through cRegistry would show the converted value
        // and not the form it was saved in.
        const auto stored = RegistryStore::queryValue(RegistryStore::CurrentUser, r.SectionKey, r.ValueKey);
        QCOMPARE(stored ? stored->type : 0, storedType);
        // When nothing was stored this stays an invalid QVariant, which tells such a write apart
        // from a real one although both succeed.
        QCOMPARE(r.lastWrittenValue(), storedType ? written : QVariant());
        // No row stores type 9, so any change of ValueType by the read is visible.
        cRegistry reader = at("Value", 9);
        reader.Default = QStringLiteral("default");
        QCOMPARE(reader.Value(), read);
        QCOMPARE(reader.ValueType, storedType ? storedType : 9); // a missing value leaves the type alone
    }

    void storedFormsReadByType()
    {
        TestFolders world;
        const QString key = QStringLiteral("Software\\Velmora\\Test");
        // Written straight into the store, because cRegistry would save a big-endian number as an
        // ordinary dword.
        RegistryStore::Value big;
        big.type = cRegistry::REG_DWORD_BIG_ENDIAN;
        // The length is given because the data starts with a zero byte, which would otherwise end
        // the string. Read high byte first this is 256; read low byte first it would be 65536.
        big.data = QByteArray("\x00\x00\x01\x00", 4);
        QVERIFY(RegistryStore::setValue(RegistryStore::CurrentUser, key, QStringLiteral("Big"), big));
        QVERIFY(RegistryStore::setValue(RegistryStore::CurrentUser, key, QStringLiteral("List"),
                                        RegistryStore::Value::multiText({QStringLiteral("a"), QStringLiteral("bc")})));
        // The object asks for text, but the stored type decides how the value is read, and
        // ValueType is updated to match it.
        cRegistry r = at("Big", cRegistry::REG_SZ);
        QCOMPARE(r.Value(), QVariant(256));
        QCOMPARE(r.ValueType, 5);
        r.ValueKey = QStringLiteral("List");
        // A list comes back as one string in which each entry, the last included, is followed by a
        // null character.
        QCOMPARE(r.Value().toString(), QString(QStringLiteral("a") + QChar(0) + QStringLiteral("bc") + QChar(0)));
        QCOMPARE(r.ValueType, 7);
    }

    void binaryNeedsBytes()
    {
        TestFolders world;
        cRegistry r = at("Blob", cRegistry::REG_BINARY);
        {
            // The braces keep each result and the reference to its error local, so later blocks
            // can reuse the names.
            const Status result = r.setValue(QStringLiteral("not bytes"));
            QVERIFY(!result);
            const AppError& error = result.error();
            QCOMPARE(error.number, 26001);
            QCOMPARE(error.source, QStringLiteral("VelmoraV2.cRegistry"));
            // This refusal is told by number and source alone, without a text.
            QVERIFY(error.description.isEmpty());
        }
    }

    void refusedWritesAndMissingKeys()
    {
        TestFolders world;
        cRegistry r = at("Odd", 11);
        {
            const Status result = r.setValue(QStringLiteral("x"));
            QVERIFY(!result);
            const AppError& error = result.error();
            // The hexadecimal code has its top bit set. Going through qint32 makes it negative,
            // -2147194455, before it is widened; widening it directly would give a positive number
            // that does not match.
            QCOMPARE(error.number, qint64(qint32(0x800469A9u)));
            // The root appears as a decimal number: 2147483649 is 0x80000001, the value of
            // HKEY_CURRENT_USER.
            QCOMPARE(error.description, QStringLiteral("Failed to set registry value Key: '2147483649',Section: "
                                                       "'Software\\Velmora\\Test',Key: 'Odd' to value: 'x'"));
        }
        cRegistry gone = at("Nothing");
        // The whole key is missing, not just the value, so deleting already fails when the key is
        // opened.
        gone.SectionKey = QStringLiteral("Software\\Nowhere");
        {
            const Status result = gone.DeleteValue();
            QVERIFY(!result);
            const AppError& error = result.error();
            QCOMPARE(error.number, 26001);
            QCOMPARE(error.description,
                     QStringLiteral("Failed to open key '2147483649',Section: 'Software\\Nowhere' for delete access"));
        }
        {
            const Status result = gone.DeleteKey();
            QVERIFY(!result);
            const AppError& error = result.error();
            QCOMPARE(error.description,
                     QStringLiteral("Failed to delete registry Key: '2147483649',Section: 'Software\\Nowhere"));
        }
        // The machine root is refused when its folder cannot be written.
        cRegistry machine = at("X");
        machine.ClassKey = cRegistry::HKEY_LOCAL_MACHINE;
        // Nothing can be created under /proc, even by root, so the refusal does not depend on
        // which user runs the tests.
        qputenv("VELMORA_MACHINE_DIR", "/proc/velmora-not-writable");
        {
            const Status result = machine.setValue(QStringLiteral("v"));
            QVERIFY(!result);
            const AppError& error = result.error();
            QCOMPARE(error.number, 26001);
        }
    }

    // A root file that cannot be parsed must never be replaced by a write that read it as empty: the
    // write is refused with a reason the user can act on, and every byte of the file is kept.
    void damagedStoreRefusesWritesAndKeepsTheFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("truncated JSON") << QByteArray("{\"keys\": [{\"name\": \"Software\"");
        QTest::newRow("not JSON") << QByteArray("\x00\x01garbage");
        // This one parses without error, so checking for a parse error alone would let it through;
        // the top level has to be an object as well.
        QTest::newRow("JSON but not an object") << QByteArray("[1, 2]");
    }

    void damagedStoreRefusesWritesAndKeepsTheFile()
    {
        QFETCH(QByteArray, content);
        TestFolders world;
        const QString path = RegistryStore::filePath(RegistryStore::CurrentUser);
        // The folder may not exist yet, and QFile does not create missing folders.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing flushes the bytes to disk, so the store reads the complete content.
        file.close();

        cRegistry r = at("Value");
        const Status written = r.setValue(QStringLiteral("new"));
        QVERIFY(!written);
        QCOMPARE(written.error().number, cRegistry::ErrorNumber);
        // The message must name the file, so that the user can find it; if the check fails, the
        // actual text is printed.
        QVERIFY2(written.error().description.contains(path), qPrintable(written.error().description));
        // Creating and deleting a key would rewrite the same file, so they have to be refused just
        // like a value write.
        QVERIFY(!r.CreateKey());
        QVERIFY(!r.DeleteKey());

        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
        // Reading is more lenient than writing: the damaged file simply counts as having no such
        // key.
        QVERIFY(!r.KeyExists());
    }

    void keysAndEnumeration()
    {
        TestFolders world;
        cRegistry r = at("");
        QVERIFY(!r.KeyExists());
        QVERIFY(r.CreateKey());
        QVERIFY(r.KeyExists());
        for (const char* name : {"One", "Two", "Three"}) {
            r.ValueKey = QString::fromLatin1(name);
            r.ValueType = cRegistry::REG_SZ;
            QVERIFY(r.setValue(QString::fromLatin1(name)));
        }
        QStringList names;
        // Starts at a number no enumeration gives, so a count that was never filled in would show.
        int count = -1;
        QVERIFY(r.EnumerateValues(names, count));
        QCOMPARE(count, 3);
        // Names come in the order they were written; sorted by alphabet, Three would stand before
        // Two.
        QCOMPARE(names, (QStringList{"One", "Two", "Three"}));
        r.ValueKey = QStringLiteral("Two");
        QVERIFY(r.DeleteValue());
        QVERIFY(r.EnumerateValues(names, count));
        QCOMPARE(count, 2);
        cRegistry parent = at("");
        parent.SectionKey = QStringLiteral("Software\\Velmora");
        QVERIFY(parent.EnumerateSections(names, count));
        // Only the last part of the path is returned, not the full section. The list passed in is
        // also replaced, as the value names from before are gone.
        QCOMPARE(names, QStringList{"Test"});
        QVERIFY(r.DeleteKey());
        QVERIFY(!r.KeyExists());
        // Enumerating a key that no longer exists succeeds with a count of zero instead of
        // reporting an error.
        QVERIFY(r.EnumerateValues(names, count));
        QCOMPARE(count, 0);
    }

    void fileAssociations()
    {
        TestFolders world;
        cRegistry r;
        // The blanks around the program path are there to be trimmed, and "nwd" is given without
        // its dot. The empty strings leave the menu texts to their defaults, such as "&Open". The
        // one false flag matches the shell\new key, which must be absent below.
        QVERIFY(r.CreateEXEAssociation(QStringLiteral("  /opt/velmora/VelmoraV2 "), QStringLiteral("Velmora.Document"),
                                       QStringLiteral("Nubo-Word Document"), QStringLiteral("nwd"), QString(), true,
                                       QString(), false, QString(), true, QString(), 0));
        // Leaves ValueKey empty and so reads each key's default value, using a new object every
        // time to keep r untouched.
        auto text = [](const QString& key) {
            cRegistry q;
            q.ClassKey = cRegistry::HKEY_CLASSES_ROOT;
            q.SectionKey = key;
            return q.Value().toString();
        };
        QCOMPARE(text(QStringLiteral(".nwd")), QStringLiteral("Velmora.Document"));
        QCOMPARE(text(QStringLiteral("Velmora.Document")), QStringLiteral("Nubo-Word Document"));
        QCOMPARE(text(QStringLiteral("Velmora.Document\\shell\\open")), QStringLiteral("&Open"));
        // The program path is put in quotes so that a path with spaces stays one argument, and
        // "%1" is quoted for the same reason.
        QCOMPARE(text(QStringLiteral("Velmora.Document\\shell\\open\\command")),
                 QStringLiteral("\"/opt/velmora/VelmoraV2\" \"%1\""));
        QCOMPARE(text(QStringLiteral("Velmora.Document\\shell\\print\\command")),
                 QStringLiteral("\"/opt/velmora/VelmoraV2\" /p \"%1\""));
        QCOMPARE(text(QStringLiteral("Velmora.Document\\shell\\add")), QStringLiteral("&Install nwd"));
        QVERIFY(!RegistryStore::keyExists(RegistryStore::ClassesRoot, QStringLiteral("Velmora.Document\\shell\\new")));
        QCOMPARE(text(QStringLiteral("Velmora.Document\\DefaultIcon")), QStringLiteral("\"/opt/velmora/VelmoraV2\",0"));
        // The association was written under the classes root, but r must still point to
        // HKEY_CURRENT_USER afterwards, or its next use would go to the wrong root.
        QCOMPARE(r.ClassKey, quint32(cRegistry::HKEY_CURRENT_USER));

        // The list is read in groups of three: the key name, the menu text and the command. The
        // command is stored as given, with no quotes added.
        QVERIFY(r.CreateAdditionalEXEAssociations(
            QStringLiteral("Velmora.Document"),
            {QStringLiteral("view"), QStringLiteral("&View"), QStringLiteral("viewer %1")}));
        QCOMPARE(text(QStringLiteral("Velmora.Document\\shell\\view\\command")), QStringLiteral("viewer %1"));
        // Two strings do not make a full group of three, so the call is refused with its own
        // number.
        const std::pair<QStringList, qint64> bad[] = {
            {{QStringLiteral("a"), QStringLiteral("b")}, qint32(0x800469ACu)},
        };
        for (const auto& [items, number] : bad) {
            {
                const Status result = r.CreateAdditionalEXEAssociations(QStringLiteral("Velmora.Document"), items);
                QVERIFY(!result);
                const AppError& error = result.error();
                QCOMPARE(error.number, number);
            }
        }
        {
            // The class was never created, and this is what gets reported, even though the list
            // holds nothing to add.
            const Status result = r.CreateAdditionalEXEAssociations(QStringLiteral("No.Class"), {});
            QVERIFY(!result);
            const AppError& error = result.error();
            QCOMPARE(error.number, qint64(qint32(0x800469ADu)));
            QCOMPARE(error.description,
                     QStringLiteral("Error - attempt to create additional associations before class defined."));
        }
    }
};

// The store and cRegistry need no widgets, so a QCoreApplication is enough and the tests run
// without a display.
QTEST_GUILESS_MAIN(tst_Registry)
#include "tst_registry.moc"
