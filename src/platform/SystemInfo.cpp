#include "platform/SystemInfo.h"

#include <QFileInfo>

#include <unistd.h>

namespace SystemInfo {

QString computerName()
{
    char buffer[256] = {};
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

} // namespace SystemInfo
