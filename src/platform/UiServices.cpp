#include "platform/UiServices.h"

#include "platform/QtUiServices.h"

namespace {

std::unique_ptr<UiServices>& current()
{
    static std::unique_ptr<UiServices> services;
    return services;
}

} // namespace

UiServices::Answer UiServices::message(QWidget* parent, const QString& text, Buttons buttons, Icon icon,
                                       const QString& title)
{
    return showMessage(parent, text, buttons, icon, title.isEmpty() ? applicationTitle() : title);
}

QString UiServices::applicationTitle()
{
    return QStringLiteral("VelmoraV2");
}

QStringList UiServices::qtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList result;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = QString(parts.at(i + 1)).replace(u';', u' ');
        // Qt reads the patterns from the parentheses, so the description is given them explicitly.
        result.append(parts.at(i) + QStringLiteral(" (") + patterns + u')');
    }
    return result;
}

UiServices& ui()
{
    auto& services = current();
    if (!services)
        services = std::make_unique<QtUiServices>();
    return *services;
}

std::unique_ptr<UiServices> setUiServices(std::unique_ptr<UiServices> services)
{
    auto previous = std::move(current());
    current() = std::move(services);
    return previous;
}
