#pragma once

// The pitch vocabulary of the whole synth: scales, key maps, layouts and the
// Tuning value that answers "which step does key k play" and "how many cents
// is step s". Plain C++, no framework types, so it tests without a message loop.

#include "Limits.h"

#include <array>
#include <cstddef>
#include <vector>

namespace brausewind
{

/** Keymap value of a muted key. */
constexpr int unmappedKey = -1000000;

/** Cents of steps 1 to N above the root; the last entry is the period. */
using Scale = std::vector<double>;

/** Scale step per MIDI key (relative to the root, before transposition). */
using Keymap = std::array<int, numMidiKeys>;

enum KeyLayout : int
{
    continuous = 0,
    pianoFingering = 1,
    mapping = 2
};

/** Fills the map with the continuous layout: key k plays k - root. */
Keymap& identityKeymap (Keymap& map, int root) noexcept;

class Tuning
{
public:
    Tuning();

    // A copy reserves full capacity too, so it can later be refilled in place.
    Tuning (const Tuning&);
    // Assignment copies steps by value so a destination with enough capacity
    // keeps its storage (the audio thread relies on that).
    Tuning& operator= (const Tuning&) = default;

    /** Replaces steps and period from a Scale's values (never allocates after construction). */
    void setSteps (const double* values, int count) noexcept;

    double centsForStep (int step) const noexcept;
    double centsForFractionalStep (double step) const noexcept;
    int stepForKey (int key) const noexcept;

    /** stepForKey of every MIDI key, checking the piano table once for all of them. */
    Keymap stepsForAllKeys() const noexcept;

    /** True when the key plays nothing: in the mapping layout, a muted key or one outside 0 to 127. */
    bool isMuted (int key) const noexcept
    {
        return layout == KeyLayout::mapping && (key < 0 || key >= numMidiKeys || keymap[(std::size_t) key] == unmappedKey);
    }
    int keyForStep (int step) const noexcept;

    /** Inner steps followed by the period. */
    Scale stepsWithPeriod() const;

    int numSteps() const noexcept { return (int) steps.size(); }

    int rootNote = 60;
    double rootFrequency = 261.6255653;
    double stretchCents = 0.0;
    int transposeSteps = 0;
    int layout = KeyLayout::continuous;
    Keymap keymap {};
    std::vector<double> steps;
    double period = 1200.0;

private:
    bool pianoTableFits() const noexcept;
    void forgetPianoTableIfStale() const noexcept;
    int pianoStepForKey (int key) const noexcept;

    // Piano fingering's nearest step (0 to N) for each of the twelve places of
    // an octave. It depends only on steps and period, so it is found once per
    // place, on first use: a held note does not rescan up to 4097 steps at
    // every control update, and a rebuild in another layout (on the audio
    // thread) does not pay for twelve scans it never needs. The steps and
    // period it was found for are kept beside it and compared with the fields
    // before it is used, so no way of changing them leaves it stale; comparing
    // costs a fraction of one scan. Bit p of pianoPlacesKnown: pianoNearestStep[p] is filled.
    mutable std::array<int, 12> pianoNearestStep {};
    mutable unsigned pianoPlacesKnown = 0;
    mutable std::vector<double> pianoSteps;
    mutable double pianoPeriod = 0.0;
};

} // namespace brausewind
