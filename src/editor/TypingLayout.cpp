#include "editor/TypingLayout.h"

#include "platform/AppPaths.h"
#include "platform/SettingsStore.h"

#include <QTextDocument>

#ifdef VELMORA_TYPING_LAYOUT_QT
#include "editor/DocumentLayout_p.h"

#include <cstring>
#endif

namespace TypingLayout {

bool available()
{
#ifdef VELMORA_TYPING_LAYOUT_QT
    // Built for one Qt release, it must also run on it: Qt's libraries of another release, found
    // first at run time, may lay out otherwise.
    static const bool sameQt = std::strcmp(qVersion(), QT_VERSION_STR) == 0;
    return sameQt;
#else
    return false;
#endif
}

Kind chosen()
{
    const QString value = SettingsStore::get(AppPaths::appName(), QStringLiteral("Options"),
                                             QStringLiteral("Typing Layout"), QStringLiteral("Fast"));
    return value.trimmed().compare(u"Qt", Qt::CaseInsensitive) == 0 ? Kind::Qt : Kind::Fast;
}

void install(QTextDocument* document, Kind kind)
{
#ifdef VELMORA_TYPING_LAYOUT_QT
    const bool fast = kind == Kind::Fast && available();
    if (fast == (installed(*document) == Kind::Fast))
        return;
    document->setDocumentLayout(fast ? new DocumentLayout(document) : new QTextDocumentLayout(document));
#else
    // Every document keeps the layout Qt gives it.
    Q_UNUSED(document);
    Q_UNUSED(kind);
#endif
}

Kind installed(const QTextDocument& document)
{
#ifdef VELMORA_TYPING_LAYOUT_QT
    return qobject_cast<const DocumentLayout*>(document.documentLayout()) ? Kind::Fast : Kind::Qt;
#else
    Q_UNUSED(document);
    return Kind::Qt;
#endif
}

} // namespace TypingLayout
