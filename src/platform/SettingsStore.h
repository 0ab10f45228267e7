#pragma once

#include "platform/Result.h"

#include <QString>

// Per-user settings by application key, section and name, every value kept as text.
// Stored as INI at $XDG_CONFIG_HOME/<application>/<application>.conf, one [section] per section.
namespace SettingsStore {

QString filePath(const QString& application);
QString get(const QString& application, const QString& section, const QString& key, const QString& defaultValue);
// A store that cannot be written gives the system's error, with the file in its description.
Status save(const QString& application, const QString& section, const QString& key, const QString& value);
Status remove(const QString& application, const QString& section, const QString& key);

} // namespace SettingsStore
