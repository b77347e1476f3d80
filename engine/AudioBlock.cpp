#include "PluginProcessor.h"

namespace brausewind
{

void BrausewindProcessor::prepareToPlay (double, int) {}
void BrausewindProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    buffer.clear();
    midi.clear();
}
void BrausewindProcessor::updateParameters() noexcept {}
VoiceParams BrausewindProcessor::readVoiceParams() const noexcept { return {}; }
float BrausewindProcessor::rawValue (const char*) const noexcept { return 0.0f; }

} // namespace brausewind
