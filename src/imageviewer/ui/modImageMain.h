#pragma once

#include "imageviewer/engine/ImageViewerModel.h"
#include "platform/Result.h"

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;
class ToolHost;
class frmImageMain;

// The image viewer's module: the state its windows share, its entry in the main window, and the
// two routines the whole viewer uses, GetFileSize and ReportImageError.
namespace modImageMain {

// Registers the main window's image viewer command. `commandLine` is the suite's command line,
// the picture the viewer shows each time it opens.
void install(ToolHost& host, const QString& commandLine);
// The suite's command line from the program's arguments (without the program's own name).
QString commandLineFrom(const QStringList& arguments);
QString commandLine();

// Shows the viewer, creating its window when none is open.
frmImageMain* showViewer(ToolHost& host);
frmImageMain* viewer();

// The state that outlives the viewer's window.
ImageViewerState& state();
// Whether pictures are turned by their EXIF orientation (View menu); the whole viewer follows it.
bool& autoOrient();

// The file's size as text; "0 Bytes" after reporting a failure to read it.
QString GetFileSize(const QString& path, QWidget* parent = nullptr);
// Shows the error table's message for `error` (nothing for none or a cancelled dialog).
void ReportImageError(const AppError& error, QWidget* parent = nullptr);

// A dialog with a fixed border and without the boxes to shrink or enlarge it.
void fixedDialog(QDialog& dialog);

// Forgets the state (tests start the suite several times in one process).
void reset();

} // namespace modImageMain
