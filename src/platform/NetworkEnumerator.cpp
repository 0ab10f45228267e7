/*
 * Keeps one enumerator for the whole process. The failing default is made at the first request,
 * and again after null was installed. Installing another hands the previous one to the caller, who
 * can put it back later.
 */
#include "platform/NetworkEnumerator.h"

namespace {

class UnavailableEnumerator : public NetworkEnumerator
{
public:
    std::optional<QStringList> workstations() override { return std::nullopt; }
};

std::unique_ptr<NetworkEnumerator>& current()
{
    static std::unique_ptr<NetworkEnumerator> enumerator;
    return enumerator;
}

} // namespace

NetworkEnumerator& networkEnumerator()
{
    auto& enumerator = current();
    if (!enumerator)
        enumerator = std::make_unique<UnavailableEnumerator>();
    return *enumerator;
}

std::unique_ptr<NetworkEnumerator> setNetworkEnumerator(std::unique_ptr<NetworkEnumerator> enumerator)
{
    auto previous = std::move(current());
    current() = std::move(enumerator);
    return previous;
}
