#include "editor/frmDocument.h"

#include "editor/FormattingCommands.h"
#include "editor/RichTextBox.h"
#include "editor/clsFindandReplace.h"
#include "editor/frmMargins.h"
#include "platform/AppPaths.h"
#include "platform/IconProvider.h"
#include "platform/UrlOpener.h"
#include "shell/AutoUrlDetector.h"
#include "shell/ClickableLinks.h"
#include "shell/ErrorBoxes.h"
#include "shell/clsSubClass.h"
#include "shell/frmMain.h"
#include "shell/mMain.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

#include <cmath>

frmDocument::frmDocument(QWidget* parent) : QWidget(parent), FindDialog(std::make_unique<clsFindandReplace>())
{
    setObjectName(QStringLiteral("frmDocument"));
    setWindowTitle(tr("Nubo-Word Document"));
    setWindowIcon(IconProvider::themed(QStringLiteral("x-office-document")));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x53, 0x53, 0x53));
    setPalette(pal);

    rtfTextBox = new RichTextBox(this);
    rtfTextBox->installEventFilter(this);
    connect(rtfTextBox, &RichTextBox::SelChange, this, &frmDocument::refreshToolbar);
    connect(rtfTextBox, &RichTextBox::Change, this, [this] { m_changed = true; });
    connect(rtfTextBox, &RichTextBox::GotFocus, this, [this] {
        // Loading a file fires change events of its own; the first focus after a load forgets them.
        if (mMain::NewDocumentLoaded) {
            unDirty();
            mMain::NewDocumentLoaded = false;
        }
    });

    if (frmMain* main = mMain::mainWindow())
        main->setDocumentButtonsEnabled(true);
    // Until the frame gives the window its size, lay out for a typical child window.
    resize(int(std::lround(rtfTextBox->mmToPixels(180))), int(std::lround(rtfTextBox->mmToPixels(120))));
    layoutControls();
    doclengthupdate();
}

frmDocument::~frmDocument()
{
    if (FormSubClass)
        ClickableLinks::DisableAutoURLDetection(rtfTextBox, FormSubClass, ClickableLinks::LinksAfter::LeftForClosing);
    // The control no longer counts as a document while the main window recounts.
    rtfTextBox->setObjectName(QString());
    // Not now: the window holding this one is half destroyed, and the recount walks every window.
    frmMain* main = mMain::mainWindow();
    if (main && !main->exiting())
        QMetaObject::invokeMethod(main, &frmMain::checkForDocument, Qt::QueuedConnection);
}

void frmDocument::setFilePath(const QString& path)
{
    m_filePath = path;
    setWindowTitle(path);
}

void frmDocument::unDirty()
{
    m_changed = false;
}

void frmDocument::doclengthupdate()
{
    m_savedLength = rtfTextBox->TextRTF().size();
    m_changed = false;
}

void frmDocument::layoutControls()
{
    const double margin = rtfTextBox->mmToPixels(2);
    const double twice = rtfTextBox->mmToPixels(4);
    const double w = std::min(double(width()) - twice, rtfTextBox->mmToPixels(MaxEditWidthMm));
    const double h = double(height()) - twice;
    if (w <= 0 || h <= 0)
        return;
    rtfTextBox->setGeometry(int(std::lround(margin)), int(std::lround(margin)), int(std::lround(w)),
                            int(std::lround(h)));
}

void frmDocument::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

void frmDocument::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    // Lines wrap at the width the control has when the window first appears, for good. The room a
    // vertical scroll bar will need is kept free, so a long document does not need a horizontal one.
    layoutControls();
    const int usable = rtfTextBox->contentsRect().width() - rtfTextBox->verticalScrollBar()->sizeHint().width();
    rtfTextBox->setRightMargin(rtfTextBox->pixelsToMm(std::max(usable, 1)));
    ClickableLinks::EnableAutoURLDetection(rtfTextBox, FormSubClass);
    connect(ClickableLinks::linkDetector(rtfTextBox), &AutoUrlDetector::linkClicked, this,
            [](const QString& address) { openWebAddress(address); });
}

void frmDocument::refreshToolbar()
{
    frmMain* main = mMain::mainWindow();
    if (!main || main->exiting() || main->activeChild() != this)
        return;
    FormattingCommands::refreshToolbar(*main, *rtfTextBox);
}

