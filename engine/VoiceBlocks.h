#pragma once

// Signal-processing building blocks of a voice: envelope, band-limited
// waveforms, state-variable filter and a xorshift random draw. Plain C++ and
// all inline: they run per sample on the audio thread.

#include <cstdint>
#include <limits>

namespace brausewind
{

struct Envelope
{
    static constexpr float nanInput = std::numeric_limits<float>::quiet_NaN();

    enum State : int
    {
        idle = 0,
        attack = 1,
        decay = 2, // decay and the sustain it settles into
        release = 3
    };

    State state = idle;
    float sampleRate = 48000.0f;
    float level = 0.0f;
    float attackRate = 1.0f;
    float decayCoefficient = 0.01f;
    float sustainLevel = 1.0f;
    float releaseCoefficient = 0.01f;

    // setParameters runs at every control update of every voice; its
    // exponentials are only worth recomputing when an input changed.
    float lastInputs[5] { nanInput, nanInput, nanInput, nanInput, nanInput };

    void setParameters (float attackSeconds, float decaySeconds, float sustain, float releaseSeconds) noexcept;
    void advance() noexcept;
};

enum Waveform : int
{
    sine = 0,
    triangle = 1,
    saw = 2,
    square = 3,
    pulse = 4
};

enum FilterType : int
{
    lowpass = 0,
    bandpass = 1,
    highpass = 2,
    notch = 3
};

struct SvfState
{
    float ic1 = 0.0f;
    float ic2 = 0.0f;
};

struct SvfCoefficients
{
    float g;
    float k;
};

// The filter's per-sample factors, derived from g and k. A voice derives them
// once per control update instead of once per sample; the result is the same.
struct SvfFactors
{
    float a1;
    float a2;
    float a3;
    float k;
};

float polyBlep (float t, float dt) noexcept;
float waveSample (int wave, float phase, float increment, float pulseWidth, float& triangleState) noexcept;
SvfCoefficients svfCoefficients (float cutoffHz, float sampleRate, float resonance) noexcept;
SvfFactors svfFactors (float g, float k) noexcept;
float svfProcess (SvfState& state, float input, float g, float k, int type) noexcept;
float svfProcess (SvfState& state, float input, const SvfFactors& factors, int type) noexcept;

// One filter step on any value type with + - *: a float, or several filter
// channels side by side (FilterLanes.h), which then step exactly as floats do.
template <int type, typename T>
T svfStep (T& ic1, T& ic2, T input, T a1, T a2, T a3, T k, T two) noexcept;
float nextRandom (std::uint32_t& state) noexcept;

} // namespace brausewind

#include "VoiceBlocks.inl"
