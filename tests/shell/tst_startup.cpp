/*
 * Takes the suite through start-up and exit by way of mMain::Main(), with the message boxes
 * answered by a script. Most tests make a TestWorld, store settings, start the suite and then look
 * at the main window, the recorded messages or the store. The settings must go in before the
 * start, because start-up reads them. A modal splash is closed by a timer that looks for it and
 * sends it a key. cleanup() shuts the suite down after each test, and two tests go round Main() to
 * build frmSplash or frmMain directly.
 */
#include "FindControl.h"
#include "TestWorld.h"

#include "editor/DocumentCommands.h"
#include "platform/SettingsStore.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "shell/mMain.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>
#include <QtTest>

// Calls back when a splash window is shown.
class SplashSpy : public QObject
{
public:
    // Filters on the application object, which sees the events of all objects in the main thread,
    // so the splash need not exist yet when the spy is made. Qt drops the filter when the spy is
    // destroyed.
    explicit SplashSpy(std::function<void(frmSplash*)> shown) : m_shown(std::move(shown))
    {
        qApp->installEventFilter(this);
    }

    bool seen = false;
    // Turns null when the splash is destroyed, while seen stays true. The two together tell a
    // splash that came and went from one that was not shown.
    QPointer<frmSplash> splash;

protected:
    // Returns false in every case, so the watched event still reaches its window.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            // Child widgets get Show events too, so the cast picks out the splash itself. A second
            // Show of the same splash is passed over; otherwise m_shown would run again and
            // connect its handlers twice.
            if (auto* shown = qobject_cast<frmSplash*>(watched); shown && shown != splash) {
                seen = true;
                splash = shown;
                m_shown(shown);
            }
        }
        return false;
    }

private:
    std::function<void(frmSplash*)> m_shown;
};

// Start-up: the splash setting, the stored position, and what a failed load does.
class tst_Startup : public QObject
{
    Q_OBJECT

private:
    // Starts the suite; `splashSeen` tells whether a splash window came up (it is dismissed by a key).
    bool start(bool* splashSeen)
    {
        *splashSeen = false;
        // Main() does not return while the splash is up, so the timer has to be running before the
        // call. Its ticks then arrive through the splash's own event loop.
        QTimer watcher;
        watcher.setInterval(20);
        connect(&watcher, &QTimer::timeout, this, [splashSeen] {
            if (auto* splash = qobject_cast<frmSplash*>(QApplication::activeModalWidget())) {
                *splashSeen = true;
                // A failed comparison leaves only this lambda, not the test: the failure is
                // recorded and the key below is not sent on that tick.
                QCOMPARE(control<QLabel>(splash, "lblVersion")->text(), QStringLiteral("Version : 2.0.1"));
                QTest::keyClick(splash, Qt::Key_Space);
            }
        });
        watcher.start();
        return mMain::Main([](frmMain& main) { DocumentCommands::install(main); });
    }

    // Writes one setting under the program's name; a null value leaves the key absent. QVERIFY
    // returns from this helper only, so a failed save marks the test as failed but the caller goes
    // on.
    static void store(const char* section, const char* key, const char* value)
    {
        if (value)
            QVERIFY(SettingsStore::save(mMain::AppName, QString::fromLatin1(section), QString::fromLatin1(key),
                                        QString::fromLatin1(value)));
    }

private slots:
    // Runs after each data row as well, whether it passed or failed, so each row has a start of
    // its own.
    void cleanup() { mMain::Shutdown(); }

    void splashSetting_data()
    {
        QTest::addColumn<QString>("stored"); // empty: key absent
        QTest::addColumn<bool>("splash");
        QTest::addColumn<int>("value");
        // An absent key counts as 1. Text that is no number counts as 0, and 2 is kept as 2 but
        // shows no splash: only the value 1 brings it up.
        QTest::newRow("absent") << QString() << true << 1;
        QTest::newRow("one") << QStringLiteral("1") << true << 1;
        QTest::newRow("zero") << QStringLiteral("0") << false << 0;
        QTest::newRow("not a number") << QStringLiteral("yes please") << false << 0;
        QTest::newRow("two") << QStringLiteral("2") << false << 2;
    }

    void splashSetting()
    {
        QFETCH(QString, stored);
        QFETCH(bool, splash);
        QFETCH(int, value);
        TestWorld world;
        // A null string saves nothing, and then the last check expects that no settings file
        // exists.
        if (!stored.isNull())
            store("Options", "Show Splash at Startup", stored.toUtf8().constData());
        bool seen = false;
        QVERIFY(start(&seen));
        QCOMPARE(seen, splash);
        QCOMPARE(mMain::ShowSplashAtStartup, value);
        QVERIFY(mMain::mainWindow()->isVisible());
        QCOMPARE(mMain::mainWindow()->activeChild()->windowTitle(), QStringLiteral("Document 1"));
        QVERIFY(world.ui().unexpected().isEmpty());
        // Start-up reads but never writes the store.
        QCOMPARE(QFileInfo::exists(SettingsStore::filePath(mMain::AppName)), !stored.isNull());
    }

