// Tunings at the edges of what a Scala file, a step edit or the parameters
// let in. Each is saved and opened again, as a host does, and then in every
// layout all 128 keys are played through the audio block and both pages are
// drawn at the smallest and the largest window: every case within seconds.

#include "editor_testing.h"

#include "engine/processor_testing.h"

#include <chrono>
#include <functional>
#include <ostream>

using namespace edtest;

namespace
{
using Access = EditorTestAccess;

struct Extreme
{
    const char* name;
    std::function<void (BrausewindProcessor&)> setUp;
};

// Named by its case, not by its bytes, in the test list.
[[maybe_unused]] void PrintTo (const Extreme& e, std::ostream* out) { *out << e.name; }

void loadScala (BrausewindProcessor& p, const juce::String& text)
{
    ASSERT_EQ (p.loadScala (text, "extrem"), "");
}

/** n steps in equal parts of `period` cents, in scientific notation with every digit kept. */
juce::String equalScala (int n, double period)
{
    juce::String text ("Gleich\n" + juce::String (n) + "\n");
    for (int i = 1; i <= n; ++i)
        text << juce::String (period * i / n, 17, true) << "\n";
    return text;
}

void equalDivision (BrausewindProcessor& p, float divisions, float period, float stretch)
{
    setAsHost (p, ids::system, 0.0f);
    setAsHost (p, ids::divisions, divisions);
    setAsHost (p, ids::period, period);
    setAsHost (p, ids::stretch, stretch);
}

const Extreme extremes[] = {
    { "Period0_6", [] (auto& p) { loadScala (p, "Kurz\n1\n0.6\n"); } },
    // The file that hung the wheel: three lines, a period of 10^21 cents.
    { "Period1e21", [] (auto& p) { loadScala (p, "Riesig\n1\n1.0e21\n"); } },
    { "Period1e300", [] (auto& p) { loadScala (p, "Riesig\n1\n1.0e300\n"); } },
    { "PeriodLargestDouble", [] (auto& p) { loadScala (p, "Riesig\n1\n1.7976931348623157e308\n"); } },
    { "Steps4096Over1e21", [] (auto& p) { loadScala (p, equalScala (4096, 1.0e21)); } },
    { "Steps4096Over0_6", [] (auto& p) { loadScala (p, equalScala (4096, 0.6)); } },
    { "FallingSteps", [] (auto& p) { loadScala (p, "Fallend\n12\n1100.0\n1000.0\n900.0\n800.0\n700.0\n600.0\n500.0\n400.0\n300.0\n200.0\n100.0\n1200.0\n"); } },
    { "NegativeSteps", [] (auto& p) { loadScala (p, "Negativ\n5\n-100.0\n-2500.0\n-1.0e21\n-0.001\n700.0\n"); } },
    { "EqualSteps", [] (auto& p) { loadScala (p, "Gleich\n6\n700.0\n700.0\n700.0\n700.0\n700.0\n700.0\n"); } },
    { "StepOf1e_300", [] (auto& p) { loadScala (p, "Winzig\n3\n1.0e-300\n-1.0e-300\n1200.0\n"); } },
    { "HundredDigitRatio", [] (auto& p)
      { loadScala (p, "Bruch\n2\n7/" + juce::String::repeatedString ("3", 100) + "\n" + juce::String::repeatedString ("9", 100) + "/7\n"); } },
    { "OneDivisionOf100WithStretchDown", [] (auto& p) { equalDivision (p, 1.0f, 100.0f, -100.0f); } },
    { "NinetySixDivisionsOf100WithStretchUp", [] (auto& p) { equalDivision (p, 96.0f, 100.0f, 100.0f); } },
    { "OneDivisionOf3600WithStretchUp", [] (auto& p) { equalDivision (p, 1.0f, 3600.0f, 100.0f); } },
    { "NinetySixDivisionsOf3600WithStretchDown", [] (auto& p)
      {
          equalDivision (p, 96.0f, 3600.0f, -100.0f);
          setAsHost (p, ids::transpose, 48.0f);
      } },
};

struct ExtremeTunings : EditorBench, testing::WithParamInterface<Extreme>
{
};
} // namespace

TEST_P (ExtremeTunings, PlayEveryKeyAndDrawBothPagesInEveryLayoutWithinSeconds)
{
    juce::MemoryBlock state;
    {
        BrausewindProcessor source;
        GetParam().setUp (source);
        ASSERT_FALSE (HasFatalFailure());
        source.getStateInformation (state);
    }

    for (const int layout : { 0, 1, 2 })
    {
        const auto started = std::chrono::steady_clock::now();

        // Opened again from the saved state, as a host does at every start.
        BrausewindProcessor p;
        p.setStateInformation (state.getData(), (int) state.getSize());
        setAsHost (p, ids::layout, (float) layout);

        if (layout == 2)
            p.resetKeymap (2); // white keys only: the black ones are muted

        proctest::set (p, ids::glide, 0.05f);
        proctest::set (p, ids::keytrack, 1.0f);
        p.prepareToPlay (proctest::sampleRate, 512);

        juce::MidiBuffer everyKey;
        for (int key = 0; key < 128; ++key)
            everyKey.addEvent (juce::MidiMessage::noteOn (1, key, 1.0f), key);

        const auto out = proctest::render (p, everyKey, 4096, 512);
        EXPECT_TRUE (proctest::allFinite (out)) << "layout " << layout;

        // With every key still held, both pages at both window sizes.
        {
            ScopedEditor editor (p);

            for (const int width : { 1180, 2360 })
            {
                editor->setSize (width, width * 862 / 1180);

                for (const int page : { 0, 1 })
                {
                    editor->setPage (page);
                    Access::tick (*editor);
                    const auto image = snapshot (*editor);
                    EXPECT_EQ (image.getWidth(), width);
                }
            }
        }

        // A hang never gets here (the suite's time limit ends it); this catches the merely slow.
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
        EXPECT_LT (seconds, 20.0) << "layout " << layout;
    }
}

INSTANTIATE_TEST_SUITE_P (Scales, ExtremeTunings, testing::ValuesIn (extremes),
                          [] (const testing::TestParamInfo<Extreme>& info) { return std::string (info.param.name); });
