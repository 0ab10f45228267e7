// Every tool of the suite under a translation that changes every text it is asked for: the main
// commands still do what they did in English, and what the windows show really went through tr().
#include "AddressFixture.h"
#include "FindControl.h"
#include "FtpTestFiles.h"
#include "FtpTestServer.h"
#include "SuiteFixture.h"
#include "WhenModal.h"

#include "addressbook/ui/AddressListView.h"
#include "addressbook/ui/frmAddress.h"
#include "addressbook/ui/frmAddressBook.h"
#include "archive/ui/frmUnzip.h"
#include "archive/ui/frmZip.h"
#include "calculator/ui/frmCalculator.h"
#include "editor/RichTextBox.h"
#include "editor/frmDocument.h"
#include "ftp/engine/Inet.h"
#include "ftp/ui/frmFTP.h"
#include "imageviewer/ui/frmImageMain.h"
#include "imageviewer/ui/modImageMain.h"
#include "shell/MainCommands.h"
#include "shell/frmMain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMutex>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QToolButton>
#include <QTranslator>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <QtTest>

#include <set>

using Answer = UiServices::Answer;

namespace {

// What the translation makes of an English text. A file filter keeps its patterns, as a translator
// leaves them: only the descriptions between the bars change. Access keys and %1 markers stay.
QString pseudo(const QString& english)
{
    // Cutting at the bars puts descriptions at even positions and patterns at odd ones.
    // "Text|*.txt" becomes "[~ Text ~]|*.txt", while a text without a bar is a single part and
    // gets wrapped whole.
    QStringList parts = english.split(u'|');
    for (qsizetype i = 0; i < parts.size(); i += 2)
        parts[i] = QStringLiteral("[~ ") + parts[i] + QStringLiteral(" ~]");
    return parts.join(u'|');
}

// Lets the tests write what they expect as the plain English literal, wrapped by the same code the
// translator uses.
QString pseudo(const char* english)
{
    return pseudo(QString::fromUtf8(english));
}

// A text as lupdate files it: its context and its source text.
using Message = std::pair<QString, QString>;

// Translates every text of every context, Qt's own included, as a whole language would, and keeps
// the suite's own texts it was asked for (engines ask from their worker threads too).
class PseudoTranslator : public QTranslator
{
public:
    // A QTranslator that has loaded no file reports itself empty, and installTranslator() then
    // returns false and announces no language change. This one makes its translations in code, so
    // it has to say otherwise.
    bool isEmpty() const override { return false; }
    // The two unnamed arguments, disambiguation and plural count, play no part. A text is told
    // apart by context and source alone, which is also all that catalogue() reads from the .ts
    // file.
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        // A null string tells Qt there is no translation, so an empty text stays empty instead of
        // turning into a bare pair of marks.
        if (!sourceText || !*sourceText)
            return {};
        // Qt's class contexts, such as QFileDialog, are translated but not recorded: lupdate runs
        // over the suite's src only and would never list them. The second capital matters, since a
        // context like "Quick" is not taken for Qt's.
        static const QRegularExpression qtClass(QStringLiteral("^Q[A-Z]"));
        const QString contextName = QString::fromUtf8(context);
        if (!contextName.contains(qtClass)) {
            // Held for the insert only. A text asked for many times is kept once, as the set drops
            // duplicates.
            const QMutexLocker lock(&m_mutex);
            m_asked.insert({contextName, QString::fromUtf8(sourceText)});
        }
        return pseudo(sourceText);
    }
    // Hands out a copy made under the lock, so the caller can walk it while other threads go on
    // asking.
    std::set<Message> asked() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_asked;
    }

private:
    // Both members are mutable because translate() is const in QTranslator, yet has to record what
    // it was asked.
    mutable QMutex m_mutex;
    mutable std::set<Message> m_asked;
};

