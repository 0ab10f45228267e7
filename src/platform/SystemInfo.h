#pragma once

#include <QString>

namespace SystemInfo {

// This computer's name as the network knows it; empty when it cannot be read.
QString computerName();
// The folder of the operating system's own programs; empty when there is none.
QString systemDirectory();

} // namespace SystemInfo
