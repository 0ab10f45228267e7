#pragma once

#include <QStringList>

#include <memory>
#include <optional>

// Lists the workstations of the local network. The default knows no network service and reports
// failure; a real browser of the network is installed in its place when one exists.
class NetworkEnumerator
{
public:
    virtual ~NetworkEnumerator() = default;
    // The names in the order found, or nullopt when the enumeration failed.
    virtual std::optional<QStringList> workstations() = 0;
};

NetworkEnumerator& networkEnumerator();
std::unique_ptr<NetworkEnumerator> setNetworkEnumerator(std::unique_ptr<NetworkEnumerator> enumerator);
