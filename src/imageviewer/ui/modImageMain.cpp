#include "imageviewer/ui/modImageMain.h"

#include "imageviewer/engine/FileOperations.h"
#include "imageviewer/engine/ImageErrors.h"
#include "imageviewer/ui/frmImageMain.h"
#include "platform/UiServices.h"
#include "shell/ToolHost.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace modImageMain {

namespace {

struct Module
{
    ImageViewerState state;
    bool autoOrient = true;
    QString commandLine;
    QPointer<frmImageMain> window;
};

Module& module()
{
    static Module instance;
    return instance;
}

} // namespace

void install(ToolHost& host, const QString& line)
{
    module().commandLine = line;
    host.setCommand(QStringLiteral("mnuimagevieweropen"), [&host] { showViewer(host); });
}

QString commandLineFrom(const QStringList& arguments)
{
    // The older platform passed one text; a shell has already split and unquoted ours.
    if (arguments.size() == 1)
        return u'"' + arguments.first() + u'"';
    return arguments.join(u' ');
}

QString commandLine()
{
    return module().commandLine;
}

frmImageMain* showViewer(ToolHost& host)
{
    bool made = false;
    frmImageMain* window = host.showTool<frmImageMain>(ToolHost::Border::Sizable, [&made] {
        made = true;
        auto* viewer = new frmImageMain;
        module().window = viewer;
        return viewer;
    });
    // Loaded once it is a child, so its first picture is sized for the frame it got.
    if (made) {
        // No maximise box: the viewer maximises itself when a picture needs the room.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
            frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
            frame->show();
        }
        window->load();
    }
    return window;
}

frmImageMain* viewer()
{
    return module().window.data();
}

ImageViewerState& state()
{
    return module().state;
}

bool& autoOrient()
{
    return module().autoOrient;
}

QString GetFileSize(const QString& path, QWidget* parent)
{
    const Result<qint64> length = FileOperations::fileLength(path);
    if (!length) {
        ReportImageError(length.error(), parent);
        return QCoreApplication::translate("modImageMain", "0 Bytes");
    }
    return FileOperations::sizeText(*length);
}

void ReportImageError(const AppError& error, QWidget* parent)
{
    const ImageErrors::Report report = ImageErrors::report(error);
    if (!report.shown)
        return;
    ui().message(parent, report.text, UiServices::Buttons::Ok,
                 report.icon == ImageErrors::Report::Icon::Warning ? UiServices::Icon::Exclamation
                                                                   : UiServices::Icon::Critical,
                 report.title);
}

void fixedDialog(QDialog& dialog)
{
    // Without CustomizeWindowHint the platform adds the boxes it thinks a window needs; with it,
    // the title, the window menu (moving) and the close box are all there is.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

void reset()
{
    if (frmImageMain* open = module().window.data())
        delete open;
    module() = Module{};
}

} // namespace modImageMain
