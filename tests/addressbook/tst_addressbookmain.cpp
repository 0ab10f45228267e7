/*
 * Runs the address book inside a running main window and checks what a user would meet there: one
 * book window at a time, the Window menu, the views at several sizes, closing, and the message
 * about a file that cannot be read. Each test begins in init, which makes a new fixture and then
 * starts the application on it with the document and address book commands installed. The tests
 * work the window by toolbar and menu keys, then read the outcome from its child windows. cleanup
 * takes things down in the opposite order, application before fixture.
 */
#include "AddressFixture.h"
#include "FindControl.h"

#include "addressbook/AddressBookCommands.h"
#include "addressbook/AddressBookMenus.h"
#include "addressbook/AddressListView.h"
#include "addressbook/frmAddressBook.h"
#include "addressbook/modMain.h"
#include "editor/DocumentCommands.h"
#include "platform/SettingsStore.h"
#include "shell/frmMain.h"
#include "shell/mMain.h"

#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTreeWidget>
#include <QtTest>

using A = UiServices::Answer;

// The address book inside the main window.
class tst_AddressBookInMain : public QObject
{
    Q_OBJECT

    std::unique_ptr<AddressFixture> m_db;
    frmMain* m_main = nullptr;

    ScriptedUiServices& ui() { return m_db->world().ui(); }
    QList<frmAddressBook*> books() const
    {
        // Child windows of another type, such as documents, are skipped, so an empty list means
        // that no address book is open.
        QList<frmAddressBook*> found;
        for (QWidget* w : m_main->childWindows())
            if (auto* b = qobject_cast<frmAddressBook*>(w))
                found << b;
        return found;
    }

private slots:
    void init()
    {
        m_db = std::make_unique<AddressFixture>();
        // Stored before Main runs, so that the option is already in place when the application
        // starts.
        QVERIFY(SettingsStore::save(mMain::AppName, QStringLiteral("Options"), QStringLiteral("Show Splash at Startup"),
                                    QStringLiteral("0")));
        QVERIFY(mMain::Main([](frmMain& main) {
            DocumentCommands::install(main);
            AddressBookCommands::install(main);
        }));
        m_main = mMain::mainWindow();
    }

    void cleanup()
    {
        QVERIFY2(ui().unexpected().isEmpty(), qPrintable(ui().unexpected().join(u'\n')));
        // The application goes down while the fixture it was started on still exists.
        mMain::Shutdown();
        m_db.reset();
    }

    void opensOneWindowAndHidesTheDocumentButtons()
    {
        QVERIFY(m_main->buttonByKey(QStringLiteral("addressbook"))->isEnabled());
        QVERIFY(m_main->menuAction(QStringLiteral("mnuaddressbookopen"))->isEnabled());
        QVERIFY(m_main->button(1)->isVisible());
        m_main->toolbarClick(QStringLiteral("addressbook"));
        QCOMPARE(books().size(), 1);
        QCOMPARE(m_main->activeChild(), books().first());
        // Polled for up to a second, because the toolbar may catch up only once events have run.
        QTRY_VERIFY_WITH_TIMEOUT(!m_main->button(1)->isVisible(), 1000);
        m_main->mdiArea()->activatePreviousSubWindow();
        QVERIFY(m_main->activeChild()->objectName() == u"frmDocument");
        // With a document in front and the book still open, the command has to bring the first
        // book back, so the count stays 1.
        QVERIFY(m_main->runCommand(QStringLiteral("mnuaddressbookopen")));
        QCOMPARE(books().size(), 1);
        QCOMPARE(m_main->activeChild(), books().first());

        // The Window menu lists the open child windows, afresh each time it opens.
        QMenu* windows = control<QMenu>(books().first(), "mnuWindow");
        for (int opened = 0; opened < 2; ++opened) {
            emit windows->aboutToShow();
            QStringList captions;
            for (QAction* a : windows->actions())
                if (!a->isSeparator())
                    captions << a->text();
            QCOMPARE(captions.mid(0, 4),
                     (QStringList{"&Arrange Icons", "&Cascade", "Tile &Horizontal", "Tile &Vertical"}));
            // Four arranging commands and two windows, the document and the book, make 6. A list
            // that grew by its windows at each opening would have 8 on the second pass.
            QCOMPARE(captions.size(), 6);
            QVERIFY(captions.last().endsWith(QStringLiteral("Nubo-Address Book")));
        }
    }

