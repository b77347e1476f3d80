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

/** Bytes from outside (a host's block, a user's file) as a String, made valid
    UTF-8 first (validUtf8, beside the Scala reader). */
juce::String decodeUtf8 (const char* bytes, size_t numBytes);

} // namespace brausewind
