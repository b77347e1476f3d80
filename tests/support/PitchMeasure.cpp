#include "PitchMeasure.h"

#include <cmath>
#include <complex>
#include <vector>

// Coarse: the lowest strong peak of a Hann-windowed, zero-padded FFT, refined
// by parabolic interpolation of the log magnitude. Fine: golden-section search
// for the maximum of the windowed spectrum's magnitude, evaluated exactly
// (a direct DTFT) within half a resolution bin of the coarse value. Hann
// sidelobes fall off steeply, so neighbouring harmonics hardly bias the peak.

namespace testsupport
{
namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

using Complex = std::complex<double>;

void fft (std::vector<Complex>& data)
{
    const size_t n = data.size();

    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (data[i], data[j]);
    }

    for (size_t length = 2; length <= n; length <<= 1)
    {
        const double angle = -twoPi / (double) length;
        for (size_t start = 0; start < n; start += length)
        {
            for (size_t k = 0; k < length / 2; ++k)
            {
                const Complex w = std::polar (1.0, angle * (double) k);
                const Complex a = data[start + k];
                const Complex b = data[start + k + length / 2] * w;
                data[start + k] = a + b;
                data[start + k + length / 2] = a - b;
            }
        }
    }
}

// |sum x[n] e^(-i 2 pi f n / fs)|^2 with a periodically re-anchored phasor.
double spectrumPower (const std::vector<double>& x, double cyclesPerSample)
{
    const double omega = -twoPi * cyclesPerSample;
    const Complex step = std::polar (1.0, omega);
    Complex sum { 0.0, 0.0 };
    Complex phasor { 1.0, 0.0 };

    for (size_t n = 0; n < x.size(); ++n)
    {
        if ((n & 1023u) == 0)
            phasor = std::polar (1.0, omega * (double) n);
        sum += x[n] * phasor;
        phasor *= step;
    }

    return std::norm (sum);
}
} // namespace

double measureFrequency (const float* samples, int numSamples, double sampleRate)
{
    if (samples == nullptr || numSamples < 64 || ! (sampleRate > 0.0))
        return 0.0;

    const auto n = (size_t) numSamples;
    double mean = 0.0;
    for (size_t i = 0; i < n; ++i)
        mean += samples[i];
    mean /= (double) n;

    std::vector<double> windowed (n);
    for (size_t i = 0; i < n; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (twoPi * (double) i / (double) (n - 1));
        windowed[i] = ((double) samples[i] - mean) * w;
    }

    constexpr size_t padding = 4;
    size_t fftSize = 1;
    while (fftSize < n * padding)
        fftSize <<= 1;

    std::vector<Complex> spectrum (fftSize);
    for (size_t i = 0; i < n; ++i)
        spectrum[i] = windowed[i];
    fft (spectrum);

    const size_t half = fftSize / 2;
    std::vector<double> magnitude (half);
    for (size_t k = 0; k < half; ++k)
        magnitude[k] = std::abs (spectrum[k]);

    // Skip the main lobe of whatever DC is left: three resolution bins.
    const double binsPerResolution = (double) fftSize / (double) n;
    const auto firstBin = (size_t) std::ceil (3.0 * binsPerResolution);
    if (firstBin + 2 >= half)
        return 0.0;

    double strongest = 0.0;
    for (size_t k = firstBin; k < half; ++k)
        strongest = std::max (strongest, magnitude[k]);
    if (! (strongest > 0.0))
        return 0.0;

    // The fundamental: the lowest peak within 20 dB of the strongest one.
    size_t peak = 0;
    for (size_t k = firstBin; k + 1 < half; ++k)
    {
        if (magnitude[k] >= 0.1 * strongest && magnitude[k] >= magnitude[k - 1] && magnitude[k] > magnitude[k + 1])
        {
            peak = k;
            break;
        }
    }
    if (peak == 0)
        return 0.0;

    const double left = std::log (magnitude[peak - 1] + 1e-300);
    const double centre = std::log (magnitude[peak] + 1e-300);
    const double right = std::log (magnitude[peak + 1] + 1e-300);
    const double denominator = left - 2.0 * centre + right;
    const double offset = denominator < 0.0 ? 0.5 * (left - right) / denominator : 0.0;
    const double coarse = ((double) peak + offset) / (double) fftSize; // cycles per sample

    // Golden-section search within half a resolution bin: inside the main lobe,
    // so the magnitude has a single maximum there.
    const double halfBin = 0.5 / (double) n;
    double a = coarse - halfBin;
    double b = coarse + halfBin;
    const double ratio = 0.5 * (std::sqrt (5.0) - 1.0);
    double c = b - ratio * (b - a);
    double d = a + ratio * (b - a);
    double powerC = spectrumPower (windowed, c);
    double powerD = spectrumPower (windowed, d);

    while (b - a > 1e-7 * halfBin)
    {
        if (powerC > powerD)
        {
            b = d;
            d = c;
            powerD = powerC;
            c = b - ratio * (b - a);
            powerC = spectrumPower (windowed, c);
        }
        else
        {
            a = c;
            c = d;
            powerC = powerD;
            d = a + ratio * (b - a);
            powerD = spectrumPower (windowed, d);
        }
    }

    return 0.5 * (a + b) * sampleRate;
}

} // namespace testsupport
