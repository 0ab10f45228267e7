#include "archive/ziplib/ZipRules.h"

namespace ZipRules {

time_t dosRounded(time_t t)
{
    struct tm local
    {
    };
    localtime_r(&t, &local);
    local.tm_sec &= ~1;
    local.tm_isdst = -1;
    return mktime(&local);
}

int percentSaved(uint64_t size, uint64_t compressed)
{
    if (size == 0)
        return 0;
    // 128-bit arithmetic: sizes near 2^64 times 100 still fit, and no rounding error creeps in.
    __extension__ using Wide = unsigned __int128;
    const bool grew = compressed > size;
    const Wide difference = grew ? Wide(compressed - size) : Wide(size - compressed);
    const Wide rounded = (difference * 100 + size / 2) / size;
    if (!grew)
        return static_cast<int>(rounded); // at most 100
    return rounded >= 999 ? -999 : -static_cast<int>(rounded);
}

} // namespace ZipRules
