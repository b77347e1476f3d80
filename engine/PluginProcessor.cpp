#include "PluginProcessor.h"

namespace brausewind
{

BrausewindProcessor::BrausewindProcessor()
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "BRAUSEWIND", createLayout())
{
}

BrausewindProcessor::~BrausewindProcessor() = default;

const juce::String BrausewindProcessor::getName() const { return "Brausewind"; }
void BrausewindProcessor::releaseResources() {}
double BrausewindProcessor::getTailLengthSeconds() const { return 4.0; }
bool BrausewindProcessor::acceptsMidi() const { return true; }
bool BrausewindProcessor::producesMidi() const { return false; }
juce::AudioProcessorEditor* BrausewindProcessor::createEditor() { return new juce::GenericAudioProcessorEditor (*this); }
bool BrausewindProcessor::hasEditor() const { return true; }
bool BrausewindProcessor::isBusesLayoutSupported (const BusesLayout&) const { return true; }

} // namespace brausewind

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new brausewind::BrausewindProcessor();
}
