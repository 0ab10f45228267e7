#pragma once

#include <cstdint>
#include <ctime>

// Rules both directions of the zip library share.
namespace ZipRules {

// A modification time as an archive holds it: local time in 2-second steps.
time_t dosRounded(time_t t);

// Space saved in percent, (size - compressed) / size, rounded half away from zero: negative when
// an entry grew (stored encrypted data, a damaged directory), never below -999 as Info-ZIP shows
// it, and 0 for an empty entry.
int percentSaved(uint64_t size, uint64_t compressed);

// a + b, held at the largest value instead of wrapping round.
inline uint64_t saturatingAdd(uint64_t a, uint64_t b)
{
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

} // namespace ZipRules
