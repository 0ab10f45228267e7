#include "shell/clsSubClass.h"

#include <QEvent>
#include <QVariant>

namespace {

const char* const ObjPtr = "objptr";

} // namespace

clsSubClass::clsSubClass(QObject* parent) : QObject(parent) {}

clsSubClass::~clsSubClass()
{
    Unsubclass();
}

bool clsSubClass::Enable(QObject* hwnd)
{
    if (m_active)
        return true;
    if (!hwnd)
        return false;
    m_window = hwnd;
    hwnd->installEventFilter(this);
    hwnd->setProperty(ObjPtr, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    m_active = true;
    return true;
}

void clsSubClass::Unsubclass()
{
    if (!m_active)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_active = false;
}

bool clsSubClass::callWindProc(QObject* hwnd, QEvent* uMsg)
{
    // QObject::event is public; the window's own override runs, other filters are not asked again.
    return hwnd && static_cast<QObject*>(hwnd)->event(uMsg);
}

bool clsSubClass::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_active || watched != m_window)
        return false;
    // A window whose mark was taken away is left to itself rather than swallowing its events.
    if (watched->property(ObjPtr).value<quintptr>() != reinterpret_cast<quintptr>(this))
        return false;
    long lRetVal = PassOn;
    emit WMArrival(watched, event, &lRetVal);
    return lRetVal != PassOn;
}
