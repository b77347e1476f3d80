// What the look-and-feel puts on screen: knob arcs and pointers, joined
// button rows, the slider layout, label fonts and the dot grid.

#include "editor_testing.h"

#include "BinaryData.h"

#include <cmath>

using namespace edtest;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
// Backdrop every snapshot is rendered on; a sample that still matches it means nothing was painted
// at that point.
const juce::Colour panel (0xff121213);

// A 100 × 118 knob: its drawing area is 100 × 100 (the value box takes 18),
// so centre (50, 50), radius 48, arcs at radius 46, face radius 40.5.
constexpr float knobCx = 50.0f, knobCy = 50.0f, arcRadius = 46.0f, faceRadius = 40.5f;

juce::Point<float> onKnob (float radius, float angle)
{
    return { knobCx + radius * std::sin (angle), knobCy - radius * std::cos (angle) };
}

// Maps the value's proportion onto the 1.5π of travel that starts at 1.25π: proportion 0 gives
// 1.25π, 0.5 gives 2π (twelve o'clock) and 1 gives 2.75π.
float valueAngle (juce::Slider& s)
{
    return 1.25f * pi + (float) s.valueToProportionOfLength (s.getValue()) * 1.5f * pi;
}

// The editor lives as long as the test, so knobs added to it stay valid while they are drawn and
// changed.
struct KnobBench : EditorBench
{
    ScopedEditor editor { processor };

    juce::Slider& knob (const char* id, float value)
    {
        // The parameter gets its value first, set as the host would set it, and then the knob is
        // made for it.
        setAsHost (processor, id, value);
        auto& slider = EditorTestAccess::addKnob (*editor, id);
        // These bounds are what knobCx, knobCy, arcRadius and faceRadius are worked out from; a
        // different size would move every point sampled below.
        slider.setBounds (0, 0, 100, 118);
        return slider;
    }

    // Points stay in component coordinates; the scale goes on to pixel so the same point can be
    // read from an image rendered at twice the size.
    static juce::Colour at (const juce::Image& image, juce::Point<float> p, float scale = 1.0f)
    {
        return pixel (image, p.x, p.y, scale);
    }
};

// Tolerance 40 lets anti-aliased arc pixels still count as red.
bool isRed (juce::Colour c)
{
    return near (c, Palette::red, 40);
}
} // namespace

TEST_F (EditorBench, ColourTableIsTheEditorsPalette)
{
    // Pairs of a JUCE colour id and the ARGB the look-and-feel must return for it. Alpha 0x00
    // entries, such as the text box outline, stand for no visible colour.
    const std::pair<int, juce::uint32> table[] = {
        { juce::Slider::textBoxTextColourId, 0xffeeeeee },
        { juce::Slider::textBoxOutlineColourId, 0x00000000 },
        { juce::Slider::textBoxBackgroundColourId, 0x00000000 },
        { juce::Slider::textBoxHighlightColourId, 0x80e8262f },
        { juce::Label::textColourId, 0xffeeeeee },
        { juce::Label::textWhenEditingColourId, 0xffffffff },
        { juce::TextEditor::backgroundColourId, 0xff0b0b0c },
        { juce::TextEditor::textColourId, 0xffeeeeee },
        { juce::TextEditor::outlineColourId, 0x30ffffff },
        { juce::TextEditor::focusedOutlineColourId, 0xffe8262f },
        { juce::CaretComponent::caretColourId, 0xffffffff },
        { juce::TextButton::buttonColourId, 0x18ffffff },
        { juce::TextButton::buttonOnColourId, 0xffe8262f },
        { juce::TextButton::textColourOffId, 0xffeeeeee },
        { juce::TextButton::textColourOnId, 0xffffffff },
        { juce::ComboBox::backgroundColourId, 0xff0b0b0c },
        { juce::ComboBox::textColourId, 0xffffffff },
        { juce::ComboBox::outlineColourId, 0x55ffffff },
        { juce::ComboBox::arrowColourId, 0xffe8262f },
        { juce::ComboBox::focusedOutlineColourId, 0xffe8262f },
        { juce::PopupMenu::backgroundColourId, 0xff0b0b0c },
        { juce::PopupMenu::textColourId, 0xffeeeeee },
        { juce::PopupMenu::headerTextColourId, 0xff9c9c9c },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xffe8262f },
        { juce::PopupMenu::highlightedTextColourId, 0xffffffff },
        { juce::TooltipWindow::backgroundColourId, 0xff0b0b0c },
        { juce::TooltipWindow::textColourId, 0xffeeeeee },
        { juce::TooltipWindow::outlineColourId, 0xffe8262f },
        { juce::AlertWindow::backgroundColourId, 0xff0b0b0c },
        { juce::AlertWindow::textColourId, 0xffeeeeee },
        { juce::AlertWindow::outlineColourId, 0xffe8262f },
    };

    // On failure the id is printed in hex, which shows which table entry failed.
    for (const auto& [id, argb] : table)
        EXPECT_EQ (lookAndFeel.findColour (id).getARGB(), argb) << "colour id 0x" << juce::String::toHexString (id);
}

