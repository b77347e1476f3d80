/*
 * Shared test helpers: ProcessorTestAccess returns references to the processor's private scale,
 * keymap, name, lock and synth members, so tests can both read and change them. The proctest
 * namespace wraps the processor's public side: set moves a plain value onto the parameter's grid
 * and sends it through the host path, get reads the raw atomic value the audio thread sees, and
 * makePlainSine reduces the sound to one steady sine per note. render drives processBlock in
 * blocks and gathers every channel into a Rendered, which peak, allFinite and centsBetween then
 * measure. stateOf captures the saved-state block. A processor must be prepared with prepareToPlay
 * before render is called.
 */
#pragma once

// Shared by the processor, tuning-state, saved-state, audio-block and
// concurrency tests: private access, parameter helpers and a block renderer.

#include "engine/ParameterIds.h"
#include "engine/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <vector>

namespace brausewind
{

// Every accessor is static and returns a reference into the given processor, so a test can inspect
// the live members or change them in place; only voiceTuning and systemSteps are read-only.
struct ProcessorTestAccess
{
    static Scale& scalaSteps (BrausewindProcessor& p) { return p.scalaSteps; }
    static Scale& customSteps (BrausewindProcessor& p) { return p.customSteps; }
    static Keymap& keymap (BrausewindProcessor& p) { return p.keymap; }
    static juce::String& scalaName (BrausewindProcessor& p) { return p.scalaName; }
    static juce::String& customName (BrausewindProcessor& p) { return p.customName; }
    static int tuningVersion (BrausewindProcessor& p) { return p.tuningVersion.load(); }
    static juce::SpinLock& tuningLock (BrausewindProcessor& p) { return p.tuningLock; }
    static const Tuning& voiceTuning (BrausewindProcessor& p) { return p.voiceContext.tuning; }
    static const std::array<Scale, numTuningSystems>& systemSteps (BrausewindProcessor& p) { return p.systemSteps; }
    static juce::Synthesiser& synth (BrausewindProcessor& p) { return p.synth; }
    static juce::MidiBuffer& filteredMidi (BrausewindProcessor& p) { return p.filteredMidi; }
};

} // namespace brausewind

namespace proctest
{
using brausewind::BrausewindProcessor;
using Access = brausewind::ProcessorTestAccess;
namespace ids = brausewind::ids;

constexpr double sampleRate = 48000.0;
constexpr double middleC = 261.6255653005986; // 440 Hz · 2^(-9/12)

// The plain value is snapped and clamped before being normalised, so an off-grid or out-of-range
// value lands on a legal setting, and setValueNotifyingHost makes listeners hear the change as
// they would from a host.
inline void set (BrausewindProcessor& p, const char* id, float plainValue)
{
    auto* parameter = p.apvts.getParameter (id);
    const auto& range = parameter->getNormalisableRange();
    parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (plainValue)));
}

inline float get (BrausewindProcessor& p, const char* id)
{
    // Reads the atomic raw value, which holds the plain value (Hz, dB, seconds) rather than 0..1.
    return p.apvts.getRawParameterValue (id)->load();
}

/** One steady sine per note: no reverb, no filter colour, no modulation, full level at once. */
inline void makePlainSine (BrausewindProcessor& p)
{
    set (p, ids::hall, 0.0f);
    set (p, ids::wave1, 0.0f);
    set (p, ids::mix, 0.0f);
    set (p, ids::unison, 1.0f);
    set (p, ids::detune, 0.0f);
    set (p, ids::drift, 0.0f);
    set (p, ids::noise, 0.0f);
    set (p, ids::vibrato, 0.0f);
    set (p, ids::lfofilter, 0.0f);
    set (p, ids::cutoff, 20000.0f);
    set (p, ids::resonance, 0.0f);
    set (p, ids::fenv, 0.0f);
    set (p, ids::keytrack, 0.0f);
    set (p, ids::glide, 0.0f);
    set (p, ids::attack, 0.001f);
    set (p, ids::sustain, 1.0f);
    set (p, ids::velocity, 0.0f);
}

// One sample vector per channel, all of the same length; size is taken from channel 0 and is 0
// when there are no channels.
struct Rendered
{
    std::vector<std::vector<float>> channels;

    const float* data (int channel = 0) const { return channels[(size_t) channel].data(); }
    int size() const { return channels.empty() ? 0 : (int) channels[0].size(); }
};

/** Runs processBlock over numSamples in blocks; `events` go into the first block. */
inline Rendered render (BrausewindProcessor& p, const juce::MidiBuffer& events, int numSamples,
                        int blockSize = 480, int numChannels = 2)
{
    Rendered out;
    // The whole output is allocated up front, zero-filled, and each block is copied into place.
    out.channels.assign ((size_t) numChannels, std::vector<float> ((size_t) numSamples));

    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const int n = std::min (blockSize, numSamples - start);
        // The last block may be shorter than blockSize; avoidReallocating keeps the buffer's
        // memory while its size shrinks.
        buffer.setSize (numChannels, n, false, false, true);

        // The events enter only through the first block, so their sample positions count from the
        // start of the render.
        if (start == 0)
            midi = events;

        p.processBlock (buffer, midi);

        // Copies the n samples of this block to offset start in each channel's output.
        for (int c = 0; c < numChannels; ++c)
            std::copy (buffer.getReadPointer (c), buffer.getReadPointer (c) + n, out.channels[(size_t) c].begin() + start);
    }

    return out;
}

inline juce::MidiBuffer noteOn (int key, float velocity = 1.0f, int samplePosition = 0)
{
    juce::MidiBuffer midi;
    // A note-on on MIDI channel 1; velocity runs from 0 to 1.
    midi.addEvent (juce::MidiMessage::noteOn (1, key, velocity), samplePosition);
    return midi;
}

// The largest absolute sample over all channels, counted from sample index from onward, so a test
// can skip an onset.
inline float peak (const Rendered& r, int from = 0)
{
    float m = 0.0f;

    for (const auto& channel : r.channels)
        for (size_t i = (size_t) from; i < channel.size(); ++i)
            m = std::max (m, std::abs (channel[i]));

    return m;
}

inline bool allFinite (const Rendered& r)
{
    for (const auto& channel : r.channels)
        for (const float x : channel)
            if (! std::isfinite (x))
                return false;

    return true;
}

// Positive when measured is sharp: 880 Hz against 440 Hz gives 1200 cents, 445 against 440 about
// 19.6.
inline double centsBetween (double measured, double expected)
{
    return 1200.0 * std::log2 (measured / expected);
}

inline juce::MemoryBlock stateOf (BrausewindProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

} // namespace proctest
