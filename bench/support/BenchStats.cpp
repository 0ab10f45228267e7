/*
 * Reads the first three fields of /proc/loadavg, the 1, 5 and 15 minute averages, or gives
 * "unknown" when they cannot be had.
 */
#include "BenchStats.h"

#include <QFile>

QString BenchStats::loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    const QList<QByteArray> parts = file.readAll().split(' ');
    return parts.size() >= 3 ? QString::fromLatin1(parts[0] + ' ' + parts[1] + ' ' + parts[2])
                             : QStringLiteral("unknown");
}
