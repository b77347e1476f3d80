#pragma once

// Change keys: a 64-bit value over everything a view draws, compared tick by
// tick so that a view rebuilds and repaints only when its picture changes.

#include <cstdint>
#include <cstring>
#include <vector>

namespace brausewind::changekey
{

// (h ^ v) × odd prime is a bijection in h and in v, so any single changed
// input changes the result.
inline std::uint64_t mix (std::uint64_t h, std::uint64_t v) { return (h ^ v) * 0x100000001b3ull; }

inline std::uint64_t bits (double d)
{
    std::uint64_t u;
    std::memcpy (&u, &d, sizeof u);
    return u;
}

inline std::uint64_t bits (int i) { return (std::uint64_t) (std::uint32_t) i; }

/** Every step, not a sample of them; four lanes keep a 4096-step scale cheap. */
inline std::uint64_t ofSteps (const std::vector<double>& steps)
{
    std::uint64_t lanes[4] = { 0xcbf29ce484222325ull, 0x84222325cbf29ce4ull, 0x9e3779b97f4a7c15ull, 0x7f4a7c159e3779b9ull };
    const size_t n = steps.size();
    size_t i = 0;

    for (; i + 4 <= n; i += 4)
        for (size_t lane = 0; lane < 4; ++lane)
            lanes[lane] = mix (lanes[lane], bits (steps[i + lane]));

    for (; i < n; ++i)
        lanes[0] = mix (lanes[0], bits (steps[i]));

    std::uint64_t key = lanes[0];

    for (size_t lane = 1; lane < 4; ++lane)
        key = mix (key, lanes[lane]);

    return key;
}

} // namespace brausewind::changekey
