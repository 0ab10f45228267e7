/*
 * Prints the active document, whole or just its selection, and opens page setup, all on one
 * printer object. What gets printed rests on the control's selection alone: SelPrint prints the
 * selection if there is one and the whole document otherwise. The two print commands therefore
 * check or clear the selection first and then share printTo, which shows the dialog, prints and
 * reports a failure.
 */
#include "editor/PrintCommands.h"

#include "editor/DocumentCommands.h"
#include "editor/RichTextBox.h"
#include "editor/frmDocument.h"
#include "platform/UiServices.h"
#include "shell/ErrorBoxes.h"
#include "shell/frmMain.h"

#include <QCoreApplication>
#include <QPrinter>

#include <memory>

namespace PrintCommands {

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(PrintCommands)
};

void printTo(frmMain& main, QPrinter& printer, RichTextBox& box)
{
    // Neither a page range nor the "selection" choice: the command has already decided what prints.
    UiServices::PrintRequest request;
    request.title = Text::tr("Print");
    request.allowPageRange = false;
    request.allowSelection = false;
    if (!ui().print(&main, printer, request))
        return;
    // Set once the dialog has let the print go ahead: the job carries the title of the window the
    // control sits in.
    printer.setDocName(box.window()->windowTitle());
    if (const Status printed = box.SelPrint(printer); !printed)
        ShowSystemError(printed.error(), &main);
}

} // namespace

void PageSetup(frmMain& main, QPrinter& printer)
{
    // What the user chose stays in `printer` for the next print.
    ui().pageSetup(&main, printer, Text::tr("Page Setup"));
}

void PrintSelection(frmMain& main, QPrinter& printer)
{
    frmDocument* document = DocumentCommands::activeDocument(main);
    if (!document)
        return;
    RichTextBox& box = *document->rtfTextBox;
    // Without this check an empty selection would print the whole document.
    if (box.SelLength() == 0) {
        ui().message(&main, Text::tr("You have not selected any text!"), UiServices::Buttons::Ok,
                     UiServices::Icon::Information, Text::tr("No text selected.."));
        return;
    }
    printTo(main, printer, box);
}

void PrintAll(frmMain& main, QPrinter& printer)
{
    frmDocument* document = DocumentCommands::activeDocument(main);
    if (!document)
        return;
    RichTextBox& box = *document->rtfTextBox;
    // Drops the selection so that SelPrint takes everything. It is not put back afterwards, even
    // when the dialog ends the command.
    box.setSelLength(0);
    printTo(main, printer, box);
}

void install(frmMain& main)
{
    frmMain* m = &main;
    // Shared by the three commands, and released with them when the main window goes.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    main.setCommand(QStringLiteral("mnuFilePageSetup"), [m, printer] { PageSetup(*m, *printer); });
    main.setCommand(QStringLiteral("printselected"), [m, printer] { PrintSelection(*m, *printer); });
    main.setCommand(QStringLiteral("printall"), [m, printer] { PrintAll(*m, *printer); });
    main.setCommand(QStringLiteral("Margins"), [m] {
        if (frmDocument* document = DocumentCommands::activeDocument(*m))
            document->getmargins();
    });
}

} // namespace PrintCommands
