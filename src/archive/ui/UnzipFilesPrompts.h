#pragma once

class CGUnzipFiles;
class QWidget;

// The questions of the single-call extraction as standard boxes: "Overwrite <file>?" (Yes, No,
// Cancel) and a masked "Please Enter The Password!" box, shown through ui() and owned by `owner`.
namespace UnzipFilesPrompts {

void askWithDialogs(CGUnzipFiles& unzip, QWidget* owner = nullptr);

} // namespace UnzipFilesPrompts