// Every case builds a new knob at one value, then samples the arc radius at angles that must be
// red and at angles that must not be.
TEST_F (KnobBench, ValueArcGrowsFromTheRangesOrigin)
{
    // Angles are JUCE's: clockwise from twelve o'clock; the travel runs from 1.25π to 2.75π.
    struct Case
    {
        const char* id;
        float value;
        // red holds angles the value arc must cover; notRed holds angles it must leave as track or
        // panel.
        std::vector<float> red, notRed;
    };

    // For mix at 0.5 the value angle is 2π. So the arc covers 1.3π and 1.8π, just after the start
    // and just before twelve o'clock, but not 0.2π, which lies past the value.
    const Case cases[] = {
        // Symmetric range: nothing at 0, then from twelve o'clock to the side of the sign.
        { ids::fine, 0.0f, {}, { 0.15f * pi, -0.15f * pi } },
        { ids::fine, 50.0f, { 0.15f * pi }, { -0.15f * pi, -0.6f * pi } },
        { ids::fine, -50.0f, { -0.15f * pi }, { 0.15f * pi, 0.6f * pi } },
        // Uneven range: the origin is the middle of the travel (-9 dB), not 0 dB.
        { ids::gain, -9.0f, {}, { 0.2f * pi, -0.2f * pi } },
        { ids::gain, 6.0f, { 0.2f * pi, 0.6f * pi }, { -0.2f * pi } },
        { ids::gain, -24.0f, { -0.2f * pi, -0.6f * pi }, { 0.2f * pi } },
        // A range from zero grows from the start of the travel; nothing at the minimum.
        { ids::mix, 0.0f, {}, { 1.3f * pi, 0.0f } },
        { ids::mix, 0.5f, { 1.3f * pi, 1.8f * pi }, { 0.2f * pi } },
    };

    for (const auto& c : cases)
    {
        // snapshotOn renders the slider alone over the panel colour; no window is involved.
        const auto image = snapshotOn (knob (c.id, c.value), panel);

        for (float angle : c.red)
            EXPECT_TRUE (isRed (at (image, onKnob (arcRadius, angle)))) << c.id << " = " << c.value << " at " << angle / pi << "π";

        for (float angle : c.notRed)
            EXPECT_FALSE (isRed (at (image, onKnob (arcRadius, angle)))) << c.id << " = " << c.value << " at " << angle / pi << "π";
    }
}

TEST_F (KnobBench, DrawsTheSameKnobAtTwiceTheScale)
{
    auto& slider = knob (ids::fine, 50.0f);
    const auto image = snapshotOn (slider, panel, 2.0f);

    // Checks the render really is twice as wide before any doubled coordinates are read from it.
    ASSERT_EQ (image.getWidth(), 200);
    EXPECT_TRUE (isRed (at (image, onKnob (arcRadius, 0.15f * pi), 2.0f)));
    EXPECT_FALSE (isRed (at (image, onKnob (arcRadius, -0.15f * pi), 2.0f)));
    // onKnob(36.5, π) is (50, 86.5), low inside the face. The face may come out cream or black
    // there, so either colour passes.
    EXPECT_TRUE (near (at (image, onKnob (faceRadius - 4.0f, pi), 2.0f), Palette::cream, 30)
                 || near (at (image, onKnob (faceRadius - 4.0f, pi), 2.0f), Palette::black, 30));
}

