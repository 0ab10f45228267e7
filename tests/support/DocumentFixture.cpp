/*
 * Runs the program with its document commands installed inside a fresh TestWorld, and gives tests
 * short ways into the active document's text. start() has to succeed before the accessors are
 * used, since active() dereferences the main window, and setParagraphs(), select() and paragraph()
 * go through box(). stop() collects what the scripted dialogs noted, tears everything down and
 * only then judges the test.
 */
#include "DocumentFixture.h"

#include "editor/DocumentCommands.h"
#include "editor/frmDocument.h"
#include "platform/SettingsStore.h"
#include "shell/mMain.h"

#include <QtTest>

void DocumentFixture::start()
{
    // Whatever an earlier test left behind goes first, so its world cannot undo this one's.
    shutDown();
    m_world = std::make_unique<TestWorld>();
    // Saved once the world exists, so it lands in the temporary config folder, and before Main()
    // runs.
    QVERIFY(SettingsStore::save(mMain::AppName, QStringLiteral("Options"), QStringLiteral("Show Splash at Startup"),
                                QStringLiteral("0")));
    QVERIFY(mMain::Main([](frmMain& main) { DocumentCommands::install(main); }));
    m_main = mMain::mainWindow();
    QVERIFY(active());
    // Menu shortcuts reach only the active window.
    m_main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_main));
    box()->setFocus();
}

void DocumentFixture::stop()
{
    const QStringList unexpected = m_world ? ui().unexpected() : QStringList();
    const int pending = m_world ? ui().pendingAnswers() : 0;
    // Nothing to ask on closing: the documents were only test material.
    if (m_main) {
        for (QWidget* child : m_main->childWindows())
            if (auto* document = qobject_cast<frmDocument*>(child))
                document->doclengthupdate();
    }
    shutDown();
    // A failed check returns at once, so both wait until the teardown is done.
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(u'\n')));
    QCOMPARE(pending, 0);
}

void DocumentFixture::shutDown()
{
    // The program ends while the scripted dialogs and temporary folders are still in place.
    mMain::Shutdown();
    m_main = nullptr;
    m_world.reset();
}

frmDocument* DocumentFixture::active()
{
    return DocumentCommands::activeDocument(*m_main);
}

RichTextBox* DocumentFixture::box()
{
    return active()->rtfTextBox;
}

void DocumentFixture::setParagraphs(const QStringList& paragraphs)
{
    box()->setPlainText(paragraphs.join(u'\n'));
}

void DocumentFixture::select(int start, int end)
{
    QTextCursor cursor = box()->textCursor();
    // Sets anchor and position together; the next call moves the position alone, so select(2, 5)
    // takes characters 2, 3 and 4.
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    box()->setTextCursor(cursor);
}

QTextBlock DocumentFixture::paragraph(int number)
{
    return box()->document()->findBlockByNumber(number);
}

QByteArray DocumentFixture::read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
