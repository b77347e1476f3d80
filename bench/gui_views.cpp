// GUI section: the play page's polling and painting of the tuning views and
// the step keyboard, with a 4096-step Scala tuning (the largest there is) and
// three held notes, at the 1180 × 862 design size (scale 1).

#include "GuiBench.h"

#include "editor/LookAndFeel.h"
#include "editor/StepKeyboard.h"
#include "editor/Views.h"
#include "engine/PluginProcessor.h"

#include <cstdio>

namespace
{
using namespace brausewind;

// Scala text with no comment lines: description, count line, then maxScaleSteps pitch lines at
// 1200·i/maxScaleSteps cents with six decimals.
juce::String largestScala()
{
    juce::String text ("4096 gleiche Stufen\n4096\n");
    for (int i = 1; i <= maxScaleSteps; ++i)
        text << juce::String (1200.0 * i / maxScaleSteps, 6) << "\n";
    return text;
}

/** CPU time of painting the component whole into an image of its size. */
double paintMicroseconds (const guibench::Settings& settings, juce::Component& c, int runs)
{
    // Allocated once outside the timed work, so the timed work is just a new Graphics and the
    // paint.
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);

    return guibench::microsecondsPerRun (settings, runs, [&]
    {
        juce::Graphics g (image);
        c.paintEntireComponent (g, true);
    });
}

void viewsAndKeyboard (const guibench::Settings& settings)
{
    BrausewindProcessor processor;
    PolkaLookAndFeel lookAndFeel;

    // A non-empty string means the load failed; the case then prints one line and reports no
    // figures.
    if (processor.loadScala (largestScala(), "bench").isNotEmpty())
    {
        std::printf ("views: the 4096-step scale did not load\n");
        return;
    }

    // Three notes on channel 1 stay held through every measurement below.
    for (const int note : { 60, 64, 67 })
        processor.keyboardState.noteOn (1, note, 0.8f);

    // Sizes of the play page at design size.
    TuningWheel wheel (processor);
    Scope scope (processor);
    EnvelopeView ampEnvelope (processor, { "attack", "decay", "sustain", "release" });
    EnvelopeView filterEnvelope (processor, { "fattack", "fdecay", "fsustain", "frelease" });
    StepKeyboard keyboard (processor);
    keyboard.setLookAndFeel (&lookAndFeel);
    // Play-page positions at design size. The first refresh builds the keyboard, so the timed
    // "nothing changed" refresh excludes the first build.
    wheel.setBounds (20, 188, 238, 206);
    scope.setBounds (732, 188, 422, 172);
    ampEnvelope.setBounds (144, 587, 158, 20);
    filterEnvelope.setBounds (492, 587, 120, 20);
    keyboard.setBounds (22, 756, 1136, 88);
    keyboard.refresh();

    // volatile keeps the compiler from dropping a call whose result is otherwise unused.
    volatile double sink = 0.0;
    const double snapshot = guibench::microsecondsPerRun (settings, 5000, [&] { sink = processor.getCurrentTuning().period; });
    const double refresh = guibench::microsecondsPerRun (settings, 5000, [&] { keyboard.refresh(); });

    // on flips with every call, so key 72 is pressed and released in turn, and each refresh finds
    // a changed note.
    bool on = false;
    const double rebuild = guibench::microsecondsPerRun (settings, 1000, [&]
    {
        // A note starts or ends on every call, so every refresh rebuilds.
        on = ! on;
        if (on)
            processor.keyboardState.noteOn (1, 72, 0.8f);
        else
            processor.keyboardState.noteOff (1, 72, 0.0f);
        keyboard.refresh();
    });

    // Piano fingering: every key asks the tuning for its nearest step.
    processor.setParameterValue ("layout", 1.0f);
    // Layout plain value 1, then restored to 0 with a refresh, so the paints below show the
    // default layout.
    const double pianoRebuild = guibench::microsecondsPerRun (settings, 100, [&]
    {
        on = ! on;
        if (on)
            processor.keyboardState.noteOn (1, 72, 0.8f);
        else
            processor.keyboardState.noteOff (1, 72, 0.0f);
        keyboard.refresh();
    });
    processor.setParameterValue ("layout", 0.0f);
    keyboard.refresh();

    const double wheelPaint = paintMicroseconds (settings, wheel, 200);
    const double keyboardPaint = paintMicroseconds (settings, keyboard, 200);
    const double scopePaint = paintMicroseconds (settings, scope, 200);
    // Both envelope views are summed into one figure.
    const double envelopePaint = paintMicroseconds (settings, ampEnvelope, 500) + paintMicroseconds (settings, filterEnvelope, 500);

    char note[96];
    // The refresh figure minus the snapshot figure: what refresh costs beyond copying the tuning.
    std::snprintf (note, sizeof note, "%.1f us over the snapshot copy", refresh - snapshot);
    guibench::report ("views: snapshot copy, getCurrentTuning (4096 steps)", snapshot);
    guibench::report ("views: StepKeyboard::refresh, nothing changed", refresh, note);
    guibench::report ("views: StepKeyboard::refresh, a note changed (rebuild, 49 keys)", rebuild);
    guibench::report ("views: StepKeyboard::refresh, a note changed, \"Klaviergriff\" layout", pianoRebuild);
    guibench::report ("views: TuningWheel paint 238 x 206 (400 of 4096 steps)", wheelPaint);
    guibench::report ("views: StepKeyboard paint 1136 x 88 (49 keys)", keyboardPaint);
    guibench::report ("views: wheel + keyboard full paint", wheelPaint + keyboardPaint, "frame budget 16000 us");
    guibench::report ("views: Scope paint 422 x 172 (1024 points)", scopePaint);
    guibench::report ("views: both EnvelopeView paints", envelopePaint);

    // Clears the keyboard's pointer to the local look-and-feel before the locals are destroyed.
    keyboard.setLookAndFeel (nullptr);
    juce::ignoreUnused (sink);
}

// Order 10 places this case before the mapping (20) and window (30) cases.
const bool registered = guibench::addCase (10, viewsAndKeyboard);
} // namespace