    // The main window is built while the splash is up and shown when it goes; a main window that
    // fails to load ends the splash at once.
    void mainWindowBuiltBehindTheSplash_data()
    {
        QTest::addColumn<bool>("loads");
        QTest::newRow("loads") << true;
        QTest::newRow("load fails") << false;
    }

    void mainWindowBuiltBehindTheSplash()
    {
        QFETCH(bool, loads);
        TestWorld world;
        if (!loads) {
            // "high" cannot be read as a number, which makes the main window fail to load. The
            // error box comes up inside Main(), so its answer must be waiting before the call.
            store("Settings", "MainTop", "high");
            world.ui().answerMessage(UiServices::Answer::Ok);
        }
        bool builtHidden = false;
        bool closedBeforeItsTime = false;
        // The splash may come and go between two ticks of a timer: its showing is watched for.
        SplashSpy spy([&](frmSplash* splash) {
            // Connected as the splash is shown, so an early close is not missed. Timer1 still
            // running when the dialog finishes means that something other than its time-out closed
            // it: the key in the "loads" row, the failure in the other.
            connect(splash, &QDialog::finished, this,
                    [&, splash] { closedBeforeItsTime = control<QTimer>(splash, "Timer1")->isActive(); });
        });
        QTimer watcher;
        watcher.setInterval(5);
        connect(&watcher, &QTimer::timeout, this, [&] {
            auto* splash = qobject_cast<frmSplash*>(QApplication::activeModalWidget());
            frmMain* main = mMain::mainWindow();
            // In the failing row no key is sent, so the splash has to be ended by the failed load
            // itself.
            if (!splash || !loads || !main)
                return;
            // Taken just before the key goes out, since the main window becomes visible once the
            // splash is closed.
            builtHidden = !main->isVisible() && splash->isVisible() && main->activeChild() &&
                          main->activeChild()->windowTitle() == u"Document 1";
            QTest::keyClick(splash, Qt::Key_Space);
        });
        watcher.start();
        const bool started = mMain::Main([](frmMain& main) { DocumentCommands::install(main); });
        QCOMPARE(started, loads);
        QVERIFY(spy.seen);
        QVERIFY(spy.splash.isNull()); // the splash is gone when start-up returns
        QVERIFY(closedBeforeItsTime);
        if (loads) {
            QVERIFY(builtHidden);
            QVERIFY(mMain::mainWindow()->isVisible());
            QVERIFY(world.ui().messages().isEmpty());
        } else {
            QVERIFY(!mMain::mainWindow());
            QCOMPARE(world.ui().messages().size(), 1);
            QCOMPARE(world.ui().messages()[0].title, QStringLiteral("Velmora - Error Message"));
        }
    }

    void splashClosesItselfAfterItsTime()
    {
        TestWorld world;
        frmSplash splash;
        auto* timer = control<QTimer>(&splash, "Timer1");
        QCOMPARE(timer->interval(), 3500);
        // The real interval has been checked above; 10 ms only keeps the test short. A time-out
        // has to end exec(), as no key is sent here.
        timer->setInterval(10);
        timer->start();
        QElapsedTimer clock;
        clock.start();
        splash.exec();
        // The limit lies below the 3500 ms of the normal interval, so a splash that ran its full
        // time would fail.
        QVERIFY(clock.elapsed() < 3000);
    }

    void storedPosition_data()
    {
        QTest::addColumn<QStringList>("stored"); // left, top, width, height; empty entries are absent
        QTest::addColumn<QRect>("twips");
        QTest::newRow("defaults") << QStringList{{}, {}, {}, {}} << QRect(1000, 1000, 13200, 9000);
        QTest::newRow("stored") << QStringList{QStringLiteral("1500"), QStringLiteral("750"), QStringLiteral("9000"),
                                               QStringLiteral("6000")}
                                << QRect(1500, 750, 9000, 6000);
        // A fraction is accepted: 1500.5 must land on the same pixel as 1500. The two absent sizes
        // fall back to 13200 and 9000 on their own, without touching the stored left and top.
        QTest::newRow("fractions") << QStringList{QStringLiteral("1500.5"), QStringLiteral("750"), {}, {}}
                                   << QRect(1500, 750, 13200, 9000);
    }

    void storedPosition()
    {
        QFETCH(QStringList, stored);
        QFETCH(QRect, twips);
        TestWorld world;
        store("Options", "Show Splash at Startup", "0");
        const char* keys[] = {"MainLeft", "MainTop", "MainWidth", "MainHeight"};
        for (int i = 0; i < 4; ++i)
            if (!stored.at(i).isEmpty())
                store("Settings", keys[i], stored.at(i).toUtf8().constData());
        bool seen = false;
        QVERIFY(start(&seen));
        frmMain* main = mMain::mainWindow();
        // Stored values are twips, the window works in pixels. At 15 twips to the pixel, for
        // example, the "stored" row gives position 100, 50 and size 600 by 400.
        const double tpp = ToolHost::twipsPerPixel();
        QCOMPARE(main->pos(), QPoint(qRound(twips.x() / tpp), qRound(twips.y() / tpp)));
        QCOMPARE(main->size(), QSize(qRound(twips.width() / tpp), qRound(twips.height() / tpp)));
    }

