#include "platform/IconProvider.h"

#include <QFile>

namespace IconProvider {

QIcon themed(const QString& name)
{
    const QString bundled = QStringLiteral(":/icons/") + name + QStringLiteral(".png");
    if (QFile::exists(bundled))
        return QIcon::fromTheme(name, QIcon(bundled));
    return QIcon::fromTheme(name);
}

} // namespace IconProvider
