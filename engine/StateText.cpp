/*
 * Converts step lists and key maps to and from the space-separated text kept in the saved state,
 * and turns outside bytes into a String once validUtf8 has repaired them. Steps are written with
 * six decimals. Reading skips empty tokens, stops at maxScaleSteps and turns non-finite values
 * into 0.
 */
#include "StateText.h"

#include "../tuning/Scala.h"

#include <charconv>
#include <cmath>

namespace brausewind
{

juce::String stepsToText (const Scale& scale)
{
    juce::StringArray tokens;
    tokens.ensureStorageAllocated ((int) scale.size());

    for (const double value : scale)
    {
        // to_chars is locale-independent and, unlike a fixed-size stream buffer,
        // never truncates a value with hundreds of integer digits.
        char text[400];
        const auto result = std::to_chars (text, text + sizeof (text), value, std::chars_format::fixed, 6);
        tokens.add (juce::String (text, (size_t) (result.ptr - text)));
    }

    return tokens.joinIntoString (" ");
}

Scale stepsFromText (const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens (text, " ", "");

    Scale scale;

    for (const auto& token : tokens)
    {
        if (token.isEmpty())
            continue;

        // Tokens past maxScaleSteps are dropped, so a long text cannot grow the scale beyond that
        // count.
        if ((int) scale.size() >= maxScaleSteps)
            break;

        // getDoubleValue also reads "inf" and "nan"; they count as any other non-number.
        const double value = token.getDoubleValue();
        scale.push_back (std::isfinite (value) ? value : 0.0);
    }

    return scale;
}

juce::String keymapToText (const Keymap& map)
{
    juce::StringArray tokens;
    tokens.ensureStorageAllocated ((int) map.size());

    for (const int step : map)
        tokens.add (step == unmappedKey ? juce::String ("x") : juce::String (step));

    return tokens.joinIntoString (" ");
}

Keymap keymapFromText (const juce::String& text)
{
    Keymap map {};
    // Entries the text does not reach keep this identity layout on note 60. Extra tokens are
    // ignored, and a token that is neither "x" nor a number reads as 0.
    identityKeymap (map, 60);

    const auto tokens = juce::StringArray::fromTokens (text, " ", "");

    for (int i = 0; i < std::min (tokens.size(), (int) map.size()); ++i)
        map[(size_t) i] = tokens[i] == "x" ? unmappedKey : tokens[i].getIntValue();

    return map;
}

juce::String decodeUtf8 (const char* bytes, size_t numBytes)
{
    const auto valid = validUtf8 (bytes, numBytes);
    return juce::String::fromUTF8 (valid.data(), (int) valid.size());
}

} // namespace brausewind
