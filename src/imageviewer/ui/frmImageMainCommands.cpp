// The viewer's commands on files, the clipboard and the printer, and the size commands that
// answer with a message.
#include "imageviewer/engine/ImageErrors.h"
#include "imageviewer/ui/ImageArea.h"
#include "imageviewer/ui/frmFileOperations.h"
#include "imageviewer/ui/frmImageAbout.h"
#include "imageviewer/ui/frmImageMain.h"
#include "imageviewer/ui/frmScale.h"
#include "imageviewer/ui/modImageMain.h"
#include "shell/ErrorBoxes.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QScopeGuard>

using B = UiServices::Buttons;
using I = UiServices::Icon;

QString frmImageMain::openFilter()
{
    QStringList extensions = {QStringLiteral("gif"), QStringLiteral("jpg"), QStringLiteral("tga"),
                              QStringLiteral("bmp"), QStringLiteral("dib"), QStringLiteral("wmf"),
                              QStringLiteral("ico"), QStringLiteral("cur")};
    for (const QString& extension : PictureDecoder::readableExtensions())
        if (!extensions.contains(extension))
            extensions.append(extension);
    QStringList patterns;
    for (const QString& extension : std::as_const(extensions))
        patterns.append(QStringLiteral("*.") + extension);
    return tr("Supported Picture Files (%1)|%2|All files (*.*)|*.*")
        .arg(patterns.join(QStringLiteral(", ")), patterns.join(u';'));
}

void frmImageMain::Open()
{
    ImageViewerState& state = m_model.state();
    // Set first, so a click on the picture cannot start a second Open while the dialog is up.
    state.PictureLoaded = true;
    dlgCD.title = tr("Open");
    dlgCD.filter = openFilter();
    dlgCD.filterIndex = 1;
    const std::optional<QString> chosen = ui().openFile(this, dlgCD);
    if (!chosen)
        return;
    dlgCD.fileName = *chosen;
    if (chosen->isEmpty()) {
        state.PictureLoaded = false;
        return;
    }
    openPicture(*chosen, true);
}

void frmImageMain::openPicture(const QString& path, bool caption)
{
    startLoad(path, [this, path, caption](Result<Picture> picture) {
        if (!picture) {
            modImageMain::ReportImageError(picture.error(), this);
            return;
        }
        showPicture(*picture, path);
        m_model.pictureOpened(picture->size());
        if (caption)
            setWindowTitle(tr("%1 - Nubo ImageViewer").arg(QFileInfo(path).fileName()));
        if (m_model.sizeBarVisible() && Combo1->currentIndex() >= 0)
            m_model.zoomSelected(Combo1->currentIndex());
        sync();
    });
}

void frmImageMain::SaveAs()
{
    dlgCD.title = tr("Save");
    dlgCD.filter = tr("Bitmaps (*.bmp, *.dib)|*.bmp;*.dib");
    dlgCD.filterIndex = 1;
    // An existing file is replaced only after the user says so.
    dlgCD.overwritePrompt = true;
    const std::optional<QString> chosen = ui().saveFile(this, dlgCD);
    dlgCD.overwritePrompt = false;
    if (!chosen || chosen->isEmpty())
        return;
    // A name without an extension gets the bitmap's; another extension saves in the format it names.
    QString target = *chosen;
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".bmp");
    dlgCD.fileName = target;
    const Status saved = PictureDecoder::savePicture(Image1->currentImage(), target);
    if (!saved) {
        ShowSystemError(saved.error(), this);
        return;
    }
    setCurrentFile(target); // the picture on show is now that file's
}

void frmImageMain::Properties()
{
    frmFileOperations dialog(*this);
    dialog.exec();
}

void frmImageMain::Print()
{
    const QImage image = Image1->currentImage();
    if (image.isNull()) {
        ui().message(this, tr("No picture loaded"), B::Ok, I::Exclamation, tr("Error"));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    UiServices::PrintRequest request;
    request.title = tr("Print");
    if (!ui().print(this, printer, request))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    QPainter painter;
    if (!painter.begin(&printer)) {
        modImageMain::ReportImageError(AppError::application(482, errorSource(u"frmImageMain"), tr("Printer error")),
                                       this);
        return;
    }
    // Natural size: each pixel as large on paper as on this screen, from the page's top left.
    const ImageUnits::Tpp t = tpp();
    const double width = image.width() * t.x / ImageUnits::TwipsPerInch * printer.logicalDpiX();
    const double height = image.height() * t.y / ImageUnits::TwipsPerInch * printer.logicalDpiY();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, width, height), image);
    painter.end();
}

void frmImageMain::Copy()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    const QImage image = Image1->currentImage();
    if (image.isNull()) {
        const AppError error = ImageErrors::invalidPicture({});
        ui().message(this, QString::number(error.number) + QStringLiteral(" : ") + error.description + u'.', B::Ok,
                     I::Exclamation, tr("Error"));
        return;
    }
    clipboard->setImage(image);
}

void frmImageMain::Paste()
{
    // The clipboard may hold no picture at all (text, nothing); the area then holds none either.
    QImage image;
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    if (clipboard && clipboard->hasImage())
        image = qvariant_cast<QImage>(clipboard->imageData());
    if (!image.isNull())
        image =
            image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    Image1->setPicture(Picture::still(image));
    setCurrentFile({}); // a pasted picture has no file
    m_model.picturePasted(image.size());
}

void frmImageMain::Scale()
{
    frmScale dialog(*this);
    dialog.exec();
}

void frmImageMain::About()
{
    frmImageAbout dialog(this);
    dialog.exec();
}

void frmImageMain::showSizeMessage(ImageViewerModel::Unit unit)
{
    ui().message(this, m_model.sizeMessage(unit), B::Ok, I::Information, tr("Image Attributes"));
}

void frmImageMain::toggleExifOrientation()
{
    modImageMain::autoOrient() = !modImageMain::autoOrient();
    // The picture on show is read again the new way when it came from a file.
    if (!m_pictureFile.isEmpty())
        openPicture(m_pictureFile, false);
}

void frmImageMain::showSquareMessage()
{
    ui().message(this, tr("The image is already a square."), B::Ok, I::Information, tr("Information"));
}

void frmImageMain::square(bool fromWidth)
{
    if (!m_model.squareFrom(fromWidth))
        showSquareMessage();
}

void frmImageMain::makeSquare()
{
    const Result<bool> made = m_model.MakeSquare();
    if (!made)
        modImageMain::ReportImageError(made.error(), this);
    else if (!*made)
        showSquareMessage();
}

void frmImageMain::makeRatio(int w, int h)
{
    const Status made = m_model.MakeRatio(w, h);
    if (!made)
        modImageMain::ReportImageError(made.error(), this);
}
