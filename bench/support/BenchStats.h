#pragma once

#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

// Order statistics of a list of timings.
namespace BenchStats {

inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = size_t(std::ceil(p / 100.0 * double(values.size()))) - (p > 0 ? 1 : 0);
    return values[std::min(index, values.size() - 1)];
}

inline double median(const std::vector<double>& values)
{
    return percentile(values, 50);
}

inline double worst(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

inline double best(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

// "median 12.3, best 11.0, worst 15.2 (n=10)"
inline QString summary(const std::vector<double>& values, int decimals = 1)
{
    return QStringLiteral("median %1, best %2, worst %3 (n=%4)")
        .arg(median(values), 0, 'f', decimals)
        .arg(best(values), 0, 'f', decimals)
        .arg(worst(values), 0, 'f', decimals)
        .arg(values.size());
}

// The machine's load when the figures were taken, for the record.
QString loadAverage();

} // namespace BenchStats
