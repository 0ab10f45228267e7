// Two costs of the editor on a 5 MB document:
//  (a) the toolbar refresh that runs on every event of a document window, with the caret in a long
//      paragraph of mixed formats: once the selection is read (the usual case: events without a change)
//      and when it must be read again (the first event after a change);
//  (b) Replace All of 20,000 occurrences.
#include "editor/DocumentCommands.h"
#include "editor/FindReplaceEvent.h"
#include "editor/FormattingCommands.h"
#include "editor/RichTextBox.h"
#include "editor/clsFindandReplace.h"
#include "editor/frmDocument.h"
#include "editor/frmFindReplace.h"
#include "platform/SettingsStore.h"
#include "shell/frmMain.h"
#include "shell/mMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>

#include <cstdio>

namespace {

// About 5 MB of text: plain paragraphs, one long paragraph of alternating formats in the middle.
void fill(RichTextBox& box, int occurrences)
{
    QTextDocument* document = box.document();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    const QString line = QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor "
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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir world;
    qputenv("VELMORA_APP_DIR", world.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", world.path().toUtf8());
    SettingsStore::save(mMain::AppName, QStringLiteral("Options"), QStringLiteral("Show Splash at Startup"),
                        QStringLiteral("0"));
    if (!mMain::Main([](frmMain& main) { DocumentCommands::install(main); }))
        return 1;
    frmMain& main = *mMain::mainWindow();
    frmDocument* document = DocumentCommands::activeDocument(main);
    RichTextBox& box = *document->rtfTextBox;
    fill(box, 20000);
    QCoreApplication::processEvents();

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
    std::printf("mixed paragraph: %d characters\n", mixed.length());
    std::printf("toolbar refresh, nothing changed since the last one: %8.2f us\n", warm);
    std::printf("toolbar refresh, caret moved in the mixed paragraph: %8.2f us\n", moved);
    std::printf("toolbar refresh, word selected late in that paragraph: %6.2f us\n", selected);
    std::printf("toolbar refresh, 100 characters selected late in it: %7.2f us\n", sentence);
    std::printf("the same, first refresh after an edit:                %7.2f us\n", afterEdit);

    // (b) Replace All through the dialog, as the user would
    box.setSelStart(0);
    caret.setPosition(0);
    box.setTextCursor(caret);
    document->FindDialog->ShowReplace(&box);
    frmFindReplace* dialog = document->FindDialog->hWndDialog();
    dialog->txtFindWhat()->setText(QStringLiteral("needle"));
    dialog->txtReplaceWith()->setText(QStringLiteral("needles"));
    dialog->cmdFindNext()->click();
    timer.restart();
    dialog->cmdReplaceAll()->click();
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
