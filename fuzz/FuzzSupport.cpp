/*
 * Gives the fuzz targets JUCE start-up, invariant checks that end the process, and seed writing.
 * initialiseWithSeeds starts JUCE first; when BRAUSEWIND_FUZZ_WRITE_SEEDS is set, it runs the
 * target's seed writer, whose writeSeed calls put files into that directory, and then exits before
 * any input is fuzzed.
 */
#include "FuzzSupport.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace fuzzsupport
{

void initialiseJuce()
{
    // Deliberately never destroyed: the fuzzer ends the process without unwinding.
    static auto* juceInit = new juce::ScopedJuceInitialiser_GUI();
    (void) juceInit;
}

void fail (const char* what)
{
    std::fprintf (stderr, "invariant broken: %s\n", what);
    // Aborting lets the fuzzer record the input as a crash.
    std::abort();
}

void checkOutput (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto x = buffer.getSample (ch, i);
            check (std::isfinite (x), "output is finite");
            check (std::abs (x) <= 1.0f, "output stays within -1 to 1");
        }
}

bool seedDirectoryRequested()
{
    return std::getenv ("BRAUSEWIND_FUZZ_WRITE_SEEDS") != nullptr;
}

void writeSeed (const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    // Reached only from seed writers that run after seedDirectoryRequested has returned true, so
    // the variable is set.
    const std::string path = std::string (std::getenv ("BRAUSEWIND_FUZZ_WRITE_SEEDS")) + "/" + name;
    std::ofstream out (path, std::ios::binary);
    out.write (reinterpret_cast<const char*> (bytes.data()), (std::streamsize) bytes.size());
    if (! out)
        fail ("cannot write the seed file");
    std::printf ("wrote %s (%zu bytes)\n", path.c_str(), bytes.size());
}

void initialiseWithSeeds (void (*writeSeeds)())
{
    initialiseJuce();

    if (seedDirectoryRequested())
    {
        writeSeeds();
        std::exit (0);
    }
}

} // namespace fuzzsupport
