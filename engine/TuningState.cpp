#include "PluginProcessor.h"

namespace brausewind
{

bool isWhiteKey (int midiKey) noexcept
{
    const int pc = ((midiKey % 12) + 12) % 12;
    return ! (pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10);
}

bool BrausewindProcessor::buildTuning (Tuning&, bool) { return true; }
Tuning BrausewindProcessor::getCurrentTuning() { return {}; }
juce::String BrausewindProcessor::getTuningName() { return {}; }
juce::String BrausewindProcessor::loadScala (const juce::String&, const juce::String&) { return {}; }
juce::String BrausewindProcessor::exportScala() { return {}; }
void BrausewindProcessor::editStep (int, double) {}
void BrausewindProcessor::setKeymap (const Keymap&) {}
void BrausewindProcessor::setKeymapEntry (int, int) {}
void BrausewindProcessor::resetKeymap (int) {}
Keymap BrausewindProcessor::getEffectiveKeymap() { return {}; }
juce::String BrausewindProcessor::getScalaName() { return {}; }
int BrausewindProcessor::getSystem() const noexcept { return 0; }
int BrausewindProcessor::getLayout() const noexcept { return 0; }

} // namespace brausewind
