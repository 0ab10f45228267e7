/*
 * Sends web addresses to the desktop through one replaceable opener, made on first use;
 * openWebAddress passes on only text that webAddress accepts.
 */
#include "platform/UrlOpener.h"

#include <QDesktopServices>

namespace {

std::unique_ptr<UrlOpener>& current()
{
    static std::unique_ptr<UrlOpener> opener;
    return opener;
}

} // namespace

bool DesktopUrlOpener::open(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

UrlOpener& urlOpener()
{
    auto& opener = current();
    if (!opener)
        opener = std::make_unique<DesktopUrlOpener>();
    return *opener;
}

std::unique_ptr<UrlOpener> setUrlOpener(std::unique_ptr<UrlOpener> opener)
{
    // Moved out before the assignment, which would otherwise destroy the opener being returned.
    auto previous = std::move(current());
    current() = std::move(opener);
    return previous;
}

bool openWebAddress(const QString& text)
{
    const std::optional<QUrl> url = UrlOpener::webAddress(text);
    return url && urlOpener().open(*url);
}
