#pragma once

#include <QString>

#include <functional>
#include <memory>

class QEvent;
class QTextEdit;
class clsSubClass;

class AutoUrlDetector;

// Clickable web links in the rich-text views of documents and help windows. A click on a link is
// signalled by the control's detector (linkClicked). A window with links also keeps a clsSubClass in
// FormSubClass, for code that handles the link events as messages of the window: its WMArrival
// handler calls openClickedLink and passes every event on.
namespace ClickableLinks {

// Web addresses in the control are recognised and drawn as links from now on; FormSubClass is made
// anew and serves the window that holds the control, which then receives the link events.
void EnableAutoURLDetection(QTextEdit* control, std::unique_ptr<clsSubClass>& FormSubClass);
// How the control looks once links are no longer recognised: drawn again without them, or left as
// it is because the control is going away (drawing a long text again would hold up the closing).
enum class LinksAfter { Redrawn, LeftForClosing };
// Stops recognising links and gives the window back its own event handling.
void DisableAutoURLDetection(QTextEdit* control, std::unique_ptr<clsSubClass>& FormSubClass,
                             LinksAfter after = LinksAfter::Redrawn);
bool autoUrlDetection(const QTextEdit* control);
// What recognises the control's links and signals their clicks; null while detection is off.
AutoUrlDetector* linkDetector(const QTextEdit* control);

// When `event` is a link click (the left button released on the link it was pressed on), opens the
// link's characters of the control's Text when they are a web address. True for a link click.
bool openClickedLink(QEvent* event, const std::function<QString()>& controlText);

} // namespace ClickableLinks