// The texts lupdate finds under src: what a translator is given. Control characters, which XML
// cannot hold, come as <byte value="xd"/> elements.
std::set<Message> catalogue(const QString& tsFile)
{
    // Stays empty when the file cannot be opened; initTestCase() treats an empty catalogue as a
    // failure.
    std::set<Message> messages;
    QFile file(tsFile);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    // Kept across messages: a .ts context gives its name once, ahead of its messages, so each
    // source belongs to the last name read.
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"source") {
            QString text;
            // readElementText() would stop with an error at a child element, so the pieces are
            // gathered by hand. The end tag of a byte element does not finish the loop, because
            // the name must be "source" too. For value="xd", mid(1) leaves "d", read as
            // hexadecimal 13, a carriage return.
            while (xml.readNext() != QXmlStreamReader::EndElement || xml.name() != u"source") {
                if (xml.isCharacters())
                    text += xml.text();
                else if (xml.isStartElement() && xml.name() == u"byte")
                    text += QChar(xml.attributes().value(QLatin1String("value")).mid(1).toUShort(nullptr, 16));
            }
            messages.insert({context, text});
        }
    }
    return messages;
}

// The texts a window shows that did not come through the translation: those with a word in them
// and without the translation's mark. Each entry names the object, what the text is, and the text.
// `data` names the controls that show the user's own things (paths, dates), which stay as they are.
QStringList untranslated(const QWidget* window, const QStringList& data = {})
{
    // Two Latin letters in a row count as a word. Digits, operators and single letters need no
    // translation and pass: "7" and "+" are ignored, "Clr" is not.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2}"));
    QStringList found;
    // One mark anywhere in the text is enough. A caption put together from a translated piece and
    // an untranslated one therefore passes here, and needs an exact comparison in its test.
    const auto check = [&found, &data](const QObject* owner, const char* what, const QString& text) {
        if (!data.contains(owner->objectName()) && !text.contains(u"[~") && text.contains(word))
            found << QStringLiteral("%1 %2: %3").arg(owner->objectName(), QLatin1String(what), text);
    };
    // findChildren() returns descendants only, so the window's own title is checked apart from the
    // loops below.
    check(window, "title", window->windowTitle());
    // Actions are not widgets and need a walk of their own. An action with no tip set returns one
    // derived from its text, so it carries the mark whenever the text does.
    for (const QAction* action : window->findChildren<QAction*>()) {
        if (action->isSeparator())
            continue;
        check(action, "text", action->text());
        check(action, "tip", action->toolTip());
    }
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        check(widget, "tip", widget->toolTip());
        check(widget, "name", widget->accessibleName());
        // At most one branch applies to a widget. What a line edit holds is the user's, so only
        // its placeholder is checked, and the items of an editable combo box are passed over for
        // the same reason.
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            check(button, "text", button->text());
        else if (const auto* label = qobject_cast<const QLabel*>(widget))
            check(label, "text", label->text());
        else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            check(group, "title", group->title());
        else if (const auto* menu = qobject_cast<const QMenu*>(widget))
            check(menu, "title", menu->title());
        else if (const auto* bar = qobject_cast<const QStatusBar*>(widget))
            check(bar, "message", bar->currentMessage());
        else if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
            check(edit, "placeholder", edit->placeholderText());
        else if (const auto* combo = qobject_cast<const QComboBox*>(widget); combo && !combo->isEditable())
            for (int i = 0; i < combo->count(); ++i)
                check(combo, "item", combo->itemText(i));
        // A model that names no headings answers with column numbers, which have no word in them.
        // A header view is an item view on the same model, so one untranslated heading can be
        // listed more than once.
        if (const auto* view = qobject_cast<const QAbstractItemView*>(widget); view && view->model())
            for (int column = 0; column < view->model()->columnCount(); ++column)
                check(view, "heading", view->model()->headerData(column, Qt::Horizontal).toString());
    }
    return found;
}

} // namespace

// The translator is installed once, before any window exists, and stays for the whole run, while
// the suite is started and stopped around each test. Each test adds to the translator's record of
// texts, and cleanupTestCase() holds the whole record against lupdate's catalogue, so a text
// counts there only if some test caused it to be asked for.
class tst_PseudoTranslation : public QObject
{
    Q_OBJECT

    PseudoTranslator m_translator;
    // Has to stay above m_catalogueFile, whose initializer uses it: members are initialized in the
    // order they are declared. The folder and the .ts file in it go away with the test object.
    QTemporaryDir m_scratch;
    const QString m_catalogueFile = m_scratch.filePath(QStringLiteral("velmora.ts"));
    std::set<Message> m_catalogue;
    SuiteFixture m_suite;
    // Set by addressBook() alone; null in the other tests.
    std::unique_ptr<AddressFixture> m_db;
    // Borrowed from m_suite, and usable only between init() and cleanup().
    frmMain* m_main = nullptr;

