// Every one of the 42 parameters, set through the parameter tree as a host
// would, changes what is heard in the way it means: tuning and pitch settings
// by the measured pitch, waveforms and filter settings by spectrum or level,
// envelopes by their timing, stereo settings by the difference between the
// channels. Each row renders a short scene twice, with the parameter at a base
// value and at a changed one; everything else is the same, voices included.

#include "processor_testing.h"
#include "support/PitchMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace proctest;

namespace
{
constexpr int window = 480; // 10 ms

//==============================================================================
// What is played: MIDI events at given times, rendered for a given length.
struct Scene
{
    std::vector<std::pair<double, juce::MidiMessage>> events;
    double seconds;
};

Scene held (int key, double seconds = 0.5, float velocity = 1.0f)
{
    return { { { 0.0, juce::MidiMessage::noteOn (1, key, velocity) } }, seconds };
}

Scene releasedAt (int key, double offAt, double seconds)
{
    return { { { 0.0, juce::MidiMessage::noteOn (1, key, 1.0f) }, { offAt, juce::MidiMessage::noteOff (1, key) } },
             seconds };
}

// One note, then a second one a short while after the first was let go.
Scene stepTo (int first, int second)
{
    return { { { 0.0, juce::MidiMessage::noteOn (1, first, 1.0f) },
               { 0.1, juce::MidiMessage::noteOff (1, first) },
               { 0.12, juce::MidiMessage::noteOn (1, second, 1.0f) } },
             0.8 };
}

Rendered play (BrausewindProcessor& p, const Scene& scene)
{
    const int total = (int) (scene.seconds * sampleRate);
    Rendered out;
    out.channels.assign (2, std::vector<float> ((size_t) total));

    juce::AudioBuffer<float> buffer (2, window);
    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += window)
    {
        const int n = std::min (window, total - start);
        buffer.setSize (2, n, false, false, true);
        midi.clear();

        for (const auto& [time, message] : scene.events)
        {
            const int at = (int) (time * sampleRate);
            if (at >= start && at < start + n)
                midi.addEvent (message, at - start);
        }

        p.processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            std::copy (buffer.getReadPointer (c), buffer.getReadPointer (c) + n, out.channels[(size_t) c].begin() + start);
    }

    return out;
}

//==============================================================================
// What is measured.
int at (double seconds) { return (int) (seconds * sampleRate); }

double rms (const float* x, int n)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += (double) x[i] * x[i];
    return std::sqrt (sum / std::max (1, n));
}

// Loudness of the left channel in 10 ms windows.
std::vector<double> loudness (const Rendered& r)
{
    std::vector<double> levels;
    for (int start = 0; start + window <= r.size(); start += window)
        levels.push_back (rms (r.data() + start, window));
    return levels;
}

double loudnessAt (const Rendered& r, double seconds) { return rms (r.data() + at (seconds), window); }

// How much of the sound lies high up: the level of the signal's slope over
// the level of the signal, in 10 ms windows; the overall level cancels out.
std::vector<double> brightness (const Rendered& r)
{
    std::vector<double> values;
    for (int start = 1; start + window <= r.size(); start += window)
    {
        double slope = 0.0, level = 0.0;
        for (int i = start; i < start + window; ++i)
        {
            const double d = (double) r.data()[i] - r.data()[i - 1];
            slope += d * d;
            level += (double) r.data()[i] * r.data()[i];
        }
        values.push_back (level > 0.0 ? std::sqrt (slope / level) : 0.0);
    }
    return values;
}

double brightnessAt (const Rendered& r, double seconds) { return brightness (r)[(size_t) (at (seconds) / window)]; }

double pitch (const Rendered& r, double from, double length)
{
    return testsupport::measureFrequency (r.data() + at (from), at (length), sampleRate);
}

// Cents of the pitch in [from, from + length) above middle C.
double cents (const Rendered& r, double from = 0.1, double length = 0.4)
{
    return centsBetween (pitch (r, from, length), middleC);
}