bool frmDocument::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == rtfTextBox && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F && key->modifiers() == Qt::ControlModifier) {
            FindDialog->ShowReplace(rtfTextBox);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmDocument::bullet()
{
    FormattingCommands::bullet(*rtfTextBox);
}

void frmDocument::getindent()
{
    FormattingCommands::getindent(*rtfTextBox);
}

void frmDocument::removeindent()
{
    FormattingCommands::removeindent(*rtfTextBox);
}

void frmDocument::getmargins()
{
    frmMargins dialog(rtfTextBox, window());
    dialog.exec();
    if (mMain::NewDocumentLoaded) {
        unDirty();
        mMain::NewDocumentLoaded = false;
    }
}

frmDocument::SaveResult frmDocument::writeTo(const QString& path, bool rich)
{
    using A = UiServices::Answer;
    if (!rich && !rtfTextBox->plainTextFits()) {
        // Only a file read as Windows-1252 can hold text that does not fit it.
        if (ui().message(this,
                         tr("Some characters of this document cannot be written in the file's Windows-1252 "
                            "encoding. Save it as UTF-8 instead?\n\nNo leaves the file as it is."),
                         UiServices::Buttons::YesNo, UiServices::Icon::Exclamation, tr("Save as UTF-8?...")) != A::Yes)
            return SaveResult::NotSaved;
        rtfTextBox->setPlainEncoding(PlainText::Encoding::Utf8);
    }
    const Status saved = rtfTextBox->SaveFile(path, rich ? RichTextBox::RichText : RichTextBox::PlainTextKind);
    if (!saved) {
        ShowSystemError(saved.error(), this);
        return SaveResult::NotSaved;
    }
    return SaveResult::Saved;
}

frmDocument::SaveResult frmDocument::saveAs(bool rich)
{
    dlgCommonDialog.title = rich ? tr("Save As RTF") : tr("Save As TXT");
    dlgCommonDialog.initialDir = AppPaths::docsDir();
    dlgCommonDialog.defaultExt = rich ? QStringLiteral("rtf") : QStringLiteral("txt");
    dlgCommonDialog.overwritePrompt = true;
    dlgCommonDialog.filter = rich ? tr("Rich Text Format (*.rtf)|*.rtf")
                                  : tr("Text Files (*.txt;*.bat;*.dat;*.log;*.ini)|*.txt;*.bat;*.dat;*.log;*.ini");
    const std::optional<QString> path = ui().saveFile(this, dlgCommonDialog);
    if (!path || path->isEmpty())
        return SaveResult::Cancelled;
    dlgCommonDialog.fileName = *path;
    setFilePath(*path);
    const SaveResult result = writeTo(*path, rich);
    if (result == SaveResult::Saved)
        doclengthupdate();
    return result;
}

frmDocument::SaveResult frmDocument::FileSaveAsRtf()
{
    return saveAs(true);
}

frmDocument::SaveResult frmDocument::FileSaveAsTxt()
{
    return saveAs(false);
}

bool frmDocument::offerToSave()
{
    using A = UiServices::Answer;
    using B = UiServices::Buttons;
    using I = UiServices::Icon;

    // A reformatting changes the RTF without always firing a change event.
    if (rtfTextBox->TextRTF().size() != m_savedLength)
        m_changed = true;
    if (!m_changed || ui().message(this, tr("Save Changes to %1").arg(windowTitle()), B::YesNo, I::Question,
                                   tr("Save Changes?...")) != A::Yes)
        return true;
    SaveResult result = SaveResult::Cancelled;
    if (ui().message(this, tr("Save as RTF? Yes to save as RTF format No to save in Plain Text."), B::YesNo,
                     I::Question, tr("Save as RTF?...")) == A::Yes) {
        result = FileSaveAsRtf();
    } else if (ui().message(this, tr("Saving as Text will remove all formatting, continue?"), B::YesNo, I::Question,
                            tr("Confirm Save As Text...")) == A::Yes) {
        result = FileSaveAsTxt();
    }
    // A cancelled dialog closes without saving, as the user chose; a save that failed keeps the text.
    return result != SaveResult::NotSaved;
}

void frmDocument::closeEvent(QCloseEvent* event)
{
    if (!offerToSave()) {
        event->ignore();
        return;
    }
    if (FormSubClass) {
        ClickableLinks::DisableAutoURLDetection(rtfTextBox, FormSubClass, ClickableLinks::LinksAfter::LeftForClosing);
        // This may run inside FormSubClass's own event delivery, so it goes when the event loop next runs.
        FormSubClass.release()->deleteLater();
    }
    event->accept();
    // The window is gone for the user now, though Qt destroys it a moment later.
    rtfTextBox->setObjectName(QString());
    if (frmMain* main = mMain::mainWindow(); main && !main->exiting())
        main->checkForDocument();
}