    ScriptedUiServices& ui() { return m_suite.ui(); }
    QString path(const QString& relative) const { return m_suite.world().path(relative); }
    template <typename T> T* child() const
    {
        // Gives the first child window of the asked type, or null when none is open, so callers
        // verify the result before using it.
        for (QWidget* window : m_main->childWindows())
            if (auto* found = qobject_cast<T*>(window))
                return found;
        return nullptr;
    }
    // A command of a window, found by its object name wherever the window keeps its menus.
    static QAction* action(const QWidget* window, const QString& name)
    {
        for (QAction* candidate : window->findChildren<QAction*>())
            if (candidate->objectName() == name)
                return candidate;
        // Never returns null: a wrong name ends the whole run with the window and the name
        // printed. qFatal() does not return, so no value is needed after it.
        qFatal("%s has no action %s", qPrintable(window->objectName()), qPrintable(name));
    }
    static void trigger(const QWidget* window, const char* name)
    {
        // Triggering a disabled action does nothing and says nothing, hence the check first. A
        // failed QVERIFY2 returns from this helper only; the test goes on, already marked as
        // failed.
        QAction* entry = action(window, QString::fromLatin1(name));
        QVERIFY2(entry->isEnabled(), name);
        entry->trigger();
    }
    ScriptedUiServices::Call lastMessage()
    {
        // With no message shown yet this is an empty call, so a comparison fails with a readable
        // difference instead of reading the last element of an empty list.
        return ui().messages().isEmpty() ? ScriptedUiServices::Call{} : ui().messages().last();
    }

private slots:
    void initTestCase()
    {
        // lupdate is what gives translators their texts; without it nothing here says which are lost.
        QVERIFY2(QFileInfo(QStringLiteral(VELMORA_LUPDATE)).isExecutable(),
                 "Qt 6's lupdate (qt6-l10n-tools) is not installed at " VELMORA_LUPDATE);
        QProcess lupdate;
        // No source locations are written, as catalogue() only needs contexts and texts.
        lupdate.start(QStringLiteral(VELMORA_LUPDATE),
                      {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
                       QStringLiteral(VELMORA_SOURCE_DIR "/src"), QStringLiteral("-ts"), m_catalogueFile});
        // False when lupdate could not be started as well as when it runs longer than a minute.
        QVERIFY(lupdate.waitForFinished(60000));
        QCOMPARE(lupdate.exitCode(), 0);
        m_catalogue = catalogue(m_catalogueFile);
        QVERIFY(!m_catalogue.empty());
        // Comes before init() starts the suite, so that captions set while the windows are being
        // built are already translated.
        QCoreApplication::installTranslator(&m_translator);
    }

    // Every text of the suite that was asked for went to the translator, but only the ones lupdate
    // found reach a translator's hands: a tr() of a table's caption the table never marked, or marked
    // under another class, shows English in every language.
    void cleanupTestCase()
    {
        QCoreApplication::removeTranslator(&m_translator);
        QStringList lost;
        // Context and source must both match, so a text marked under another class still counts as
        // lost. The set is sorted by context first, which keeps the texts of one class together in
        // the failure message.
        for (const Message& message : m_translator.asked())
            if (!m_catalogue.count(message))
                lost << message.first + QStringLiteral(": ") + message.second;
        QVERIFY2(lost.isEmpty(), qPrintable(lost.join(u'\n')));
    }

    void init()
    {
        QVERIFY(m_suite.start());
        m_main = m_suite.main();
    }

    void cleanup()
    {
        m_main = nullptr;
        m_suite.stop();
        // Does nothing after a test that made no fixture.
        m_db.reset(); // after the address book window that used it
    }

    void mainWindow()
    {
        QCOMPARE(m_main->windowTitle(), pseudo("Quennix - Velmora"));
        QCOMPARE(action(m_main, QStringLiteral("mnuFileOpen"))->text(), pseudo("&Open..."));
        QCOMPARE(action(m_main, QStringLiteral("mnuFile"))->text(), pseudo("&File"));
        QCOMPARE(m_main->buttonByKey(QStringLiteral("Calculator"))->toolTip(), pseudo("Nubo-Calculator"));
        // A drop-down button's own click explains itself, in the user's language.
        ui().answerMessage(Answer::Ok);
        // The answer has to be queued before the click, because the message is asked for while the
        // click is being handled. The other tests keep to the same order.
        m_main->toolbarClick(QStringLiteral("tools"));
        QCOMPARE(lastMessage().text, pseudo(MainCommands::HintText));
        QCOMPARE(lastMessage().title, pseudo("Tools Options..."));
        // Joining the list and comparing it with an empty string makes a failure print the
        // untranslated texts themselves. sbrDate is left out as data.
        QCOMPARE(untranslated(m_main, {QStringLiteral("sbrDate")}).join(u'\n'), QString());
    }

