#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The web address a link text stands for: http, https, ftp and mailto addresses as they are,
// "www." addresses as http. Anything else (files, programs, other schemes) is no web address.
std::optional<QUrl> webAddress(const QString& text);