// Power of the component at hz, Hann-windowed, over [from, from + length).
double powerAt (const Rendered& r, double hz, double from = 0.1, double length = 0.3)
{
    const int n = at (length);
    const float* x = r.data() + at (from);
    double re = 0.0, im = 0.0;

    for (int i = 0; i < n; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / (n - 1));
        const double phase = 2.0 * juce::MathConstants<double>::pi * hz * i / sampleRate;
        re += w * x[i] * std::cos (phase);
        im -= w * x[i] * std::sin (phase);
    }

    return re * re + im * im;
}

// Level of left minus right over the level of their sum.
double sides (const Rendered& r)
{
    double side = 0.0, mid = 0.0;
    for (int i = 0; i < r.size(); ++i)
    {
        const double l = r.data (0)[i], rr = r.data (1)[i];
        side += (l - rr) * (l - rr);
        mid += (l + rr) * (l + rr);
    }
    return std::sqrt (side / mid);
}

// Largest relative swing of a series of positive values.
double swing (const std::vector<double>& values, size_t from = 0)
{
    const auto [low, high] = std::minmax_element (values.begin() + (long) from, values.end());
    return (*high - *low) / *high;
}

// Pitch in cents above middle C in 10 ms windows, of a note high enough for that.
std::vector<double> pitchTrack (const Rendered& r, double from, double to)
{
    std::vector<double> track;
    for (double t = from; t + 0.01 <= to; t += 0.01)
        track.push_back (centsBetween (pitch (r, t, 0.01), middleC));
    return track;
}

// Where one render is the other scaled by a factor that holds steady, the two
// differ in level only, and there they must sound equally bright.
void expectSameBrightnessWhereOnlyLevelDiffers (const Rendered& base, const Rendered& changed)
{
    const auto levelsBase = loudness (base), levelsChanged = loudness (changed);
    const auto brightBase = brightness (base), brightChanged = brightness (changed);
    const double floorBase = 0.05 * *std::max_element (levelsBase.begin(), levelsBase.end());
    const double floorChanged = 0.05 * *std::max_element (levelsChanged.begin(), levelsChanged.end());
    const auto gain = [&] (size_t i) { return levelsChanged[i] / levelsBase[i]; };
    int compared = 0;

    for (size_t i = 1; i + 1 < std::min (levelsBase.size(), brightBase.size()); ++i)
    {
        if (std::min ({ levelsBase[i - 1], levelsBase[i], levelsBase[i + 1] }) < floorBase
            || std::min ({ levelsChanged[i - 1], levelsChanged[i], levelsChanged[i + 1] }) < floorChanged
            || std::abs (gain (i - 1) / gain (i) - 1.0) > 1.0e-3 || std::abs (gain (i + 1) / gain (i) - 1.0) > 1.0e-3)
            continue;

        ++compared;
        EXPECT_NEAR (brightChanged[i] / brightBase[i], 1.0, 1.0e-3) << "at " << (double) i * window / sampleRate << " s";
    }

    EXPECT_GE (compared, 5);
}

//==============================================================================
// The fixtures the rows share.
using Setup = std::function<void (BrausewindProcessor&)>;

// One steady sine: no reverb, no filter colour, no modulation, full level at
// once; A4 at 440 Hz, for the rows that measure pitch.
void sine (BrausewindProcessor& p)
{
    makePlainSine (p);
}

// The same with A4 at 400 Hz: the A keys then fit whole periods into every
// 10 ms window (key 45 one, 57 two, 69 four, 81 eight), so a steady sound
// measures the same in every window.
void steadySine (BrausewindProcessor& p)
{
    makePlainSine (p);
    set (p, ids::a4, 400);
}

// A plain saw through the lowpass, nothing moving.
Setup steadySaw (float cutoff)
{
    return [cutoff] (BrausewindProcessor& p)
    {
        steadySine (p);
        set (p, ids::wave1, 2);
        set (p, ids::cutoff, cutoff);
    };
}

// A saw through a lowpass that the filter envelope opens by up to five
// octaves: its brightness follows the filter envelope, whatever its loudness
// does. The amplitude envelope holds and releases slowly; the output is quiet
// enough for the soft clip to leave the waveform as it is.
void sweptSaw (BrausewindProcessor& p)
{
    steadySaw (300) (p);
    set (p, ids::fenv, 1);
    set (p, ids::release, 1);
    set (p, ids::gain, -24);
}

