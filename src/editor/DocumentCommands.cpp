/*
 * Connects the main window's menu commands to functions that create, load and write document
 * windows. install() registers the window factory and the handlers, and the handlers find their
 * document through activeDocument() when they run, so no document is remembered between commands.
 * Loading a file passes isOpen() first and then openInNewWindow(); saving under a chosen name ends
 * in saveActiveAs(). The open and save prompts share one request, main.dlgCommonDialog, so a field
 * set by one command stays set for the next unless it is overwritten.
 */
#include "editor/DocumentCommands.h"

#include "editor/FormattingCommands.h"
#include "editor/PrintCommands.h"
#include "editor/RichTextBox.h"
#include "editor/frmDocument.h"
#include "platform/AppPaths.h"
#include "platform/IconProvider.h"
#include "shell/ErrorBoxes.h"
#include "shell/frmMain.h"
#include "shell/mMain.h"

#include <QCoreApplication>
#include <QMdiSubWindow>

namespace DocumentCommands {

namespace {

using A = UiServices::Answer;
using B = UiServices::Buttons;
using I = UiServices::Icon;

// Gives the free functions here a tr() with the context "DocumentCommands". Translations are
// looked up by that context, so renaming it would lose them.
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(DocumentCommands)
};

// Asked of the document windows, not of their captions, which are not always the path.
bool isOpen(frmMain& main, const QString& path)
{
    for (QWidget* child : main.childWindows())
        if (const auto* document = qobject_cast<frmDocument*>(child); document && document->filePath() == path)
            return true;
    return false;
}

void showAlreadyOpen(frmMain& main, const QString& path)
{
    ui().message(&main, Text::tr("%1 is already open. Cannot load the same file twice!").arg(path), B::Ok, I::Critical,
                 Text::tr("File already open..."));
}

// Opens `path` in a new document window; false (with the error shown) when it cannot be read.
frmDocument* openInNewWindow(frmMain& main, const QString& path)
{
    // The new window is reached as the active child, so LoadNewDoc() must leave it active;
    // otherwise the file would be loaded into whichever document is active.
    main.LoadNewDoc();
    frmDocument* document = activeDocument(main);
    if (!document)
        return nullptr;
    const Status loaded = document->rtfTextBox->LoadFile(path);
    if (!loaded) {
        ShowSystemError(loaded.error(), &main);
        return nullptr;
    }
    // Set only after a successful load, because isOpen() compares this path: setting it earlier
    // would make a retry after a failed load look like a duplicate.
    document->setFilePath(path);
    document->doclengthupdate();
    return document;
}

// Callers must first fill in the title, filter and extension of main.dlgCommonDialog. The format
// follows `rich` alone: a name such as notes.txt chosen from SaveAsRtf() is still written with
// `rich` true.
void saveActiveAs(frmMain& main, bool rich)
{
    frmDocument* document = activeDocument(main);
    if (!document)
        return;
    const std::optional<QString> path = ui().saveFile(&main, main.dlgCommonDialog);
    if (!path || path->isEmpty())
        return;
    main.dlgCommonDialog.fileName = *path;
    document->setFilePath(*path);
    if (document->writeTo(*path, rich) == frmDocument::SaveResult::Saved)
        document->doclengthupdate();
}

} // namespace

// Null when no child is active or the active one is not a frmDocument; callers take that as
// nothing to do.
frmDocument* activeDocument(frmMain& main)
{
    return qobject_cast<frmDocument*>(main.activeChild());
}

void FileNew(frmMain& main)
{
    main.LoadNewDoc();
    mMain::NewDocumentLoaded = true;
    main.checkForDocument();
}