    void badPositionEndsStartUp_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        // "abc" has no digits at all, while "12x" starts like a number: the whole text must be
        // numeric, or start-up ends.
        QTest::newRow("left") << QByteArray("MainLeft") << QByteArray("abc");
        QTest::newRow("height") << QByteArray("MainHeight") << QByteArray("12x");
    }

    void badPositionEndsStartUp()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        TestWorld world;
        store("Options", "Show Splash at Startup", "0");
        store("Settings", key.constData(), value.constData());
        world.ui().answerMessage(UiServices::Answer::Ok);
        bool seen = false;
        QVERIFY(!start(&seen));
        QVERIFY(!mMain::mainWindow());
        const auto messages = world.ui().messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].title, QStringLiteral("Velmora - Error Message"));
        QCOMPARE(messages[0].text, QStringLiteral("An error has occurred: \r\nCode: 13\r\nDetail: Type mismatch"));
        QCOMPARE(messages[0].icon, UiServices::Icon::Critical);
        QCOMPARE(messages[0].buttons, UiServices::Buttons::Ok);
    }

    void exitStoresPositionUnlessMinimised_data()
    {
        QTest::addColumn<bool>("minimised");
        QTest::newRow("normal") << false;
        QTest::newRow("minimised") << true;
    }

    void exitStoresPositionUnlessMinimised()
    {
        QFETCH(bool, minimised);
        TestWorld world;
        store("Options", "Show Splash at Startup", "0");
        // A known old value, so the minimised row can tell a left edge that was kept from one that
        // was written again. MainWidth is not stored beforehand and must stay absent there.
        store("Settings", "MainLeft", "3000");
        bool seen = false;
        QVERIFY(start(&seen));
        frmMain* main = mMain::mainWindow();
        main->move(100, 120);
        main->resize(700, 500);
        if (minimised)
            main->showMinimized();
        QVERIFY(main->runCommand(QStringLiteral("mnuFileExit")));
        const auto get = [](const char* key) {
            return SettingsStore::get(mMain::AppName, QStringLiteral("Settings"), QString::fromLatin1(key), {});
        };
        const double tpp = ToolHost::twipsPerPixel();
        if (minimised) {
            QCOMPARE(get("MainLeft"), QStringLiteral("3000"));
            QVERIFY(get("MainWidth").isEmpty());
        } else {
            // The expected text goes through float and six significant digits, as
            // QString::number() gives by default. At 15 twips to the pixel, 100 pixels become
            // "1500" and 700 become "10500".
            QCOMPARE(get("MainLeft"), QString::number(float(100 * tpp)));
            QCOMPARE(get("MainTop"), QString::number(float(120 * tpp)));
            QCOMPARE(get("MainWidth"), QString::number(float(700 * tpp)));
            QCOMPARE(get("MainHeight"), QString::number(float(500 * tpp)));
        }
        QVERIFY(world.ui().unexpected().isEmpty());
    }

    // A position that cannot be stored is told once, as the system's error, and the program closes
    // all the same.
    void exitWithAStoreThatCannotBeWrittenStillCloses()
    {
        TestWorld world;
        store("Options", "Show Splash at Startup", "0");
        bool seen = false;
        QVERIFY(start(&seen));
        // Closing may destroy the window, so it is held by a QPointer: both a deleted and a hidden
        // window count as closed below.
        const QPointer<frmMain> main = mMain::mainWindow();
        // Blocked only after the start, so that the failure falls on the save at exit. The
        // returned text is what the message box must show.
        const QString refused = world.blockSettings();
        world.ui().answerMessage(UiServices::Answer::Ok);
        QVERIFY(main->runCommand(QStringLiteral("mnuFileExit")));
        QVERIFY(!main || !main->isVisible());
        const QList<ScriptedUiServices::Call> messages = world.ui().messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].title, QStringLiteral("System Error!"));
        QCOMPARE(messages[0].icon, UiServices::Icon::Critical);
        QCOMPARE(messages[0].text, refused);
        QVERIFY(world.ui().unexpected().isEmpty());
        QCOMPARE(world.ui().pendingAnswers(), 0);
    }

    // Child windows go while the frame is still a whole frmMain: a document that reads the main window
    // as it closes must not meet a half-destroyed object.
    void childWindowsGoBeforeTheFrame()
    {
        TestWorld world;
        auto* main = new frmMain;
        QList<bool> frameWhole;
        for (int i = 0; i < 2; ++i) {
            auto* child = new QWidget;
            main->addChild(child);
            // Once ~frmMain has finished, the object's meta-object is that of a base class and the
            // cast gives null. Children left to the base class destructor would therefore append
            // false. Two entries also prove that both children were destroyed.
            connect(child, &QObject::destroyed, this,
                    [main, &frameWhole] { frameWhole.append(qobject_cast<frmMain*>(main) != nullptr); });
        }
        delete main;
        QCOMPARE(frameWhole, (QList<bool>{true, true}));
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
