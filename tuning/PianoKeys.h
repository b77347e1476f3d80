#pragma once

// The piano's black and white keys, by MIDI key number. Negative numbers wrap
// into their pitch class like any other.

namespace brausewind
{

constexpr int pitchClassOf (int midiKey) noexcept
{
    return ((midiKey % 12) + 12) % 12;
}

constexpr bool isBlackKey (int midiKey) noexcept
{
    const int pitchClass = pitchClassOf (midiKey);
    return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}

constexpr bool isWhiteKey (int midiKey) noexcept
{
    return ! isBlackKey (midiKey);
}

} // namespace brausewind