    void calculator()
    {
        QVERIFY(m_main->runCommand(QStringLiteral("Calculator")));
        auto* calc = child<frmCalculator>();
        QVERIFY(calc);
        // The buttons are found by object name, so a translated caption cannot break the key
        // presses.
        const auto press = [calc](const QStringList& keys) {
            for (const QString& key : keys)
                control<QPushButton>(calc, key)->click();
        };
        press({"cmddigit(1)", "cmdaction(1)", "cmddigit(2)", "cmdaction(0)"}); // 1 + 2 =
        QCOMPARE(control<QLineEdit>(calc, "txtresult")->text(), QStringLiteral("3"));
        ui().answerMessage(Answer::Ok);
        press({"cmddigit(5)", "cmdaction(4)", "cmddigit(0)", "cmdaction(0)"}); // 5 / 0 =
        // The marks go on before arg() fills the places, as with tr().arg(). The expected text is
        // "[~ An error has occurred, Error Number: 11 : [~ Division by zero ~] ~]", which shows
        // that the inner reason was translated on its own.
        QCOMPARE(lastMessage().text, pseudo("An error has occurred, Error Number: %1 : %2")
                                         .arg(QStringLiteral("11"), pseudo("Division by zero")));
        QCOMPARE(lastMessage().title, pseudo("Calculation error..."));

        QCOMPARE(calc->windowTitle(), pseudo("Nubo-Calculator"));
        QCOMPARE(control<QPushButton>(calc, "cmdaction(6)")->text(), pseudo("Clr"));
        QCOMPARE(untranslated(calc).join(u'\n'), QString());
    }

    void addressBook()
    {
        // The contacts are in place before the book is opened.
        m_db = std::make_unique<AddressFixture>(&m_suite.world());
        m_db->addContact(1, QStringLiteral("Alice"));
        m_db->addContact(2, QStringLiteral("Bob"));
        QVERIFY(m_main->runCommand(QStringLiteral("mnuaddressbookopen")));
        auto* book = child<frmAddressBook>();
        QVERIFY(book);
        AddressListModel& rows = control<AddressListView>(book, "Lv")->model();
        // Reads the first column afresh at each call, so the same lambda serves before and after
        // every change to the list.
        const auto names = [&rows] {
            QStringList listed;
            for (int r = 0; r < rows.count(); ++r)
                listed << rows.row(r).texts.value(0);
            return listed;
        };
        auto* tree = control<QTreeWidget>(book, "Tv");
        // Uses a real mouse click on the first top-level item. Scrolling comes first because
        // visualItemRect() gives viewport coordinates, and a click outside the visible part would
        // miss the item.
        const auto showAll = [tree] {
            QTreeWidgetItem* all = tree->topLevelItem(0);
            tree->scrollToItem(all);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(all).center());
        };
        showAll();
        QCOMPARE(names(), (QStringList{"Alice", "Bob"}));
        QCOMPARE(control<QLabel>(book, "lblSel")->text(), pseudo("All Addresses"));

        // A new contact through the editor, listed once the list is read again.
        QString caption;
        // Set up before the command that opens the editor, since the test's next line is reached
        // only after trigger() returns. The caption is carried out by reference and compared
        // later; if no editor appeared it would still be empty and the comparison would fail.
        whenModal<frmAddress>(this, [&caption](frmAddress* editor) {
            caption = editor->windowTitle();
            control<QLineEdit>(editor, "txtName")->setText(QStringLiteral("Carol"));
            control<QPushButton>(editor, "cmdOk")->click();
        });
        trigger(book, "mnuNewContact");
        QCOMPARE(caption, pseudo("Add New Contact"));
        // Saving alone does not change the list on show; Carol appears only after the refresh and
        // a new click on the first item.
        QCOMPARE(names(), (QStringList{"Alice", "Bob"}));
        trigger(book, "mnuRefresh");
        showAll();
        QCOMPARE(names(), (QStringList{"Alice", "Bob", "Carol"}));

