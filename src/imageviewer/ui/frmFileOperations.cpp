/*
 * Shows the details of one file and lets the user change its attributes, delete, copy or move it.
 * FileNameStr is the file the buttons act on, and PicFile starts as the same path, taken from the
 * viewer when the dialog is built. Each action goes through FileAttributes or FileOperations,
 * reports a failure and stops there; after a success the labels, the two paths and the viewer's
 * current file are brought into line as the action requires. An empty FileNameStr stands for no
 * file, with the controls disabled.
 */
#include "imageviewer/ui/frmFileOperations.h"

#include "imageviewer/engine/FileAttributes.h"
#include "imageviewer/engine/FileOperations.h"
#include "imageviewer/ui/frmImageMain.h"
#include "imageviewer/ui/modImageMain.h"
#include "platform/UiServices.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using B = UiServices::Buttons;
using I = UiServices::Icon;
using A = UiServices::Answer;
namespace Attr = FileAttributes;

namespace {

// Only marked for translation here and translated by tr() at each use, since this constant is set
// up before main() can install a translator. The context has to match the class name for tr() to
// find it.
const char* const NoFileLoaded = QT_TRANSLATE_NOOP("frmFileOperations", "No File Loaded");
const QString NoTime = QStringLiteral("--/--/---- --:--:-- --");

} // namespace

