#include "StateText.h"

#include <charconv>
#include <cmath>
#include <string>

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
    identityKeymap (map, 60);

    const auto tokens = juce::StringArray::fromTokens (text, " ", "");

    for (int i = 0; i < std::min (tokens.size(), (int) map.size()); ++i)
        map[(size_t) i] = tokens[i] == "x" ? unmappedKey : tokens[i].getIntValue();

    return map;
}

juce::String decodeUtf8 (const char* bytes, size_t numBytes)
{
    const auto* in = reinterpret_cast<const unsigned char*> (bytes);
    std::string out;
    out.reserve (numBytes);

    const auto isContinuation = [&] (size_t i, unsigned char low = 0x80, unsigned char high = 0xbf)
    {
        return i < numBytes && in[i] >= low && in[i] <= high;
    };

    for (size_t i = 0; i < numBytes && in[i] != 0;)
    {
        const unsigned char lead = in[i];
        size_t length = 0;

        if (lead < 0x80)
            length = 1;
        else if (lead >= 0xc2 && lead <= 0xdf)
            length = isContinuation (i + 1) ? 2 : 0;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            // No overlong forms (E0 80..9F) and no surrogates (ED A0..BF).
            const unsigned char low = lead == 0xe0 ? 0xa0 : 0x80;
            const unsigned char high = lead == 0xed ? 0x9f : 0xbf;
            length = isContinuation (i + 1, low, high) && isContinuation (i + 2) ? 3 : 0;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            // No overlong forms (F0 80..8F) and nothing above U+10FFFF (F4 90..).
            const unsigned char low = lead == 0xf0 ? 0x90 : 0x80;
            const unsigned char high = lead == 0xf4 ? 0x8f : 0xbf;
            length = isContinuation (i + 1, low, high) && isContinuation (i + 2) && isContinuation (i + 3) ? 4 : 0;
        }

        if (length == 0)
        {
            out += "\xef\xbf\xbd";
            ++i;
        }
        else
        {
            out.append (bytes + i, length);
            i += length;
        }
    }

    return juce::String::fromUTF8 (out.data(), (int) out.size());
}

} // namespace brausewind
