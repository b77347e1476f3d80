#pragma once

// The output stage's soft clip: tanh of every sample. The C library's tanhf
// costs more than a whole voice per sample; this one is branch-free, so a
// loop over a block vectorises, and it is computed in double precision and
// rounded once, which keeps it within one unit in the last place of the
// exact value (the tests hold it to that against std::tanh).

#include <cstdint>
#include <cstring>

namespace brausewind
{

inline float tanhOf (float input) noexcept
{
    // Beyond |x| = 10 the result rounds to +-1 in float, so larger inputs are
    // limited to 10 (a NaN, whose magnitude bits are larger still, too). An
    // integer comparison, unlike a float one, leaves the loop free to vectorise.
    std::uint32_t inputBits;
    std::memcpy (&inputBits, &input, sizeof (inputBits));
    constexpr std::uint32_t tenBits = 0x41200000u; // 10.0f
    inputBits = (inputBits & 0x7fffffffu) > tenBits ? (inputBits & 0x80000000u) | tenBits : inputBits;
    float limited;
    std::memcpy (&limited, &inputBits, sizeof (limited));
    const double x = (double) limited;

    // e^(2x) = 2^n * e^r with |r| <= ln(2) / 2. Adding 1.5 * 2^52 rounds to
    // an integer held in the low bits, from where it becomes the exponent.
    constexpr double shifter = 6755399441055744.0;
    const double kd = 2.0 * x * 1.4426950408889634 + shifter;
    const double n = kd - shifter;
    const double r = 2.0 * x - n * 0.6931471805599453;

    // e^r - 1 by its Taylor series to r^10 (relative error below 2e-13 on
    // this interval), without the leading 1, so that nothing cancels near 0.
    double p = 1.0 / 3628800.0;
    p = p * r + 1.0 / 362880.0;
    p = p * r + 1.0 / 40320.0;
    p = p * r + 1.0 / 5040.0;
    p = p * r + 1.0 / 720.0;
    p = p * r + 1.0 / 120.0;
    p = p * r + 1.0 / 24.0;
    p = p * r + 1.0 / 6.0;
    p = p * r + 0.5;
    p = p * r + 1.0;
    const double expm1r = p * r;

    std::uint64_t bits;
    std::memcpy (&bits, &kd, sizeof (bits));
    bits = (bits + 1023u) << 52;
    double scale;
    std::memcpy (&scale, &bits, sizeof (scale));

    // tanh x = (e^(2x) - 1) / (e^(2x) + 1), with e^(2x) - 1 = 2^n (e^r - 1) + 2^n - 1.
    const double expm1y = scale * expm1r + (scale - 1.0);
    return (float) (expm1y / (expm1y + 2.0));
}

inline void applyTanh (float* samples, int numSamples) noexcept
{
    // Silence is common (an idle instrument, a decayed hall) and its tanh is
    // itself: looking for a non-zero sample costs far less than the clip.
    std::uint32_t anyBits = 0;

    for (int i = 0; i < numSamples; ++i)
    {
        std::uint32_t bits;
        std::memcpy (&bits, samples + i, sizeof (bits));
        anyBits |= bits & 0x7fffffffu;
    }

    if (anyBits == 0)
        return;

    for (int i = 0; i < numSamples; ++i)
        samples[i] = tanhOf (samples[i]);
}

} // namespace brausewind
