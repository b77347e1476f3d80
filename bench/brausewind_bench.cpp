// Offline render benchmark: drives BrausewindProcessor::processBlock on one
// thread at 48 kHz in 512-sample blocks and reports, per case, the real-time
// factor (seconds of audio per second of CPU) and the CPU cost per voice-sample.
//
//   brausewind_bench [--quick] [--seconds S] [--rounds N] [--case K] [--gui | --gui-only]
//
// --gui adds the GUI section (the editor's polling and painting), --gui-only runs just that.
// --quick renders a few blocks per case: it only proves that everything runs.

#include "GuiBench.h"
#include "engine/ParameterIds.h"
#include "engine/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using brausewind::BrausewindProcessor;
namespace ids = brausewind::ids;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Reads the CPU time consumed by the calling thread alone, so time spent by other threads or while
// this one waits is left out; tv_sec and tv_nsec are combined into seconds as a double.
double threadCpuSeconds()
{
    timespec ts {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + (double) ts.tv_nsec * 1.0e-9;
}

// Sets a parameter by its plain value: convertTo0to1 maps it into the parameter's 0..1 range
// before the host is notified. An unknown id ends the program with exit code 2, so no case runs
// with a patch other than the one it names.
void setPlain (BrausewindProcessor& p, const char* id, float plain)
{
    auto* param = p.apvts.getParameter (id);
    if (param == nullptr)
    {
        std::fprintf (stderr, "unknown parameter %s\n", id);
        std::exit (2);
    }
    param->setValueNotifyingHost (param->convertTo0to1 (plain));
}

// An equal 4096-step division of the octave written as .scl text: the largest
// scale the synth accepts, which makes the piano-fingering lookup scan 4097 steps.
std::string largeScalaText()
{
    // A comment line, the description line, the step count 4096 and another comment line; the 4096
    // pitch lines follow.
    std::string text = "! bench.scl\nbench: 4096 steps\n 4096\n!\n";
    char line[64];
    for (int i = 1; i <= 4096; ++i)
    {
        // Step i in cents is 1200·i/4096, so i = 1 prints 0.29297 and i = 4096 prints exactly
        // 1200.00000, the octave that closes the scale.
        std::snprintf (line, sizeof (line), " %.5f\n", 1200.0 * i / 4096.0);
        text += line;
    }
    return text;
}

void loadLargeScale (BrausewindProcessor& p)
{
    // loadScala reports failure as a non-empty error string; the program then exits with code 2,
    // so a case never runs without its scale.
    const auto error = p.loadScala (juce::String::fromUTF8 (largeScalaText().c_str()), "bench");
    if (error.isNotEmpty())
    {
        std::fprintf (stderr, "loadScala failed: %s\n", error.toRawUTF8());
        std::exit (2);
    }
}

// Shared setup of cases 2 and 3, one setPlain per parameter; a misspelt id ends the run inside
// setPlain.
void heaviestPatch (BrausewindProcessor& p)
{
    setPlain (p, ids::unison, 8.0f);
    setPlain (p, ids::wave1, 2.0f); // saw
    setPlain (p, ids::wave2, 4.0f); // pulse
    setPlain (p, ids::mix, 0.5f);
    setPlain (p, ids::noise, 0.5f);
    setPlain (p, ids::drift, 10.0f);
    setPlain (p, ids::detune, 20.0f);
    setPlain (p, ids::vibrato, 20.0f);
    setPlain (p, ids::lfofilter, 0.5f);
    setPlain (p, ids::fenv, 0.5f);
    setPlain (p, ids::glide, 0.2f);
}

// Name printed in the table, MIDI keys pressed in the first block, setup run once after
// prepareToPlay, and an optional hook run before every block with the running block count; runCase
// checks beforeBlock for null before calling it.
struct Case
{
    const char* name;
    std::vector<int> notes;
    std::function<void (BrausewindProcessor&)> setup;
    std::function<void (BrausewindProcessor&, long block)> beforeBlock;
};

// Returns count keys stride apart, e.g. chord (40, 16, 3) gives 40, 43, … up to 40 + 15·3 = 85.
std::vector<int> chord (int first, int count, int stride)
{
    std::vector<int> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back (first + i * stride);
    return keys;
}

// main's target lines read results[1] to results[4] by index, so reordering or inserting cases
// changes what those lines compare.
std::vector<Case> makeCases()
{
    std::vector<Case> cases;
    // No keys, so this case measures the fixed per-block work, and its nsPerVoiceSample stays 0.
    cases.push_back ({ "idle: no notes (reverb and output stage only)", {}, [] (BrausewindProcessor&) {}, nullptr });
    cases.push_back ({ "Grundklang, 8-note chord", { 48, 52, 55, 60, 64, 67, 71, 74 },
                       [] (BrausewindProcessor&) {}, nullptr });
    cases.push_back ({ "heaviest patch, 16 voices, unison 8", chord (40, 16, 3), heaviestPatch, nullptr });
    // Case 2's patch plus the large scale, with layout set to plain value 1.
    cases.push_back ({ "as 2 + 4096-step Scala, layout Klaviergriff", chord (40, 16, 3),
                       [] (BrausewindProcessor& p)
                       {
                           heaviestPatch (p);
                           loadLargeScale (p);
                           setPlain (p, ids::layout, 1.0f);
                       },
                       nullptr });
    // Before each block the system parameter alternates: 23 on even blocks, 0 on odd ones,
    // starting with the note-on block 0, so every block carries a parameter change; its us/block
    // against case 1's gives the rebuild cost printed at the end.
    cases.push_back ({ "Grundklang chord, tuning rebuild every block (system 0 <-> 23, 4096 steps)",
                       { 48, 52, 55, 60, 64, 67, 71, 74 },
                       [] (BrausewindProcessor& p) { loadLargeScale (p); },
                       [] (BrausewindProcessor& p, long block)
                       { setPlain (p, ids::system, (block & 1) != 0 ? 0.0f : 23.0f); } });
    return cases;
}

struct Result
{
    double realTimeFactor = 0.0;
    double medianRealTimeFactor = 0.0;
    double nsPerVoiceSample = 0.0;
    double usPerBlock = 0.0;
    float peak = 0.0f;
    bool finite = true;
};

Result runCase (const Case& c, long warmupBlocks, long measuredBlocks, int rounds)
{
    // A new processor for each case, with no inputs and two outputs, so no state carries over from
    // the previous case.
    auto processor = std::make_unique<BrausewindProcessor>();
    processor->setPlayConfigDetails (0, 2, sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    c.setup (*processor);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    long block = 0;
    Result result;

    // Counts blocks, so beforeBlock sees 0 for the note-on block, 1 for the first warm-up block,
    // and so on through every round.
    auto render = [&]
    {
        if (c.beforeBlock)
            c.beforeBlock (*processor, block);
        processor->processBlock (buffer, midi);
        ++block;
    };

    // All note-ons land at sample 0 of the first block; clearing the MIDI buffer afterwards keeps
    // later blocks free of events, and the notes sound through warm-up and all rounds.
    for (auto key : c.notes)
        midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
    render();
    midi.clear();

    for (long i = 0; i < warmupBlocks; ++i)
        render();

    std::vector<double> seconds;
    for (int r = 0; r < rounds; ++r)
    {
        const auto start = threadCpuSeconds();
        for (long i = 0; i < measuredBlocks; ++i)
            render();
        seconds.push_back (threadCpuSeconds() - start);

        // Only the last block of each round is inspected: one NaN or infinity clears finite for
        // good, and peak keeps the largest magnitude, which main uses to flag a silent case.
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int s = 0; s < buffer.getNumSamples(); ++s)
            {
                const auto x = buffer.getSample (ch, s);
                result.finite = result.finite && std::isfinite (x);
                result.peak = std::max (result.peak, std::abs (x));
            }
    }

    // The fastest round is the figure: other work on the machine (a busy
    // sibling hyperthread, other builds) only ever makes a round slower.
    // The median shows how much that disturbed the run.
    std::sort (seconds.begin(), seconds.end());
    // The 1e-9 floor keeps the divisions finite when a round reads as taking no CPU time.
    const auto cpu = std::max (seconds.front(), 1.0e-9);
    const auto samples = (double) measuredBlocks * blockSize;
    // Seconds of audio over CPU seconds: the default 2 s gives 187 blocks, 95744 samples or 1.9947
    // s of audio, so a 0.01 s round makes 199.5x.
    result.realTimeFactor = samples / sampleRate / cpu;
    // Index size()/2 is the middle round for an odd count (3 of 7) and the upper middle for an
    // even one.
    result.medianRealTimeFactor = samples / sampleRate / std::max (seconds[seconds.size() / 2], 1.0e-9);
    result.usPerBlock = cpu * 1.0e6 / (double) measuredBlocks;
    // Divides by keys pressed, not by voices sounding: case 2 counts 16 even with unison 8.
    // Without keys the value stays 0 and there is no division by zero.
    if (! c.notes.empty())
        result.nsPerVoiceSample = cpu * 1.0e9 / (samples * (double) c.notes.size());
    return result;
}

void usage()
{
    std::fprintf (stderr, "usage: brausewind_bench [--quick] [--seconds S] [--rounds N] [--case K] [--gui | --gui-only]\n");
}
} // namespace

