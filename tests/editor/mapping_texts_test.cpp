// The texts the mapping page paints, compared with each text drawn alone at
// the page's design rectangles: the two titles, the help line, the heads of
// the key list and the cents and deviation inside the step cells.

#include "mapping_testing.h"
#include "view_testing.h"

using namespace maptest;

namespace
{
// At the page's design size 1128 × 652: the step row (34, 80, 666, 92), the
// keyboard (34, 484, 666, 150) and the heads of the list (748, 64, 380, 20).
constexpr float rowX = 34.0f, rowY = 80.0f, rowW = 666.0f, rowH = 92.0f;
constexpr float keysX = 34.0f, keysY = 484.0f, keysW = 666.0f, keysH = 150.0f;
constexpr float headX = 748.0f, headY = 64.0f, headH = 20.0f;

struct TextsBench : MappingBench
{
    juce::Image render()
    {
        p().refresh (false);
        return snapshotOn (p(), panel);
    }

    static testing::AssertionResult shows (const juce::Image& image, juce::Rectangle<float> area, const juce::Font& font,
                                           juce::Colour colour, const juce::String& text, juce::Justification justification)
    {
        return looksLike (image, area.getSmallestIntegerContainer(), panel, [&] (juce::Graphics& g)
        {
            g.setFont (font);
            g.setColour (colour);
            g.drawText (text, area, justification, true);
        }, 8);
    }
};
} // namespace

TEST_F (TextsBench, TitlesHelpLineAndListHeads)
{
    // No curve crosses the keyboard's title when every key is muted.
    processor.setKeymap (mutedKeymap());
    setAsHost (processor, ids::system, 4.0f);
    const auto image = render();

    const auto titleFont = uiFont (11.0f, juce::Font::bold).withExtraKerningFactor (0.15f);
    EXPECT_TRUE (shows (image, { rowX, rowY - 16.0f, rowW, 14.0f }, titleFont, Palette::grey,
                        utf8 ("STUFEN DER TONLEITER  ·  WERCKMEISTER III"), juce::Justification::centredLeft));
    EXPECT_TRUE (shows (image, { keysX, keysY - 32.0f, keysW, 14.0f }, titleFont, Palette::grey,
                        "KLAVIATUR / MASTER-KEYBOARD", juce::Justification::centredLeft));
    EXPECT_TRUE (shows (image, { keysX, keysY + keysH + 3.0f, keysW, 14.0f }, uiFont (11.0f, juce::Font::italic), Palette::grey,
                        utf8 ("Linie von einer Taste auf eine Stufe ziehen (oder umgekehrt) · Klick spielt · "
                              "Rechtsklick auf eine Taste: stumm / zurücksetzen"),
                        juce::Justification::centredLeft));

    const struct
    {
        const char* text;
        float x, width;
        juce::Justification justification;
    } heads[] = { { "TASTE", 8.0f, 54.0f, juce::Justification::centredLeft },
                  { "STUFE", 64.0f, 60.0f, juce::Justification::centred },
                  { "CENT", 132.0f, 66.0f, juce::Justification::centredRight },
                  { "HZ", 204.0f, 70.0f, juce::Justification::centredRight },
                  { "KLINGT WIE", 282.0f, 98.0f, juce::Justification::centredLeft } }; // the page ends at 380

    for (const auto& head : heads)
        EXPECT_TRUE (shows (image, { headX + head.x, headY, head.width, headH }, uiFont (11.0f, juce::Font::bold), Palette::grey,
                            head.text, head.justification))
            << head.text;
}

TEST_F (TextsBench, WideCellsShowCentsAndDeviationUnderTheStepNumber)
{
    const struct
    {
        int system;
        int step;
        const char* number;
        const char* cents;
        const char* deviation;
        juce::Colour fill, text;
    } cells[] = {
        { 1, 4, "4", "386,314", "-14", Palette::red, Palette::white },     // just intonation: 5/4, far from E4
        { 1, 7, "7", "701,955", "+2", Palette::cream, Palette::black },    // 3/2
        { 1, 1, "1", "111,731", "+12", Palette::black, Palette::white },   // 16/15, nearest C#4
        { 1, -5, "-5", "-498,045", "+2", Palette::cream, Palette::black }, // a fourth below: G3 +2
        { 0, 3, "3", "300", "+0", Palette::black, Palette::white },        // 12-TET: on the piano's D#4
        { 0, -7, "-7", "-700", "+0", Palette::cream, Palette::black },
    };

    for (const auto& c : cells)
    {
        // Every key on step 0: 15 cells from step -7, each 666 / 15 wide.
        setAsHost (processor, ids::system, (float) c.system);
        processor.setKeymap (uniformKeymap (0));
        const auto image = render();
        ASSERT_EQ (Access::firstStep (p()), -7);
        ASSERT_EQ (Access::shownSteps (p()), 15);

        const float cw = rowW / 15.0f;
        const juce::Rectangle<float> cell (rowX + (float) (c.step + 7) * cw + 1.0f, rowY, cw - 2.0f, rowH);
        auto area = cell.reduced (1.0f, 5.0f);
        const auto numberArea = area.removeFromTop (15.0f);
        const auto centsArea = area.removeFromTop (13.0f);
        const auto deviationArea = area.removeFromTop (13.0f);

        // Inside the cell's outline, from the number's top to the deviation's bottom.
        const auto region = juce::Rectangle<float> (cell.getX() + 3.0f, numberArea.getY(), cell.getWidth() - 6.0f,
                                                    deviationArea.getBottom() - numberArea.getY()).toNearestInt();

        EXPECT_TRUE (looksLike (image, region, c.fill, [&] (juce::Graphics& g)
        {
            g.setColour (c.text);
            g.setFont (uiFont (12.0f, juce::Font::bold));
            g.drawFittedText (utf8 (c.number), numberArea.toNearestInt(), juce::Justification::centred, 1, 0.5f);
            g.setColour (c.text.withAlpha (0.8f));
            g.setFont (uiFont (9.5f, juce::Font::plain));
            g.drawFittedText (utf8 (c.cents), centsArea.toNearestInt(), juce::Justification::centred, 1, 0.6f);
            g.drawFittedText (utf8 (c.deviation), deviationArea.toNearestInt(), juce::Justification::centred, 1, 0.6f);
        }, 8))
            << "system " << c.system << ", step " << c.step;
    }
}