Setup with (Setup first, const char* id, float value)
{
    return [first, id, value] (BrausewindProcessor& p)
    {
        first (p);
        set (p, id, value);
    };
}

//==============================================================================
using Check = std::function<void (const Rendered& base, const Rendered& changed)>;

struct Probe
{
    Setup setup;
    Scene scene;
    Check check;
};

struct Row
{
    const char* id;
    float value;
    std::vector<Probe> probes;
};

Check pitchOf (double expectedCents, int key = 0)
{
    return [expectedCents, key] (const Rendered& base, const Rendered& changed)
    {
        EXPECT_NEAR (cents (changed), expectedCents, 0.1);
        if (key != 0)
        {
            EXPECT_NEAR (cents (base), (key - 60) * 100.0, 0.1) << "the base render plays the key in 12 equal steps";
        }
    };
}

Check movesPitchBy (double expectedCents)
{
    return [expectedCents] (const Rendered& base, const Rendered& changed)
    {
        EXPECT_NEAR (cents (changed) - cents (base), expectedCents, 0.1);
    };
}

Check darker (double factor)
{
    return [factor] (const Rendered& base, const Rendered& changed)
    {
        EXPECT_LT (brightnessAt (changed, 0.3) * factor, brightnessAt (base, 0.3));
    };
}

Check brighter (double factor)
{
    return [factor] (const Rendered& base, const Rendered& changed)
    {
        EXPECT_GT (brightnessAt (changed, 0.3), factor * brightnessAt (base, 0.3));
    };
}

Check steadyBecomesWavering (std::vector<double> (*measure) (const Rendered&))
{
    return [measure] (const Rendered& base, const Rendered& changed)
    {
        EXPECT_LT (swing (measure (base), 5), 0.02);
        EXPECT_GT (swing (measure (changed), 5), 0.3);
    };
}

Check louderBy (double decibels)
{
    return [decibels] (const Rendered& base, const Rendered& changed)
    {
        EXPECT_NEAR (juce::Decibels::gainToDecibels (loudnessAt (changed, 0.3) / loudnessAt (base, 0.3)), decibels, 0.3);
    };
}

// The amplitude envelope's settings leave the filter envelope alone, and the
// other way round: compared where only the other envelope shows.
Probe leavesBrightness()
{
    return { sweptSaw, releasedAt (57, 0.4, 0.6), expectSameBrightnessWhereOnlyLevelDiffers };
}

// A sine through an open filter: only the amplitude envelope can change it.
Probe leavesLoudness()
{
    return { with (steadySine, ids::release, 1), releasedAt (69, 0.4, 0.6),
             [] (const Rendered& base, const Rendered& changed) { EXPECT_TRUE (changed.channels == base.channels); } };
}

