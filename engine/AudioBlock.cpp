/*
 * The audio-thread half of the processor. processBlock hands pending listener notifications on,
 * reads every parameter through rawValue, and rebuilds the tuning only when its inputs change. It
 * then feeds MIDI to the keyboard state, drops note-ons for muted keys, and renders the
 * synthesiser. Reverb, the smoothed gain and the soft clip follow, and the channel mean goes into
 * the scope ring. prepareToPlay resets the cached markers (builtSystem, lastHall) so that its own
 * updateParameters call starts from fresh state.
 */
#include "PluginProcessor.h"

#include "ParameterIds.h"
#include "SoftClip.h"

#include <algorithm>
#include <cmath>

namespace brausewind
{

namespace
{
    // A note-on as the synthesiser sees it: velocity 0 is a note-off.
    bool isNoteOn (const juce::MidiMessageMetadata& event) noexcept
    {
        // The low nibble (the channel) is masked off, so a note-on on any channel counts. For
        // example, 0x93 0x3C 0x00 is a note-off here.
        return event.numBytes >= 3 && (event.data[0] & 0xf0) == 0x90 && event.data[2] != 0;
    }
} // namespace

float BrausewindProcessor::rawValue (int index) const noexcept
{
    // A host or a restored state can hand us NaN or infinity; none of that may
    // reach the tuning, the voices or the output.
    const float value = rawParameters[(size_t) index]->load (std::memory_order_relaxed);
    // The fallback is this parameter's own default, so a bad value never spreads to other
    // parameters.
    return std::isfinite (value) ? value : parameterDefaults[(size_t) index];
}

void BrausewindProcessor::repeatHeldBackNotifications() noexcept
{
    // Whatever was held back before this point goes to the host at the end of
    // this block.
    notificationsInFlight.store (heldBackNotifications.exchange (0));

    // Bit i of pending stands for parameter index i. For example, 0b101 notifies parameters 0 and
    // 2. The exchange clears the bits, so each request is sent once.
    auto pending = notificationsToRepeat.exchange (0);

    if (pending == 0)
        return;

    // Only after a restore that followed a program change made off the
    // message thread. It is the notification JUCE's own VST3 wrapper makes on
    // the audio thread for every automated value, and like it briefly takes
    // the parameter's listener lock.
    for (size_t i = 0; pending != 0; ++i, pending >>= 1)
        if ((pending & 1) != 0)
            parameters[i]->sendValueChangedMessageToListeners (parameters[i]->getValue());
}

VoiceParams BrausewindProcessor::readVoiceParams() const noexcept
{
    const auto choice = [this] (int index, int count) noexcept
    {
        // Rounds, then clamps to 0…count−1. With count 5, a value of 4.6 gives 5, which clamps to
        // 4, and −0.3 gives 0.
        return juce::jlimit (0, count - 1, juce::roundToInt (rawValue (index)));
    };

    VoiceParams p;
    p.wave1 = choice (ids::index::wave1, 5);
    p.wave2 = choice (ids::index::wave2, 5);
    p.osc2steps = juce::roundToInt (rawValue (ids::index::osc2steps));
    p.osc2fine = rawValue (ids::index::osc2fine);
    p.mix = rawValue (ids::index::mix);
    p.pw = rawValue (ids::index::pw);
    p.noise = rawValue (ids::index::noise);
    p.unison = juce::roundToInt (rawValue (ids::index::unison));
    p.detune = rawValue (ids::index::detune);
    p.spread = rawValue (ids::index::spread);
    p.drift = rawValue (ids::index::drift);
    p.ftype = choice (ids::index::ftype, 4);
    p.cutoff = rawValue (ids::index::cutoff);
    p.resonance = rawValue (ids::index::resonance);
    p.fenv = rawValue (ids::index::fenv);
    p.keytrack = rawValue (ids::index::keytrack);
    p.attack = rawValue (ids::index::attack);
    p.decay = rawValue (ids::index::decay);
    p.sustain = rawValue (ids::index::sustain);
    p.release = rawValue (ids::index::release);
    p.fattack = rawValue (ids::index::fattack);
    p.fdecay = rawValue (ids::index::fdecay);
    p.fsustain = rawValue (ids::index::fsustain);
    p.frelease = rawValue (ids::index::frelease);
    p.lforate = rawValue (ids::index::lforate);
    p.vibrato = rawValue (ids::index::vibrato);
    p.lfofilter = rawValue (ids::index::lfofilter);
    p.glide = rawValue (ids::index::glide);
    // Only a value above one half selects stepped glide.
    p.glidemode = rawValue (ids::index::glidemode) > 0.5f;
    p.velocity = rawValue (ids::index::velocity);
    return p;
}

void BrausewindProcessor::updateParameters() noexcept
{
    voiceContext.params = readVoiceParams();
    voiceContext.bendCents = rawValue (ids::index::bend);

    const int system = juce::roundToInt (rawValue (ids::index::system));
    const int divisions = juce::roundToInt (rawValue (ids::index::divisions));
    const float period = rawValue (ids::index::period);
    // A changed version forces a rebuild even when system, divisions and period are unchanged.
    const int version = tuningVersion.load();

    auto& tuning = voiceContext.tuning;

    if (system == builtSystem && divisions == builtDivisions
        && juce::approximatelyEqual (period, builtPeriod) && version == builtVersion)
    {
        // Nothing the steps or the key map depend on changed: refresh the rest cheaply.
        applyTuningParameters (tuning);
    }
    else if (buildTuning (tuning, true))
    {
        builtPeriod = period;
        builtSystem = system;
        builtDivisions = divisions;
        builtVersion = version;
    }

    const float hall = rawValue (ids::index::hall);

    // lastHall is −1 after prepareToPlay, so the first block normally sets the reverb. For
    // example, hall 1 gives wet 0.5 and dry 0.65, and hall 0 gives wet 0 and dry 1.
    if (! juce::approximatelyEqual (hall, lastHall))
    {
        lastHall = hall;

        juce::Reverb::Parameters reverbParameters;
        reverbParameters.roomSize = 0.82f;
        reverbParameters.damping = 0.4f;
        reverbParameters.wetLevel = 0.5f * hall;
        reverbParameters.dryLevel = 1.0f - 0.35f * hall;
        reverbParameters.width = 1.0f;
        reverbParameters.freezeMode = 0.0f;
        reverb.setParameters (reverbParameters);
    }

    // The ramp length comes from reset in prepareToPlay: 0.02 s, which is 960 samples at 48 kHz.
    outputGain.setTargetValue (juce::Decibels::decibelsToGain (rawValue (ids::index::gain)));
}

void BrausewindProcessor::prepareToPlay (double sampleRate, int)
{
    synth.setCurrentPlaybackSampleRate (sampleRate);
    reverb.setSampleRate (sampleRate);
    reverb.reset();

    lastHall = -1.0f;
    // Together with lastHall, this makes updateParameters below treat the tuning and the reverb as
    // stale.
    builtSystem = -1;

    outputGain.reset ((int) std::floor (0.02 * sampleRate));
    outputGain.setCurrentAndTargetValue (juce::Decibels::decibelsToGain (rawValue (ids::index::gain)));

    keyboardState.reset();
    // Reserves bytes so that addEvent into filteredMidi need not allocate on the audio thread.
    filteredMidi.ensureSize (8192);

    updateParameters();
}

void BrausewindProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    const juce::ScopedNoDenormals noDenormals;
    repeatHeldBackNotifications();

    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();

