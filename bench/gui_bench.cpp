/*
 * Times and prints the GUI cases: each case file registers itself from a static initialiser
 * through addCase, and runAll calls them in ascending order key. microsecondsPerRun makes one
 * untimed call, then keeps the best per-call thread CPU time over its rounds; report prints one
 * aligned line.
 */
#include "GuiBench.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>
#include <map>

namespace guibench
{

namespace
{
    double threadCpuSeconds()
    {
        timespec ts {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
        return (double) ts.tv_sec + (double) ts.tv_nsec * 1.0e-9;
    }

    // A function-local static exists on first use, so addCase calls from other files' static
    // initialisers work whatever order those files initialise in.
    std::multimap<int, Case>& registry()
    {
        static std::multimap<int, Case> cases;
        return cases;
    }
} // namespace

double microsecondsPerRun (const Settings& settings, int runs, const std::function<void()>& work)
{
    // Quick mode makes one call in one round.
    const int n = settings.quick ? 1 : std::max (1, runs);
    const int rounds = settings.quick ? 1 : std::max (1, settings.rounds);
    double best = std::numeric_limits<double>::max();

    work(); // warm caches and first-use allocations

    for (int r = 0; r < rounds; ++r)
    {
        const double start = threadCpuSeconds();

        for (int i = 0; i < n; ++i)
            work();

        // Each round's average per call; only the smallest across rounds is kept.
        best = std::min (best, (threadCpuSeconds() - start) / n);
    }

    return best * 1.0e6;
}

void report (const std::string& name, double microseconds, const std::string& note)
{
    std::printf ("%-70s %12.1f us%s%s\n", name.c_str(), microseconds, note.empty() ? "" : "  ", note.c_str());
    std::fflush (stdout);
}

bool addCase (int order, Case work)
{
    registry().emplace (order, std::move (work));
    return true;
}

void runAll (const Settings& settings)
{
    std::printf ("\nGUI section: message-thread CPU time per call, best of %d round(s)\n", settings.quick ? 1 : settings.rounds);

    for (auto& [order, work] : registry())
        work (settings);
}

} // namespace guibench