        // Deleting the checked rows asks about each by name.
        QVERIFY(
            rows.setData(rows.index(int(names().indexOf(QStringLiteral("Bob"))), 0), Qt::Checked, Qt::CheckStateRole));
        // Bob alone is checked, so one answer is enough for one question.
        ui().answerMessage(Answer::Yes);
        trigger(book, "mnuDeleteSelected");
        // The carriage return in this text is the kind of character that catalogue() has to
        // rebuild from a byte element.
        QCOMPARE(lastMessage().text, pseudo("Are you sure you want to delete\r%1 ?").arg(QStringLiteral("Bob")));
        QCOMPARE(names(), (QStringList{"Alice", "Carol"}));
        // Three contacts less one: the row has gone from the table, not just from the list.
        QCOMPARE(m_db->count(QStringLiteral("Names")), 2);

        QCOMPARE(book->windowTitle(), pseudo("Nubo-Address Book"));
        QCOMPARE(untranslated(book).join(u'\n'), QString());
    }

    // Files packed in the zip window come out of the unzip window as they went in.
    void zipAndUnzip()
    {
        const QString files = path(QStringLiteral("files"));
        QVERIFY(QDir().mkpath(files));
        // 300 bytes of repeating text and 700 bytes of a control character. Being a map, it can be
        // compared in one step with what is extracted.
        const QMap<QString, QByteArray> contents = {{QStringLiteral("a.txt"), QByteArray("alpha\n").repeated(50)},
                                                    {QStringLiteral("b.bin"), QByteArray(700, '\x07')}};
        // Each QFile is closed at the end of its turn, so the bytes are on disk before the zip
        // window reads them.
        for (auto it = contents.begin(); it != contents.end(); ++it) {
            QFile file(files + u'/' + it.key());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(it.value());
        }
        const QString archive = path(QStringLiteral("packed.zip"));

        QVERIFY(m_main->runCommand(QStringLiteral("zip")));
        auto* zip = child<frmZip>();
        QVERIFY(zip);
        // The prompt in the target box is no target, whatever language it is in.
        QCOMPARE(control<QLineEdit>(zip, "txtzipfolder")->text(),
                 pseudo("Select a Folder and type file name (select a zip file to append the files)..."));
        QCOMPARE(zip->windowTitle(), pseudo("Nubo-Zip Zipper"));
        // Before a run: the status bar then shows the zip library's own lines, as zip prints them.
        QCOMPARE(untranslated(zip).join(u'\n'), QString());
        // Each command adds one file and uses up one queued answer.
        for (const QString& name : contents.keys()) {
            ui().answerFile(files + u'/' + name);
            trigger(zip, "mnuAddFile");
        }
        // The first attempt is made with only the translated prompt in the target box. It must be
        // refused and leave no archive behind, which would not happen if the prompt were taken for
        // a file name.
        ui().answerMessage(Answer::Ok);
        trigger(zip, "mnuCreateZip");
        QCOMPARE(lastMessage().text, pseudo("You have not selected the destination file!"));
        QVERIFY(!QFile::exists(archive));

        ui().answerFile(archive);
        trigger(zip, "mnuOutputFile");
        ui().answerMessage(Answer::Ok);
        trigger(zip, "mnuCreateZip");
        // The run goes on after the command returns. qWaitFor() keeps the event loop turning, so
        // the closing message can take the answer queued above before it is checked.
        QVERIFY(QTest::qWaitFor([zip] { return !zip->busy(); }, 60000));
        // Giving both values to one arg() call replaces them in a single pass, so a percent sign
        // in the path cannot be mistaken for a marker.
        QCOMPARE(lastMessage().text, pseudo("Zipped %1 file(s).\r\n\r\n   To: %2").arg(QStringLiteral("2"), archive));
        QVERIFY(QFile::exists(archive));

        QVERIFY(m_main->runCommand(QStringLiteral("unzip")));
        auto* unzip = child<frmUnzip>();
        QVERIFY(unzip);
        ui().answerFile(archive);
        trigger(unzip, "mnuOpen");
        QVERIFY(QTest::qWaitFor([unzip] { return !unzip->busy(); }, 60000));
        QCOMPARE(control<QTreeWidget>(unzip, "lvwZip")->topLevelItemCount(), 2);
        const QString out = path(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));
        ui().answerFolder(out);
        trigger(unzip, "mnuExtract");
        QVERIFY(QTest::qWaitFor([unzip] { return !unzip->busy(); }, 60000));
        QMap<QString, QByteArray> extracted;
        // Searches subfolders as well and keys by bare file name, so the check does not depend on
        // where below the target the files land. A missing, extra or altered file makes the maps
        // differ.
        for (QDirIterator it(out, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString found = it.next();
            extracted.insert(QFileInfo(found).fileName(), readFile(found));
        }
        QCOMPARE(extracted, contents);
        QCOMPARE(control<QStatusBar>(unzip, "sbrMain")->currentMessage(), pseudo("UnZipping complete.."));
        QCOMPARE(untranslated(unzip, {QStringLiteral("mnuRecent1")}).join(u'\n'), QString());
    }

    void ftp()
    {
        QTemporaryDir remote;
        QTemporaryDir local;
        writeFile(remote.filePath(QStringLiteral("a.txt")), "hello");
        writeFile(local.filePath(QStringLiteral("local.txt")), "from here");
        // Declared after the folder it serves, so it is destroyed before that folder is removed.
        FtpTestServer server(remote.path());
        QVERIFY2(server.start(), qPrintable(server.error()));
        const QString oldCurrent = QDir::currentPath();
        QDir::setCurrent(local.path());
        // The current folder belongs to the whole process, and a failed check leaves the test
        // early, so a guard puts it back. Being declared after the temporary folders, it runs
        // before they are deleted.
        const auto restore = qScopeGuard([&oldCurrent] { QDir::setCurrent(oldCurrent); });

        QVERIFY(m_main->runCommand(QStringLiteral("mnuftpopen")));
        auto* ftp = child<frmFTP>();
        QVERIFY(ftp);
        const auto status = [ftp] { return control<QLabel>(ftp, "lblStatus")->text(); };
        // Waits up to 30 seconds for the transfer object to fall idle, with the event loop
        // running. The checks after a click can then read the finished result at once.
        const auto click = [ftp](const char* name) {
            control<QToolButton>(ftp, name)->click();
            const Inet* itc = ftp->findChild<Inet*>(QStringLiteral("ITC"));
            QTRY_VERIFY_WITH_TIMEOUT(!itc->StillExecuting(), 30000);
        };
        // Lists may fill after the window or the connection is ready, so the line is waited for.
        // If it never comes, the lambda returns before first() is called on an empty list.
        const auto select = [](QListWidget* list, const QString& line) {
            QTRY_VERIFY(!list->findItems(line, Qt::MatchExactly).isEmpty());
            list->setCurrentItem(list->findItems(line, Qt::MatchExactly).first());
        };
        QCOMPARE(status(), pseudo("Not Connected"));
        control<QLineEdit>(ftp, "txtServer")->setText(server.address());
        control<QLineEdit>(ftp, "txtPassword")->setText(QStringLiteral("guest@example.org"));
        click("cmdLogOn");
        QCOMPARE(status(), pseudo("Connected"));

        select(control<QListWidget>(ftp, "lstRemoteFile"), QStringLiteral("a.txt"));
        click("cmdreceive");
        QCOMPARE(readFile(local.filePath(QStringLiteral("a.txt"))), QByteArray("hello"));
        // a.txt is still selected and now exists locally, so receiving it again brings up the
        // message instead of a silent second copy.
        ui().answerMessage(Answer::Ok);
        click("cmdreceive");
        QCOMPARE(lastMessage().text, pseudo("File %1 already exists.").arg(QStringLiteral("a.txt")));
        select(control<QListWidget>(ftp, "filLocalFile"), QStringLiteral("local.txt"));
        click("cmdsend");
        // Read straight from the server's folder, so the upload is proved without going through
        // the client.
        QCOMPARE(readFile(remote.filePath(QStringLiteral("local.txt"))), QByteArray("from here"));

        QCOMPARE(ftp->windowTitle(), pseudo("Nubo-FTP"));
        // Checked while still connected, so the texts of that state are covered; drvLocalDrive is
        // left out as data.
        QCOMPARE(untranslated(ftp, {QStringLiteral("drvLocalDrive")}).join(u'\n'), QString());
        click("cmdLogOff");
        QCOMPARE(status(), pseudo("Not Connected"));
    }

    void imageViewer()
    {
        QVERIFY(m_main->runCommand(QStringLiteral("mnuimagevieweropen")));
        // The viewer is reached through its own module, not looked up among the main window's
        // children.
        frmImageMain* viewer = modImageMain::viewer();
        QVERIFY(viewer);
        ui().answerFile(QStringLiteral(VELMORA_TEST_DATA "/images/pngsuite/basn2c08.png"));
        trigger(viewer, "mnuOpen");
        // Loading ends some time after the command returns; the size and width below mean nothing
        // until then.
        QTRY_VERIFY(!viewer->loading());
        QCOMPARE(viewer->model().naturalPixels(), QSize(32, 32));
        // Only growth is required, so the test does not depend on the size of a zoom step.
        const float width = viewer->model().width();
        trigger(viewer, "mnuZoomIn");
        QVERIFY(viewer->model().width() > width);
        ui().answerMessage(Answer::Ok);
        trigger(viewer, "mnuSizePixels");
        // Only the start is compared, since measured values follow. The mark in front shows that
        // the whole sentence came from the translation.
        QVERIFY2(lastMessage().text.startsWith(QStringLiteral("[~ Image Width: ")), qPrintable(lastMessage().text));
        QCOMPARE(lastMessage().title, pseudo("Image Attributes"));

        QCOMPARE(action(viewer, QStringLiteral("mnuZoomIn"))->text(), pseudo("Zoom &In"));
        QCOMPARE(untranslated(viewer).join(u'\n'), QString());
    }

    // A new document is untitled in any language: its first save asks where; an open file is one.
    void documents()
    {
        QVERIFY(m_main->runCommand(QStringLiteral("mnuFileNew")));
        auto* document = qobject_cast<frmDocument*>(m_main->activeChild());
        QVERIFY(document);
        // With a counter of 1 the title is "[~ Document 1 ~]": the number is filled in after the
        // translation.
        QCOMPARE(document->windowTitle(), pseudo("Document %1").arg(m_main->documentCounter()));
        document->rtfTextBox->textCursor().insertText(QStringLiteral("first words"));
        const QString saved = path(QStringLiteral("docs/saved.rtf"));
        // Saving asks twice, first for the format and then for the file, and both answers are
        // queued beforehand.
        ui().answerMessage(Answer::Yes); // RTF
        ui().answerFile(saved);
        QVERIFY(m_main->runCommand(QStringLiteral("mnusaveonly")));
        // The first call of this test is the format question, so nothing before the save may have
        // asked the user anything.
        QCOMPARE(ui().calls().first().title, pseudo("Save as What..."));
        QVERIFY(readFile(saved).contains("first words"));
        QCOMPARE(document->windowTitle(), saved);

        // Titled now: saved where it is, without a question.
        document->rtfTextBox->textCursor().insertText(QStringLiteral(" and more"));
        // Counting all calls, not just messages, catches a file dialog as well.
        const qsizetype asked = ui().calls().size();
        QVERIFY(m_main->runCommand(QStringLiteral("mnusaveonly")));
        QCOMPARE(ui().calls().size(), asked);
        QVERIFY(readFile(saved).contains("first words and more"));

        // Opened once; asked again, the file is known by its path.
        QVERIFY(m_main->runCommand(QStringLiteral("mnuFileClose")));
        ui().answerFile(saved);
        QVERIFY(m_main->runCommand(QStringLiteral("mnuFileOpen")));
        auto* opened = qobject_cast<frmDocument*>(m_main->activeChild());
        QVERIFY(opened);
        QCOMPARE(opened->filePath(), saved);
        QVERIFY(opened->rtfTextBox->toPlainText().contains(QStringLiteral("first words and more")));
        // The same path is chosen again, and this time the refusal needs an answer too.
        ui().answerFile(saved);
        ui().answerMessage(Answer::Ok);
        QVERIFY(m_main->runCommand(QStringLiteral("mnuFileOpen")));
        QCOMPARE(lastMessage().text, pseudo("%1 is already open. Cannot load the same file twice!").arg(saved));
        // Its caption is the file's path, which no translation touches.
        QCOMPARE(untranslated(opened).join(u'\n'), opened->objectName() + QStringLiteral(" title: ") + saved);
    }
};

// Supplies main() with the application object the windows need. The include below is required
// because a Q_OBJECT class defined in a .cpp file needs its moc code compiled along with it.
QTEST_MAIN(tst_PseudoTranslation)
#include "tst_pseudotranslation.moc"
