// What the window's polling keeps current: the mapping page while it shows
// and the moment it opens, and the faintness of each knob without effect.

#include "mapping_testing.h"

using namespace edtest;

namespace
{
using Access = EditorTestAccess;
using PageAccess = brausewind::MappingPanelTestAccess;
} // namespace

TEST_F (EditorBench, TheMappingPageShowsTheKeyMapTheMomentItOpensAndAfterEveryTick)
{
    ScopedEditor editor (processor);
    auto& page = Access::mappingPanel (*editor);
    // The label is read again after each change, since its text is what the page shows at that
    // moment.
    const auto info = [&] { return PageAccess::infoLabel (page).getText(); };

    // Changed while the play page shows: there as soon as the mapping page opens.
    processor.setKeymapEntry (60, 5);
    // No tick runs between the key-map change and this call, so opening the page must refresh the
    // label on its own.
    editor->setPage (1);
    EXPECT_TRUE (info().startsWith (utf8 ("Ausgewählt: C4 → Stufe 5  ·  "))) << info();

    // Changed while it shows: there after the next tick.
    processor.setKeymapEntry (60, 7);
    Access::tick (*editor);
    EXPECT_TRUE (info().startsWith (utf8 ("Ausgewählt: C4 → Stufe 7  ·  "))) << info();

    // Only the host's transpose changes here, not the key map: after one tick the shown step is 7
    // + 2 = 9.
    setAsHost (processor, ids::transpose, 2.0f);
    Access::tick (*editor);
    EXPECT_TRUE (info().startsWith (utf8 ("Ausgewählt: C4 → Stufe 9  ·  "))) << info();
}

TEST_F (EditorBench, EachKnobWithoutEffectIsFaintOnItsOwnCondition)
{
    ScopedEditor editor (processor);
    // Expected alphas are rounded to 8-bit steps to match what getAlpha reports: 0.35 × 255 =
    // 89.25 → 89/255, and 0.45 × 255 = 114.75 → 115/255.
    const float opaque = 1.0f, faint = juce::roundToInt (0.35f * 255) / 255.0f, half = juce::roundToInt (0.45f * 255) / 255.0f;

    // Each case lists the host settings to apply and the expected alphas of sliders and captions;
    // ids not listed go unchecked, and in the defaults case a slider can be half while its caption
    // stays opaque.
    const struct
    {
        const char* what;
        std::vector<std::pair<const char*, float>> settings;
        std::vector<std::pair<const char*, float>> sliderAlphas, captionAlphas;
    } cases[] = {
        { "defaults", {},
          { { ids::divisions, opaque }, { ids::period, opaque }, { ids::pw, half }, { ids::detune, half }, { ids::spread, half } },
          { { ids::divisions, opaque }, { ids::period, opaque }, { ids::pw, opaque }, { ids::detune, opaque }, { ids::spread, opaque } } },
        { "a fixed tuning", { { ids::system, 5.0f } },
          { { ids::divisions, faint }, { ids::period, faint }, { ids::stretch, opaque } },
          { { ids::divisions, faint }, { ids::period, faint }, { ids::stretch, opaque } } },
        { "pulse on oscillator 2 only", { { ids::wave2, 4.0f } }, { { ids::pw, opaque } }, { { ids::pw, opaque } } },
        { "pulse on oscillator 1 only", { { ids::wave1, 4.0f } }, { { ids::pw, opaque } }, { { ids::pw, opaque } } },
        { "two unison voices", { { ids::unison, 2.0f } }, { { ids::detune, opaque }, { ids::spread, opaque }, { ids::drift, opaque } },
          { { ids::detune, opaque }, { ids::spread, opaque } } },
    };

    for (const auto& c : cases)
    {
        // The four parameters any case sets are put back to their defaults first, so one case's
        // settings do not carry into the next.
        for (const auto* id : { ids::system, ids::wave1, ids::wave2, ids::unison })
            setAsHost (processor, id, processor.apvts.getParameter (id)->convertFrom0to1 (processor.apvts.getParameter (id)->getDefaultValue()));

        for (const auto& [id, value] : c.settings)
            setAsHost (processor, id, value);

        // Faintness is applied by the tick, so the alphas are read only after it.
        Access::tick (*editor);

        // The at() call throws if an id has no knob, which fails the test instead of skipping the
        // check.
        for (const auto& [id, alpha] : c.sliderAlphas)
            EXPECT_FLOAT_EQ (Access::knobs (*editor).at (id)->slider.getAlpha(), alpha) << c.what << ": " << id;

        for (const auto& [id, alpha] : c.captionAlphas)
            EXPECT_FLOAT_EQ (Access::knobs (*editor).at (id)->caption.getAlpha(), alpha) << c.what << ": caption of " << id;
    }
}