void FileOpen(frmMain& main)
{
    UiServices::FileRequest& dialog = main.dlgCommonDialog;
    dialog.title = Text::tr("Open");
    dialog.fileName.clear();
    dialog.initialDir = AppPaths::docsDir() + u'/';
    dialog.defaultExt = QStringLiteral("rtf");
    dialog.filter = Text::tr("Rtf Files (*.rtf)|*.rtf|Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
    dialog.fileMustExist = true;
    const std::optional<QString> path = ui().openFile(&main, dialog);
    // The save commands use the same request and do not set this flag, so it is cleared here, even
    // after a cancel.
    dialog.fileMustExist = false;
    if (!path || path->isEmpty())
        return;
    dialog.fileName = *path;
    if (isOpen(main, *path)) {
        showAlreadyOpen(main, *path);
        return;
    }
    if (!openInNewWindow(main, *path))
        return;
    mMain::NewDocumentLoaded = true;
    main.checkForDocument();
}

void SaveDocument(frmMain& main)
{
    frmDocument* document = activeDocument(main);
    if (!document)
        return;
    if (!document->isUntitled()) {
        // A failed write is reported, never passed over: the user must not believe the work is saved.
        const QString path = document->filePath();
        // The last three characters choose the format, whatever their case: notes.Rtf gives RTF
        // and is written rich, notes.txt gives TXT and is written plain.
        if (document->writeTo(path, path.right(3).toUpper() == u"RTF") == frmDocument::SaveResult::Saved) {
            document->unDirty();
            document->doclengthupdate();
        }
        return;
    }
    // Any answer but Yes leads to SaveAsTxt(), whose own confirmation can still stop the save.
    if (ui().message(&main, Text::tr("Save as RTF or Text, Yes for RTF, No for Text"), B::YesNo, I::Question,
                     Text::tr("Save as What...")) == A::Yes)
        SaveAsRtf(main);
    else
        SaveAsTxt(main);
}

void SaveAsRtf(frmMain& main)
{
    if (!activeDocument(main))
        return;
    UiServices::FileRequest& dialog = main.dlgCommonDialog;
    dialog.title = Text::tr("Save As RTF");
    dialog.defaultExt = QStringLiteral("rtf");
    dialog.overwritePrompt = true;
    dialog.filter = Text::tr("Rich Text Format (*.rtf)|*.rtf");
    saveActiveAs(main, true);
}

void SaveAsTxt(frmMain& main)
{
    if (ui().message(&main, Text::tr("Saving as Text will remove all formatting, continue?"), B::YesNo, I::Question,
                     Text::tr("Confirm Save As Text...")) != A::Yes)
        return;
    if (!activeDocument(main))
        return;
    UiServices::FileRequest& dialog = main.dlgCommonDialog;
    dialog.title = Text::tr("Save As TXT");
    dialog.defaultExt = QStringLiteral("txt");
    dialog.initialDir = AppPaths::docsDir();
    dialog.overwritePrompt = true;
    dialog.filter =
        Text::tr("Text Files (*.txt;*.bat;*.dat;*.log;*.ini)|*.txt;*.bat;*.dat;*.log;*.ini|Al Files (*.*)|*.*");
    saveActiveAs(main, false);
}

void TipsAndTricks(frmMain& main)
{
    const QString path = AppPaths::helpDir() + QStringLiteral("/tipsandtricks.rtf");
    if (isOpen(main, path)) {
        showAlreadyOpen(main, path);
        return;
    }
    // This also stores the path in the window, which is how isOpen() finds it the next time the
    // command runs.
    frmDocument* document = openInNewWindow(main, path);
    if (!document)
        return;
    document->rtfTextBox->setLocked(true);
    const QIcon icon = IconProvider::themed(QStringLiteral("help-browser"));
    document->setWindowIcon(icon);
    mMain::NewDocumentLoaded = true;
}

void install(frmMain& main)
{
    main.setDocumentFactory([] { return new frmDocument; });
    // The handlers capture this pointer, so they may run only while the main window exists.
    frmMain* m = &main;
    main.setCommand(QStringLiteral("mnuFileNew"), [m] { FileNew(*m); });
    main.setCommand(QStringLiteral("mnuFileOpen"), [m] { FileOpen(*m); });
    // The command names do not match their actions: mnusaveonly saves in place, while mnuFileSave
    // and mnuFileSaveAs below prompt for an RTF and a text file.
    main.setCommand(QStringLiteral("mnusaveonly"), [m] { SaveDocument(*m); });
    main.setCommand(QStringLiteral("mnuFileSave"), [m] { SaveAsRtf(*m); });
    main.setCommand(QStringLiteral("mnuFileSaveAs"), [m] { SaveAsTxt(*m); });
    main.setCommand(QStringLiteral("mnutipsandtricks"), [m] { TipsAndTricks(*m); });
    FormattingCommands::install(main);
    PrintCommands::install(main);
}

} // namespace DocumentCommands
