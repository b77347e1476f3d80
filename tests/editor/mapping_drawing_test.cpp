// Pixels of the mapping page at points where a wrong drawing would differ:
// where a key's curve ends, how far steps and muted keys look, what the
// selection and held keys light up, and the line of a drag in progress.

#include "mapping_testing.h"
#include "view_testing.h"

#include <clocale>
#include <functional>
#include <string>

using namespace maptest;

namespace
{
struct DrawingBench : MappingBench
{
    juce::Image image;

    void render()
    {
        p().refresh (false);
        image = snapshotOn (p(), panel);
    }

    juce::Colour at (juce::Point<float> point) { return pixel (image, point.x, point.y); }

    /** A step's cell as painted: its slot less 1 px on either side. */
    juce::Rectangle<float> cell (int step) { return Access::stepRect (p(), step).reduced (1.0f, 0.0f); }

    juce::Point<float> curveEndAtStep (int step)
    {
        return { Access::stepRect (p(), step).getCentreX(), Access::connectionArea (p()).getY() + 1.0f };
    }

    static juce::Colour onPanel (juce::uint32 argb) { return panel.overlaidWith (juce::Colour (argb)); }
};
} // namespace

TEST_F (DrawingBench, AMappedKeysCurveRunsFromTheKeyToItsStepsCell)
{
    // One mapped key (D3), transposed by 2: entry 3 is step 5, the row shows -2..12.
    setAsHost (processor, ids::transpose, 2.0f);
    auto map = mutedKeymap();
    map[50] = 3;
    processor.setKeymap (map);
    render();
    ASSERT_EQ (Access::firstStep (p()), -2);

    // Stroke and end dot overlap there, so it is lighter than one layer of 0xa0ffffff.
    const auto white = juce::Colour (0xffd0d0d0);
    EXPECT_TRUE (near (at (curveEndAtStep (5)), white, 40)) << "end at step 5";
    EXPECT_TRUE (near (at (curveEndAtStep (4)), panel, 4)) << "nothing at step 4";
    EXPECT_TRUE (near (at (curveEndAtStep (6)), panel, 4)) << "nothing at step 6";

    const float keyX = Access::keyRect (p(), 50).getCentreX();
    EXPECT_TRUE (near (at ({ keyX, Access::keyboardArea (p()).getY() - 1.0f }), white, 40)) << "start on top of D3";
    EXPECT_TRUE (near (at ({ Access::keyRect (p(), 52).getCentreX(), Access::keyboardArea (p()).getY() - 1.0f }), panel, 4));
}

TEST_F (DrawingBench, AStepOffTheRowGetsAFaintCurveToTheBandsEdge)
{
    // A span of 100 steps is cut to 72 cells from -1: step 100 lies beyond the right end.
    auto map = mutedKeymap();
    map[48] = 0;
    map[84] = 100;
    processor.setKeymap (map);
    render();
    ASSERT_EQ (Access::shownSteps (p()), 72);

    const auto band = Access::connectionArea (p());
    const juce::Point<float> edge (band.getRight() - 1.5f, band.getY() + 0.35f * band.getHeight());
    EXPECT_TRUE (near (at (edge), onPanel (0x40ffffff), 10)) << "white at 0xa0 x 0.4";
    EXPECT_TRUE (near (at (edge.translated (-12.0f, 0.0f)), panel, 4));
}

TEST_F (DrawingBench, MutedKeysCarryTheirMarkAndMappedOnesTheirStep)
{
    processor.setKeymapEntry (61, unmappedKey);
    processor.setKeymapEntry (62, unmappedKey);
    render();

    const auto markOf = [this] (int key)
    {
        const auto r = Access::keyRect (p(), key);
        return at ({ r.getCentreX(), r.getY() - 7.0f });
    };

    EXPECT_TRUE (near (markOf (61), Palette::red, 40)) << "black key C#4";
    EXPECT_TRUE (near (markOf (62), Palette::red, 40)) << "white key D4";
    EXPECT_FALSE (near (markOf (64), Palette::red, 60)) << "mapped: its curve starts there";
    EXPECT_FALSE (near (markOf (63), Palette::red, 60));

    // Muted keys are greyed: the white one's body, the black one's body.
    const auto body = [this] (int key) { return at (Access::keyRect (p(), key).getCentre().translated (0.0f, -20.0f)); };
    EXPECT_TRUE (near (body (62), juce::Colour (0xff8a8a8a), 4));
    EXPECT_TRUE (near (body (61), juce::Colour (0xff3a3a3a), 4));
    EXPECT_TRUE (near (body (64), Palette::cream, 4));
    EXPECT_TRUE (near (body (63), Palette::black, 4));
}

