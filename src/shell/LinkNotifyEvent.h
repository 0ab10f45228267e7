#pragma once

#include <QEvent>

// What a text control with links tells the window that holds it about a mouse event on a link: the
// mouse event's type and the link's character range, as indexes into the control's Text (where a
// paragraph break counts as CR LF), end not included.
class LinkNotifyEvent : public QEvent
{
public:
    LinkNotifyEvent(QEvent::Type mouseMessage, int first, int end)
        : QEvent(type()), m_mouseMessage(mouseMessage), m_first(first), m_end(end)
    {
    }

    static QEvent::Type type()
    {
        static const auto registered = QEvent::Type(QEvent::registerEventType());
        return registered;
    }

    QEvent::Type mouseMessage() const { return m_mouseMessage; }
    int first() const { return m_first; }
    int end() const { return m_end; }

private:
    QEvent::Type m_mouseMessage;
    int m_first;
    int m_end;
};
