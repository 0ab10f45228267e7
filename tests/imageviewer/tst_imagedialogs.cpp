/*
 * Drives the scale dialog and the file operations window through their real controls and checks
 * the effect on the model, the disk and the viewer's current file. Each test gets a freshly
 * started program from init(), and cleanup() ends it, which also checks that every scripted answer
 * was used. Some tests build a dialog directly on the viewer and read its controls at once. Others
 * open it by menu or key; for those the whenModal handler must be set up before the trigger,
 * because it works the dialog while it is open and has to close it.
 */
#include "ViewerFixture.h"

#include "imageviewer/engine/FileAttributes.h"
#include "imageviewer/ui/frmFileOperations.h"
#include "imageviewer/ui/frmScale.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using A = UiServices::Answer;
using I = UiServices::Icon;
namespace Attr = FileAttributes;

// The viewer's scale dialog and its file operations window.
class tst_ImageDialogs : public QObject
{
    Q_OBJECT

    ViewerFixture f;
    // Folder inside the test's world that stands in for the user's data directory, so deleted
    // files can be looked up under its Trash/files.
    QString m_trash;

    // The helpers below dereference the result straight away, so a name must exist in the dialog
    // with that exact widget type; the warning tells which one did not.
    template <typename T> static T* child(QWidget* parent, const QString& name)
    {
        T* found = parent->findChild<T*>(name);
        if (!found)
            qWarning() << "no" << name;
        return found;
    }
    QString label(QWidget* dialog, const QString& name) { return child<QLabel>(dialog, name)->text(); }
    QString text(QWidget* dialog, const QString& name) { return child<QLineEdit>(dialog, name)->text(); }
    void setAreaPixels(int width, int height)
    {
        // The model measures in twips, so pixels are multiplied by tpp(): at 96 dpi, 400 × 300
        // pixels become 6000 × 4500. Tests that compare against the model have to convert the same
        // way.
        f.model().setArea(0, 0, float(width * f.tpp()), float(height * f.tpp()));
        f.model().setStretch(true);
    }
    // Sends real key presses rather than calling setText(), which would bypass the input filtering
    // of the box. The box is emptied first, so the keys make up its whole content.
    void type(QWidget* dialog, const QString& box, const QString& keys)
    {
        auto* edit = child<QLineEdit>(dialog, box);
        edit->clear();
        QTest::keyClicks(edit, keys);
    }
    // The default content is 2000 bytes of the letter p, which no image reader accepts. That is
    // enough for tests that only name, size, copy, move or delete the file, since setCurrentFile()
    // is given the path without opening a picture.
    QString picture(const QString& name, const QByteArray& bytes = QByteArray(2000, 'p'))
    {
        return f.world().writeFile(name, bytes);
    }

private slots:
    void init()
    {
        f.start();
        // The path can only be taken once start() has created the world. Pointing XDG_DATA_HOME
        // there keeps the tests from filling the real trash of whoever runs them.
        m_trash = f.world().path(QStringLiteral("xdg-data"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_trash));
    }
    void cleanup()
    {
        qunsetenv("XDG_DATA_HOME");
        f.stop();
    }

    // ---- scale dialog ----

    void scaleLoads()
    {
        setAreaPixels(400, 300);
        frmScale dialog(*f.viewer());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Scale Image"));
        QCOMPARE(label(&dialog, QStringLiteral("lblSize")), QStringLiteral("Original Size: 400 × 300 pixels"));
        // The resolution is worked back from tpp(), so the expected text follows the screen in
        // use: 1440 / 15 gives 96.
        const QString dpi = ImageUnits::singleText(1440 / f.tpp());
        QCOMPARE(label(&dialog, QStringLiteral("lblRes")), QStringLiteral("Resolution: ") + dpi +
                                                               QStringLiteral(" × ") + dpi +
                                                               QStringLiteral(" pixels per inch"));
        QCOMPARE(child<QComboBox>(&dialog, QStringLiteral("cboType"))->currentText(), QStringLiteral("pixels"));
        QCOMPARE(text(&dialog, QStringLiteral("txtWidth")), QStringLiteral("400"));
        QCOMPARE(text(&dialog, QStringLiteral("txtHeight")), QStringLiteral("300"));
        QVERIFY(!child<QCheckBox>(&dialog, QStringLiteral("chkMaintain"))->isChecked());
        saveScreenshot(&dialog, QStringLiteral("frmScale"));
    }