TEST_F (KnobBench, PointerFollowsTheValueAndTurnsGreyWhenDisabled)
{
    auto& slider = knob (ids::cutoff, 1000.0f);
    // The pointer sits on the value angle at radius 27, inside the face, so it moves with the
    // value and not with the arc.
    const float angle = valueAngle (slider);
    const auto pointer = onKnob (27.0f, angle);

    const auto enabled = snapshotOn (slider, panel);
    EXPECT_TRUE (near (at (enabled, pointer), Palette::red, 20));
    // 1.5π is the left side, a quarter turn past the start of the travel, and at this value the
    // arc is expected to cover it.
    EXPECT_TRUE (isRed (at (enabled, onKnob (arcRadius, 1.5f * pi))));
    // The outline is black while no mouse is over the knob.
    EXPECT_TRUE (near (at (enabled, onKnob (faceRadius, angle + 0.5f * pi)), Palette::black, 40));

    slider.setEnabled (false);
    const auto disabled = snapshotOn (slider, panel);
    EXPECT_TRUE (near (at (disabled, pointer), Palette::grey, 20));
    EXPECT_FALSE (isRed (at (disabled, onKnob (arcRadius, 1.5f * pi))));
    // Track and face stay.
    EXPECT_FALSE (near (at (disabled, onKnob (arcRadius, 1.5f * pi)), panel, 10));
}

TEST_F (EditorBench, SliderLayoutGivesTheValueBoxTheBottom18Pixels)
{
    // Styled applies the look-and-feel under test to the slider.
    Styled<juce::Slider> slider (lookAndFeel, juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow);

    // At a height of 100 the box takes rows 82 to 100 and the knob gets the 82 rows above it. At
    // 18 or less the box takes the whole height, at most 18 rows, and the knob's height falls to
    // 0.
    const struct { int height; juce::Rectangle<int> box, knob; } cases[] = {
        { 100, { 0, 82, 60, 18 }, { 0, 0, 60, 82 } },
        { 18, { 0, 0, 60, 18 }, { 0, 0, 60, 0 } },
        { 12, { 0, 0, 60, 12 }, { 0, 0, 60, 0 } },
    };

    for (const auto& c : cases)
    {
        slider.setBounds (0, 0, 60, c.height);
        const auto layout = lookAndFeel.getSliderLayout (slider);
        EXPECT_EQ (layout.textBoxBounds, c.box) << c.height;
        EXPECT_EQ (layout.sliderBounds, c.knob) << c.height;
    }

    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setBounds (0, 0, 60, 100);
    // The qualified call skips the override and runs LookAndFeel_V2's own layout, so a linear
    // slider must keep the base layout unchanged.
    EXPECT_EQ (lookAndFeel.getSliderLayout (slider).textBoxBounds,
               lookAndFeel.juce::LookAndFeel_V2::getSliderLayout (slider).textBoxBounds);
}

