#include "PluginProcessor.h"

namespace brausewind
{

void BrausewindProcessor::getStateInformation (juce::MemoryBlock&) {}
void BrausewindProcessor::setStateInformation (const void*, int) {}

} // namespace brausewind
