#pragma once

#include <chrono>

namespace pellaro {

// What is left of `deadline`, never less than nothing: the bound of one step
// of a wait that has one deadline for all its steps.
inline std::chrono::milliseconds timeLeft(std::chrono::steady_clock::time_point deadline)
{
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero())
        return std::chrono::milliseconds(0);
    return std::chrono::ceil<std::chrono::milliseconds>(left);
}

} // namespace pellaro