    void screenshotsWithAFewHundredContacts()
    {
        m_db->addManyContacts(300, 12);
        m_main->resize(1000, 700);
        m_main->show();
        frmAddressBook* book = AddressBookCommands::open(*m_main);
        QVERIFY(book);
        auto* tree = book->findChild<QTreeWidget*>(QStringLiteral("Tv"));
        book->nodeClick(tree->topLevelItem(0));
        QCOMPARE(book->findChild<AddressListView*>(QStringLiteral("Lv"))->model().count(), 300);
        QCoreApplication::processEvents();
        const QWidget* frame = book->parentWidget();
        // The frame must lie wholly inside the visible area. The arguments are numbered so that
        // the position prints first although x and y are passed last.
        QVERIFY2(m_main->mdiArea()->viewport()->rect().contains(frame->geometry()),
                 qPrintable(QStringLiteral("%5,%6 %1x%2 in %3x%4")
                                .arg(frame->width())
                                .arg(frame->height())
                                .arg(m_main->mdiArea()->viewport()->width())
                                .arg(m_main->mdiArea()->viewport()->height())
                                .arg(frame->x())
                                .arg(frame->y())));
        saveScreenshot(m_main, QStringLiteral("addressbook-in-main"));
        for (const QString& view : {AddressBookMenus::ViewLargeIcons, AddressBookMenus::ViewList}) {
            book->menus().run(view);
            QCoreApplication::processEvents();
            saveScreenshot(book, QStringLiteral("addressbook-") + view);
        }
        book->menus().run(AddressBookMenus::ViewDetails);
        // The size belongs to the MDI frame around the book, so the frame is resized and
        // maximized, not the book itself.
        qobject_cast<QMdiSubWindow*>(book->parentWidget())->resize(500, 320);
        QCoreApplication::processEvents();
        saveScreenshot(m_main, QStringLiteral("addressbook-small"));
        qobject_cast<QMdiSubWindow*>(book->parentWidget())->showMaximized();
        QCoreApplication::processEvents();
        saveScreenshot(m_main, QStringLiteral("addressbook-maximized"));
    }

    void fileMenuClosesTheWindowAndReachesTheMainWindow()
    {
        frmAddressBook* book = AddressBookCommands::open(*m_main);
        QVERIFY(book);
        const int documents = m_main->documentCounter();
        QVERIFY(book->menus().run(AddressBookMenus::NewDocument));
        QTRY_COMPARE(m_main->documentCounter(), documents + 1);
        QVERIFY(book->menus().run(AddressBookMenus::Close));
        QTRY_VERIFY(books().isEmpty());
        // Close in the book's own menu ends the book alone; the application must not have begun to
        // exit.
        QVERIFY(!m_main->exiting());
    }

    void anUnreadableDatabaseIsReportedAndLeftAlone()
    {
        // Closed first, so that the command below has to open the file afresh and meets the
        // foreign text.
        modMain::closeDatabase();
        const QString path = m_db->databasePath();
        const QByteArray foreign("This is not an address book at all.\n");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(foreign);
        file.close();
        // The answer is queued beforehand, since the message is shown while runCommand is still
        // running.
        ui().answerMessage(A::Ok);
        QVERIFY(m_main->runCommand(QStringLiteral("mnuaddressbookopen")));
        QVERIFY(books().isEmpty());
        QCOMPARE(ui().messages().size(), 1);
        QCOMPARE(ui().messages().first().title, QStringLiteral("Velmora - Error Message"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), foreign);
    }
};

QTEST_MAIN(tst_AddressBookInMain)
#include "tst_addressbookmain.moc"
