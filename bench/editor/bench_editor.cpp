// The editor on a 5 MB document, in the real document window of the running suite on a real X
// server (a private Xvfb with openbox):
//  (a) keystroke to repaint: a key press queued as the X server would deliver it, until the frame
//      showing the typed character has been drawn and sent to the screen; typed at a steady pace in
//      LibreOffice's 5 MB export (see BenchDocuments) at its start, middle and end, in a list and in a
//      table, and in a paragraph of 4,000 differently formatted runs of a generated document;
//  (b) the toolbar refresh that runs on every event of a document window, with the caret in that
//      long paragraph: once the selection is read (the usual case: events without a change) and
//      when it must be read again (the first event after a change);
//  (c) Replace All of 20,000 occurrences.
// The measuring runs in a child process (`bench_editor --run FILE [--qt-layout]`) on the private X
// server. With --qt-layout the suite's settings choose Qt's own layout for typing, for comparison.
//
// Usage: bench_editor [--qt-layout]
#include "BenchStats.h"
#include "BenchSuite.h"
#include "FindControl.h"
#include "GuiProbes.h"
#include "TestWorld.h"
#include "XServer.h"

#include "editor/DocumentCommands.h"
#include "editor/FindReplaceEvent.h"
#include "editor/FormattingCommands.h"
#include "editor/RichTextBox.h"
#include "editor/TypingLayout.h"
#include "editor/clsFindandReplace.h"
#include "editor/frmDocument.h"
#include "editor/frmFindReplace.h"
#include "platform/AppPaths.h"
#include "platform/SettingsStore.h"
#include "shell/frmMain.h"
#include "shell/mMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextTable>
#include <QWindow>

#include <cstdio>

namespace {

// About 5 MB of text: plain paragraphs, one long paragraph of alternating formats in the middle.
void fill(RichTextBox& box, int occurrences)
{
    QTextDocument* document = box.document();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    const QString line =
        QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor "
                       "incididunt ut labore et dolore magna aliqua. Ut enim ad minim veniam. ");
    int placed = 0;
    int paragraph = 0;
    while (document->characterCount() < 5 * 1024 * 1024) {
        if (paragraph == 2000) {
            // The long mixed paragraph: 4,000 runs of bold, italic and plain text.
            for (int run = 0; run < 4000; ++run) {
                QTextCharFormat format;
                format.setFontWeight(run % 3 == 0 ? QFont::Bold : QFont::Normal);
                format.setFontItalic(run % 3 == 1);
                cursor.insertText(QStringLiteral("mixed run %1 ").arg(run), format);
            }
            cursor.insertBlock();
        }
        QString text = line;
        if (placed < occurrences) {
            text += QStringLiteral("needle ");
            ++placed;
        }
        cursor.insertText(text, QTextCharFormat());
        if (++paragraph % 4 == 0)
            cursor.insertBlock();
    }
    cursor.endEditBlock();
    std::printf("document: %d characters, %d paragraphs, %d occurrences\n", document->characterCount(),
                document->blockCount(), placed);
}

// Types `count` keys at `position` at a steady pace and returns each one's time from the key press
// being queued to the end of the frame that drew it, in ms.
std::vector<double> typeAt(BenchApplication& app, RichTextBox& box, int position, int count)
{
    QTextCursor caret(box.document());
    caret.setPosition(position);
    box.setTextCursor(caret);
    box.ensureCursorVisible();
    box.setFocus();
    runEventLoopFor(200);
    std::vector<double> latencies;
    int framesAtKey = -1;
    const QMetaObject::Connection changes = QObject::connect(box.document(), &QTextDocument::contentsChange, &box, [&] {
        if (framesAtKey < 0)
            framesAtKey = app.framesPainted();
    });
    static const QString text = QStringLiteral("the quick brown fox jumps over the lazy dog ");
    for (int i = 0; i < count; ++i) {
        // Mostly letters; now and then a correction or a new paragraph.
        const bool erase = i % 20 == 19;
        const bool enter = i % 50 == 49;
        const QChar c = text.at(i % text.size());
        const int key = erase       ? int(Qt::Key_Backspace)
                        : enter     ? int(Qt::Key_Return)
                        : c == u' ' ? int(Qt::Key_Space)
                                    : Qt::Key_A + (c.unicode() - u'a');
        const QString typed = erase ? QString() : enter ? QStringLiteral("\r") : QString(c);
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &box;
        framesAtKey = -1;
        const qint64 pressed = app.now();
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, typed));
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, typed));
        if (!runEventLoopUntil([&] { return framesAtKey >= 0 && app.framesPainted() > framesAtKey; }, 5000)) {
            std::printf("a key was not drawn within 5 s\n");
            break;
        }
        latencies.push_back(double(app.frameEnd(framesAtKey + 1) - pressed) / 1e6);
        runEventLoopFor(40); // a fast typist: 25 keys a second
    }
    QObject::disconnect(changes);
    return latencies;
}