    void scaleUnits_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::newRow("inches") << "inches"
                                << "1"
                                << "0.5";
        QTest::newRow("cm") << "cm"
                            << "2.54"
                            << "1.27";
        QTest::newRow("mm") << "mm"
                            << "25.4"
                            << "12.7";
        QTest::newRow("points") << "points"
                                << "72"
                                << "36";
    }

    void scaleUnits()
    {
        QFETCH(QString, unit);
        QFETCH(QString, width);
        QFETCH(QString, height);
        // 1440 × 720 twips is 1 × 0.5 inch whatever the screen, so the expected values need no
        // dpi: 2.54 cm, 25.4 mm and 72 points are all one inch.
        f.model().setArea(0, 0, 1440, 720);
        frmScale dialog(*f.viewer());
        child<QComboBox>(&dialog, QStringLiteral("cboType"))->setCurrentText(unit);
        QCOMPARE(text(&dialog, QStringLiteral("txtWidth")), width);
        QCOMPARE(text(&dialog, QStringLiteral("txtHeight")), height);
    }

    void scaleKeepsTheAspectRatio()
    {
        // The area's ratio of 4:3 is what the ticked box keeps. A width of 800 gives 800 × 300 /
        // 400 = 600, and a height of 150 gives 150 × 400 / 300 = 200, so either box can lead and
        // the other follows.
        setAreaPixels(400, 300);
        frmScale dialog(*f.viewer());
        child<QCheckBox>(&dialog, QStringLiteral("chkMaintain"))->setChecked(true);
        type(&dialog, QStringLiteral("txtWidth"), QStringLiteral("800"));
        QCOMPARE(text(&dialog, QStringLiteral("txtHeight")), QStringLiteral("600"));
        type(&dialog, QStringLiteral("txtHeight"), QStringLiteral("150"));
        QCOMPARE(text(&dialog, QStringLiteral("txtWidth")), QStringLiteral("200"));
        // Letters and other characters are dropped; digits and "." stay.
        type(&dialog, QStringLiteral("txtWidth"), QStringLiteral("1a2-b.5"));
        QCOMPARE(text(&dialog, QStringLiteral("txtWidth")), QStringLiteral("12.5"));
        // The height follows the filtered text, not the keys pressed: 12.5 × 0.75 = 9.375.
        QCOMPARE(text(&dialog, QStringLiteral("txtHeight")), QStringLiteral("9.375"));
    }

    void checkingTheBoxRecomputesTheHeight()
    {
        setAreaPixels(400, 200);
        frmScale dialog(*f.viewer());
        type(&dialog, QStringLiteral("txtWidth"), QStringLiteral("100"));
        // With the box unticked the height stays as it was. Ticking it then works from the width
        // already typed, 100 × 200 / 400 = 50, without another key press.
        QCOMPARE(text(&dialog, QStringLiteral("txtHeight")), QStringLiteral("200"));
        child<QCheckBox>(&dialog, QStringLiteral("chkMaintain"))->setChecked(true);
        QCOMPARE(text(&dialog, QStringLiteral("txtHeight")), QStringLiteral("50"));
    }

    void applyAndCancel()
    {
        setAreaPixels(400, 300);
        // Pan mode is switched on first so that the checks after the dialog can show that applying
        // a scale ends it, in the model and on the menu entry alike.
        f.trigger(QStringLiteral("mnuPan"));
        whenModal<frmScale>(this, [&](frmScale* dialog) {
            child<QComboBox>(dialog, QStringLiteral("cboType"))->setCurrentText(QStringLiteral("inches"));
            type(dialog, QStringLiteral("txtWidth"), QStringLiteral("2"));
            type(dialog, QStringLiteral("txtHeight"), QStringLiteral("1.5"));
            child<QPushButton>(dialog, QStringLiteral("cmdApply"))->click();
            // Apply leaves the dialog open, and the Cancel that follows only closes it: the size
            // already applied is kept.
            QVERIFY(dialog->isVisible());
            child<QPushButton>(dialog, QStringLiteral("cmdCancel"))->click();
        });
        f.trigger(QStringLiteral("mnuScale"));
        // 2 × 1.5 inches at 1440 twips each is 2880 × 2160.
        QCOMPARE(QSizeF(f.model().width(), f.model().height()), QSizeF(2880, 2160));
        QVERIFY(f.model().stretch());
        QVERIFY(!f.model().state().PanMode);
        QVERIFY(!f.action(QStringLiteral("mnuPan"))->isChecked());
        QVERIFY(f.ui().messages().isEmpty());
    }

    // A box that is no number stops Apply where it stands, without a message.
    void applyStopsAtABadNumber()
    {
        setAreaPixels(400, 300);
        whenModal<frmScale>(this, [&](frmScale* dialog) {
            type(dialog, QStringLiteral("txtWidth"), QStringLiteral("200"));
            // A lone point is let into the box, since it may be the start of a number such as
            // ".5", but it cannot be converted when OK is pressed.
            type(dialog, QStringLiteral("txtHeight"), QStringLiteral("."));
            child<QPushButton>(dialog, QStringLiteral("cmdOk"))->click();
            QVERIFY(dialog->isVisible());
            dialog->reject();
        });
        f.trigger(QStringLiteral("mnuScale"));
        // The width is applied before the height is read, so the new 200 stays while the height
        // keeps its earlier 300. OK does not close the dialog in this case, which is why the
        // handler rejects it.
        QCOMPARE(f.model().width(), float(200 * f.tpp()));
        QCOMPARE(f.model().height(), float(300 * f.tpp()));
        QVERIFY(f.ui().messages().isEmpty());
    }

    // "1.2.3" is no number: the second point is refused whether typed or pasted, so the box never
    // holds it and the other box follows only numbers.
    void scaleBoxesTakeNumbersOnly()
    {
        setAreaPixels(400, 300);
        frmScale dialog(*f.viewer());
        child<QCheckBox>(&dialog, QStringLiteral("chkMaintain"))->setChecked(true);
        type(&dialog, QStringLiteral("txtWidth"), QStringLiteral("1.2.3"));
        QCOMPARE(text(&dialog, QStringLiteral("txtWidth")), QStringLiteral("1.23"));
        // The second point is dropped as it is typed and the 3 after it is kept, leaving 1.23; the
        // height is then 1.23 × 0.75 = 0.9225.
        QCOMPARE(text(&dialog, QStringLiteral("txtHeight")), QStringLiteral("0.9225"));
        auto* height = child<QLineEdit>(&dialog, QStringLiteral("txtHeight"));
        QGuiApplication::clipboard()->setText(QStringLiteral("1.2.3"));
        // Unlike typing, a paste is taken or refused as a whole. Even with everything selected,
        // the refused text leaves the old height in place, and the width does not move either.
        QTest::keyClick(height, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(height, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(height->text(), QStringLiteral("0.9225"));
        QCOMPARE(text(&dialog, QStringLiteral("txtWidth")), QStringLiteral("1.23"));
    }

    // Ctrl+A and Delete edit the boxes as anywhere; Return presses OK.
    void scaleBoxKeys()
    {
        setAreaPixels(400, 300);
        whenModal<frmScale>(this, [&](frmScale* dialog) {
            auto* width = child<QLineEdit>(dialog, QStringLiteral("txtWidth"));
            width->setFocus();
            QTest::keyClick(width, Qt::Key_A, Qt::ControlModifier);
            QCOMPARE(width->selectedText(), QStringLiteral("400"));
            QTest::keyClick(width, Qt::Key_Delete);
            QCOMPARE(width->text(), QString());
            QTest::keyClicks(width, QStringLiteral("250"));
            // Home and Delete remove the first digit, turning 250 into 50, which shows that the
            // keys reach the box and not the dialog or the viewer.
            QTest::keyClick(width, Qt::Key_Home);
            QTest::keyClick(width, Qt::Key_Delete);
            QCOMPARE(width->text(), QStringLiteral("50"));
            // Return both applies and closes, which lets the trigger below come back. The aspect
            // box is unticked, so only the width changes.
            QTest::keyClick(width, Qt::Key_Return);
        });
        f.trigger(QStringLiteral("mnuScale"));
        QCOMPARE(f.model().width(), float(50 * f.tpp()));
        QCOMPARE(f.model().height(), float(300 * f.tpp()));
    }

    // Fixed-border dialogs: a title and a close box, neither minimise nor maximise box.
    void fixedBorders()
    {
        frmScale scale(*f.viewer());
        frmFileOperations operations(*f.viewer());
        for (QDialog* dialog : std::initializer_list<QDialog*>{&scale, &operations}) {
            const Qt::WindowFlags flags = dialog->windowFlags();
            // CustomizeWindowHint matters here: without it the window system's default buttons
            // could appear whatever the other hints say.
            QVERIFY2(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)),
                     qPrintable(dialog->objectName()));
            QVERIFY(flags & Qt::CustomizeWindowHint);
            QVERIFY(flags & Qt::WindowTitleHint);
            QVERIFY(flags & Qt::WindowCloseButtonHint);
        }
    }

    // ---- file operations window ----

    void noFileLoaded()
    {
        frmFileOperations dialog(*f.viewer());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("File Properties/Operations"));
        // The wording differs by a mark: a window opened without a file says "No File Loaded!",
        // while one whose file was deleted from within it says "No File Loaded". Tests below rely
        // on the difference.
        QCOMPARE(label(&dialog, QStringLiteral("lblName")), QStringLiteral("No File Loaded!"));
        QCOMPARE(label(&dialog, QStringLiteral("lblSize")), QStringLiteral("0 Bytes"));
        QCOMPARE(label(&dialog, QStringLiteral("lblModified")), QStringLiteral("--/--/---- --:--:-- --"));
        QCOMPARE(label(&dialog, QStringLiteral("lblAttr")), QStringLiteral("No File Loaded"));
        for (const char* name : {"cmdApply", "cmdDelete", "cmdCopy", "cmdMove", "chkReadOnly", "chkHidden", "chkNormal",
                                 "chkArchive", "chkSystem", "chkTemporary"})
            QVERIFY2(!dialog.findChild<QWidget*>(QLatin1String(name))->isEnabled(), name);
        QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("cmdClose"))->isEnabled());
        saveScreenshot(&dialog, QStringLiteral("frmFileOperations-empty"));
    }

    void showsTheFile()
    {
        const QString file = picture(QStringLiteral("pic.png"));
        // Attributes and current file are set before the window is built, because its labels and
        // boxes are filled on construction.
        QVERIFY(Attr::set(file, Attr::ReadOnly | Attr::Archive));
        f.viewer()->setCurrentFile(file);
        frmFileOperations dialog(*f.viewer());
        QCOMPARE(label(&dialog, QStringLiteral("lblName")), file);
        // 2000 / 1024 = 1.953125, shown with four decimals.
        QCOMPARE(label(&dialog, QStringLiteral("lblSize")), QStringLiteral("1.9531 KB"));
        QCOMPARE(label(&dialog, QStringLiteral("lblAttr")), QStringLiteral("Archive, Read-Only"));
        // The placeholder for a missing date is made of dashes, so a text without one means a real
        // time was filled in.
        QVERIFY(!label(&dialog, QStringLiteral("lblModified")).contains(u'-'));
        QVERIFY(child<QCheckBox>(&dialog, QStringLiteral("chkReadOnly"))->isChecked());
        QVERIFY(child<QCheckBox>(&dialog, QStringLiteral("chkArchive"))->isChecked());
        QVERIFY(!child<QCheckBox>(&dialog, QStringLiteral("chkHidden"))->isChecked());
        saveScreenshot(&dialog, QStringLiteral("frmFileOperations"));
    }

    void applyAndNormal()
    {
        const QString file = picture(QStringLiteral("pic.png"));
        f.viewer()->setCurrentFile(file);
        frmFileOperations dialog(*f.viewer());
        child<QCheckBox>(&dialog, QStringLiteral("chkHidden"))->setChecked(true);
        child<QCheckBox>(&dialog, QStringLiteral("chkSystem"))->setChecked(true);
        child<QCheckBox>(&dialog, QStringLiteral("chkTemporary"))->setChecked(true);
        QCOMPARE(*Attr::get(file), 0u); // nothing until Apply
        child<QPushButton>(&dialog, QStringLiteral("cmdApply"))->click();
        // Apply writes all ticked boxes as one combined value, and the label is rebuilt from the
        // same attributes.
        QCOMPARE(*Attr::get(file), quint32(Attr::Hidden | Attr::System | Attr::Temporary));
        QCOMPARE(label(&dialog, QStringLiteral("lblAttr")), QStringLiteral("Hidden, System, Temporary"));
        // "Normal" clears the boxes and the file at once.
        child<QCheckBox>(&dialog, QStringLiteral("chkNormal"))->setChecked(true);
        QCOMPARE(*Attr::get(file), 0u);
        for (const char* name : {"chkReadOnly", "chkHidden", "chkArchive", "chkSystem", "chkTemporary"})
            QVERIFY2(!dialog.findChild<QCheckBox*>(QLatin1String(name))->isChecked(), name);
        QCOMPARE(label(&dialog, QStringLiteral("lblAttr")), QString());
    }

    void deleteTheViewersFile()
    {
        const QString file = picture(QStringLiteral("pic.png"));
        f.viewer()->setCurrentFile(file);
        frmFileOperations dialog(*f.viewer());
        // Answering No uses up a single answer, because no report follows and the file stays.
        f.ui().answerMessage(A::No);
        child<QPushButton>(&dialog, QStringLiteral("cmdDelete"))->click();
        QVERIFY(QFile::exists(file));
        QCOMPARE(f.ui().messages().last().text,
                 QStringLiteral("Are you sure you want to delete this file?\n\n") + file);
        QCOMPARE(f.ui().messages().last().title, QStringLiteral("Question"));
        QCOMPARE(f.ui().messages().last().icon, I::Question);
        QCOMPARE(f.ui().messages().last().buttons, UiServices::Buttons::YesNo);

        // Yes needs a second answer, for the message that tells where the file went. Both are
        // queued before the click, in the order they are asked for.
        f.ui().answerMessage(A::Yes);
        f.ui().answerMessage(A::Ok);
        child<QPushButton>(&dialog, QStringLiteral("cmdDelete"))->click();
        QVERIFY(!QFile::exists(file));
        // The file is moved to the trash folder rather than erased, and keeps its name there.
        QVERIFY(QFile::exists(m_trash + QStringLiteral("/Trash/files/pic.png")));
        QVERIFY(f.ui().messages().last().text.contains(QStringLiteral("Trash")));
        QCOMPARE(label(&dialog, QStringLiteral("lblName")), QStringLiteral("No File Loaded"));
        QCOMPARE(label(&dialog, QStringLiteral("lblAttr")), QStringLiteral("No File Loaded"));
        QVERIFY(!child<QPushButton>(&dialog, QStringLiteral("cmdDelete"))->isEnabled());
        QVERIFY(dialog.FileNameStr.isEmpty());
        QVERIFY(dialog.PicFile.isEmpty());
    }

    void copyTo()
    {
        const QString file = picture(QStringLiteral("pic.png"));
        const QString target = f.world().path(QStringLiteral("copy.png"));
        f.viewer()->setCurrentFile(file);
        frmFileOperations dialog(*f.viewer());
        f.ui().answerFile(target);
        child<QPushButton>(&dialog, QStringLiteral("cmdCopy"))->click();
        QCOMPARE(f.ui().calls().last().title, QStringLiteral("Copy to…"));
        QVERIFY(f.ui().calls().last().file.overwritePrompt);
        QVERIFY(QFile::exists(file));
        QCOMPARE(QFileInfo(target).size(), 2000);
        // After a copy the viewer goes on with the new file, but the window still holds the
        // source. The next copy below therefore starts from pic.png again.
        QCOMPARE(f.viewer()->currentFile(), target);
        QCOMPARE(dialog.FileNameStr, file);

        // Onto a read-only file: the error table's access message, the target untouched.
        const QString locked = picture(QStringLiteral("locked.png"), "locked");
        QVERIFY(Attr::set(locked, Attr::ReadOnly));
        f.ui().answerFile(locked);
        f.ui().answerMessage(A::Ok);
        child<QPushButton>(&dialog, QStringLiteral("cmdCopy"))->click();
        QCOMPARE(f.ui().messages().last().title, QStringLiteral("Access Error"));
        QCOMPARE(f.ui().messages().last().icon, I::Critical);
        QFile check(locked);
        QVERIFY(check.open(QIODevice::ReadOnly));
        QCOMPARE(check.readAll(), QByteArray("locked"));

        // No answer is queued for a message, so one appearing after the cancel would be caught by
        // the check in stop().
        f.ui().answerFile(std::nullopt); // cancelled: nothing said
        child<QPushButton>(&dialog, QStringLiteral("cmdCopy"))->click();
    }

    void moveTo()
    {
        const QString file = picture(QStringLiteral("pic.png"));
        const QString target = f.world().path(QStringLiteral("moved.png"));
        f.viewer()->setCurrentFile(file);
        frmFileOperations dialog(*f.viewer());
        f.ui().answerFile(target);
        child<QPushButton>(&dialog, QStringLiteral("cmdMove"))->click();
        QCOMPARE(f.ui().calls().last().title, QStringLiteral("Move to..."));
        QVERIFY(!QFile::exists(file));
        QVERIFY(QFile::exists(target));
        // A move, unlike a copy, takes the window along too: its label, its stored name and the
        // viewer's current file all change to the target, as the source no longer exists.
        QCOMPARE(label(&dialog, QStringLiteral("lblName")), target);
        QCOMPARE(dialog.FileNameStr, target);
        QCOMPARE(f.viewer()->currentFile(), target);
        // The viewer's size bar shows the new file's size on its next refresh.
        QVERIFY(QFile::resize(target, 1024));
        f.trigger(QStringLiteral("mnuSizeToolbar"));
        QCOMPARE(child<QLabel>(f.viewer(), QStringLiteral("lblFileSize"))->text(), QStringLiteral("1 KB"));
    }

    // The current file is the picture's: a failed open keeps the one before, a pasted picture has
    // none, and a file moved and then deleted leaves no file behind rather than an error.
    void currentFileFollowsThePicture()
    {
        const QString good = f.world().path(QStringLiteral("good.png"));
        // A real picture is needed here, since open() loads it, unlike the filler bytes that
        // picture() writes.
        QImage image(50, 40, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(good));
        f.open(good);
        f.open(picture(QStringLiteral("broken.png"), "not a picture"), true);
        QCOMPARE(f.ui().messages().size(), 1);
        QString named;
        // Opens the window with F12, notes the name it shows and closes it with Escape. The wait
        // ends as soon as `named` holds text, so it must be cleared before each further call, or
        // the old name would satisfy it at once.
        const auto properties = [&] {
            whenModal<frmFileOperations>(this, [&](frmFileOperations* dialog) {
                named = label(dialog, QStringLiteral("lblName"));
                QTest::keyClick(dialog, Qt::Key_Escape);
            });
            QTest::keyClick(f.viewer(), Qt::Key_F12);
            QTRY_VERIFY(!named.isEmpty());
        };
        properties();
        QCOMPARE(named, good);

        // Moved, then deleted from the same window.
        const QString moved = f.world().path(QStringLiteral("moved.png"));
        // Both steps happen in one window, so the delete has to act on the moved path and not on
        // the one the window was opened with.
        whenModal<frmFileOperations>(this, [&](frmFileOperations* dialog) {
            f.ui().answerFile(moved);
            child<QPushButton>(dialog, QStringLiteral("cmdMove"))->click();
            QCOMPARE(f.viewer()->currentFile(), moved);
            f.ui().answerMessage(A::Yes);
            f.ui().answerMessage(A::Ok);
            child<QPushButton>(dialog, QStringLiteral("cmdDelete"))->click();
            QCOMPARE(label(dialog, QStringLiteral("lblName")), QStringLiteral("No File Loaded"));
            dialog->reject();
        });
        QTest::keyClick(f.viewer(), Qt::Key_F12);
        QTRY_VERIFY(f.viewer()->currentFile().isEmpty());
        QVERIFY(!QFile::exists(moved));
        // Covers the messages from the whole test, including the report about broken.png.
        for (const ScriptedUiServices::Call& message : f.ui().messages())
            QVERIFY2(!message.text.contains(QStringLiteral("53")), qPrintable(message.text));
        named.clear();
        properties();
        QCOMPARE(named, QStringLiteral("No File Loaded!"));

        // A picture pasted over an opened one has no file.
        QVERIFY(image.save(good));
        f.open(good);
        QCOMPARE(f.viewer()->currentFile(), good);
        QGuiApplication::clipboard()->setImage(image);
        QTest::keyClick(f.viewer(), Qt::Key_V, Qt::ControlModifier);
        // Checked without waiting: the paste clears the current file before the key press returns.
        QVERIFY(f.viewer()->currentFile().isEmpty());
        named.clear();
        properties();
        QCOMPARE(named, QStringLiteral("No File Loaded!"));
    }

    void openedFromTheViewer()
    {
        // Set by the handler and waited for at the end, so the test fails if F12 opens no window,
        // and does not return while the handler still refers to this local.
        bool shown = false;
        whenModal<frmFileOperations>(this, [&](frmFileOperations* dialog) {
            shown = true;
            child<QPushButton>(dialog, QStringLiteral("cmdClose"))->click();
        });
        QTest::keyClick(f.viewer(), Qt::Key_F12);
        QTRY_VERIFY(shown);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// here, after the definition.
QTEST_MAIN(tst_ImageDialogs)
#include "tst_imagedialogs.moc"