TEST_F (EditorBench, JoinedButtonsAreRoundedOnlyAtTheRowsOuterEnds)
{
    // Render each row with one button toggled on (red), so its corners stand out against the panel.
    struct Case
    {
        const char* id;
        int width;
        int toggled;
        bool roundLeft, roundRight;
    };

    // The ftype row holds four buttons in 282 px and the glidemode row holds two in 192 px.
    // toggled picks which button is switched on and sampled.
    const Case cases[] = {
        { ids::ftype, 282, 0, true, false },  // first of four
        { ids::ftype, 282, 1, false, false }, // middle
        { ids::ftype, 282, 3, false, true },  // last
        { ids::glidemode, 192, 0, true, false },
        { ids::glidemode, 192, 1, false, true },
    };

    for (const auto& c : cases)
    {
        // The choice index, given as the parameter value, is what switches button c.toggled on.
        setAsHost (processor, c.id, (float) c.toggled);
        Styled<ChoiceButtons> row (lookAndFeel, *processor.apvts.getParameter (c.id), juce::StringArray());
        row.setBounds (0, 0, c.width, 22);
        const auto image = snapshotOn (row, panel);
        const auto b = row.buttons[c.toggled]->getBounds();

        // A point 5 px inside the button, at mid-height, proves the sampled button is the red one.
        EXPECT_TRUE (near (pixel (image, (float) b.getX() + 5.0f, 11.0f), Palette::red, 20)) << c.id << " " << c.toggled;
        // The corner pixel is the panel behind a rounded corner and the outline of a square one.
        EXPECT_EQ (near (pixel (image, (float) b.getX(), 0.0f), panel, 40), c.roundLeft) << c.id << " " << c.toggled;
        // getRight() is one past the last column, so the right corner pixel is getRight() - 1.
        EXPECT_EQ (near (pixel (image, (float) b.getRight() - 1.0f, 0.0f), panel, 40), c.roundRight) << c.id << " " << c.toggled;
        // The bottom-left corner must be rounded exactly when the top-left one is.
        EXPECT_EQ (near (pixel (image, (float) b.getX(), 21.0f), panel, 40), c.roundLeft) << c.id << " " << c.toggled;
    }

    // A button joined to nothing is rounded all round.
    Styled<juce::TextButton> single (lookAndFeel, "x");
    single.setToggleState (true, juce::dontSendNotification);
    single.setBounds (0, 0, 60, 22);
    const auto image = snapshotOn (single, panel);
    // A lone button must be rounded at its top-left and bottom-right corners.
    EXPECT_TRUE (near (pixel (image, 0.0f, 0.0f), panel, 40));
    EXPECT_TRUE (near (pixel (image, 59.0f, 21.0f), panel, 40));
}

TEST_F (EditorBench, ButtonFaceColoursForToggledPressedAndHover)
{
    struct Case
    {
        bool on, down, highlighted;
        juce::Colour face;
    };

    // The look-and-feel's own buttonColourId value, used as the base for faces that are not
    // toggled.
    const auto off = juce::Colour (0x18ffffff);
    // Hover brightens the face by 0.08 and a press by 0.15. When both apply, the press wins: the
    // case that is not toggled, down and highlighted expects 0.15.
    const Case cases[] = {
        { false, false, false, off },
        { false, false, true, off.brighter (0.08f) },
        { false, true, true, off.brighter (0.15f) },
        { true, false, false, Palette::red },
        { true, false, true, Palette::red.brighter (0.08f) },
        { true, true, false, Palette::red.brighter (0.15f) },
    };

    Styled<juce::TextButton> button (lookAndFeel);
    button.setBounds (0, 0, 40, 20);

    for (const auto& c : cases)
    {
        button.setToggleState (c.on, juce::dontSendNotification);
        // A fresh image for each case keeps one case's drawing out of the next.
        juce::Image image (juce::Image::ARGB, 40, 20, true);
        juce::Graphics g (image);
        g.fillAll (panel);
        // off is passed as the background even for toggled cases, so a red face can only come from
        // the button's toggle state.
        lookAndFeel.drawButtonBackground (g, button, off, c.highlighted, c.down);

        EXPECT_TRUE (near (pixel (image, 20, 10), panel.overlaidWith (c.face), 2)) << c.on << c.down << c.highlighted;
        // The outline of a toggled button stays the brightened red, pressed or not.
        const auto outline = c.on ? Palette::red.brighter (0.3f) : juce::Colour (0x40ffffff);
        // On the top row the expected colour is the outline at half its alpha, layered over the
        // face over the panel. A toggled button's outline is red brightened by 0.3.
        EXPECT_TRUE (near (pixel (image, 20, 0), panel.overlaidWith (c.face).overlaidWith (outline.withMultipliedAlpha (0.5f)), 40))
            << c.on << c.down << c.highlighted;
    }
}