void report(const char* where, const std::vector<double>& ms)
{
    std::printf("  %-34s median %6.2f  p99 %6.2f  worst %6.2f ms (n=%zu)\n", where, BenchStats::median(ms),
                BenchStats::percentile(ms, 99), BenchStats::worst(ms), ms.size());
}

int run(int argc, char** argv, const QString& exported, bool qtLayout)
{
    BenchApplication app(argc, argv);
    TestWorld world;
    if (qtLayout && !SettingsStore::save(AppPaths::appName(), QStringLiteral("Options"),
                                         QStringLiteral("Typing Layout"), QStringLiteral("Qt")))
        return 1;
    frmMain* started = BenchSuite::start(world);
    if (!started)
        return 1;
    frmMain& main = *started;
    main.showMaximized();
    runEventLoopFor(500);

    // (a) keystrokes in LibreOffice's export
    world.ui().answerFile(exported);
    main.runCommand(QStringLiteral("mnuFileOpen"));
    frmDocument* opened = DocumentCommands::activeDocument(main);
    if (!opened || opened->windowTitle() != exported)
        return 3;
    RichTextBox& doc = *opened->rtfTextBox;
    std::printf("typing layout: %s\n",
                TypingLayout::installed(*doc.document()) == TypingLayout::Kind::Fast ? "fast" : "Qt's own");
    if (!runEventLoopUntil([&] { return documentLaidOut(doc.document()); }, 180000))
        return 4;
    runEventLoopFor(500);
    app.watchPaints(doc.viewport());
    const QTextDocument* lo = doc.document();
    auto middleOf = [](const QTextBlock& block) { return block.position() + block.length() / 2; };
    // The longest paragraph near the middle, one near the end, a list item, a table cell.
    QTextBlock longest = lo->findBlock(lo->characterCount() / 2);
    for (QTextBlock b = longest; b.isValid() && b.blockNumber() < longest.blockNumber() + 200; b = b.next())
        if (b.length() > longest.length())
            longest = b;
    QTextBlock listItem, cell;
    for (QTextBlock b = lo->findBlock(lo->characterCount() / 3);
         b.isValid() && (!listItem.isValid() || !cell.isValid()); b = b.next()) {
        if (!listItem.isValid() && b.textList() && b.length() > 20)
            listItem = b;
        if (!cell.isValid() && QTextCursor(b).currentTable())
            cell = b;
    }
    std::printf("LibreOffice's export: %d characters, %d paragraphs; load average %s\n", lo->characterCount(),
                lo->blockCount(), qPrintable(BenchStats::loadAverage()));
    std::printf("(a) keystroke to repaint (goal: p99 < 16 ms)\n");
    std::vector<double> all;
    auto measure = [&](const char* where, int position) {
        const std::vector<double> ms = typeAt(app, doc, position, 100);
        report(where, ms);
        all.insert(all.end(), ms.begin(), ms.end());
    };
    measure("start of the document", 0);
    measure("middle, longest paragraph near it", middleOf(longest));
    measure("near the end", middleOf(lo->lastBlock().previous().previous()));
    if (listItem.isValid())
        measure("in a list item", middleOf(listItem));
    if (cell.isValid())
        measure("in a table cell", middleOf(cell));
    report("all of the above", all);
    opened->doclengthupdate(); // nothing to save
    opened->close();
    runEventLoopFor(200);

    // A generated document with a paragraph of 4,000 runs of mixed formats.
    DocumentCommands::FileNew(main);
    frmDocument* document = DocumentCommands::activeDocument(main);
    RichTextBox& box = *document->rtfTextBox;
    fill(box, 20000);
    if (!runEventLoopUntil([&] { return documentLaidOut(box.document()); }, 180000))
        return 5;
    runEventLoopFor(500);
    app.watchPaints(box.viewport());
    {
        const QTextBlock mixed = box.document()->findBlockByNumber(500);
        report("in the paragraph of 4,000 runs", typeAt(app, box, mixed.position() + mixed.length() / 2, 100));
    }

    // (a) caret in the middle of the long mixed paragraph
    const QTextBlock mixed = box.document()->findBlockByNumber(500);
    QTextCursor caret(box.document());
    caret.setPosition(mixed.position() + mixed.length() / 2);
    box.setTextCursor(caret);
    constexpr int Rounds = 20000;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < Rounds; ++i)
        FormattingCommands::refreshToolbar(main, box);
    const double warm = double(timer.nsecsElapsed()) / Rounds / 1000.0;
    // Every round moves the caret, so the selection's format is read afresh; only the refresh is timed.
    qint64 spent = 0;
    for (int i = 0; i < Rounds; ++i) {
        caret.setPosition(mixed.position() + 10 + i % 5000);
        box.setTextCursor(caret);
        timer.restart();
        FormattingCommands::refreshToolbar(main, box);
        spent += timer.nsecsElapsed();
    }
    const double moved = double(spent) / Rounds / 1000.0;
    // A word selected late in the mixed paragraph.
    spent = 0;
    for (int i = 0; i < Rounds / 10; ++i) {
        caret.setPosition(mixed.position() + mixed.length() - 200 - i % 100);
        caret.setPosition(caret.position() + 8, QTextCursor::KeepAnchor);
        box.setTextCursor(caret);
        timer.restart();
        FormattingCommands::refreshToolbar(main, box);
        spent += timer.nsecsElapsed();
    }
    const double selected = double(spent) / (Rounds / 10) / 1000.0;
    // A sentence selected there: too long to look up character by character.
    spent = 0;
    for (int i = 0; i < Rounds / 10; ++i) {
        caret.setPosition(mixed.position() + mixed.length() - 300 - i % 100);
        caret.setPosition(caret.position() + 100, QTextCursor::KeepAnchor);
        box.setTextCursor(caret);
        timer.restart();
        FormattingCommands::refreshToolbar(main, box);
        spent += timer.nsecsElapsed();
    }
    const double sentence = double(spent) / (Rounds / 10) / 1000.0;
    // The same after an edit, when the paragraph's run index is built afresh.
    spent = 0;
    for (int i = 0; i < Rounds / 100; ++i) {
        QTextCursor edit(box.document());
        edit.setPosition(mixed.position() + 10);
        edit.insertText(QStringLiteral("x"));
        edit.deletePreviousChar();
        caret.setPosition(mixed.position() + mixed.length() - 300 - i % 100);
        caret.setPosition(caret.position() + 100, QTextCursor::KeepAnchor);
        // The control would refresh the toolbar on the selection change by itself; kept quiet here so
        // the timed refresh is the one that builds the paragraph's run index.
        box.blockSignals(true);
        box.setTextCursor(caret);
        box.blockSignals(false);
        timer.restart();
        FormattingCommands::refreshToolbar(main, box);
        spent += timer.nsecsElapsed();
    }
    const double afterEdit = double(spent) / (Rounds / 100) / 1000.0;
    std::printf("(b) toolbar refresh; mixed paragraph: %d characters\n", mixed.length());
    std::printf("toolbar refresh, nothing changed since the last one: %8.2f us\n", warm);
    std::printf("toolbar refresh, caret moved in the mixed paragraph: %8.2f us\n", moved);
    std::printf("toolbar refresh, word selected late in that paragraph: %6.2f us\n", selected);
    std::printf("toolbar refresh, 100 characters selected late in it: %7.2f us\n", sentence);
    std::printf("the same, first refresh after an edit:                %7.2f us\n", afterEdit);

    // (c) Replace All through the dialog, as the user would
    box.setSelStart(0);
    caret.setPosition(0);
    box.setTextCursor(caret);
    document->FindDialog->ShowReplace(&box);
    frmFindReplace* dialog = document->FindDialog->hWndDialog();
    control<QLineEdit>(dialog, "txtFindWhat")->setText(QStringLiteral("needle"));
    control<QLineEdit>(dialog, "txtReplaceWith")->setText(QStringLiteral("needles"));
    control<QPushButton>(dialog, "cmdFindNext")->click();
    auto* replaceAllButton = control<QPushButton>(dialog, "cmdReplaceAll");
    timer.restart();
    replaceAllButton->click();
    const double replaceAll = double(timer.nsecsElapsed()) / 1e6;
    const int left = int(box.toPlainText().count(QStringLiteral("needles")));
    std::printf("Replace All: %d replacements in %.1f ms\n", left, replaceAll);
    timer.restart();
    box.undo();
    std::printf("undo of it: %.1f ms, %lld occurrences of the replacement left\n", double(timer.nsecsElapsed()) / 1e6,
                qlonglong(box.toPlainText().count(QStringLiteral("needles"))));

    dialog->close();
    document->doclengthupdate();
    mMain::Shutdown();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const bool qtLayout = QByteArray(argv[argc - 1]) == "--qt-layout";
    if (argc >= 3 && QByteArray(argv[1]) == "--run")
        return run(argc, argv, QString::fromLocal8Bit(argv[2]), qtLayout);
    QCoreApplication app(argc, argv);
    XServer x;
    QString exported;
    if (!BenchSuite::prepare(x, &exported))
        return 1;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList arguments{QStringLiteral("--run"), exported};
    if (qtLayout)
        arguments << QStringLiteral("--qt-layout");
    child.start(QCoreApplication::applicationFilePath(), arguments);
    child.waitForFinished(-1);
    return child.exitCode();
}
