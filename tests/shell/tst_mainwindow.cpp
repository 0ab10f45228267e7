/*
 * Drives a running main window through its menu ids, toolbar keys and drop-down keys, then checks
 * the windows, stored settings and messages that result. Qt Test calls init before and cleanup
 * after each test function and each data row, and the tests rely on starting with exactly one open
 * document, titled Document 1. Answers to message boxes and file dialogs, and actions for modal
 * dialogs, are queued before the command that needs them, because that command returns only once
 * the dialog is finished. Changes made outside the window, such as PATH and the network
 * enumerator, are put back by the test that made them.
 */
#include "DocumentFixture.h"
#include "FindControl.h"

#include "editor/DocumentCommands.h"
#include "editor/RichTextBox.h"
#include "editor/frmDocument.h"
#include "platform/RegistryStore.h"
#include "platform/SettingsStore.h"
#include "shell/MainCommands.h"
#include "shell/frmAbout.h"
#include "shell/frmMain.h"
#include "shell/frmOptions.h"
#include "shell/mMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include "platform/NetworkEnumerator.h"

// The main window as a user meets it: menus, toolbar, routing, document buttons, window commands,
// and the Options and About dialogs.
class tst_MainWindow : public QObject
{
    Q_OBJECT

    DocumentFixture fixture;
    // Borrowed from the fixture and fetched again by init for each run, so it may be used only
    // between init and cleanup. Nothing here deletes it.
    frmMain* m_main = nullptr;

    ScriptedUiServices& ui() { return fixture.ui(); }
    // Registers what to do with the next dialog of type T. Call it before the command that opens
    // the dialog: the command does not return until the dialog has closed, so a later registration
    // would come too late.
    template <typename T> void whenModal(std::function<void(T*)> action)
    {
        fixture.whenModal<T>(this, std::move(action));
    }

private slots:
    // Runs again for every data row too, so a row that closes documents or resizes the window does
    // not have to undo that for the next one.
    void init()
    {
        fixture.start();
        m_main = fixture.main();
    }

    // Qt Test calls this even when a check has failed and the test function returned early, so the
    // fixture is stopped on every path.
    void cleanup() { fixture.stop(); }

    void windowLooksAsDesigned()
    {
        QCOMPARE(m_main->windowTitle(), QStringLiteral("Quennix - Velmora"));
        QCOMPARE(m_main->mdiArea()->background().color(), QColor(0x71, 0x71, 0x71));
        const QStatusBar* bar = m_main->statusBar();
        QCOMPARE(bar->objectName(), QStringLiteral("sbStatusBar"));
        QCOMPARE(bar->findChild<QLabel*>(QStringLiteral("sbrPanel1"))->text(), QStringLiteral("Ready.."));
        // Date and time depend on the clock, so these two panels are only required to hold some
        // text.
        QVERIFY(!bar->findChild<QLabel*>(QStringLiteral("sbrDate"))->text().isEmpty());
        QVERIFY(!bar->findChild<QLabel*>(QStringLiteral("sbrTime"))->text().isEmpty());
        saveScreenshot(m_main, QStringLiteral("main-window"));
        // A document's parent widget is its MDI sub-window, so this picture includes the frame and
        // title bar. With no active child the picture is left out and the test does not fail.
        if (QWidget* doc = m_main->activeChild())
            saveScreenshot(doc->parentWidget(), QStringLiteral("document-window"));
    }

