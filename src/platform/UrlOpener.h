#pragma once

#include "platform/WebAddress.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

// The shell's "open" of a link. Links only ever open web addresses, in the user's default browser;
// windows reach the one instance through urlOpener(), and tests install a recorder instead.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;

    // Hands the address to the desktop; false when it could not be passed on.
    virtual bool open(const QUrl& url) = 0;

    static std::optional<QUrl> webAddress(const QString& text) { return ::webAddress(text); }
};

// Opens through QDesktopServices (xdg-open on Linux).
class DesktopUrlOpener : public UrlOpener
{
public:
    bool open(const QUrl& url) override;
};

UrlOpener& urlOpener();
// Installs the opener used from now on and returns the previous one.
std::unique_ptr<UrlOpener> setUrlOpener(std::unique_ptr<UrlOpener> opener);

// Opens `text` when it is a web address; false (and nothing opened) otherwise.
bool openWebAddress(const QString& text);
