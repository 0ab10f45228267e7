// mFileIcons: file-type icons and names for the extraction window's list.
#include "ZipFixtures.h"

#include "archive/ui/ImageList.h"
#include "archive/ui/mFileIcons.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace ZipFixtures;

class tst_mFileIcons : public QObject
{
    Q_OBJECT

private slots:
    void iconKeys();
    void nothingWrittenToTheTemporaryFolder();
};

// Keys are upper-cased extensions with their dot, so notes.txt and NOTES.TXT share the one entry
// counted below. A name without an extension, and setup.exe, get the caller's default key back and
// add nothing to the list.
void tst_mFileIcons::iconKeys()
{
    ImageList images;
    QCOMPARE(mFileIcons::GetIconKey("README", images, "DEFAULT"), QString("DEFAULT"));
    QCOMPARE(mFileIcons::GetIconKey("setup.exe", images, "DEFAULT"), QString("DEFAULT"));
    QCOMPARE(mFileIcons::GetIconKey("notes.txt", images, "DEFAULT"), QString(".TXT"));
    QCOMPARE(mFileIcons::GetIconKey("NOTES.TXT", images, "DEFAULT"), QString(".TXT"));
    QCOMPARE(images.count(), 1);
    QVERIFY(!images.icon(".TXT").isNull());
    QVERIFY(!images.tag(".TXT").isEmpty());
    QCOMPARE(images.tag(".TXT"), mFileIcons::GetFileTypeName("x.txt"));
}

void tst_mFileIcons::nothingWrittenToTheTemporaryFolder()
{
    // Files of those names in the shared temporary folder belong to someone else: neither they
    // nor what a symbolic link there points to may be touched.
    QTemporaryDir world;
    const QString temp = world.filePath("tmp");
    // Both planted names must outlive the calls. The .DAT one is a link to a file outside the
    // folder, so a write that followed it would show up as a change in victim.
    QVERIFY(writeFile(temp + "/VBUZTEMP.TXT", "precious"));
    QVERIFY(writeFile(world.filePath("victim"), "keep"));
    QVERIFY(QFile::link(world.filePath("victim"), temp + "/VBUZTEMP.DAT"));
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.toLocal8Bit());
    // Proves the new TMPDIR is in effect; without this, files could land in another folder and the
    // checks below would still pass.
    QCOMPARE(mFileIcons::GetTempFolder(), temp);

    ImageList images;
    mFileIcons::GetIconKey("notes.txt", images, "DEFAULT");
    mFileIcons::GetIconKey("values.dat", images, "DEFAULT");
    mFileIcons::GetIconKey("page.html", images, "DEFAULT");
    // Put back before the comparisons that follow, because a failing QCOMPARE returns from the
    // function at once.
    qputenv("TMPDIR", previous);

    QCOMPARE(tree(temp), (QStringList{"VBUZTEMP.DAT", "VBUZTEMP.TXT"}));
    QCOMPARE(readFile(temp + "/VBUZTEMP.TXT"), QByteArray("precious"));
    // isSymLink looks at the entry itself, so this also catches the link being replaced by an
    // ordinary file.
    QVERIFY(QFileInfo(temp + "/VBUZTEMP.DAT").isSymLink());
    QCOMPARE(readFile(world.filePath("victim")), QByteArray("keep"));
}

QTEST_MAIN(tst_mFileIcons)
#include "tst_mFileIcons.moc"
