// The step-list and key-map texts of the saved state: whatever text a state
// carries reads into at most 4096 steps and exactly 128 keys, and what is read
// is written back in the documented form and reads back the same.

#include "FuzzSupport.h"

#include "engine/StateText.h"

#include <cmath>

using fuzzsupport::check;

namespace
{
// Split at U+0020 only, as the readers do; empty pieces are kept.
juce::StringArray splitAtSpaces (const juce::String& text)
{
    juce::StringArray pieces;
    if (text.isEmpty())
        return pieces;

    auto start = text.getCharPointer();
    for (auto p = start; ! p.isEmpty();)
    {
        const auto here = p;
        if (p.getAndAdvance() == ' ')
        {
            pieces.add (juce::String (start, here));
            start = p;
        }
    }
    pieces.add (juce::String (start, text.getCharPointer().findTerminatingNull()));
    return pieces;
}

// -?digits.dddddd
bool isFixedSixDecimals (const juce::String& token)
{
    auto p = token.getCharPointer();
    if (*p == '-')
        ++p;

    int whole = 0, decimals = 0;
    for (; juce::CharacterFunctions::isDigit (*p); ++p)
        ++whole;
    if (*p != '.')
        return false;
    for (++p; juce::CharacterFunctions::isDigit (*p); ++p)
        ++decimals;
    return whole > 0 && decimals == 6 && p.isEmpty();
}

void checkSteps (const juce::String& text)
{
    using namespace brausewind;

    const auto steps = stepsFromText (text);

    int tokens = 0;
    for (auto& piece : splitAtSpaces (text))
        tokens += piece.isNotEmpty() ? 1 : 0;
    check ((int) steps.size() == juce::jmin (tokens, maxScaleSteps), "one value per non-empty token, at most 4096");

    const auto written = stepsToText (steps);
    const auto pieces = splitAtSpaces (written);
    check (pieces.size() == (int) steps.size(), "one token per value, single spaces");

    for (int i = 0; i < pieces.size(); ++i)
        if (std::isfinite (steps[(size_t) i]))
            check (isFixedSixDecimals (pieces[i]), "fixed notation with six decimals");

    const auto back = stepsFromText (written);
    check (back.size() == steps.size(), "the count comes back");

    for (size_t i = 0; i < steps.size(); ++i)
    {
        const auto v = steps[i];
        if (std::isnan (v))
            check (std::isnan (back[i]), "not-a-number comes back");
        else if (std::isinf (v))
            check (back[i] == v, "an infinity comes back");
        else
            check (std::abs (back[i] - v) <= 0.5e-6 + std::abs (v) * 1.0e-15, "a value comes back to six decimals");
    }
}

void checkKeymap (const juce::String& text)
{
    using namespace brausewind;

    const auto map = keymapFromText (text);
    const auto pieces = splitAtSpaces (text);

    for (int key = 0; key < 128; ++key)
    {
        if (key >= pieces.size())
            check (map[(size_t) key] == key - 60, "a key without a token keeps key - 60");
        else if (pieces[key] == "x")
            check (map[(size_t) key] == unmappedKey, "x mutes the key");
        else
            check (map[(size_t) key] == pieces[key].getIntValue(), "a token gives its integer value");
    }

    const auto written = keymapToText (map);
    check (splitAtSpaces (written).size() == 128, "128 tokens, single spaces");
    check (keymapFromText (written) == map, "the key map comes back");
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::initialiseJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Texts reach the readers as the saved state decodes them: JUCE's own string
    // functions misstep on malformed UTF-8, so the state cleans its bytes first.
    const auto text = brausewind::decodeUtf8 (reinterpret_cast<const char*> (data), size);
    checkSteps (text);
    checkKeymap (text);
    return 0;
}