    // The voices and mixChunk add into the buffer, so it must start at zero. Any host input is
    // discarded here.
    buffer.clear();
    updateParameters();

    // Raw bytes rather than MidiMessage copies: a long system-exclusive event
    // would make a copy allocate.
    for (const auto event : midiMessages)
    {
        if (isNoteOn (event))
        {
            lastHostNote.store (event.data[1]);
            hostNoteCount.fetch_add (1);
        }
    }

    // The final true merges notes played through keyboardState, such as the on-screen keyboard,
    // into midiMessages.
    keyboardState.processNextMidiBuffer (midiMessages, 0, numSamples, true);

    bool anyMuted = false;

    for (const auto event : midiMessages)
    {
        if (isNoteOn (event))
        {
            lastNote.store (event.data[1]);
            anyMuted = anyMuted || voiceContext.tuning.isMuted (event.data[1]);
        }
    }

    if (anyMuted)
    {
        filteredMidi.clear();

        // Only muted note-ons are dropped. Every other event, note-offs included, is copied in
        // order. swapWith keeps the storage of both buffers.
        for (const auto event : midiMessages)
            if (! (isNoteOn (event) && voiceContext.tuning.isMuted (event.data[1])))
                filteredMidi.addEvent (event.data, event.numBytes, event.samplePosition);

        midiMessages.swapWith (filteredMidi);
    }

    synth.renderNextBlock (buffer, midiMessages, 0, numSamples);

    if (numChannels >= 2)
        reverb.processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples);
    else if (numChannels == 1)
        reverb.processMono (buffer.getWritePointer (0), numSamples);

    float* const* channels = buffer.getArrayOfWritePointers();
    int pos = scopeWritePosition.load() & (scopeBufferSize - 1);

    // Gain, soft clip and scope in runs, so that the clip runs over whole arrays.
    constexpr int runLength = 256;

    for (int start = 0; start < numSamples; start += runLength)
    {
        // For example, 600 samples give runs of 256, 256 and 88.
        const int length = std::min (runLength, numSamples - start);
        float gains[runLength];

        // The gains are taken once per run and shared by every channel. Calling getNextValue per
        // channel would advance the ramp once for each channel.
        for (int i = 0; i < length; ++i)
            gains[i] = outputGain.getNextValue();

        for (int c = 0; c < numChannels; ++c)
        {
            float* const x = channels[c] + start;

            for (int i = 0; i < length; ++i)
                x[i] *= gains[i];

            applyTanh (x, length);
        }

        for (int i = 0; i < length; ++i)
        {
            float sum = 0.0f;

            for (int c = 0; c < numChannels; ++c)
                sum += channels[c][start + i];

            // The scope receives the channel mean after gain and clip. For example, L 0.4 and R
            // 0.2 store 0.3.
            scopeBuffer[(size_t) pos].store (numChannels > 0 ? sum / (float) numChannels : 0.0f, std::memory_order_relaxed);
            pos = (pos + 1) % scopeBufferSize;
        }
    }

    // Published once per block, after every sample of the block is stored.
    scopeWritePosition.store (pos);
    // No MIDI passes on to the host's output.
    midiMessages.clear();
}

} // namespace brausewind
