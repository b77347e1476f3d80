#pragma once

// The 25 tuning systems offered by the "system" parameter, and the builders
// of their scales.

#include "Tuning.h"

#include <utility>

namespace brausewind
{

struct TuningSystemInfo
{
    const char* name;        // UTF-8, German
    const char* description; // UTF-8, German, one line
};

// Rows whose scale is computed rather than fixed.
constexpr int equalDivisionSystem = 0;
constexpr int scalaFileSystem = 23;
constexpr int customSystem = 24;

extern const TuningSystemInfo tuningSystemTable[numTuningSystems];

/** Row of the table; the index is clamped to 0..24. */
const TuningSystemInfo& tuningSystemInfo (int index) noexcept;

/** n equal steps over the period; n is clamped to 1..maxEqualDivisions. */
Scale equalDivisionScale (int n, double periodCents);

Scale ratiosToCents (const std::vector<std::pair<int, int>>& ratios);

/** The fixed scale of a system; empty for 0, 23, 24 and indices outside 0..24. */
Scale buildSystemScale (int system);

} // namespace brausewind
