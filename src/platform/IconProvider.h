#pragma once

#include <QIcon>
#include <QString>

namespace IconProvider {

// The icon theme's icon of that freedesktop name, else the copy bundled in the resources
// (":/icons/<name>.png"), so a button never stays blank on a desktop without the theme.
QIcon themed(const QString& name);

} // namespace IconProvider
