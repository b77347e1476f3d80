#pragma once

// Measures the fundamental frequency of a steady periodic signal, such as a
// synth tone rendered by a test. Plain C++ so it works on any float array.

namespace testsupport
{

/** Fundamental frequency in Hz of a steady tone, or 0 when the signal has no
    clear peak. On half a second or more of a stable tone the result is far
    better than 0.1 cent; shorter excerpts still resolve a few cents. */
double measureFrequency (const float* samples, int numSamples, double sampleRate);

} // namespace testsupport