TEST_F (EditorBench, UiFontKeepsBoldAndItalic)
{
    // Draws the same word in black on a transparent image, so any change in weight or slant shows
    // up as changed pixels.
    const auto inkOf = [] (const juce::Font& font)
    {
        juce::Image image (juce::Image::ARGB, 200, 40, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::black);
        g.setFont (font);
        g.drawText ("Brausewind", 0, 0, 200, 40, juce::Justification::centred);
        return image;
    };

    const auto plain = inkOf (uiFont (14.0f, juce::Font::plain));
    const auto bold = inkOf (uiFont (14.0f, juce::Font::bold));
    const auto italic = inkOf (uiFont (14.0f, juce::Font::italic));

    // Exact comparison over every pixel: one differing pixel makes the two renders differ.
    const auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };

    EXPECT_FALSE (same (plain, bold));
    EXPECT_FALSE (same (plain, italic));
    // Asking for bold must not change the font height that was requested.
    EXPECT_FLOAT_EQ (uiFont (12.5f, juce::Font::bold).getHeight(), 12.5f);
}

TEST (PolkaDots, HexagonalGridAnchoredAtTheAreasCorner)
{
    const juce::Rectangle<float> area (10.0f, 20.0f, 100.0f, 80.0f);
    const float s = 20.0f, r = 4.0f;

    juce::Image image (juce::Image::ARGB, 140, 130, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        fillPolkaDots (g, area, juce::Colours::black, s, r);
    }

    for (int k = 0; k < 6; ++k)
        for (int j = 0; j < 6; ++j)
        {
            // Rows are 0.866·s apart, about √3/2 of the spacing, which gives a hexagonal grid. Row
            // k = 1 lies at y = 20 - 20 + 17.32 = 17.32.
            const float y = area.getY() - s + (float) k * 0.866f * s;
            // Odd rows move half a spacing to the right. The grid starts one spacing above and to
            // the left of the area's corner, so row 0, column 0 sits at (-10, 0).
            const float x = area.getX() - s + ((k % 2) != 0 ? s / 2.0f : 0.0f) + (float) j * s;

            // Centres outside the image cannot be sampled; all of row 0 has y = 0 and is skipped.
            if (x < 1.0f || y < 1.0f)
                continue;

            EXPECT_TRUE (near (pixel (image, x, y), juce::Colours::black, 10)) << "dot centre " << x << ", " << y;
            // Halfway to the next dot in the same row is 10 px from both centres, more than the
            // radius of 4, so it must stay white.
            EXPECT_TRUE (near (pixel (image, x + s / 2.0f, y), juce::Colours::white, 10)) << "gap " << x + s / 2.0f << ", " << y;
        }

    // Rows reach below the area's bottom by less than one spacing, columns past its right edge.
    EXPECT_TRUE (near (pixel (image, 110.0f, 20.0f - s + 6.0f * 0.866f * s), juce::Colours::black, 10));
    EXPECT_TRUE (near (pixel (image, 130.0f, 20.0f - s + 6.0f * 0.866f * s), juce::Colours::white, 10));
    // Row 7 (y ≈ 121.2) is not drawn: its column at x = 120 stays white.
    EXPECT_TRUE (near (pixel (image, 120.0f, 20.0f - s + 7.0f * 0.866f * s), juce::Colours::white, 10));
}

TEST (PolkaDots, ClippedCallsLandOnTheSameCentres)
{
    // The band paints the grid again inside a clip; its dots must sit where the background's do.
    const juce::Rectangle<float> area (0.0f, 0.0f, 200.0f, 150.0f);
    juce::Image whole (juce::Image::ARGB, 200, 150, true), clipped (juce::Image::ARGB, 200, 150, true);

    {
        juce::Graphics g (whole);
        fillPolkaDots (g, area, juce::Colours::black, 30.0f, 7.0f);
    }
    {
        juce::Graphics g (clipped);
        juce::Path band;
        // The band is the triangle right of the line from (127, 0) to (200, 150). The check below
        // keeps 2 px away from that line, clear of its anti-aliased edge.
        band.addTriangle (127.0f, 0.0f, 200.0f, 0.0f, 200.0f, 150.0f);
        g.reduceClipRegion (band);
        fillPolkaDots (g, area, juce::Colours::black, 30.0f, 7.0f);
    }

    int compared = 0;

    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            if ((float) x > 127.0f + 73.0f * (float) y / 150.0f + 2.0f) // well inside the band
            {
                // Inside the band the clipped pass must match the full pass pixel for pixel, which
                // means the same centres and the same coverage.
                ASSERT_EQ (whole.getPixelAt (x, y), clipped.getPixelAt (x, y)) << x << ", " << y;
                ++compared;
            }

    // The band holds about 73 × 150 / 2 ≈ 5475 pixels, so more than 2500 compared shows the check
    // actually covered the band.
    EXPECT_GT (compared, 2500);
}

