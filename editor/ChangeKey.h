#pragma once

// Change keys: a 64-bit value over everything a view draws, compared tick by
// tick so that a view rebuilds and repaints only when its picture changes.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <bitset>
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

/** The MIDI keys held on any channel: the editor's own notes and the host's. */
inline std::bitset<128> heldKeys (const juce::MidiKeyboardState& state)
{
    std::bitset<128> held;

    for (int key = 0; key < 128; ++key)
        if (state.isNoteOnForChannels (0xffff, key))
            held.set ((size_t) key);

    return held;
}

/** What a view's paints have left on screen, told by the key of what each
    paint drew. A paint covering the whole view while a whole repaint of it is
    due (asked for here, or made by JUCE on a resize or on being shown) leaves
    its key everywhere. Any other paint of another key, such as a tooltip
    hiding over part of the view, leaves a mixture that no key describes, so
    the next tick repaints the view whole. */
template <typename Key>
class Drawn : private juce::ComponentListener
{
public:
    explicit Drawn (juce::Component& viewToWatch) : view (viewToWatch) { view.addComponentListener (this); }
    ~Drawn() override { view.removeComponentListener (this); }

    /** Called by paint with the key of what it draws. */
    void painted (const juce::Graphics& g, const Key& key)
    {
        // The clip's bounds alone could cover the view with a region that
        // does not; a paint answering a whole repaint covers it truly.
        if (wholeDue && g.getClipBounds().contains (view.getLocalBounds()))
        {
            shown = key;
            known = true;
            wholeDue = false;
        }
        else if (known && ! (shown == key))
        {
            known = false;
        }
    }

    /** Whether anything but `now` may show somewhere in the view. */
    bool differsFrom (const Key& now) const { return ! known || ! (shown == now); }

    void repaintWhole()
    {
        wholeDue = true;
        view.repaint();
    }

private:
    void componentMovedOrResized (juce::Component&, bool, bool) override { wholeDue = true; }
    void componentVisibilityChanged (juce::Component&) override { wholeDue = true; }

    juce::Component& view;
    Key shown {};
    bool known = false;
    bool wholeDue = true; // a new view's first paint covers it

    JUCE_DECLARE_NON_COPYABLE (Drawn)
};

} // namespace brausewind::changekey
