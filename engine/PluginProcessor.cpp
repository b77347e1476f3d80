/*
 * Builds the processor: a stereo output bus, the parameter tree from createLayout, pointers to
 * each parameter found once by layout position, a scale for each tuning system, the Scala and
 * custom scales seeded from equalDivisionScale (12, 1200.0), a keymap, and the voices with their
 * shared context. The other methods report fixed facts to the host: a four second tail, MIDI in
 * but not out, and a mono or stereo output.
 */
#include "PluginProcessor.h"

#include "BrausewindVoice.h"

namespace brausewind
{

BrausewindProcessor::BrausewindProcessor()
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "BRAUSEWIND", createLayout())
{
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        parameters[i] = apvts.getParameter (ids::all[i]);
        rawParameters[i] = apvts.getRawParameterValue (ids::all[i]);
        jassert (parameters[i] != nullptr && rawParameters[i] != nullptr);
        // The parameter's host index must equal its position here, because parameters are looked
        // up by ids order and setNotifyingHost uses the host index as the bit in
        // heldBackNotifications.
        jassert (parameters[i]->getParameterIndex() == (int) i);
        // Defaults are kept in plain units by passing the normalised default through the
        // parameter's range.
        parameterDefaults[i] = parameters[i]->convertFrom0to1 (parameters[i]->getDefaultValue());
    }

    for (int i = 0; i < numTuningSystems; ++i)
        systemSteps[(size_t) i] = buildSystemScale (i);

    // Room for the largest scale up front: later assignments must not reallocate
    // while the tuning lock is held.
    scalaSteps.reserve ((size_t) maxScaleSteps);
    customSteps.reserve ((size_t) maxScaleSteps);

    const auto twelveEqual = equalDivisionScale (12, 1200.0);
    scalaSteps.assign (twelveEqual.begin(), twelveEqual.end());
    customSteps.assign (scalaSteps.begin(), scalaSteps.end());

    scalaName = "keine Datei geladen";
    identityKeymap (keymap, 60);

    for (int i = 0; i < numVoices; ++i)
        synth.addVoice (new BrausewindVoice (voiceContext));

    synth.addSound (new BrausewindSound());
    synth.setNoteStealingEnabled (true);
    synth.reserveStealCandidates();
}

BrausewindProcessor::~BrausewindProcessor() = default;

const juce::String BrausewindProcessor::getName() const { return "Brausewind"; }

void BrausewindProcessor::releaseResources() {}

double BrausewindProcessor::getTailLengthSeconds() const { return 4.0; }

bool BrausewindProcessor::acceptsMidi() const { return true; }

bool BrausewindProcessor::producesMidi() const { return false; }

bool BrausewindProcessor::hasEditor() const { return true; }

bool BrausewindProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    // Any main output other than mono or stereo is refused.
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

} // namespace brausewind

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new brausewind::BrausewindProcessor();
}
