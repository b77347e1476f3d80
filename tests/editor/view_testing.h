#pragma once

// Shared by the view and step-keyboard tests: comparing a rendered region
// with the same texts drawn alone, and a recorder of keyboard-state notes.

#include "editor_testing.h"

#include "editor/Formatters.h"

#include <functional>
#include <vector>

namespace edtest
{

/** Whether `image` inside `region` looks like `draw` painted alone on `background`:
    the way to check a drawn text letter for letter, in its font and colour. */
inline testing::AssertionResult looksLike (const juce::Image& image, juce::Rectangle<int> region, juce::Colour background,
                                           const std::function<void (juce::Graphics&)>& draw, int tolerance = 24)
{
    juce::Image expected (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
    {
        juce::Graphics g (expected);
        g.fillAll (background);
        draw (g);
    }

    int differing = 0, inked = 0;

    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
        {
            const auto want = expected.getPixelAt (x, y);
            inked += near (want, background, 8) ? 0 : 1;
            differing += near (image.getPixelAt (x, y), want, tolerance) ? 0 : 1;
        }

    if (inked == 0)
        return testing::AssertionFailure() << "the expected drawing leaves the region empty";

    if (differing == 0)
        return testing::AssertionSuccess();

    return testing::AssertionFailure() << differing << " of " << region.getWidth() * region.getHeight()
                                       << " pixels differ from the expected drawing";
}

/** Every note-on and note-off that reaches a keyboard state, in order. */
struct NoteRecorder : juce::MidiKeyboardStateListener
{
    struct Event
    {
        bool on;
        int channel;
        int note;
        float velocity;
    };

    explicit NoteRecorder (juce::MidiKeyboardState& s) : state (s) { state.addListener (this); }
    ~NoteRecorder() override { state.removeListener (this); }

    void handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity) override
    {
        events.push_back ({ true, channel, note, velocity });
    }

    void handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float velocity) override
    {
        events.push_back ({ false, channel, note, velocity });
    }

    /** "+60" for a note-on, "-60" for a note-off. */
    std::vector<std::string> summary() const
    {
        std::vector<std::string> out;
        for (const auto& e : events)
            out.push_back ((e.on ? "+" : "-") + std::to_string (e.note));
        return out;
    }

    juce::MidiKeyboardState& state;
    std::vector<Event> events;
};

/** The MIDI keys held on any channel, ascending. */
inline std::vector<int> heldNotes (juce::MidiKeyboardState& state)
{
    std::vector<int> held;
    for (int note = 0; note < 128; ++note)
        if (state.isNoteOnForChannels (0xffff, note))
            held.push_back (note);
    return held;
}

/** Scala text for a scale given in cents, period last. */
inline juce::String scalaText (std::initializer_list<double> cents)
{
    juce::String text ("Test\n" + juce::String ((int) cents.size()) + "\n");
    for (const double c : cents)
        text << juce::String (c, 4) << "\n";
    return text;
}

inline void equalSteps (BrausewindProcessor& p, int divisions, float period = 1200.0f)
{
    setAsHost (p, ids::system, 0.0f);
    setAsHost (p, ids::divisions, (float) divisions);
    setAsHost (p, ids::period, period);
}

} // namespace edtest
