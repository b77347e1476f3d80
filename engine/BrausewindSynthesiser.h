#pragma once

// The processor's juce::Synthesiser: voice stealing that allocates nothing on
// the audio thread, and voices whose filters run side by side.

#include <juce_audio_basics/juce_audio_basics.h>

namespace brausewind
{

/** JUCE 7.0.5 empties its list of steal candidates with Array::clear, which
    frees the room addVoice reserved, so every stolen voice cost a malloc and
    reallocs on the audio thread. findVoiceToSteal makes the same choice with a
    list that keeps its room. Call reserveStealCandidates after adding voices.

    renderVoices gives the same output as rendering voice after voice, but
    filters up to four BrausewindVoices at once (filterVoices). */
class BrausewindSynthesiser final : public juce::Synthesiser
{
public:
    void reserveStealCandidates() { candidates.ensureStorageAllocated (getNumVoices() + 1); }

protected:
    juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound*, int midiChannel, int midiNoteNumber) const override;
    void renderVoices (juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples) override;
    using juce::Synthesiser::renderVoices;

private:
    mutable juce::Array<juce::SynthesiserVoice*> candidates;
};

} // namespace brausewind