TEST_F (DrawingBench, SelectedKeyAndItsStepAreOutlinedAndPeriodsMarked)
{
    // 12 equal steps from -13: step 0 is the selected key's (C4), 12 and -12 start periods.
    render();
    ASSERT_EQ (Access::selectedKey (p()), 60);

    // Low on the keys (below the black ones), halfway down the cells.
    const auto leftEdge = [this] (juce::Rectangle<float> r, float inset)
    { return at ({ r.getX() + inset, r.getY() + (r.getHeight() > 100.0f ? 0.8f : 0.5f) * r.getHeight() }); };
    const auto keyOf = [this] (int key) { return Access::keyRect (p(), key).reduced (1.0f, 0.0f); };

    EXPECT_TRUE (near (leftEdge (keyOf (60), 2.0f), Palette::red, 40)) << "selected key";
    EXPECT_TRUE (near (leftEdge (keyOf (62), 2.0f), Palette::cream, 8)) << "other key";
    EXPECT_TRUE (near (leftEdge (cell (0), 1.0f), Palette::yellow, 40)) << "selected key's step";
    EXPECT_TRUE (near (leftEdge (cell (12), 0.5f), Palette::red, 60)) << "period start";
    EXPECT_TRUE (near (leftEdge (cell (-12), 0.5f), Palette::red, 60)) << "period start";
    EXPECT_FALSE (near (leftEdge (cell (5), 0.5f), Palette::red, 60)) << "inner step";

    // The selected key's curve is red and ends on its step.
    EXPECT_TRUE (near (at (curveEndAtStep (0)), Palette::red, 40));

    // Another key selected moves both marks.
    Access::selectKey (p(), 62, true);
    render();
    EXPECT_TRUE (near (leftEdge (keyOf (60), 2.0f), Palette::cream, 8));
    EXPECT_TRUE (near (leftEdge (cell (2), 1.0f), Palette::yellow, 40));
    EXPECT_TRUE (near (leftEdge (cell (0), 0.5f), Palette::red, 60)) << "step 0 falls back to its period mark";

    // Periods follow the scale's step count: Maqam Rast has seven, all near piano keys.
    setAsHost (processor, ids::system, 18.0f);
    render();
    EXPECT_TRUE (near (leftEdge (cell (7), 0.5f), Palette::red, 60));
    EXPECT_TRUE (near (leftEdge (cell (-7), 0.5f), Palette::red, 60));
    EXPECT_FALSE (near (leftEdge (cell (12), 0.5f), Palette::red, 60));
    EXPECT_FALSE (near (leftEdge (cell (1), 0.5f), Palette::red, 60));
}

TEST_F (DrawingBench, CellsShowHowFarTheirPitchIsFromThePiano)
{
    const auto fillOf = [this] (int step) { return at ({ cell (step).getCentreX(), cell (step).getY() + 3.0f }); };

    render(); // 12-TET
    EXPECT_TRUE (near (fillOf (2), Palette::cream, 4));
    EXPECT_TRUE (near (fillOf (1), Palette::black, 4)) << "nearest a black key";

    setAsHost (processor, ids::system, 13.0f); // Carlos Alpha: 78 ct steps
    render();
    EXPECT_TRUE (near (fillOf (1), Palette::red, 4)) << "78 ct: 22 ct from C#4";
    EXPECT_TRUE (near (fillOf (5), Palette::cream, 4)) << "390 ct: E4 -10";
    EXPECT_TRUE (near (fillOf (4), Palette::black, 4)) << "312 ct: D#4 +12";

    // A held key lights its key and its step, whatever the step's colour.
    processor.keyboardState.noteOn (1, 61, 1.0f);
    render();
    EXPECT_TRUE (near (fillOf (1), Palette::yellow, 4));
    EXPECT_TRUE (near (at (Access::keyRect (p(), 61).getCentre()), Palette::yellow, 4));
}

TEST_F (DrawingBench, ADragDrawsItsDashedLineOnlyBeyondTheDeadZone)
{
    // No key plays a step and no curve crosses the band: only the drag draws there.
    processor.setKeymap (mutedKeymap());
    render();

    const auto start = cell (3).getCentre();
    p().mouseDown (mouseEvent (p(), start, start));
    const auto pressed = snapshotOn (p(), panel);

    p().mouseDrag (mouseEvent (p(), start.translated (0.0f, 3.0f), start, juce::ModifierKeys::leftButtonModifier, 1, true));
    image = snapshotOn (p(), panel);
    int differing = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            differing += image.getPixelAt (x, y) != pressed.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (differing, 0) << "3 px from the press: nothing dashed yet";

    // Along the lower edge of the row, from the cell's middle to the mouse.
    const juce::Point<float> from (Access::stepRect (p(), 3).getCentreX(), Access::stepRowArea (p()).getBottom());
    const auto mouse = from.translated (100.0f, 0.0f);
    p().mouseDrag (mouseEvent (p(), mouse, start, juce::ModifierKeys::leftButtonModifier, 1, true));
    image = snapshotOn (p(), panel);

    EXPECT_TRUE (near (at (mouse), Palette::yellow, 4)) << "the dot at the mouse";
    EXPECT_TRUE (near (at (from.translated (6.5f, 0.0f)), Palette::yellow, 8)) << "first dash, 0 to 8";
    EXPECT_TRUE (near (at (from.translated (10.5f, 0.0f)), panel, 8)) << "first gap, 8 to 13";
    EXPECT_TRUE (near (at (from.translated (19.5f, 0.0f)), Palette::yellow, 8)) << "second dash, 13 to 21";

    p().mouseUp (mouseEvent (p(), mouse, start, {}));
    image = snapshotOn (p(), panel);
    EXPECT_TRUE (near (at (mouse), panel, 4));
}