int main (int argc, char** argv)
{
    double seconds = 2.0;
    int rounds = 7;
    int onlyCase = -1;
    bool quick = false;
    // Only --gui-only clears audio.
    bool gui = false, audio = true;

    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Consumes the following argument; a missing one prints usage and exits with 2. atof and
        // atoi read non-numbers as 0, which --rounds raises to 1 and --seconds turns into one
        // measured block.
        auto next = [&]() -> const char*
        {
            if (i + 1 >= argc)
            {
                usage();
                std::exit (2);
            }
            return argv[++i];
        };

        if (arg == "--quick")
            quick = true;
        else if (arg == "--seconds")
            seconds = std::atof (next());
        else if (arg == "--rounds")
            rounds = std::max (1, std::atoi (next()));
        else if (arg == "--case")
            onlyCase = std::atoi (next());
        else if (arg == "--gui")
            gui = true;
        else if (arg == "--gui-only")
            gui = true, audio = false;
        else
        {
            usage();
            return 2;
        }
    }

    // The processor's parameter tree wants JUCE's message-manager singletons.
    juce::ScopedJuceInitialiser_GUI juceInit;

    // With --gui-only, the audio cases, their table and their targets are all skipped.
    if (! audio)
    {
        guibench::runAll ({ quick, rounds });
        return 0;
    }

    // 48000 / 512 = 93.75 truncates to 93, so the warm-up is just under one second of audio.
    const long blocksPerSecond = (long) (sampleRate / blockSize);
    const long warmup = quick ? 2 : blocksPerSecond;
    // Quick mode: 2 warm-up blocks, 8 measured blocks and a single round.
    const long measured = quick ? 8 : std::max (1L, (long) (seconds * sampleRate / blockSize));
    if (quick)
        rounds = 1;

    std::printf ("Brausewind offline render: %.0f Hz, %d-sample blocks, one thread; %ld blocks (%.2f s of audio) per round, best of %d round(s)\n",
                 sampleRate, blockSize, measured, (double) measured * blockSize / sampleRate, rounds);
    std::printf ("%-4s %-75s %6s %12s %14s %12s %12s\n", "case", "", "voices", "x real time", "ns/voice-smp", "us/block", "(median x)");

    const auto cases = makeCases();
    // Skipped cases keep a default Result of zeros.
    std::vector<Result> results (cases.size());
    bool allFinite = true;

    for (size_t k = 0; k < cases.size(); ++k)
    {
        // --case K runs index K only; a K beyond the list runs nothing.
        if (onlyCase >= 0 && (int) k != onlyCase)
            continue;

        results[k] = runCase (cases[k], warmup, measured, rounds);
        const auto& r = results[k];
        allFinite = allFinite && r.finite;
        std::printf ("%-4zu %-75s %6zu %12.1f %14.2f %12.2f %12.1f%s%s\n", k, cases[k].name, cases[k].notes.size(),
                     r.realTimeFactor, r.nsPerVoiceSample, r.usPerBlock, r.medianRealTimeFactor,
                     r.finite ? "" : "  NON-FINITE OUTPUT",
                     (! cases[k].notes.empty() && r.peak == 0.0f) ? "  (silent)" : "");
        std::fflush (stdout);
    }

    // Only a full run of all cases fills results[1] to results[4], which these lines read
    // directly.
    if (onlyCase < 0 && ! quick)
    {
        // Cost is the inverse of the real-time factor, so the ratio is factor 2 over factor 3: 40x
        // and 36x give 1.11, and 36 × 1.2 = 43.2 ≥ 40 marks it met.
        std::printf ("\ntargets (one core): case 1 >= 200x: %s; case 2 >= 20x: %s; case 3 / case 2 cost = %.2f (<= 1.2: %s)\n",
                     results[1].realTimeFactor >= 200.0 ? "met" : "MISSED",
                     results[2].realTimeFactor >= 20.0 ? "met" : "MISSED",
                     results[2].realTimeFactor / std::max (results[3].realTimeFactor, 1.0e-9),
                     results[3].realTimeFactor * 1.2 >= results[2].realTimeFactor ? "met" : "MISSED");
        // Cases 1 and 4 hold the same chord, so the difference in us per block is the per-block
        // parameter change and the rebuild it causes.
        std::printf ("tuning rebuild: %.2f us per block over case 1\n", results[4].usPerBlock - results[1].usPerBlock);
    }

    std::printf ("\nns/voice-smp: the block's whole CPU time over voices x samples, reverb and output stage included (case 0 alone).\n");

    // Runs after the audio table with the same quick flag; in quick mode rounds is already 1 here.
    if (gui)
        guibench::runAll ({ quick, rounds });

    // Figures are reported, not judged; only broken output fails the run.
    return allFinite ? 0 : 1;
}