TEST (Badge, EmbeddedSvgParsesIntoADrawable)
{
    // The resource is a byte block with a size, so it is decoded with its length and no terminator
    // is needed.
    const auto text = juce::String::fromUTF8 (BinaryData::morvikbadge_svg, BinaryData::morvikbadge_svgSize);
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);

    const auto drawable = juce::Drawable::createFromSVG (*xml);
    ASSERT_NE (drawable, nullptr);
    EXPECT_FALSE (drawable->getDrawableBounds().isEmpty());

    BrausewindEditor::Content content;
    // Building the editor's content must also give it a badge.
    EXPECT_NE (content.badge, nullptr);
}

TEST (WholeText, SqueezedThenSmallerOrNotAtAllButNeverCut)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto font = uiFont (10.0f, juce::Font::bold);
    // Every case width below is given as a share of the string's unscaled width.
    const float natural = font.getStringWidthFloat ("400");

    // Horizontal scale may go down to 0.7, and after that the height may shrink down to 6 px. At
    // 0.5 of the natural width the squeeze gives 0.7 of it, and the height then shrinks to about
    // 10 × 0.5 / 0.7 ≈ 7.1 px, which is still at least 6. At 0.3 it would need about 4.3 px, so no
    // font comes back.
    const struct
    {
        float width;
        bool fits, squeezed, smaller;
    } cases[] = {
        { natural + 1.0f, true, false, false },
        { natural * 0.8f, true, true, false },
        { natural * 0.7f, true, true, false },
        { natural * 0.5f, true, true, true },
        { natural * 0.3f, false, false, false }, // below 6 px high
        { 0.0f, false, false, false },
    };

    for (const auto& c : cases)
    {
        const auto fitting = fontForWholeText (font, "400", c.width, 0.7f, 6.0f);
        ASSERT_EQ (fitting.has_value(), c.fits) << c.width;

        if (! fitting.has_value())
            continue;

        EXPECT_LE (fitting->getStringWidthFloat ("400"), c.width) << c.width;
        EXPECT_EQ (fitting->getHorizontalScale() < 1.0f, c.squeezed) << c.width;
        // The 1e-4 slack allows for float rounding at the 0.7 limit.
        EXPECT_GE (fitting->getHorizontalScale(), 0.7f - 1.0e-4f) << c.width;
        EXPECT_EQ (fitting->getHeight() < 10.0f, c.smaller) << c.width;
        EXPECT_GE (fitting->getHeight(), 6.0f) << c.width;
    }

    // Drawn: the whole number or nothing, where JUCE's own fitting leaves "40".
    for (const float width : { natural * 0.5f, natural * 0.3f })
    {
        const auto recorded = edtest::recordTexts (40, 20, edtest::numberAlphabet, [&] (juce::Graphics& g)
        {
            g.setFont (font);
            // The text must fit a box width wide and 16 px high. It is drawn either whole,
            // squeezed or made smaller, or not at all.
            drawWholeText (g, "400", { 2.0f, 2.0f, width, 16.0f }, juce::Justification::centredLeft, 0.7f);
        });
        const auto text = recorded->textIn ({ 0.0f, 0.0f, 40.0f, 20.0f });
        // At 0.5 of the natural width the whole number must read. An empty result is accepted only
        // for the narrower width; a cut "40" never passes.
        EXPECT_TRUE (text == "400" || (text.isEmpty() && width < natural * 0.4f)) << width << " reads " << text;
    }
}
