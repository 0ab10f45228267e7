#include "platform/UrlOpener.h"

#include <QDesktopServices>

namespace {

std::unique_ptr<UrlOpener>& current()
{
    static std::unique_ptr<UrlOpener> opener;
    return opener;
}

} // namespace

std::optional<QUrl> UrlOpener::webAddress(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(u' '))
        return std::nullopt;
    QString address = trimmed;
    if (address.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
        address.prepend(QStringLiteral("http://"));
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"mailto")
        return url.path().isEmpty() ? std::nullopt : std::optional(url);
    if ((scheme == u"http" || scheme == u"https" || scheme == u"ftp") && !url.host().isEmpty())
        return url;
    return std::nullopt;
}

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
    auto previous = std::move(current());
    current() = std::move(opener);
    return previous;
}

bool openWebAddress(const QString& text)
{
    const std::optional<QUrl> url = UrlOpener::webAddress(text);
    return url && urlOpener().open(*url);
}
