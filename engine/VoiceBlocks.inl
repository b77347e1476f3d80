// Inline bodies of VoiceBlocks.h. Single precision unless a line says otherwise:
// the double-precision sine and tangent keep pitch and cutoff exact where float
// phase error would be audible.

#include <algorithm>
#include <cmath>

namespace brausewind
{

inline void Envelope::setParameters (float attackSeconds, float decaySeconds, float sustain, float releaseSeconds) noexcept
{
    const float inputs[5] { sampleRate, attackSeconds, decaySeconds, sustain, releaseSeconds };

    // Compared as values: a NaN input never matches, so it is always recomputed.
    if (std::equal (inputs, inputs + 5, lastInputs))
        return;

    std::copy (inputs, inputs + 5, lastInputs);

    // At least one sample per segment, so every rate stays finite.
    attackRate = 1.0f / std::max (sampleRate * attackSeconds, 1.0f);
    // e^-6.9 is about 0.001: a segment covers all but a thousandth in its time.
    decayCoefficient = 1.0f - std::exp (-6.9f / std::max (sampleRate * decaySeconds, 1.0f));
    sustainLevel = sustain;
    releaseCoefficient = 1.0f - std::exp (-6.9f / std::max (sampleRate * releaseSeconds, 1.0f));
}

inline void Envelope::advance() noexcept
{
    switch (state)
    {
        case attack:
            level += attackRate;
            if (level >= 1.0f)
            {
                level = 1.0f;
                state = decay;
            }
            break;

        case decay:
            level += (sustainLevel - level) * decayCoefficient;
            break;

        case release:
            level -= level * releaseCoefficient;
            if (level < 0.0001f)
            {
                level = 0.0f;
                state = idle;
            }
            break;

        case idle:
        default:
            break;
    }
}

inline float polyBlep (float t, float dt) noexcept
{
    if (t < dt)
    {
        const float u = t / dt;
        return 2.0f * u - u * u - 1.0f;
    }

    if (t > 1.0f - dt)
    {
        const float u = (t - 1.0f) / dt;
        return u * u + 2.0f * u + 1.0f;
    }

    return 0.0f;
}

namespace detail
{
    inline float bandLimitedPulse (float phase, float dt, float width) noexcept
    {
        float p2 = phase - width;
        if (p2 < 0.0f)
            p2 += 1.0f;
        return (phase < width ? 1.0f : -1.0f) + polyBlep (phase, dt) - polyBlep (p2, dt);
    }
} // namespace detail

inline float waveSample (int wave, float phase, float increment, float pulseWidth, float& triangleState) noexcept
{
    const float dt = increment;

    switch (wave)
    {
        case Waveform::sine:
            return (float) std::sin (6.283185307179586 * (double) phase);

        case Waveform::saw:
            return 2.0f * phase - 1.0f - polyBlep (phase, dt);

        case Waveform::square:
            return detail::bandLimitedPulse (phase, dt, 0.5f);

        case Waveform::pulse:
            return detail::bandLimitedPulse (phase, dt, pulseWidth);

        case Waveform::triangle:
        {
            float p2 = phase + 0.5f;
            if (p2 >= 1.0f)
                p2 -= 1.0f;
            const float q = (phase < 0.5f ? 1.0f : -1.0f) + polyBlep (phase, dt) - polyBlep (p2, dt);
            // Leaky integration keeps the triangle centred whatever it started from.
            triangleState = q * dt * 4.0f + triangleState * 0.9995f;
            return triangleState;
        }

        default:
            return 0.0f;
    }
}

inline SvfCoefficients svfCoefficients (float cutoffHz, float sampleRate, float resonance) noexcept
{
    // The short pi is part of the instrument's tuning of its filter; keep it.
    const auto g = (float) std::tan (3.14159265 * (double) cutoffHz / (double) sampleRate);
    const float k = 2.0f - 1.96f * std::clamp (resonance, 0.0f, 1.0f);
    return { g, k };
}

inline SvfFactors svfFactors (float g, float k) noexcept
{
    const float a1 = 1.0f / (1.0f + g * (g + k));
    const float a2 = g * a1;
    const float a3 = g * a2;
    return { a1, a2, a3, k };
}

inline float svfProcess (SvfState& state, float input, float g, float k, int type) noexcept
{
    return svfProcess (state, input, svfFactors (g, k), type);
}

template <int type, typename T>
inline T svfStep (T& ic1, T& ic2, T input, T a1, T a2, T a3, T k, T two) noexcept
{
    const T t = input - ic2;
    const T band = a1 * ic1 + a2 * t;
    const T low = ic2 + a2 * ic1 + a3 * t;
    ic1 = two * band - ic1;
    ic2 = two * low - ic2;

    switch (type)
    {
        case FilterType::bandpass: return k * band; // scaled so its peak gain is 1
        case FilterType::highpass: return input - k * band - low;
        case FilterType::notch: return input - k * band;
        case FilterType::lowpass:
        default: return low;
    }
}

inline float svfProcess (SvfState& state, float input, const SvfFactors& f, int type) noexcept
{
    switch (type)
    {
        case FilterType::bandpass: return svfStep<FilterType::bandpass> (state.ic1, state.ic2, input, f.a1, f.a2, f.a3, f.k, 2.0f);
        case FilterType::highpass: return svfStep<FilterType::highpass> (state.ic1, state.ic2, input, f.a1, f.a2, f.a3, f.k, 2.0f);
        case FilterType::notch: return svfStep<FilterType::notch> (state.ic1, state.ic2, input, f.a1, f.a2, f.a3, f.k, 2.0f);
        case FilterType::lowpass:
        default: return svfStep<FilterType::lowpass> (state.ic1, state.ic2, input, f.a1, f.a2, f.a3, f.k, 2.0f);
    }
}

inline float nextRandom (std::uint32_t& state) noexcept
{
    std::uint32_t x = state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state = x;
    return (float) (x & 0xFFFFFFu) * (1.0f / 16777216.0f);
}

} // namespace brausewind
