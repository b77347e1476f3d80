// The frequency meter the voice tests rely on, checked on tones of known pitch.

#include "support/PitchMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// 2π in double precision for the tone generator.
constexpr double twoPi = 6.283185307179586476925286766559;

// Tones whose fundamental is known exactly, from a pure sine to spectra with many harmonics.
enum class Shape
{
    sine,
    saw,
    square,
    darkSaw // saw whose upper harmonics a low-pass has taken down
};

// Band-limited by construction: harmonics are summed up to Nyquist.
std::vector<float> tone (Shape shape, double frequency, double sampleRate, int numSamples, double startPhase)
{
    std::vector<float> out ((size_t) numSamples, 0.0f);
    // The highest harmonic at or below Nyquist: e.g. 100 Hz at 48 kHz gives 240 harmonics, 5000 Hz
    // gives 4.
    const int maxHarmonic = shape == Shape::sine ? 1 : (int) (0.5 * sampleRate / frequency);

    for (int h = 1; h <= maxHarmonic; ++h)
    {
        // Amplitudes of 1/h build the saw series; the square keeps only the odd harmonics.
        double amplitude = 1.0 / h;
        if (shape == Shape::square && h % 2 == 0)
            continue;
        // The dark saw's harmonics are further divided by 1 + (hf/1500)², which halves a harmonic
        // at 1500 Hz.
        if (shape == Shape::darkSaw)
            amplitude /= 1.0 + std::pow (h * frequency / 1500.0, 2.0);

        for (int i = 0; i < numSamples; ++i)
            out[(size_t) i] += (float) (0.5 * amplitude * std::sin (twoPi * h * (frequency * i / sampleRate + startPhase)));
    }
    return out;
}

double centsBetween (double measured, double expected)
{
    return 1200.0 * std::log2 (measured / expected);
}

TEST (PitchMeasure, findsTheFundamentalOfSteadyTonesWellWithinATenthOfACent)
{
    struct Case
    {
        Shape shape;
        double frequency;
        double sampleRate;
        double seconds;
    };
    const Case cases[] = {
        { Shape::sine, 100.0, 48000.0, 0.5 },
        { Shape::sine, 5000.0, 48000.0, 0.5 },
        { Shape::saw, 100.0, 48000.0, 0.5 },
        { Shape::saw, 261.6255653, 44100.0, 1.0 },
        { Shape::saw, 440.0 * std::pow (2.0, 0.37 / 12.0), 48000.0, 0.5 },
        { Shape::saw, 1234.5, 96000.0, 0.5 },
        { Shape::saw, 5000.0, 48000.0, 0.5 },
        { Shape::square, 110.0, 48000.0, 0.5 },
        { Shape::square, 3100.0, 44100.0, 0.75 },
        { Shape::darkSaw, 77.7, 48000.0, 1.0 },
        { Shape::darkSaw, 2000.0, 48000.0, 0.5 },
    };

    for (const auto& c : cases)
    {
        // e.g. 0.5 s at 48 kHz gives 24000 samples.
        const int n = (int) (c.seconds * c.sampleRate);
        const auto signal = tone (c.shape, c.frequency, c.sampleRate, n, 0.137);
        const double measured = testsupport::measureFrequency (signal.data(), n, c.sampleRate);
        // Within a hundredth of a cent.
        EXPECT_NEAR (centsBetween (measured, c.frequency), 0.0, 0.01)
            << "shape " << (int) c.shape << " at " << c.frequency << " Hz, measured " << measured;
    }
}

TEST (PitchMeasure, shortExcerptsResolveWellUnderACentAndSilenceGivesZero)
{
    const double sampleRate = 48000.0;
    // 4096 samples is about 85 ms at 48 kHz, so the tolerance widens to half a cent.
    for (const double frequency : { 220.0, 233.08, 659.26 })
    {
        const auto signal = tone (Shape::darkSaw, frequency, sampleRate, 4096, 0.61);
        const double measured = testsupport::measureFrequency (signal.data(), 4096, sampleRate);
        EXPECT_NEAR (centsBetween (measured, frequency), 0.0, 0.5) << frequency;
    }

    const std::vector<float> silence (24000, 0.0f);
    // All-zero input must give exactly 0.
    EXPECT_EQ (testsupport::measureFrequency (silence.data(), 24000, sampleRate), 0.0);
}

} // namespace
