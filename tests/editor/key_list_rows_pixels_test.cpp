// What a row of the key list shows on screen, compared with its texts drawn
// alone at their columns, fonts and colours: the root's row is the one marked
// bold and light red, whichever row is selected.

#include "mapping_testing.h"
#include "view_testing.h"

using namespace maptest;

namespace
{
using Row = Access::Row;

const juce::Colour lightRed = Palette::red.brighter (0.3f);

struct RowTexts
{
    const char* name;
    bool root;
    std::vector<const char*> rest; // cents, Hz, nearest note; or "stumm" alone
    juce::Colour nearestColour = Palette::grey;
};

struct RowsBench : MappingBench
{
    Row& row (int key)
    {
        auto* r = Access::row (p(), key);
        EXPECT_NE (r, nullptr) << "row " << key << " is on screen";
        return *r;
    }

    /** The row's own picture, left and right of its step field, against the texts drawn alone. */
    testing::AssertionResult reads (int key, const RowTexts& t)
    {
        auto& r = row (key);
        const int w = r.getWidth();
        const float h = (float) r.getHeight();
        const auto image = snapshotOn (r, Palette::black);

        auto background = Palette::black;
        if (r.selected)
            background = background.overlaidWith (Palette::red.withAlpha ((juce::uint8) 0x59));
        else if (isBlackKey (key))
            background = background.overlaidWith (juce::Colour (0x0cffffff));

        const auto draw = [&] (juce::Graphics& g)
        {
            g.setFont (uiFont (12.0f, t.root ? juce::Font::bold : juce::Font::plain));
            g.setColour (t.root ? Palette::red.brighter (0.4f) : Palette::text);
            g.drawText (t.name, juce::Rectangle<float> (8.0f, 0.0f, 54.0f, h), juce::Justification::centredLeft, true);

            g.setFont (uiFont (11.5f, juce::Font::plain));

            if (t.rest.size() == 1)
            {
                g.setColour (Palette::grey);
                g.drawText (utf8 (t.rest[0]), juce::Rectangle<float> (132.0f, 0.0f, 200.0f, h), juce::Justification::centredLeft, true);
                return;
            }

            g.setColour (Palette::text);
            g.drawText (utf8 (t.rest[0]), juce::Rectangle<float> (132.0f, 0.0f, 66.0f, h), juce::Justification::centredRight, true);
            g.drawText (utf8 (t.rest[1]), juce::Rectangle<float> (204.0f, 0.0f, 70.0f, h), juce::Justification::centredRight, true);
            g.setColour (t.nearestColour);
            g.drawText (utf8 (t.rest[2]), juce::Rectangle<float> (282.0f, 0.0f, (float) w - 284.0f, h),
                        juce::Justification::centredLeft, true);
        };

        // The step field (64 to 124) is a label of its own.
        auto left = looksLike (image, { 0, 0, 62, (int) h }, background, draw, 8);
        if (! left)
            return left << " (name of key " << key << ")";

        auto right = looksLike (image, { 126, 0, w - 126, (int) h }, background, draw, 8);
        if (! right)
            return right << " (columns of key " << key << ")";

        return testing::AssertionSuccess();
    }
};
} // namespace

TEST_F (RowsBench, TheRootsRowIsMarkedAndTheSelectedRowIsNot)
{
    // The root moves to D4 while C4 stays selected.
    setAsHost (processor, ids::root, 38.0f);
    p().refresh (false);
    ASSERT_EQ (Access::tuning (p()).rootNote, 62);
    ASSERT_EQ (Access::selectedKey (p()), 60);

    EXPECT_TRUE (reads (62, { "D4", true, { "0,0", "293,66", "D4 ±0" } }));
    EXPECT_TRUE (reads (60, { "C4", false, { "-200,0", "261,63", "C4 ±0" } }));
    EXPECT_TRUE (reads (64, { "E4", false, { "200,0", "329,63", "E4 ±0" } }));

    // Selecting the root's row keeps the mark on it, and no other row takes it.
    Access::selectKey (p(), 62, true);
    EXPECT_TRUE (reads (62, { "D4", true, { "0,0", "293,66", "D4 ±0" } }));
    EXPECT_TRUE (reads (60, { "C4", false, { "-200,0", "261,63", "C4 ±0" } }));
}

TEST_F (RowsBench, ColumnsShowCentsHertzAndTheNearestPianoNote)
{
    // Just intonation: E4 plays 5/4 above C4, 13.7 ct below the piano's E4.
    setAsHost (processor, ids::system, 1.0f);
    processor.setKeymapEntry (65, unmappedKey);
    p().refresh (false);

    EXPECT_TRUE (reads (64, { "E4", false, { "386,3", "327,03", "E4 -14" }, lightRed }));
    EXPECT_TRUE (reads (60, { "C4", true, { "0,0", "261,63", "C4 ±0" } }));
    EXPECT_TRUE (reads (65, { "F4", false, { "stumm" } }));
    EXPECT_TRUE (reads (61, { "C#4", false, { "111,7", "279,07", "C#4 +12" }, Palette::grey }));
}

TEST_F (RowsBench, DeviationsRoundedToWholeCentsKeepTheirSign)
{
    ASSERT_TRUE (processor.loadScala ("Abweichungen\n4\n100.4\n199.4\n312.3\n1200.0\n", "t.scl").isEmpty());
    p().refresh (false);

    EXPECT_TRUE (reads (61, { "C#4", false, { "100,4", "277,25", "C#4 ±0" } }));
    EXPECT_TRUE (reads (62, { "D4", false, { "199,4", "293,56", "D4 -1" } }));
    EXPECT_TRUE (reads (63, { "D#4", false, { "312,3", "313,35", "D#4 +12" }, lightRed }));
    EXPECT_TRUE (reads (64, { "E4", false, { "1200,0", "523,25", "C5 ±0" } })); // the period
}