TEST_F (DrawingBench, NumbersInCellsAndOnKeysAreDrawnWholeOrNotAtAll)
{
    const struct
    {
        int low, high; // steps of the keys 48 and 84, those between spread evenly
        bool allNumbersShow;
    } cases[] = { { 95, 110, true }, { -40, 60, false }, { 940, 1040, false } };

    for (const auto& c : cases)
    {
        auto map = mutedKeymap();
        for (int k = 48; k <= 84; ++k)
            map[(size_t) k] = c.low + (k - 48) * (c.high - c.low) / 36;
        processor.setKeymap (map);
        render();

        const auto recorded = recordTexts (maptest::designWidth, maptest::designHeight, numberAlphabet, [this] (juce::Graphics& g) { p().paint (g); });
        const auto& t = Access::tuning (p());
        const auto row = Access::stepRowArea (p());
        const float cw = row.getWidth() / (float) Access::shownSteps (p());
        int shown = 0;

        for (int i = 0; i < Access::shownSteps (p()); ++i)
        {
            const int s = Access::firstStep (p()) + i;
            const auto pitch = pitchOfStep (t, s);
            const int deviation = juce::roundToInt (pitch.deviation);
            const juce::String expected[] = { juce::String (s), formatDecimalComma (pitch.cents, 0),
                                              (pitch.deviation >= 0.0 ? "+" : "") + juce::String (deviation) };
            // Text rows of the cell, half a pixel wider for the rounding to whole pixels.
            auto area = juce::Rectangle<float> (row.getX() + (float) i * cw + 2.0f, row.getY() + 5.0f, cw - 4.0f, row.getHeight() - 10.0f)
                            .expanded (1.0f, 0.0f);
            const float heights[] = { 15.0f, 13.0f, 13.0f };

            for (int line = 0; line < 3; ++line)
            {
                const auto lineArea = area.removeFromTop (heights[line]);
                const auto text = recorded->textIn (lineArea);
                EXPECT_TRUE (text.isEmpty() || text == expected[line])
                    << c.low << ".." << c.high << ", step " << s << " line " << line << " reads " << text;
                shown += line == 0 && text.isNotEmpty() ? 1 : 0;
            }
        }

        if (c.allNumbersShow)
        {
            EXPECT_EQ (shown, Access::shownSteps (p())) << c.low << ".." << c.high;
        }

        for (int k = 48; k <= 84; ++k)
        {
            auto r = Access::keyRect (p(), k);
            const auto area = isBlackKey (k) ? juce::Rectangle<float> (r.getX(), r.getBottom() - 20.0f, r.getWidth(), 20.0f)
                                             : juce::Rectangle<float> (r.getX() + 1.0f, r.getY() + 0.62f * r.getHeight(), r.getWidth() - 2.0f, 16.0f);
            const auto text = recorded->textIn (area.expanded (1.0f, 0.0f));
            EXPECT_TRUE (text.isEmpty() || text == juce::String (map[(size_t) k])) << "key " << k << " reads " << text;
        }
    }
}

TEST_F (DrawingBench, TitlesKeepTheirUmlautsInTheCLocale)
{
    const std::string previous = std::setlocale (LC_ALL, nullptr);
    ASSERT_NE (std::setlocale (LC_ALL, "C"), nullptr);

    const struct
    {
        std::function<void()> choose;
        const char* title;
    } cases[] = {
        { [this] { setAsHost (processor, ids::system, 2.0f); }, "STUFEN DER TONLEITER  ·  PYTHAGORÄISCH" },
        { [this] { setAsHost (processor, ids::system, 3.0f); }, "STUFEN DER TONLEITER  ·  MITTELTÖNIG (¼-KOMMA)" },
        { [this] { ASSERT_TRUE (processor.loadScala (scalaText ({ 100.0, 1200.0 }), utf8 ("Türck's")).isEmpty()); },
          "STUFEN DER TONLEITER  ·  TÜRCK'S – TEST" },
    };

    for (const auto& c : cases)
    {
        c.choose();
        render();
        const auto title = utf8 (c.title);
        const auto recorded = recordTexts (maptest::designWidth, maptest::designHeight, title + utf8 ("äöüabcdefghijklmnopqrstuvwxyz"),
                                           [this] (juce::Graphics& g) { p().paint (g); });
        const auto row = Access::stepRowArea (p());
        EXPECT_EQ (recorded->textIn ({ row.getX() - 1.0f, row.getY() - 16.0f, row.getWidth(), 14.0f }), title.removeCharacters (" "));
    }

    std::setlocale (LC_ALL, previous.c_str());
}
