#pragma once

#include <QString>

// Per-user settings by application key, section and name, every value kept as text.
// Stored as INI at $XDG_CONFIG_HOME/<application>/<application>.conf, one [section] per section.
namespace SettingsStore {

QString filePath(const QString& application);
QString get(const QString& application, const QString& section, const QString& key, const QString& defaultValue);
// Returns false when the store could not be written.
bool save(const QString& application, const QString& section, const QString& key, const QString& value);
bool remove(const QString& application, const QString& section, const QString& key);

} // namespace SettingsStore
