#include "BrausewindSynthesiser.h"

#include "BrausewindVoice.h"

#include <algorithm>

namespace brausewind
{

juce::SynthesiserVoice* BrausewindSynthesiser::findVoiceToSteal (juce::SynthesiserSound* soundToPlay, int, int midiNoteNumber) const
{
    // JUCE's heuristics, unchanged: reuse the oldest notes first; protect the
    // lowest and the highest sounding note unless they have been released.
    juce::SynthesiserVoice* low = nullptr;
    juce::SynthesiserVoice* top = nullptr;

    candidates.clearQuick();

    for (auto* voice : voices)
    {
        if (! voice->canPlaySound (soundToPlay))
            continue;

        candidates.add (voice); // within the reserved room
        std::sort (candidates.begin(), candidates.end(),
                   [] (const juce::SynthesiserVoice* a, const juce::SynthesiserVoice* b) { return a->wasStartedBefore (*b); });

        if (! voice->isPlayingButReleased())
        {
            const auto note = voice->getCurrentlyPlayingNote();

            if (low == nullptr || note < low->getCurrentlyPlayingNote())
                low = voice;

            if (top == nullptr || note > top->getCurrentlyPlayingNote())
                top = voice;
        }
    }

    if (top == low)
        top = nullptr;

    for (auto* voice : candidates)
        if (voice->getCurrentlyPlayingNote() == midiNoteNumber)
            return voice;

    for (auto* voice : candidates)
        if (voice != low && voice != top && voice->isPlayingButReleased())
            return voice;

    for (auto* voice : candidates)
        if (voice != low && voice != top && ! voice->isKeyDown())
            return voice;

    for (auto* voice : candidates)
        if (voice != low && voice != top)
            return voice;

    // Only reached with one or two candidates: JUCE takes the top, then the low note.
    return top != nullptr ? top : low;
}

void BrausewindSynthesiser::renderVoices (juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples)
{
    // Each voice adds its chunk in voice order, so every output sample is
    // summed in the same order as when the voices render one after another.
    for (; numSamples > 0; startSample += maxChunkSamples, numSamples -= maxChunkSamples)
    {
        const int length = std::min (numSamples, maxChunkSamples);
        BrausewindVoice* group[maxFilterGroup];
        int grouped = 0;

        const auto flush = [&]
        {
            if (grouped == 0)
                return;

            filterVoices (group, grouped, length);

            for (int g = 0; g < grouped; ++g)
                group[g]->mixChunk (outputAudio, startSample);

            grouped = 0;
        };

        for (auto* voice : voices)
        {
            auto* ours = dynamic_cast<BrausewindVoice*> (voice);

            if (ours == nullptr)
            {
                flush();
                voice->renderNextBlock (outputAudio, startSample, length);
                continue;
            }

            if (! ours->isSounding())
                continue;

            ours->renderFilterInput (length);
            group[grouped++] = ours;

            if (grouped == maxFilterGroup)
                flush();
        }

        flush();
    }
}

} // namespace brausewind
