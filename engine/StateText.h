#pragma once

// Text forms of step lists and key maps inside the saved state.

#include "../tuning/Tuning.h"

#include <juce_core/juce_core.h>

namespace brausewind
{

juce::String stepsToText (const Scale& scale);
Scale stepsFromText (const juce::String& text);
juce::String keymapToText (const Keymap& map);
Keymap keymapFromText (const juce::String& text);

} // namespace brausewind
