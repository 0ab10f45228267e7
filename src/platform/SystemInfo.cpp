/*
 * Asks the operating system for the host name, the folder of its programs and the address used
 * toward other networks. The address comes from sourceAddressToward, which localAddress tries for
 * IPv4 and then for IPv6. A failed system call gives an empty string rather than an error;
 * localAddress alone replaces that with a fallback.
 */
#include "platform/SystemInfo.h"

#include "platform/Posix.h"

#include <QFileInfo>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace SystemInfo {

QString computerName()
{
    char buffer[256] = {};
    // One byte of the zeroed buffer is held back, so the name ends in a null even when gethostname
    // fills all the room it was given.
    if (::gethostname(buffer, sizeof buffer - 1) != 0)
        return {};
    return QString::fromLocal8Bit(buffer);
}

QString systemDirectory()
{
    // The programs that come with the system itself; /usr/bin on a merged-/usr system.
    for (const char* candidate : {"/usr/bin", "/bin"}) {
        const QString dir = QString::fromLatin1(candidate);
        if (QFileInfo(dir).isDir())
            return dir;
    }
    return {};
}

namespace {

// Connecting a datagram socket only asks the kernel for a route; no packet leaves the machine.
QString sourceAddressToward(int family, const char* destination)
{
    const Posix::UniqueFd socket(::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!socket)
        return {};
    // sockaddr_storage has the size and alignment for either family, and zeroing it leaves the
    // IPv6 scope and flow fields at 0.
    sockaddr_storage target{};
    socklen_t length = 0;
    if (family == AF_INET) {
        auto* in = reinterpret_cast<sockaddr_in*>(&target);
        in->sin_family = AF_INET;
        in->sin_port = htons(9);
        if (::inet_pton(AF_INET, destination, &in->sin_addr) != 1)
            return {};
        length = sizeof(sockaddr_in);
    } else {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&target);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(9);
        if (::inet_pton(AF_INET6, destination, &in6->sin6_addr) != 1)
            return {};
        length = sizeof(sockaddr_in6);
    }
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&target), length) != 0)
        return {};
    sockaddr_storage local{};
    socklen_t localLength = sizeof local;
    // connect made the kernel choose a local address for the socket; getsockname reads it back.
    if (::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&local), &localLength) != 0)
        return {};
    char text[INET6_ADDRSTRLEN] = {};
    const void* address = family == AF_INET
                              ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(&local)->sin_addr)
                              : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(&local)->sin6_addr);
    if (!::inet_ntop(family, address, text, sizeof text))
        return {};
    return QString::fromLatin1(text);
}

} // namespace

QString localAddress()
{
    // Documentation addresses: routed like any outside address, owned by nobody.
    QString address = sourceAddressToward(AF_INET, "198.51.100.1");
    // IPv6 is asked only when IPv4 gave nothing, so a machine with routes for both reports its
    // IPv4 address.
    if (address.isEmpty())
        address = sourceAddressToward(AF_INET6, "2001:db8::1");
    return address.isEmpty() ? QStringLiteral("127.0.0.1") : address;
}

} // namespace SystemInfo
