#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// The median of the benchmarks' runs (0 for none): what one slow run on a
// shared machine moves least.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}