frmFileOperations::frmFileOperations(frmImageMain& viewer) : QDialog(&viewer), m_viewer(viewer)
{
    setObjectName(QStringLiteral("frmFileOperations"));
    setWindowTitle(tr("File Properties/Operations"));
    modImageMain::fixedDialog(*this);

    auto* details = new QGroupBox(tr(" File Details"), this);
    auto* form = new QFormLayout(details);
    // The label is passed as a reference to the member pointer, so the call both creates the
    // widget and sets the member.
    auto addDetail = [&](const QString& caption, QLabel*& label, const QString& name, const QString& initial) {
        label = new QLabel(initial, details);
        label->setObjectName(name);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setWordWrap(true);
        label->setMinimumWidth(320);
        auto* title = new QLabel(caption, details);
        title->setBuddy(label);
        label->setAccessibleName(caption);
        form->addRow(title, label);
    };
    addDetail(tr("File Name:"), lblName, QStringLiteral("lblName"), tr(NoFileLoaded));
    addDetail(tr("File Size:"), lblSize, QStringLiteral("lblSize"), tr("0 Bytes"));
    addDetail(tr("Last Modified/Created:"), lblModified, QStringLiteral("lblModified"), NoTime);
    addDetail(tr("Attributes:"), lblAttr, QStringLiteral("lblAttr"), tr(NoFileLoaded));

    auto* operations = new QGroupBox(tr(" File Operations"), this);
    auto* grid = new QGridLayout(operations);
    // The control's type follows from the member passed in: chkReadOnly makes a QCheckBox,
    // cmdApply a QPushButton.
    auto add = [&]<typename Control>(Control*& control, const QString& caption, const QString& name, int row,
                                     int column) {
        control = new Control(caption, operations);
        control->setObjectName(name);
        grid->addWidget(control, row, column);
    };
    add(chkReadOnly, tr("Read-Only"), QStringLiteral("chkReadOnly"), 0, 0);
    add(chkHidden, tr("Hidden"), QStringLiteral("chkHidden"), 0, 1);
    add(chkNormal, tr("Normal"), QStringLiteral("chkNormal"), 0, 2);
    add(chkArchive, tr("Archive"), QStringLiteral("chkArchive"), 1, 0);
    add(chkSystem, tr("System"), QStringLiteral("chkSystem"), 1, 1);
    add(chkTemporary, tr("Temporary"), QStringLiteral("chkTemporary"), 1, 2);
    add(cmdApply, tr("Apply Attributes"), QStringLiteral("cmdApply"), 2, 0);
    add(cmdDelete, tr("Delete File"), QStringLiteral("cmdDelete"), 2, 1);
    add(cmdCopy, tr("Copy File to…"), QStringLiteral("cmdCopy"), 3, 0);
    add(cmdMove, tr("Move/Rename File to…"), QStringLiteral("cmdMove"), 3, 1);

    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(details);
    layout->addWidget(operations);
    layout->addLayout(closeRow);
    // The dialog keeps to the layout's size hint, so it grows or shrinks with the label texts and
    // the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdApply, &QPushButton::clicked, this, &frmFileOperations::applyAttributes);
    // toggled also fires when code changes the box, and ticking Normal writes to the file at once.
    // GetFileInfo() therefore leaves this box alone; ticking it there would clear the file's
    // attributes on opening.
    connect(chkNormal, &QCheckBox::toggled, this, &frmFileOperations::normalToggled);
    connect(cmdDelete, &QPushButton::clicked, this, &frmFileOperations::deleteFile);
    connect(cmdCopy, &QPushButton::clicked, this, [this] { copyOrMove(false); });
    connect(cmdMove, &QPushButton::clicked, this, [this] { copyOrMove(true); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // Load.
    PicFile = FileNameStr = m_viewer.currentFile();
    lblName->setText(PicFile);
    if (!FileNameStr.isEmpty()) {
        GetFileInfo();
    } else {
        lblName->setText(tr("No File Loaded!"));
        ToggleEnabled(false);
    }

    // Centred on the screen.
    adjustSize();
    // Needs the final size from adjustSize(). On a 1920 by 1080 screen at the origin, a 400 by 300
    // dialog goes to (959 - 199, 539 - 149) = (760, 390).
    if (const QScreen* screen = m_viewer.screen())
        move(screen->geometry().center() - rect().center());
}

// Fills the labels and boxes from the file on disk. The first read that fails is reported and ends
// the method, so the labels after it keep their earlier text.
void frmFileOperations::GetFileInfo()
{
    lblName->setText(FileNameStr);
    const Result<quint32> attributes = Attr::get(FileNameStr);
    if (!attributes) {
        modImageMain::ReportImageError(attributes.error(), this);
        return;
    }
    // Boxes of bits that are set get ticked; the others keep what they show.
    const QList<QPair<QCheckBox*, quint32>> boxes = {{chkReadOnly, Attr::ReadOnly},
                                                     {chkArchive, Attr::Archive},
                                                     {chkSystem, Attr::System},
                                                     {chkHidden, Attr::Hidden},
                                                     {chkTemporary, Attr::Temporary}};
    for (const auto& [check, bit] : boxes)
        if (*attributes & bit)
            check->setChecked(true);
    lblAttr->setText(Attr::text(*attributes));
    const Result<QDateTime> modified = FileOperations::modificationTime(FileNameStr);
    if (!modified) {
        modImageMain::ReportImageError(modified.error(), this);
        return;
    }
    lblModified->setText(QLocale::system().toString(*modified, QLocale::ShortFormat));
    lblSize->setText(modImageMain::GetFileSize(FileNameStr, this));
}

// Reads the attributes back from the file instead of showing the ones asked for, so the label
// tells what setting them really left. The boxes are not touched.
void frmFileOperations::GetTextAttributes()
{
    const Result<quint32> attributes = Attr::get(FileNameStr);
    if (!attributes) {
        modImageMain::ReportImageError(attributes.error(), this);
        return;
    }
    lblAttr->setText(Attr::text(*attributes));
}

void frmFileOperations::ToggleEnabled(bool enabled)
{
    // Close is not in the list, so the dialog can still be left when no file is loaded.
    for (QWidget* control : std::initializer_list<QWidget*>{cmdApply, cmdDelete, cmdCopy, cmdMove, chkReadOnly,
                                                            chkHidden, chkNormal, chkArchive, chkSystem, chkTemporary})
        control->setEnabled(enabled);
}

// Leaves Normal out, because normalToggled() calls this while Normal is ticked and clearing it
// would undo the user's click.
void frmFileOperations::Uncheck()
{
    for (QCheckBox* check : {chkReadOnly, chkHidden, chkArchive, chkSystem, chkTemporary})
        check->setChecked(false);
}

void frmFileOperations::showNoFile()
{
    ui().message(this, tr("No file loaded."), B::Ok, I::Exclamation, tr("Error"));
}

void frmFileOperations::applyAttributes()
{
    // Each flag is added at most once, so the sum equals combining the bits. Normal is not asked:
    // with none of the five boxes ticked the value stays 0, the same as normalToggled() sets.
    quint32 attributes = 0;
    if (chkReadOnly->isChecked())
        attributes += Attr::ReadOnly;
    if (chkArchive->isChecked())
        attributes += Attr::Archive;
    if (chkSystem->isChecked())
        attributes += Attr::System;
    if (chkHidden->isChecked())
        attributes += Attr::Hidden;
    if (chkTemporary->isChecked())
        attributes += Attr::Temporary;
    const Status set = Attr::set(FileNameStr, attributes);
    if (!set) {
        modImageMain::ReportImageError(set.error(), this);
        return;
    }
    GetTextAttributes();
}

void frmFileOperations::normalToggled(bool checked)
{
    // Unticking changes nothing on the file, so clearDetails() can reset the box without writing.
    if (!checked)
        return;
    if (FileNameStr.isEmpty()) {
        showNoFile();
        return;
    }
    // The boxes go first, to match the 0 that is written next.
    Uncheck();
    const Status set = Attr::set(FileNameStr, 0);
    if (!set) {
        modImageMain::ReportImageError(set.error(), this);
        return;
    }
    // The label follows, so it never shows attributes the file no longer has.
    GetTextAttributes();
}

void frmFileOperations::deleteFile()
{
    if (FileNameStr.isEmpty()) {
        showNoFile();
        return;
    }
    // Any answer but Yes leaves the file alone.
    if (ui().message(this, tr("Are you sure you want to delete this file?\n\n%1").arg(FileNameStr), B::YesNo,
                     I::Question, tr("Question")) != A::Yes)
        return;
    // Into the trash, where it can be taken back; only where there is none, and when the user
    // agrees once more, is the file deleted for good.
    const Result<bool> trashed = FileOperations::moveToTrash(FileNameStr);
    // The result is tested twice for different things: here for an error, below for its value,
    // which is false when no trash can take the file.
    if (!trashed) {
        modImageMain::ReportImageError(trashed.error(), this);
        return;
    }
    if (*trashed) {
        ui().message(this, tr("The file was moved to the Trash, from where it can be restored."), B::Ok, I::Information,
                     tr("Delete File"));
    } else {
        if (ui().message(this,
                         tr("There is no Trash for this file's location, so it cannot be kept for restoring. "
                            "Delete it for good?"),
                         B::YesNo, I::Question, tr("Question")) != A::Yes)
            return;
        if (const Status deleted = FileOperations::deletePermanently(FileNameStr); !deleted) {
            modImageMain::ReportImageError(deleted.error(), this);
            return;
        }
    }
    // The picture on show has no file any more when its file was the one deleted.
    if (FileNameStr == m_viewer.currentFile())
        m_viewer.setCurrentFile({});
    // FileNameStr has to keep the deleted path until both comparisons are done; clearDetails() or
    // the branch below replaces it afterwards.
    if (FileNameStr == PicFile)
        PicFile.clear();
    // A PicFile that is still set was not the file deleted, so the dialog goes back to it.
    if (!PicFile.isEmpty()) {
        FileNameStr = PicFile;
        GetFileInfo();
        ToggleEnabled(true);
    } else {
        clearDetails();
    }
}

void frmFileOperations::clearDetails()
{
    FileNameStr.clear();
    lblName->setText(tr(NoFileLoaded));
    Uncheck();
    // Fires normalToggled(), which returns at once for an unticked box.
    chkNormal->setChecked(false);
    lblModified->setText(NoTime);
    lblSize->setText(tr("0 Bytes"));
    lblAttr->setText(tr(NoFileLoaded));
    ToggleEnabled(false);
}

void frmFileOperations::copyOrMove(bool move)
{
    if (FileNameStr.isEmpty()) {
        showNoFile();
        return;
    }
    // A reference to the viewer's own request and not a copy, so what is changed here stays for
    // its next use.
    UiServices::FileRequest& dialog = m_viewer.dlgCD;
    dialog.title = move ? tr("Move to...") : tr("Copy to…");
    dialog.overwritePrompt = true;
    const std::optional<QString> chosen = ui().saveFile(this, dialog);
    // Put back before the early return, so that a cancelled dialog does not leave the prompt
    // switched on.
    dialog.overwritePrompt = false;
    if (!chosen || chosen->isEmpty())
        return;
    // The source is FileNameStr, which a copy leaves unchanged: the viewer goes over to the new
    // file while this dialog keeps working on the original. Deleting that afterwards leaves the
    // viewer's current file as it is.
    const Status done =
        move ? FileOperations::moveFile(FileNameStr, *chosen) : FileOperations::copyFile(FileNameStr, *chosen);
    if (!done) {
        modImageMain::ReportImageError(done.error(), this);
        return;
    }
    // Only a file that is there becomes the viewer's; a moved file takes its names with it, so a
    // later delete here finds no file by its old name.
    m_viewer.setCurrentFile(*chosen);
    if (move) {
        // Compared while FileNameStr still holds the old path; after the assignment below the test
        // would no longer tell whether the moved file was PicFile.
        if (FileNameStr == PicFile)
            PicFile = *chosen;
        FileNameStr = *chosen;
        GetFileInfo();
    }
}
