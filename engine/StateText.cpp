#include "StateText.h"

namespace brausewind
{

juce::String stepsToText (const Scale&) { return {}; }
Scale stepsFromText (const juce::String&) { return {}; }
juce::String keymapToText (const Keymap&) { return {}; }
Keymap keymapFromText (const juce::String&) { return {}; }

} // namespace brausewind