std::vector<Row> rows()
{
    const double justThird = 1200.0 * std::log2 (5.0 / 4.0);

    return {
        // Tuning: which pitch a key plays.
        { ids::system, 1, { { sine, held (64), pitchOf (justThird, 64) } } },
        { ids::divisions, 19, { { sine, held (61), pitchOf (1200.0 / 19, 61) } } },
        { ids::period, 1902, { { sine, held (72), pitchOf (1902.0, 72) } } },
        { ids::root, 45, { { with (sine, ids::divisions, 19), held (70), pitchOf (900.0 + 1200.0 / 19) } } },
        { ids::a4, 432, { { sine, held (69), [] (const Rendered&, const Rendered& changed)
                            { EXPECT_NEAR (centsBetween (pitch (changed, 0.1, 0.4), 432.0), 0.0, 0.1); } } } },
        { ids::fine, -25, { { sine, held (60), movesPitchBy (-25.0) } } },
        { ids::stretch, 30, { { sine, held (72), pitchOf (1230.0, 72) } } },
        { ids::transpose, 3, { { with (sine, ids::divisions, 19), held (60), pitchOf (3 * 1200.0 / 19) } } },
        { ids::layout, 1, { { with (sine, ids::divisions, 5), held (62), movesPitchBy (-240.0) } } },

        // The pitch wheel, fully up.
        { ids::bend, 1200,
          { { sine, { { { 0.0, juce::MidiMessage::pitchWheel (1, 16383) }, { 0.0, juce::MidiMessage::noteOn (1, 60, 1.0f) } }, 0.5 },
              movesPitchBy (1000.0 * 8191 / 8192) } } },

        // A slow random wander of the pitch.
        { ids::drift, 50,
          { { sine, held (60, 1.3), [] (const Rendered& base, const Rendered& changed)
              {
                  EXPECT_NEAR (cents (base, 0.1, 0.2), cents (base, 1.1, 0.2), 0.01);
                  EXPECT_GT (std::abs (cents (changed, 1.1, 0.2) - cents (changed, 0.1, 0.2)), 3.0);
                  EXPECT_LT (std::abs (cents (changed, 0.1, 1.2)), 50.0);
              } } } },

        // Oscillators.
        { ids::wave1, 0, { { with (steadySine, ids::wave1, 2), held (69), darker (3.0) } } },
        { ids::wave2, 0, { { with (with (steadySine, ids::mix, 1), ids::wave2, 3), held (69), darker (3.0) } } },
        { ids::osc2steps, 7,
          { { with (with (with (sine, ids::mix, 1), ids::wave2, 0), ids::osc2fine, 0), held (60), pitchOf (700.0) } } },
        { ids::osc2fine, -30, { { with (with (sine, ids::mix, 1), ids::wave2, 0), held (60), movesPitchBy (-37.0) } } },
        { ids::mix, 1,
          { { with (with (with (sine, ids::wave2, 0), ids::osc2steps, 12), ids::osc2fine, 0), held (60), movesPitchBy (1200.0) } } },
        // A pulse of half width has no even harmonics.
        { ids::pw, 0.5f,
          { { with (steadySine, ids::wave1, 4), held (69), [] (const Rendered& base, const Rendered& changed)
              {
                  const auto second = [] (const Rendered& r) { return powerAt (r, 800.0) / powerAt (r, 400.0); };
                  EXPECT_GT (second (base), 0.05);
                  EXPECT_LT (second (changed), 0.001);
              } } } },
        { ids::noise, 0.5f, { { steadySine, held (69), brighter (5.0) } } },

        // Unison copies: several, detuned against each other, spread across the stereo field.
        { ids::unison, 3, { { with (with (steadySine, ids::spread, 0), ids::detune, 30), held (81, 0.7), steadyBecomesWavering (loudness) } } },
        { ids::detune, 40, { { with (with (steadySine, ids::spread, 0), ids::unison, 3), held (81, 0.7), steadyBecomesWavering (loudness) } } },
        { ids::spread, 1,
          { { with (with (steadySine, ids::spread, 0), ids::unison, 3), held (69), [] (const Rendered& base, const Rendered& changed)
              {
                  EXPECT_LT (sides (base), 1.0e-6);
                  EXPECT_GT (sides (changed), 0.2);
              } } } },

        // Filter.
        { ids::ftype, 2,
          { { steadySaw (500), held (45), [] (const Rendered& base, const Rendered& changed)
              {
                  EXPECT_GT (brightnessAt (changed, 0.3), 3.0 * brightnessAt (base, 0.3));
                  EXPECT_LT (powerAt (changed, 100.0), 0.05 * powerAt (base, 100.0)) << "the fundamental is gone";
              } } } },
        { ids::cutoff, 300, { { steadySaw (6000), held (57), darker (2.0) } } },
        { ids::resonance, 0.9f,
          { { with (steadySaw (800), ids::resonance, 0), held (57), [] (const Rendered& base, const Rendered& changed)
              {
                  const auto fourth = [] (const Rendered& r) { return powerAt (r, 800.0) / powerAt (r, 200.0); };
                  EXPECT_GT (fourth (changed), 10.0 * fourth (base)) << "the harmonic at the cutoff rings";
              } } } },
        // Key tracking opens the filter for a high note: its fundamental, above the cutoff, comes through.
        { ids::keytrack, 1,
          { { steadySaw (400), held (81), [] (const Rendered& base, const Rendered& changed)
              { EXPECT_GT (powerAt (changed, 800.0), 4.0 * powerAt (base, 800.0)); } } } },
        { ids::fenv, 0.8f, { { with (with (steadySaw (300), ids::fenv, 0), ids::fsustain, 1), held (57), brighter (1.5) } } },
        { ids::lfofilter, 1, { { steadySaw (800), held (57, 0.7), steadyBecomesWavering (brightness) } } },

        // The amplitude envelope shapes the loudness and leaves the brightness alone.
        { ids::attack, 0.3f,
          { { steadySine, held (69), [] (const Rendered& base, const Rendered& changed)
              {
                  EXPECT_GT (loudnessAt (base, 0.02), 0.99 * loudnessAt (base, 0.4));
                  EXPECT_LT (loudnessAt (changed, 0.1), 0.5 * loudnessAt (changed, 0.4));
                  EXPECT_GT (loudnessAt (changed, 0.35), 0.99 * loudnessAt (changed, 0.45));
              } },
            leavesBrightness() } },
        { ids::decay, 0.03f,
          { { with (steadySine, ids::sustain, 0.2f), held (69), [] (const Rendered& base, const Rendered& changed)
              {
                  // Down at the sustain level within a tenth of a second, or still on the way.
                  EXPECT_LT (loudnessAt (changed, 0.1), 1.02 * loudnessAt (changed, 0.45));
                  EXPECT_GT (loudnessAt (base, 0.1), 1.3 * loudnessAt (base, 0.45));
              } },
            leavesBrightness() } },
        { ids::sustain, 0.25f,
          { { with (steadySine, ids::decay, 0.05f), held (69), [] (const Rendered& base, const Rendered& changed)
              { EXPECT_NEAR (loudnessAt (changed, 0.4) / loudnessAt (base, 0.4), 0.25, 0.01); } },
            leavesBrightness() } },
        { ids::release, 0.02f,
          { { with (steadySine, ids::release, 0.5f), releasedAt (69, 0.2, 0.5), [] (const Rendered& base, const Rendered& changed)
              {
                  EXPECT_GT (loudnessAt (base, 0.3), 0.1 * loudnessAt (base, 0.15));
                  EXPECT_LT (loudnessAt (changed, 0.3), 0.001 * loudnessAt (changed, 0.15));
              } },
            leavesBrightness() } },

        // The filter envelope shapes the brightness and leaves the loudness alone.
        { ids::fattack, 0.3f,
          { { sweptSaw, held (57), [] (const Rendered& base, const Rendered& changed)
              {
                  EXPECT_LT (brightnessAt (changed, 0.02), 0.5 * brightnessAt (base, 0.02));
                  EXPECT_GT (brightnessAt (changed, 0.3), brightnessAt (changed, 0.1));
              } },
            leavesLoudness() } },
        { ids::fdecay, 0.05f,
          { { sweptSaw, held (57), [] (const Rendered& base, const Rendered& changed)
              {
                  EXPECT_LT (brightnessAt (changed, 0.05), 0.8 * brightnessAt (base, 0.05));
                  EXPECT_NEAR (brightnessAt (changed, 0.45), brightnessAt (base, 0.45), 0.1 * brightnessAt (base, 0.45));
              } },
            leavesLoudness() } },
        { ids::fsustain, 0.9f, { { with (sweptSaw, ids::fdecay, 0.05f), held (57), brighter (2.0) }, leavesLoudness() } },
        { ids::frelease, 0.02f,
          { { with (sweptSaw, ids::fsustain, 1), releasedAt (57, 0.2, 0.5), [] (const Rendered& base, const Rendered& changed)
              {
                  EXPECT_NEAR (brightnessAt (changed, 0.15), brightnessAt (base, 0.15), 0.01 * brightnessAt (base, 0.15));
                  EXPECT_LT (brightnessAt (changed, 0.25), 0.7 * brightnessAt (base, 0.25));
              } },
            leavesLoudness() } },

        // The LFO: its depth on the pitch, and its rate.
        { ids::vibrato, 40,
          { { sine, held (84), [] (const Rendered& base, const Rendered& changed)
              {
                  const auto range = [] (const Rendered& r)
                  {
                      const auto track = pitchTrack (r, 0.05, 0.45);
                      return *std::max_element (track.begin(), track.end()) - *std::min_element (track.begin(), track.end());
                  };
                  EXPECT_LT (range (base), 2.0);
                  EXPECT_GT (range (changed), 60.0);
              } } } },
        { ids::lforate, 0.5f,
          { { with (sine, ids::vibrato, 40), held (84, 0.7), [] (const Rendered& base, const Rendered& changed)
              {
                  // The LFO starts with each note, so the pitch is highest a quarter period in.
                  const auto highest = [] (const Rendered& r)
                  {
                      const auto track = pitchTrack (r, 0.0, 0.65);
                      return 0.01 * (double) (std::max_element (track.begin(), track.end()) - track.begin());
                  };
                  EXPECT_NEAR (highest (base), 0.05, 0.02);
                  EXPECT_NEAR (highest (changed), 0.5, 0.05);
              } } } },

        // Glide from one note to the next, smoothly or step by step.
        { ids::glide, 0.3f,
          { { with (sine, ids::release, 0.01f), stepTo (84, 96), [] (const Rendered& base, const Rendered& changed)
              {
                  EXPECT_NEAR (cents (base, 0.14, 0.01), 3600.0, 1.0);
                  const double early = cents (changed, 0.14, 0.01);
                  EXPECT_GT (early, 2500.0);
                  EXPECT_LT (early, 3300.0);
                  EXPECT_NEAR (cents (changed, 0.6, 0.2), 3600.0, 2.0);
              } } } },
        { ids::glidemode, 1,
          { { with (with (sine, ids::release, 0.01f), ids::glide, 0.6f), stepTo (84, 96), [] (const Rendered& base, const Rendered& changed)
              {
                  const auto onSteps = [] (const Rendered& r)
                  {
                      const auto track = pitchTrack (r, 0.13, 0.5);
                      return (double) std::count_if (track.begin(), track.end(), [] (double c)
                                                     { return std::abs (c / 100.0 - std::round (c / 100.0)) < 0.05; })
                             / (double) track.size();
                  };
                  EXPECT_LT (onSteps (base), 0.4);
                  EXPECT_GT (onSteps (changed), 0.7);
              } } } },

        // Without velocity sensitivity a soft note is as loud as any.
        { ids::velocity, 0,
          { { with (steadySine, ids::velocity, 0.6f), held (69, 0.5, 0.25f), [] (const Rendered& base, const Rendered& changed)
              { EXPECT_GT (loudnessAt (changed, 0.3), 2.0 * loudnessAt (base, 0.3)); } } } },

        // Output: reverb and level.
        { ids::hall, 0.8f,
          { { with (steadySine, ids::release, 0.01f), releasedAt (69, 0.1, 0.6), [] (const Rendered& base, const Rendered& changed)
              {
                  EXPECT_LT (loudnessAt (base, 0.4), 1.0e-6);
                  EXPECT_GT (loudnessAt (changed, 0.4), 0.05 * loudnessAt (changed, 0.05)) << "a tail rings on";
              } } } },
        { ids::gain, -15, { { with (steadySine, ids::velocity, 1), held (69, 0.5, 0.5f), louderBy (-12.0) } } },
    };
}

} // namespace

TEST (ParameterReach, everyParameterChangesWhatIsHeardInItsOwnWay)
{
    const auto table = rows();
    std::set<std::string> covered;

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.id);
        covered.insert (row.id);

        for (const auto& probe : row.probes)
        {
            BrausewindProcessor base, changed;

            for (auto* p : { &base, &changed })
            {
                probe.setup (*p);
                p->prepareToPlay (sampleRate, window);
            }

            // Changed after prepareToPlay, as a host changes a parameter while it plays.
            const float before = get (base, row.id);
            set (changed, row.id, row.value);
            ASSERT_NE (get (changed, row.id), before) << "the row must change the parameter";

            probe.check (play (base, probe.scene), play (changed, probe.scene));
        }
    }

    EXPECT_EQ (covered.size(), (size_t) ids::count);
    for (const auto* id : ids::all)
        EXPECT_EQ (covered.count (id), 1u) << id;
}
