#pragma once

#include <QEvent>
#include <QString>

// The find and replace dialog's notification to the text window it serves: the request's flags
// (what was pressed and the options) and the two texts as the dialog holds them.
class FindReplaceEvent : public QEvent
{
public:
    FindReplaceEvent(int flags, const QString& findWhat, const QString& replaceWith)
        : QEvent(type()), m_flags(flags), m_findWhat(findWhat), m_replaceWith(replaceWith)
    {
    }

    // The message every find and replace dialog uses ("commdlg_FindReplace").
    static QEvent::Type type()
    {
        static const auto registered = QEvent::Type(QEvent::registerEventType());
        return registered;
    }

    int flags() const { return m_flags; }
    const QString& findWhat() const { return m_findWhat; }
    const QString& replaceWith() const { return m_replaceWith; }

private:
    int m_flags;
    QString m_findWhat;
    QString m_replaceWith;
};
