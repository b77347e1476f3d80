#pragma once

// juce::Synthesiser whose voice stealing allocates nothing on the audio thread.

#include <juce_audio_basics/juce_audio_basics.h>

namespace brausewind
{

/** JUCE 7.0.5 empties its list of steal candidates with Array::clear, which
    frees the room addVoice reserved, so every stolen voice cost a malloc and
    reallocs on the audio thread. This override makes the same choice with a
    list that keeps its room. Call reserveStealCandidates after adding voices. */
class StealingSynthesiser final : public juce::Synthesiser
{
public:
    void reserveStealCandidates() { candidates.ensureStorageAllocated (getNumVoices() + 1); }

protected:
    juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound*, int midiChannel, int midiNoteNumber) const override;

private:
    mutable juce::Array<juce::SynthesiserVoice*> candidates;
};

} // namespace brausewind
