#pragma once

#include <QString>

namespace SystemInfo {

// This computer's name as the network knows it; empty when it cannot be read.
QString computerName();
// The folder of the operating system's own programs; empty when there is none.
QString systemDirectory();
// The address this computer uses toward other networks: the source address the routing table picks
// for an outside destination. Nothing is sent. 127.0.0.1 when no route leads out.
QString localAddress();

} // namespace SystemInfo
