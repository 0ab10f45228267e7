#pragma once

#include "platform/UrlOpener.h"

#include <QList>
#include <QUrl>

// Records what would have gone to the desktop instead of starting a browser.
class RecordingUrlOpener : public UrlOpener
{
public:
    explicit RecordingUrlOpener(QList<QUrl>* opened) : m_opened(opened) {}
    bool open(const QUrl& url) override
    {
        m_opened->append(url);
        return true;
    }

private:
    QList<QUrl>* m_opened;
};
