/*
 * Switches link detection on and off for a text control, and opens the links its window is told
 * about. The detector is a direct child of the control, and finding that child is how detection is
 * known to be on. openClickedLink turns the positions in a LinkNotifyEvent back into text.
 */
#include "shell/ClickableLinks.h"

#include "platform/UrlOpener.h"
#include "shell/AutoUrlDetector.h"
#include "shell/LinkNotifyEvent.h"
#include "shell/clsSubClass.h"

#include <QTextEdit>

namespace ClickableLinks {

void EnableAutoURLDetection(QTextEdit* control, std::unique_ptr<clsSubClass>& FormSubClass)
{
    if (!control)
        return;
    if (!autoUrlDetection(control))
        new AutoUrlDetector(control); // owned by the control
    // This assignment destroys any earlier subclass before the new one is enabled on the window.
    FormSubClass = std::make_unique<clsSubClass>();
    // Without a window to serve, the control still shows links; they just cannot be followed.
    FormSubClass->Enable(control->parentWidget());
}

void DisableAutoURLDetection(QTextEdit* control, std::unique_ptr<clsSubClass>& FormSubClass, LinksAfter after)
{
    if (AutoUrlDetector* detector = linkDetector(control)) {
        // Must come before the delete, as the destructor would otherwise clear and redraw the
        // links.
        if (after == LinksAfter::LeftForClosing)
            detector->forgetDocument();
        delete detector;
    }
    if (FormSubClass)
        FormSubClass->Unsubclass();
}

bool autoUrlDetection(const QTextEdit* control)
{
    return linkDetector(control) != nullptr;
}

AutoUrlDetector* linkDetector(const QTextEdit* control)
{
    return control ? control->findChild<AutoUrlDetector*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool openClickedLink(QEvent* event, const std::function<QString()>& controlText)
{
    if (event->type() != LinkNotifyEvent::type())
        return false;
    const auto* link = static_cast<LinkNotifyEvent*>(event);
    if (link->mouseMessage() != QEvent::MouseButtonRelease)
        return false;
    const QString text = controlText();
    // The text comes from the caller and may not fit the positions; such a click still returns
    // true, but opens nothing.
    if (link->first() < 0 || link->end() <= link->first() || link->end() > text.size())
        return true;
    // The result is ignored: a link the desktop cannot open does nothing.
    openWebAddress(text.mid(link->first(), link->end() - link->first()));
    return true;
}

} // namespace ClickableLinks