    // Qt Test pairs this with menuEntries by its _data suffix and runs that function once for each
    // row added here.
    void menuEntries_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("enabled");
        // The id serves twice, as the row's tag in the test output and as the key for the lookup,
        // so a failing row names its own menu entry.
        auto row = [](const char* id, const char* caption, const char* shortcut, bool visible, bool enabled) {
            QTest::newRow(id) << QString::fromUtf8(id) << QString::fromUtf8(caption) << QString::fromUtf8(shortcut)
                              << visible << enabled;
        };
        // Captions are compared to the character, including the single ampersand that marks the
        // access key and any trailing space, as in the caption of mnuHelpAbout.
        row("mnuFile", "&File", "", true, true);
        row("mnuFileNew", "&New", "Ctrl+N", true, true);
        row("mnuFileOpen", "&Open...", "Ctrl+O", true, true);
        row("mnuFileClose", "&Close", "", true, true);
        row("mnusaveonly", "&Save", "", true, true);
        row("mnuFileSave", "Save As &RTF", "", true, true);
        row("mnuFileSaveAs", "Save As &TXT", "", true, true);
        row("mnuFileSaveAll", "Save A&ll", "", false, false);
        row("mnuFileProperties", "Propert&ies", "", false, false);
        row("mnuFilePrintPreview", "Print Pre&view", "", false, false);
        // This id includes the parentheses and number as part of the string. The entry must exist
        // even though it is hidden and has no caption.
        row("mnuFileMRU(1)", "", "", false, false);
        row("mnuFileExit", "E&xit", "", true, true);
        row("mnuEdit", "&Edit", "", true, true);
        row("mnupasteimage", "Paste &Image", "Ctrl+I", true, true);
        row("mnuEditPasteSpecial", "Paste &Special...", "", false, false);
        row("mnuViewToolbar", "&Toolbar", "", true, true);
        row("mnuViewRefresh", "&Refresh", "", false, false);
        row("mnuViewOptions", "&Options...", "", true, true);
        row("mnuToolsOptions", "Program Options...", "", true, true);
        row("mnuGpEdit", "Group Policy Editor (XP Pro)", "", true, true);
        row("mnuWindowTileHorizontal", "Tile &Horizontal", "", true, true);
        // A doubled ampersand is shown as one literal ampersand and marks no access key. This
        // entry also covers the case of being visible while disabled.
        row("diallersetup", "Set Up Modem && Line", "", true, false);
        row("mnutipsandtricks", "XP Tips and Tricks", "", true, true);
        row("zip", "&Create Zip Archive", "", true, true);
        row("mnuftp", "FTP &Client", "", true, true);
        row("mnuHelpSearchForHelpOn", "&Search For Help On...", "", false, false);
        row("mnuHelpAbout", "&About ", "", true, true);
        row("mnukorvesta", "The &Korvesta", "", true, false);
        row("mnucheckupdates", "&Check for Updates", "", true, false);
    }

    void menuEntries()
    {
        QFETCH(QString, id);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        QFETCH(bool, visible);
        QFETCH(bool, enabled);
        QAction* action = m_main->menuAction(id);
        // A failed QVERIFY2 returns from the function, so an unknown id is reported by name and
        // the null action is never dereferenced below.
        QVERIFY2(action, qPrintable(id));
        QCOMPARE(action->text(), caption);
        // With no argument toString gives the portable form, so Ctrl+N compares equal on every
        // platform. An action without a shortcut gives an empty string, which is what most rows
        // expect.
        QCOMPARE(action->shortcut().toString(), shortcut);
        QCOMPARE(action->isVisible(), visible);
        QCOMPARE(action->isEnabled(), enabled);
    }

    // Compares object names and not captions at the top level, so this test fixes the order of the
    // menus while their wording is left to menuEntries. Hidden menus count as well, because
    // actions() lists them all.
    void menuOrder()
    {
        QStringList menus;
        for (QAction* a : m_main->menuBar()->actions())
            menus << a->objectName();
        // The extra parentheses around the list are required: without them the preprocessor would
        // take each comma inside the braces as a new argument of QCOMPARE.
        QCOMPARE(menus, (QStringList{"mnuFile", "mnuEdit", "mnuView", "mnuTools", "mnuWindow", "diallermenu", "info",
                                     "zipmenu", "mnuaddressbook", "mnuftp", "mnuimageviewer", "mnuHelp", "mnuweb",
                                     "mnuupdates"}));
        QStringList print;
        // Each entry becomes id=caption, so one comparison covers order, identity and wording
        // together.
        for (QAction* a : m_main->menuAction(QStringLiteral("mnuFilePrint"))->menu()->actions())
            print << a->objectName() + u'=' + a->text();
        QCOMPARE(print, (QStringList{"printselected=&Selected Text", "printall=&All Document"}));
    }

    void toolbarButtonsInOrder()
    {
        // key|tooltip, "-" for separators, in the order of the toolbar.
        const QStringList expected{"New|New Nubo-Word Document",
                                   "Open|Open Existing Nubo-Word Document",
                                   "Save|Save Current Nubo-Word Document",
                                   "-",
                                   "Print|Print Current Nubo-Word Document",
                                   "-",
                                   "Cut|Cut",
                                   "Copy|Copy",
                                   "Paste|Paste",
                                   "-",
                                   "Bold|Bold",
                                   "Italic|Italic",
                                   "Underline|Underline",
                                   "Align Left|Align Left",
                                   "Center|Center",
                                   "Align Right|Align Right",
                                   "Font Colour|Font Colour",
                                   "Font|Font Face",
                                   "pageformat|Set Margins",
                                   "bullet|Bullets",
                                   "indent|Increase Bullet Indent",
                                   "removeindent|Decrease Bullet Indent",
                                   "-",
                                   "undo|Undo",
                                   "-",
                                   "Calculator|Nubo-Calculator",
                                   "-",
                                   "dialler|Nubo-Dialler",
                                   "-",
                                   "NuboZip|Nubo Zip - Zip and UnZip Files",
                                   "-",
                                   "btnwinfo|Nubo-Network Info",
                                   "-",
                                   "ftpclient|Nubo-FTP Client",
                                   "-",
                                   "nuboimage|Nubo-Image Viewer",
                                   "-",
                                   "addressbook|Nubo-Address Book",
                                   "-",
                                   "wwwbrowser|Web Browser",
                                   "-",
                                   "tools|Tools",
                                   "-",
                                   "helpme|Help"};
        // Rebuilds the toolbar in the same key|tooltip form as the expected list, so a moved,
        // missing or renamed button shows up at its index.
        QStringList actual;
        for (QAction* a : control<QToolBar>(m_main, "tbToolBar")->actions())
            actual << (a->isSeparator() ? QStringLiteral("-") : a->property("key").toString() + u'|' + a->toolTip());
        QCOMPARE(actual, expected);
        // The count includes the separators. Numbered from 1 in the list above, Save is 3, undo is
        // 24 and Calculator is 26, and the tests that call button(i) depend on these positions.
        QCOMPARE(m_main->buttonCount(), 44);
        // Separators are skipped because they carry no icon. For the rest, the message gives the
        // key of the button whose icon failed to load.
        for (QAction* a : control<QToolBar>(m_main, "tbToolBar")->actions())
            if (!a->isSeparator())
                QVERIFY2(!a->icon().isNull(), qPrintable(a->property("key").toString()));
    }

    void dropDownLists()
    {
        // Turns a button's drop-down into caption=name strings, the reverse of the name=caption
        // order used in menuOrder. The button must have a menu, since the result of menu() is used
        // without a check.
        auto entries = [this](const char* key) {
            QStringList list;
            for (QAction* a : m_main->buttonByKey(QString::fromLatin1(key))->menu()->actions())
                list << (a->isSeparator() ? QStringLiteral("-") : a->text() + u'=' + a->objectName());
            return list;
        };
        QCOMPARE(entries("Print"), (QStringList{"Selection=prtselection", "All Document=prtalldocument"}));
        QCOMPARE(entries("NuboZip"), (QStringList{"Zip Files=zipfiles", "UnZip Files=unzipfiles"}));
        QCOMPARE(entries("btnwinfo"),
                 (QStringList{"This Computer Name=bmcname", "Computers on Network=bmcnwork", "-",
                              "Restore Points=restpnts", "Edit Windows StartUp Options=winstartup"}));
        // Only the two ends of this long list and one entry in between are fixed, so entries can
        // be added in the middle without changing this test.
        const QStringList tools = entries("tools");
        QCOMPARE(tools.first(), QStringLiteral("Program Options=dprogopts"));
        QVERIFY(tools.contains(QStringLiteral("Iinternet Options (IE)=intopts")));
        // The list ends in a separator, so the last real entry sits at size minus 2.
        QCOMPARE(tools.at(tools.size() - 2), QStringLiteral("Check for Updates=chkUpDt"));
        QCOMPARE(tools.last(), QStringLiteral("-"));
        auto* printButton = qobject_cast<QToolButton*>(
            control<QToolBar>(m_main, "tbToolBar")->widgetForAction(m_main->buttonByKey("Print")));
        // This mode separates a click on the button from a click on its arrow. The hint tested in
        // dropDownButtonShowsItsHint appears for the first, the menu for the second.
        QCOMPARE(printButton->popupMode(), QToolButton::MenuButtonPopup);
    }

    // One row for each of the four buttons whose drop-down is examined in dropDownLists. The text
    // of the hint is shared and only the title differs.
    void dropDownButtonShowsItsHint_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::newRow("Print") << QStringLiteral("Print") << QStringLiteral("Print Options...");
        QTest::newRow("NuboZip") << QStringLiteral("NuboZip") << QStringLiteral("NuboZip Options...");
        QTest::newRow("btnwinfo") << QStringLiteral("btnwinfo") << QStringLiteral("Network Info. Options...");
        QTest::newRow("tools") << QStringLiteral("tools") << QStringLiteral("Tools Options...");
    }

    void dropDownButtonShowsItsHint()
    {
        QFETCH(QString, key);
        QFETCH(QString, title);
        // The answer has to be waiting before the trigger, because the message is asked for while
        // the trigger is still running.
        ui().answerMessage(UiServices::Answer::Ok);
        m_main->buttonByKey(key)->trigger();
        QCOMPARE(ui().messages().size(), 1);
        const auto box = ui().messages().first();
        QCOMPARE(box.title, title);
        QCOMPARE(box.text, QStringLiteral("Click the drop down on the right of this button to select an option."));
        QCOMPARE(box.icon, UiServices::Icon::Information);
        QCOMPARE(box.buttons, UiServices::Buttons::Ok);
        QCOMPARE(m_main->childWindows().size(), 1); // printed or opened nothing
    }

    // Replaces real commands with recorders, so the test sees which command id a drop-down key
    // leads to without printing, zipping or opening a dialog.
    void routingTablesReachTheirCommands()
    {
        QStringList ran;
        // Each recorder captures its id by value, because the loop variable changes with every
        // turn, and the shared list by reference, so that all of them append to the same record in
        // call order.
        for (const char* id : {"printselected", "mnuRestorePoints", "mnuToolsOptions", "mnuStartup", "zip"})
            m_main->setCommand(QString::fromLatin1(id), [&ran, id] { ran << QString::fromLatin1(id); });
        // Eight keys go in and seven runs come out. Both restpnts and dcreaterestore reach
        // mnuRestorePoints, both winstartup and dwinstart reach mnuStartup, and no-such-key is
        // ignored without an error.
        for (const char* key : {"prtselection", "restpnts", "dcreaterestore", "dprogopts", "winstartup", "dwinstart",
                                "zipfiles", "no-such-key"})
            m_main->dropDownClick(QString::fromLatin1(key));
        QCOMPARE(ran, (QStringList{"printselected", "mnuRestorePoints", "mnuRestorePoints", "mnuToolsOptions",
                                   "mnuStartup", "mnuStartup", "zip"}));
        // Keys compare exactly.
        m_main->dropDownClick(QStringLiteral("ZipFiles"));
        m_main->toolbarClick(QStringLiteral("new"));
        // Still 7 runs after ZipFiles and new, which differ from real keys only in case. The
        // window count of 1 confirms that the lower-case new opened no document.
        QCOMPARE(ran.size(), 7);
        QCOMPARE(m_main->childWindows().size(), 1);
    }

    void commandsNotBuiltStayDisabled()
    {
        // The key itself is the failure message, since a bare false would not tell which of the
        // buttons in the loop was wrong.
        for (const char* key : {"dialler", "wwwbrowser", "helpme"})
            QVERIFY2(!m_main->buttonByKey(QString::fromLatin1(key))->isEnabled(), key);
        for (const char* key : {"New", "Open", "Save", "Print", "NuboZip", "tools", "Bold", "Cut", "Calculator",
                                "ftpclient", "nuboimage", "addressbook"})
            QVERIFY2(m_main->buttonByKey(QString::fromLatin1(key))->isEnabled(), key);
        // The entries inside a drop-down have their own enabled state, so the first entry of Print
        // is checked apart from its button.
        QVERIFY(m_main->buttonByKey(QStringLiteral("Print"))->menu()->actions().first()->isEnabled());
        // Clicking a disabled command does nothing, and registering it makes it live.
        int runs = 0;
        m_main->toolbarClick(QStringLiteral("helpme"));
        // The button helpme is tied to the command mnuHelpContents, so registering under the
        // command id enables the button that has a different key.
        m_main->setCommand(QStringLiteral("mnuHelpContents"), [&runs] { ++runs; });
        QVERIFY(m_main->buttonByKey(QStringLiteral("helpme"))->isEnabled());
        m_main->toolbarClick(QStringLiteral("helpme"));
        // Exactly one run proves two things: the click made while the button was disabled was
        // dropped, and it was not held back to run upon registration.
        QCOMPARE(runs, 1);
    }

    // The document number counts every window ever opened and is not given back. Closing Document
    // 1 therefore leads to Document 2, not to a second Document 1.
    void documentsAreNumbered()
    {
        QCOMPARE(m_main->activeChild()->windowTitle(), QStringLiteral("Document 1"));
        m_main->runCommand(QStringLiteral("mnuFileClose"));
        QVERIFY(m_main->childWindows().isEmpty());
        m_main->runCommand(QStringLiteral("mnuFileNew"));
        QCOMPARE(m_main->activeChild()->windowTitle(), QStringLiteral("Document 2"));

        // An opened file takes its path as title but still uses up a number: here it is the third
        // window, which is why the next new one is Document 4.
        const QString path = fixture.world().writeFile(QStringLiteral("docs/letter.txt"), "Dear reader");
        ui().answerFile(path);
        m_main->runCommand(QStringLiteral("mnuFileOpen"));
        QCOMPARE(m_main->activeChild()->windowTitle(), path);
        m_main->toolbarClick(QStringLiteral("New"));
        QCOMPARE(m_main->activeChild()->windowTitle(), QStringLiteral("Document 4"));
        m_main->runCommand(QStringLiteral("mnuWindowNewWindow"));
        QCOMPARE(m_main->activeChild()->windowTitle(), QStringLiteral("Document 5"));
    }

    void closingTheLastDocumentHidesDocumentCommands()
    {
        // The same list is used for the hidden and the visible check, so an id added here is
        // tested in both directions.
        const auto docMenus = {"mnuEdit",       "mnuFileClose", "mnusaveonly",      "mnuFileBar0", "mnuFileSave",
                               "mnuFileSaveAs", "mnuFileBar1",  "mnuFilePageSetup", "mnuFilePrint"};
        // Establishes that all 24 buttons start visible. Otherwise the check after closing could
        // pass on buttons that had never been shown.
        for (int i = 1; i <= 24; ++i)
            QVERIFY(m_main->button(i)->isVisible());
        m_main->runCommand(QStringLiteral("mnuFileClose"));
        // Starts at 3 because New and Open, at 1 and 2, must stay available when no document is
        // left. The range from Save to undo is hidden, including the separators within it.
        for (int i = 3; i <= 24; ++i)
            QVERIFY2(!m_main->button(i)->isVisible(), qPrintable(QString::number(i)));
        QVERIFY(m_main->button(1)->isVisible());
        QVERIFY(m_main->button(2)->isVisible());
        for (const char* id : docMenus)
            QVERIFY2(!m_main->menuAction(QString::fromLatin1(id))->isVisible(), id);
        QVERIFY(m_main->menuAction(QStringLiteral("mnuFileExit"))->isVisible());

        // New is one of the two buttons left, so this also shows that a user can get back from the
        // empty state.
        m_main->toolbarClick(QStringLiteral("New"));
        for (int i = 1; i <= 24; ++i)
            QVERIFY(m_main->button(i)->isVisible());
        for (const char* id : docMenus)
            QVERIFY2(m_main->menuAction(QString::fromLatin1(id))->isVisible(), id);
    }

    void toolWindowHidesDocumentButtonsWithinHalfASecond()
    {
        // A plain widget stands for a tool window. It is not a frmDocument, and this is what makes
        // the buttons go away once it is active.
        auto* tool = new QWidget;
        tool->setObjectName(QStringLiteral("frmAddressBook"));
        tool->setWindowTitle(QStringLiteral("Address Book"));
        QMdiSubWindow* toolWindow = m_main->addChild(tool);
        // The buttons change some time after the window does, so the check is repeated while
        // events are processed. The limit of 700 ms leaves a margin over the half second in the
        // test's name. The loop that follows does not wait, so all 24 must change together.
        QTRY_VERIFY_WITH_TIMEOUT(!m_main->button(1)->isVisible(), 700);
        for (int i = 1; i <= 24; ++i)
            QVERIFY(!m_main->button(i)->isVisible());
        // Calculator lies beyond the document range and has to remain visible. Unlike when the
        // last document closes, New and Open are hidden here too.
        QVERIFY(m_main->button(26)->isVisible());
        // Document menus follow documents, not the active window.
        QVERIFY(m_main->menuAction(QStringLiteral("mnuEdit"))->isVisible());

        // The list is in creation order by default, so the first entry is the document opened at
        // the start and not the tool window.
        QMdiSubWindow* document = m_main->mdiArea()->subWindowList().first();
        m_main->mdiArea()->setActiveSubWindow(document);
        QTRY_VERIFY_WITH_TIMEOUT(m_main->button(1)->isVisible(), 700);
        QVERIFY(m_main->button(24)->isVisible());
        // Position 4 is a separator, so this checks that separators come back along with the
        // buttons.
        QVERIFY(m_main->button(4)->isVisible());
        toolWindow->close();
    }

    void viewTogglesFlipTheirBars()
    {
        QAction* toolbar = m_main->menuAction(QStringLiteral("mnuViewToolbar"));
        QAction* status = m_main->menuAction(QStringLiteral("mnuViewStatusBar"));
        // Both marks must start out set, because trigger flips the current state and the
        // expectations below assume a change from on to off.
        QVERIFY(toolbar->isChecked() && status->isChecked());
        toolbar->trigger();
        QVERIFY(!toolbar->isChecked());
        QVERIFY(!control<QToolBar>(m_main, "tbToolBar")->isVisible());
        status->trigger();
        QVERIFY(!m_main->statusBar()->isVisible());
        toolbar->trigger();
        QVERIFY(control<QToolBar>(m_main, "tbToolBar")->isVisible());
    }

    void windowMenuListsAndArranges()
    {
        m_main->toolbarClick(QStringLiteral("New"));
        m_main->toolbarClick(QStringLiteral("New"));
        QMenu* menu = m_main->windowMenu();
        // The menu is never opened on screen, so the signal is sent by hand to have the window
        // list filled in.
        emit menu->aboutToShow();
        QStringList listed;
        QString checked;
        for (QAction* a : menu->actions()) {
            // An ampersand followed by a digit picks out the window entries, such as &1 Document
            // 1, from commands such as Tile &Horizontal.
            if (a->text().startsWith(u'&') && a->text().at(1).isDigit()) {
                listed << a->text();
                if (a->isChecked())
                    checked = a->text();
            }
        }
        QCOMPARE(listed, (QStringList{"&1 Document 1", "&2 Document 2", "&3 Document 3"}));
        // The newest document is the active one, so its entry carries the check mark.
        QCOMPARE(checked, QStringLiteral("&3 Document 3"));

        m_main->resize(900, 700);
        // Taken after the resize and used for both tilings and the icons, so the window must keep
        // this size until the end of the arrangement checks.
        const QRect area = m_main->mdiArea()->viewport()->rect();
        m_main->runCommand(QStringLiteral("mnuWindowTileVertical"));
        // Creation order puts Document 1 at index 0, so the index gives the expected place in the
        // tiling.
        const auto subs = m_main->mdiArea()->subWindowList();
        // The widths come from integer division, and pixels left over stay empty at the right
        // edge. An area 898 wide gives three windows of 299 at 0, 299 and 598, with 1 pixel
        // unused.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(subs[i]->geometry(), QRect(i * (area.width() / 3), 0, area.width() / 3, area.height()));
        m_main->runCommand(QStringLiteral("mnuWindowTileHorizontal"));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(subs[i]->geometry(), QRect(0, i * (area.height() / 3), area.width(), area.height() / 3));
        subs[0]->showMinimized();
        subs[1]->showMinimized();
        m_main->runCommand(QStringLiteral("mnuWindowArrangeIcons"));
        QCOMPARE(subs[0]->geometry().bottom(), area.bottom());
        // QRect::right() is the last pixel inside the rectangle, so plus 1 means touching without
        // a gap: an icon 160 wide at 0 has right() 159 and its neighbour starts at 160.
        QCOMPARE(subs[1]->geometry().left(), subs[0]->geometry().right() + 1);

        // Activating an entry of the list activates that window.
        emit menu->aboutToShow();
        // Searches the list by its full caption, accelerator included, and triggers the entry.
        // Document 2 was minimized just before, so this also covers activating a window that is
        // not open at the time.
        for (QAction* a : menu->actions())
            if (a->text() == u"&2 Document 2")
                a->trigger();
        QCOMPARE(m_main->activeChild()->windowTitle(), QStringLiteral("Document 2"));
    }

    void newChildWindowsOpenInsideTheArea_data()
    {
        // The three frame sizes make the area small, medium and large, since a new window has to
        // be fitted to whatever area there is.
        QTest::addColumn<QSize>("frame");
        QTest::newRow("stored default") << QSize(880, 600);
        QTest::newRow("small") << QSize(640, 460);
        QTest::newRow("large") << QSize(1240, 820);
    }

    void newChildWindowsOpenInsideTheArea()
    {
        QFETCH(QSize, frame);
        // Starting from an empty area makes the first window created below the start of the
        // cascade, which the position check further down requires.
        m_main->runCommand(QStringLiteral("mnuFileClose"));
        m_main->resize(frame);
        // Wait until the window is really on screen, because the viewport takes its final size
        // only through layout and area would otherwise hold an earlier one.
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        const QRect area = m_main->mdiArea()->viewport()->rect();
        // Documents, and a tool window that lays itself out larger than the area.
        for (int i = 0; i < 7; ++i)
            m_main->toolbarClick(QStringLiteral("New"));
        // Asks for 3000 by 2000, more than the largest frame of 1240 by 820, so the tool window
        // fits only if addChild limits its size.
        struct Large : QWidget
        {
            QSize sizeHint() const override { return {3000, 2000}; }
        };
        auto* tool = new QWidget;
        auto* layout = new QVBoxLayout(tool);
        auto* big = new Large;
        // Gives a lower bound for the shrinking, which is compared with the final window size at
        // the end of this test.
        big->setMinimumSize(200, 150);
        layout->addWidget(big);
        tool->setObjectName(QStringLiteral("frmTool"));
        QMdiSubWindow* toolWindow = m_main->addChild(tool);
        saveScreenshot(m_main, QStringLiteral("child windows ") + QString::fromUtf8(QTest::currentDataTag()));

        const QList<QMdiSubWindow*> subs = m_main->mdiArea()->subWindowList();
        // Seven documents and the tool window. The count guards the loop below, which would pass
        // without checking anything on an empty list.
        QCOMPARE(subs.size(), 8);
        QCOMPARE(subs.first()->pos(), QPoint(0, 0)); // the cascade starts at the top left
        for (int i = 0; i < subs.size(); ++i) {
            const QRect geometry = subs[i]->geometry();
            // The whole frame has to lie inside the area, not just its top left corner. The
            // message reports both sizes, as the cause is seldom clear from the index alone.
            QVERIFY2(area.contains(geometry), qPrintable(QStringLiteral("window %1 at %2,%3 %4x%5 outside %6x%7")
                                                             .arg(i)
                                                             .arg(geometry.x())
                                                             .arg(geometry.y())
                                                             .arg(geometry.width())
                                                             .arg(geometry.height())
                                                             .arg(area.width())
                                                             .arg(area.height())));
            // Each one below and right of the one before, or back at the top left.
            if (i > 0 && subs[i]->pos() != QPoint(0, 0)) {
                // Equal and positive x and y steps mean the windows move down a diagonal. A window
                // at 0,0 is exempt, because the cascade starts over when the next step would no
                // longer fit.
                const QPoint step = subs[i]->pos() - subs[i - 1]->pos();
                QVERIFY(step.x() > 0 && step.x() == step.y());
            }
            // The cast yields null for the tool window, which has no text box and skips this
            // block.
            if (auto* document = qobject_cast<frmDocument*>(subs[i]->widget())) {
                // Enough of the text shows: three quarters of the area, less the frame.
                QVERIFY(document->rtfTextBox->height() >= area.height() / 2);
                QVERIFY(document->rtfTextBox->width() >= area.width() / 2);
            }
        }
        QVERIFY(toolWindow->width() >= big->minimumWidth() && toolWindow->height() >= big->minimumHeight());
        toolWindow->close();
    }

    void cascadeGivesUsableOverlappingWindows_data()
    {
        // Two and four windows fit on one diagonal, while 25 force the cascade to start over at
        // the top left.
        QTest::addColumn<int>("count");
        QTest::newRow("two") << 2;
        QTest::newRow("four") << 4;
        QTest::newRow("more than one cascade holds") << 25;
    }

    void cascadeGivesUsableOverlappingWindows()
    {
        QFETCH(int, count);
        m_main->resize(900, 700);
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        // Counts from 1 because one document is open already: for a count of 4 the loop adds
        // three.
        for (int i = 1; i < count; ++i)
            m_main->toolbarClick(QStringLiteral("New"));
        // Remembered before another window is maximized, since showing that one may activate it.
        // The call after it makes this window active again, so the stacking check has a known top.
        QMdiSubWindow* active = m_main->mdiArea()->currentSubWindow();
        // A maximized window ignores an ordinary move, so the cascade has to restore it first. The
        // check in the loop that no window is maximized depends on this setup.
        m_main->mdiArea()->subWindowList().first()->showMaximized();
        m_main->mdiArea()->setActiveSubWindow(active);
        m_main->runCommand(QStringLiteral("mnuWindowCascade"));
        saveScreenshot(m_main, QStringLiteral("cascade ") + QString::fromUtf8(QTest::currentDataTag()));

        const QRect area = m_main->mdiArea()->viewport()->rect();
        // Stacking order runs from the bottom to the top, so the first entry belongs at the start
        // of the cascade and the last is the window in front.
        const QList<QMdiSubWindow*> stacked = m_main->mdiArea()->subWindowList(QMdiArea::StackingOrder);
        QCOMPARE(stacked.size(), count);
        QCOMPARE(stacked.last(), active); // the window on top stays on top
        QCOMPARE(stacked.first()->pos(), QPoint(0, 0));
        for (int i = 0; i < count; ++i) {
            QMdiSubWindow* sub = stacked[i];
            QVERIFY(!sub->isMaximized());
            QVERIFY(area.contains(sub->geometry()));
            // All windows are compared with the bottom one, so a window that kept its maximized or
            // earlier size is caught.
            QCOMPARE(sub->size(), stacked.first()->size());
            // Each shows its text, not just its title bar.
            auto* document = qobject_cast<frmDocument*>(sub->widget());
            QVERIFY(document->rtfTextBox->isVisible());
            // The text box is allowed 60 pixels less than half the area, the window itself none:
            // in an area 600 high the text needs at least 240 and the window at least 300.
            QVERIFY(document->rtfTextBox->height() >= area.height() / 2 - 60);
            QVERIFY(sub->width() >= area.width() / 2 && sub->height() >= area.height() / 2);
            if (i > 0 && sub->pos() != QPoint(0, 0)) {
                const QPoint step = sub->pos() - stacked[i - 1]->pos();
                QVERIFY(step.x() > 0 && step.x() == step.y());
            }
        }
        // On a single diagonal the last offset is the first step times count minus 1: with steps
        // of 30 and four windows the last one is at 90,90. With 25 windows the cascade has started
        // over, so this sum does not hold.
        if (count <= 4) // overlapping, each title bar left visible below the one before
            QCOMPARE(stacked.last()->pos(), (stacked[1]->pos() - stacked[0]->pos()) * (count - 1));
    }

    void optionsDialogStoresTheSplashSetting()
    {
        // OK after clearing stores "0"; Apply then Cancel keeps what was applied.
        mMain::ShowSplashAtStartup = 1;
        // The action works the dialog while runCommand is still waiting, so by the time runCommand
        // returns the result of OK can be read.
        whenModal<frmOptions>([](frmOptions* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Options"));
            QVERIFY(control<QCheckBox>(dialog, "chkSplashTime")->isChecked());
            QCOMPARE(control<QCheckBox>(dialog, "chkSplashTime")->text(),
                     QStringLiteral("Show Splash Screen at Start Up"));
            control<QCheckBox>(dialog, "chkSplashTime")->setChecked(false);
            control<QPushButton>(dialog, "cmdOK")->click();
        });
        m_main->runCommand(QStringLiteral("mnuViewOptions"));
        // Reads the setting anew on every call, so what was written to the store is checked
        // separately from the variable in memory. The two must agree after each dialog.
        auto stored = [] {
            return SettingsStore::get(mMain::AppName, QStringLiteral("Options"),
                                      QStringLiteral("Show Splash at Startup"), {});
        };
        QCOMPARE(stored(), QStringLiteral("0"));
        QCOMPARE(mMain::ShowSplashAtStartup, 0);

        // Opening unchecked shows that the dialog takes over the 0 from the first round. Apply
        // then writes 1, and the box is cleared again so that a Cancel which saved would be
        // noticed as 0.
        whenModal<frmOptions>([](frmOptions* dialog) {
            QVERIFY(!control<QCheckBox>(dialog, "chkSplashTime")->isChecked());
            control<QCheckBox>(dialog, "chkSplashTime")->setChecked(true);
            control<QPushButton>(dialog, "cmdApply")->click();
            control<QCheckBox>(dialog, "chkSplashTime")->setChecked(false);
            control<QPushButton>(dialog, "cmdCancel")->click();
        });
        // Reaches the same dialog by another route: the first round used the View menu entry, this
        // one the drop-down key of the tools button.
        m_main->dropDownClick(QStringLiteral("dprogopts"));
        QCOMPARE(stored(), QStringLiteral("1"));
        QCOMPARE(mMain::ShowSplashAtStartup, 1);
    }

    void aboutDialogAndSystemInfo()
    {
        // An empty directory as the whole PATH means no system information program can be found,
        // which forces the path that ends in the message.
        QTemporaryDir bin;
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()));
        whenModal<frmAbout>([](frmAbout* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("About Velmora"));
            QCOMPARE(control<QLabel>(dialog, "lblVersion")->text(), QStringLiteral("Version 2.0.1"));
            QCOMPARE(control<QLabel>(dialog, "lblDescription")->text(),
                     QStringLiteral("A Combination of Useful Tools in One Application."));
            // isHidden is true only for a widget hidden on its own account, whereas not being
            // visible could also mean that the dialog was not yet shown. The text is set all the
            // same.
            QVERIFY(control<QLabel>(dialog, "lblDescription")->isHidden());
            QCOMPARE(control<QPushButton>(dialog, "cmdSysInfo")->text(), QStringLiteral("&System Info..."));
            saveScreenshot(dialog, QStringLiteral("about"));
            // The message comes up during this click, above the open dialog. OK then closes the
            // dialog so that runCommand can return.
            control<QPushButton>(dialog, "cmdSysInfo")->click();
            control<QPushButton>(dialog, "cmdOK")->click();
        });
        ui().answerMessage(UiServices::Answer::Ok);
        m_main->runCommand(QStringLiteral("mnuHelpAbout"));
        // Restored before the checks, because a failing check returns at once and would leave the
        // following tests with the empty PATH.
        qputenv("PATH", oldPath);
        QCOMPARE(ui().messages().size(), 1);
        QCOMPARE(ui().messages()[0].text, QStringLiteral("System Information Is Unavailable At This Time"));
        QCOMPARE(ui().messages()[0].title, QStringLiteral("VelmoraV2"));
        QCOMPARE(ui().messages()[0].icon, UiServices::Icon::None);
    }

    void systemInfoFollowsTheRegistryThenTheDesktop_data()
    {
        // Each row sets up one source alone, so the program that runs shows that this source was
        // used.
        QTest::addColumn<QString>("source"); // registry-path, registry-folder, desktop
        QTest::newRow("registry command line") << QStringLiteral("registry-path");
        QTest::newRow("registry folder") << QStringLiteral("registry-folder");
        QTest::newRow("desktop program") << QStringLiteral("desktop");
    }

    void systemInfoFollowsTheRegistryThenTheDesktop()
    {
        QFETCH(QString, source);
        QTemporaryDir bin;
        // The launched script writes its own command line to this file, which is how the test
        // learns what was started and with which arguments.
        const QString marker = bin.filePath(QStringLiteral("ran"));
        // This file must never appear. It would be created only if the text after the semicolon in
        // the registry value were run as a command of its own.
        const QString injected = bin.filePath(QStringLiteral("injected"));
        // Writes an executable script at the given path. The file is closed before anything starts
        // it, so its contents are complete on disk.
        auto makeProgram = [&](const QString& path) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // $0 is the path of the script and $* its arguments joined by spaces. The shell is
            // named by full path and echo is built into it, so the script works although PATH
            // holds only the temporary directory.
            f.write("#!/bin/sh\necho \"$0 $*\" > '" + QFile::encodeName(marker) + "'\n");
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        };
        QString expected;
        if (source == u"registry-path") {
            // The space in the name is deliberate: the quotes in the registry value have to keep
            // both words together as one program path.
            makeProgram(bin.filePath(QStringLiteral("sysinfo tool")));
            // A shell would run the second command; started as an argument list it is only words.
            QVERIFY(RegistryStore::setValue(
                RegistryStore::LocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                QStringLiteral("PATH"),
                RegistryStore::Value::text(u'"' + bin.filePath(QStringLiteral("sysinfo tool")) +
                                           QStringLiteral("\" /report; touch ") + injected)));
            // The words /report; and touch and the file path arrive as three arguments and are
            // joined again by $*, so the expected line is the registry text without its quotes.
            expected = bin.filePath(QStringLiteral("sysinfo tool")) + QStringLiteral(" /report; touch ") + injected;
        } else if (source == u"registry-folder") {
            // Here the registry holds only a folder, and the file name has to be added to it in
            // exactly this upper-case spelling.
            makeProgram(bin.filePath(QStringLiteral("MSINFO32.EXE")));
            QVERIFY(RegistryStore::setValue(RegistryStore::LocalMachine,
                                            QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                                            QStringLiteral("MSINFO"), RegistryStore::Value::text(bin.path())));
            expected = bin.filePath(QStringLiteral("MSINFO32.EXE"));
        } else {
            // Nothing is put in the registry for this row, so the program is found through PATH.
            // It has to be called with info-overview, and the script reports its full path.
            makeProgram(bin.filePath(QStringLiteral("gnome-control-center")));
            expected = bin.filePath(QStringLiteral("gnome-control-center")) + QStringLiteral(" info-overview");
        }
        const QByteArray oldPath = qgetenv("PATH");
        // Only the stand-ins are found, whatever system-information programs this machine has.
        qputenv("PATH", QFile::encodeName(bin.path()));
        whenModal<frmAbout>([](frmAbout* dialog) {
            control<QPushButton>(dialog, "cmdSysInfo")->click();
            control<QPushButton>(dialog, "cmdOK")->click();
        });
        m_main->runCommand(QStringLiteral("mnuHelpAbout"));
        qputenv("PATH", oldPath);
        // Gives an empty string until the file can be read. Trimming removes the newline, and also
        // the space that echo leaves after $0 when there are no arguments.
        auto ran = [&marker] {
            QFile f(marker);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
        };
        // The program runs on its own after the dialog has closed, so its output is polled for and
        // not read just once.
        QTRY_COMPARE(ran(), expected);
        // Comes after the wait on purpose, when the program is known to have run. Checked earlier,
        // the file could be missing simply because nothing had started yet.
        QVERIFY(!QFile::exists(injected));
    }

    void networkListMarksThisMachine()
    {
        // Stands in for the network, so the result does not depend on the machines around. An
        // empty optional means the enumeration failed, which is different from a list with no
        // names.
        class Fake : public NetworkEnumerator
        {
        public:
            std::optional<QStringList> names;
            std::optional<QStringList> workstations() override { return names; }
        };
        auto fake = std::make_unique<Fake>();
        // Ownership moves away in the next statement, so this plain pointer is kept to change the
        // names later. It is used only while the fake is installed.
        Fake* enumerator = fake.get();
        auto previous = setNetworkEnumerator(std::move(fake));
        const QString self = mMain::GetLocalComputerName();
        QVERIFY(!self.isEmpty());
        // With a machine called desk the names are alpha, desk, DESKX and DESK. The last one
        // differs from the machine's own name only in case, and flips to lower case when that name
        // is upper case already.
        enumerator->names = QStringList{QStringLiteral("alpha"), self, self.toUpper() + QStringLiteral("X"),
                                        self.toUpper() == self ? self.toLower() : self.toUpper()};
        QListWidget list;
        mMain::ListNetworkComputers(&list);
        QCOMPARE(list.count(), 4);
        QCOMPARE(list.item(0)->text(), QStringLiteral("alpha"));
        // Only the exact spelling is marked: desk gets the suffix, while DESK in the last position
        // is checked below to be without it.
        QCOMPARE(list.item(1)->text(), self + QStringLiteral(" (This Machine)"));
        QVERIFY(!list.item(3)->text().endsWith(QStringLiteral(" (This Machine)")));
        // A failed enumeration leaves the list as it was.
        enumerator->names.reset();
        mMain::ListNetworkComputers(&list);
        QCOMPARE(list.count(), 4);
        // The enumerator is shared beyond this fixture, so the earlier one is put back for
        // whatever runs next. After this the plain pointer must no longer be used.
        setNetworkEnumerator(std::move(previous));
    }
};

// Supplies main with a QApplication, which the widgets need, and runs the private slots as tests.
// The moc output is included after it because the class with Q_OBJECT is defined in this source
// and not in a header.
QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
