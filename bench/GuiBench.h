#pragma once

// The benchmark's GUI section: how long the editor's periodic work and its
// painting take on the message thread, measured in thread CPU time. Each
// component's file registers its cases; the section runs them in order.

#include <functional>
#include <string>
#include <vector>

namespace guibench
{

struct Settings
{
    bool quick = false; // a few runs only: proves that everything runs
    int rounds = 5;     // best of this many
};

/** CPU microseconds per call of `work`, the best of settings.rounds rounds of `runs` calls. */
double microsecondsPerRun (const Settings& settings, int runs, const std::function<void()>& work);

/** Prints one result line. */
void report (const std::string& name, double microseconds, const std::string& note = {});

using Case = std::function<void (const Settings&)>;

/** Registers a case; cases run in ascending order, then in registration order. */
bool addCase (int order, Case work);

/** Runs every registered case. */
void runAll (const Settings& settings);

} // namespace guibench
