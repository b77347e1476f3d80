// Fonts a user reads in labels, text buttons and combo boxes, each compared
// with the text drawn alone in the font the window is meant to use, the arrow
// buttons that need no font, and the knob's outline under the mouse, driven
// through JUCE's own mouse source.

#include "fake_window.h"
#include "view_testing.h"

#include "editor/MappingPanel.h"
#include "editor/StepKeyboard.h"

#include <cmath>
#include <map>

using namespace edtest;

namespace
{
const juce::Colour panel (0xff121213);

/** The text as JUCE draws a label's text, in `font`. */
void drawLabelText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> labelBounds, juce::Colour colour,
                    const juce::Font& font, juce::Justification justification)
{
    const auto area = labelBounds.reduced (5, 1); // a label's border
    g.setColour (colour);
    g.setFont (font);
    g.drawFittedText (text, area, justification, juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())), 0.7f);
}
} // namespace

TEST_F (EditorBench, LabelsDrawInUiFontPlain12AndAHalfWhateverFontTheyAreGiven)
{
    EXPECT_EQ (lookAndFeel.getPopupMenuFont(), uiFont (14.0f, juce::Font::plain));

    for (const auto& given : { uiFont (12.5f, juce::Font::plain), uiFont (30.0f, juce::Font::bold), uiFont (9.0f, juce::Font::italic) })
    {
        Styled<juce::Label> label (lookAndFeel, juce::String(), "Brausewind 1902,0 ct");
        label.setFont (given);
        label.setBounds (0, 0, 200, 24);
        EXPECT_EQ (lookAndFeel.getLabelFont (label), uiFont (12.5f, juce::Font::plain));

        const auto image = snapshotOn (label, panel);
        EXPECT_TRUE (looksLike (image, { 0, 0, 200, 24 }, panel, [] (juce::Graphics& g)
        { drawLabelText (g, "Brausewind 1902,0 ct", { 0, 0, 200, 24 }, Palette::text, uiFont (12.5f, juce::Font::plain),
                         juce::Justification::centredLeft); }, 8))
            << given.toString();
    }
}

TEST_F (EditorBench, TextButtonsDrawInUiFontBold12AndAHalfAtAnyHeight)
{
    const juce::Colour off (0x18ffffff);

    for (const int height : { 22, 26, 40 })
    {
        Styled<juce::TextButton> button (lookAndFeel, "Scala laden");
        button.setBounds (0, 0, 160, height);
        EXPECT_EQ (lookAndFeel.getTextButtonFont (button, height), uiFont (12.5f, juce::Font::bold));

        for (const bool on : { false, true })
        {
            button.setToggleState (on, juce::dontSendNotification);
            const auto image = snapshotOn (button, panel);
            const auto face = panel.overlaidWith (on ? Palette::red : off);

            // JUCE's text placement: indents from the corner size and the font's height.
            const int yIndent = juce::jmin (4, juce::roundToInt (0.3f * (float) height));
            const int indent = juce::jmin (juce::roundToInt (12.5f * 0.6f), 2 + juce::jmin (height, 160) / 2 / 2);

            EXPECT_TRUE (looksLike (image, { indent + 2, 3, 160 - 2 * indent - 4, height - 6 }, face, [&] (juce::Graphics& g)
            {
                g.setColour (on ? Palette::white : Palette::text);
                g.setFont (uiFont (12.5f, juce::Font::bold));
                g.drawFittedText ("Scala laden", indent, yIndent, 160 - 2 * indent, height - 2 * yIndent, juce::Justification::centred, 2);
            }, 8))
                << "height " << height << (on ? ", on" : ", off");
        }
    }
}

TEST_F (EditorBench, ComboBoxesShowTheirItemInTheLabelFont)
{
    EXPECT_EQ (lookAndFeel.getComboBoxFont (*std::make_unique<juce::ComboBox>()), uiFont (13.0f, juce::Font::bold));

    Styled<juce::ComboBox> box (lookAndFeel);
    box.addItemList ({ "Sinus", "Dreieck", utf8 ("Sägezahn") }, 1);
    box.setJustificationType (juce::Justification::centredLeft);
    box.setBounds (0, 0, 200, 26);
    box.setSelectedId (3, juce::dontSendNotification);

    // The item's text lies in the box's label (1, 1, width - 30, height - 2), white on black.
    const auto image = snapshotOn (box, panel);
    EXPECT_TRUE (looksLike (image, { 3, 3, 160, 20 }, Palette::black, [] (juce::Graphics& g)
    { drawLabelText (g, utf8 ("Sägezahn"), { 1, 1, 170, 24 }, Palette::white, uiFont (12.5f, juce::Font::plain),
                     juce::Justification::centredLeft); }, 8));
}

//==============================================================================
TEST_F (EditorBench, AKnobsOutlineIsRedWhileTheMouseIsOverItOrDragsIt)
{
    // A knob as the editor makes it, 100 × 118: centre (50, 50), face radius 40.5. The
    // outline is read on the face's edge to the left, away from pointer and value arc.
    Styled<juce::Slider> slider (lookAndFeel, juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow);
    slider.setRotaryParameters (1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, true);
    slider.setRange (0.0, 100.0);
    slider.setValue (30.0);
    slider.setBounds (0, 0, 100, 118);

    const juce::Point<float> outline (50.0f - 40.5f, 50.0f);
    const auto outlineColour = [&] { return pixel (snapshotOn (slider, panel), outline.x, outline.y); };
    ASSERT_TRUE (near (outlineColour(), Palette::black, 40)) << "no mouse anywhere";

    {
        FakeWindow window (300, 300, panel);
        window.addAndMakeVisible (slider);
        const juce::ModifierKeys none, left (juce::ModifierKeys::leftButtonModifier);

        window.mouse ({ 50.0f, 30.0f }, none);
        ASSERT_TRUE (slider.isMouseOverOrDragging());
        EXPECT_TRUE (near (outlineColour(), Palette::red, 40)) << "hovering";

        window.mouse ({ 50.0f, 30.0f }, left);
        window.mouse ({ 50.0f, 20.0f }, left);
        window.mouse ({ 50.0f, 10.0f }, left);
        EXPECT_GT (slider.getValue(), 30.0) << "the drag turns the knob";
        EXPECT_TRUE (near (outlineColour(), Palette::red, 40)) << "dragging";

        // Dragged beyond the knob, it stays red until the button is released.
        window.mouse ({ 250.0f, 250.0f }, left);
        EXPECT_TRUE (near (outlineColour(), Palette::red, 40)) << "dragging outside";

        window.mouse ({ 250.0f, 250.0f }, none);
        EXPECT_FALSE (slider.isMouseOverOrDragging());
        EXPECT_TRUE (near (outlineColour(), Palette::black, 40)) << "released outside";
    }

    EXPECT_TRUE (near (outlineColour(), Palette::black, 40)) << "the mouse has left";
}

//==============================================================================
namespace
{
/** A knob as the editor makes it, 100 × 118: centre (50, 50), face radius F = 40.5. */
struct LoneKnob
{
    explicit LoneKnob (juce::LookAndFeel& lnf, double proportion) : slider (lnf, juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow)
    {
        slider.setRotaryParameters (1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, true);
        slider.setRange (0.0, 1.0);
        slider.setValue (proportion);
        slider.setBounds (0, 0, 100, 118);
    }

    static juce::Point<float> at (float radius, float angle)
    {
        return { 50.0f + radius * std::sin (angle), 50.0f - radius * std::cos (angle) };
    }

    Styled<juce::Slider> slider;
};
} // namespace

TEST_F (EditorBench, TheKnobsPointerRunsFromTheFacesEdgeFor62PercentOfItsRadius)
{
    // Value 0.5: the pointer stands at twelve o'clock, from radius F - 1 = 39.5 in to 39.5 - 0.62 F = 14.4.
    LoneKnob knob (lookAndFeel, 0.5);
    const auto image = snapshotOn (knob.slider, panel);

    for (const float radius : { 37.0f, 30.0f, 20.0f, 16.0f })
        EXPECT_TRUE (near (pixel (image, 50.0f, 50.0f - radius), Palette::red, 40)) << "pointer at radius " << radius;

    for (const float radius : { 12.0f, 6.0f })
        EXPECT_FALSE (near (pixel (image, 50.0f, 50.0f - radius), Palette::red, 80)) << "face at radius " << radius;
}

TEST_F (EditorBench, TheKnobsFaceCarriesItsDotGrid)
{
    // Pointer at three o'clock; the grid is anchored at the face square's corner (9.5, 9.5),
    // spacing 0.62 F, dots 0.12 F in radius, black at 0.85 on cream.
    LoneKnob knob (lookAndFeel, 0.8333333);
    const auto image = snapshotOn (knob.slider, panel);
    const float face = 40.5f, spacing = 0.62f * face, corner = 50.0f - face;
    const auto dot = Palette::cream.overlaidWith (Palette::black.withAlpha (0.85f));

    int dots = 0;
    for (int k = 0; k < 6; ++k)
        for (int j = 0; j < 6; ++j)
        {
            const juce::Point<float> centre (corner - spacing + ((k & 1) != 0 ? spacing / 2.0f : 0.0f) + (float) j * spacing,
                                             corner - spacing + (float) k * 0.866f * spacing);
            const float fromMiddle = centre.getDistanceFrom ({ 50.0f, 50.0f });

            // Well inside the face, on the left half (away from the pointer).
            if (fromMiddle > face - 8.0f || centre.x > 46.0f)
                continue;

            ++dots;
            EXPECT_TRUE (near (pixel (image, centre.x, centre.y), dot, 20)) << "dot at " << centre.toString();
            EXPECT_TRUE (near (pixel (image, centre.x + spacing / 2.0f, centre.y), Palette::cream, 20))
                << "between dots at " << centre.translated (spacing / 2.0f, 0.0f).toString();
        }

    EXPECT_GE (dots, 3);
}

TEST_F (EditorBench, ButtonCornersAreRoundedWithRadiusFive)
{
    // A toggled button joined to nothing: the corner's curve leaves (1, 1) outside and (3, 3) inside.
    Styled<juce::TextButton> button (lookAndFeel);
    button.setToggleState (true, juce::dontSendNotification);
    button.setBounds (0, 0, 60, 22);
    const auto image = snapshotOn (button, panel);

    for (const auto& corner : { juce::Point<float> (1.0f, 1.0f), { 58.0f, 1.0f }, { 1.0f, 20.0f }, { 58.0f, 20.0f } })
        EXPECT_TRUE (near (pixel (image, corner.x, corner.y), panel, 60)) << corner.toString();

    EXPECT_TRUE (near (pixel (image, 4.0f, 4.0f), Palette::red, 20));
    EXPECT_TRUE (near (pixel (image, 6.0f, 11.0f), Palette::red, 20));
}

TEST_F (EditorBench, ArrowButtonsShowATriangleCentredInTheirTextColourAndNoGlyph)
{
    // Many fonts have no "◀" or "▶" and show a box or nothing: the buttons of
    // the step keyboard and the mapping page draw the shape whatever the font.
    Styled<StepKeyboard> keyboard (lookAndFeel, processor);
    keyboard.setBounds (0, 0, 1136, 88);
    Styled<MappingPanel> page (lookAndFeel, processor);
    page.setBounds (0, 0, 1128, 652);

    std::vector<juce::TextButton*> arrows;
    for (auto* parent : { static_cast<juce::Component*> (&keyboard), static_cast<juce::Component*> (&page) })
        for (auto* child : parent->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                if (button->getButtonText() == utf8 ("◀") || button->getButtonText() == utf8 ("▶"))
                    arrows.push_back (button);

    ASSERT_EQ (arrows.size(), 6u) << "two on the step keyboard, four on the mapping page, each keeping its text";

    for (auto* button : arrows)
        for (const bool on : { false, true })
        {
            button->setToggleState (on, juce::dontSendNotification);
            const bool pointsLeft = button->getButtonText() == utf8 ("◀");
            const auto ink = on ? Palette::white : Palette::text;
            const int w = button->getWidth(), h = button->getHeight();
            const auto image = snapshotOn (*button, panel);
            const auto what = button->getButtonText() + " " + juce::String (w) + " x " + juce::String (h) + (on ? ", on" : "");

            juce::Rectangle<int> box;
            std::map<int, int> inkInColumn;

            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (near (image.getPixelAt (x, y), ink, 60))
                    {
                        box = box.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : box.getUnion ({ x, y, 1, 1 });
                        ++inkInColumn[x];
                    }

            ASSERT_FALSE (box.isEmpty()) << what;
            EXPECT_NEAR (box.toFloat().getCentreX(), (float) w / 2.0f, 1.0f) << what;
            EXPECT_NEAR (box.toFloat().getCentreY(), (float) h / 2.0f, 1.0f) << what;
            EXPECT_GE (box.getWidth(), 7) << what;
            EXPECT_GE (box.getHeight(), 8) << what;
            EXPECT_TRUE (near (pixel (image, (float) w / 2.0f, (float) h / 2.0f), ink, 8)) << what;

            // It points the way its text does: a point at the tip, the full height at the base.
            const int tip = inkInColumn[pointsLeft ? box.getX() : box.getRight() - 1];
            const int base = inkInColumn[pointsLeft ? box.getRight() - 1 : box.getX()];
            EXPECT_LE (tip, 3) << what;
            EXPECT_GE (base, box.getHeight() - 2) << what;

            const auto recorded = recordTexts (w, h, button->getButtonText(),
                                               [button] (juce::Graphics& g) { button->paintEntireComponent (g, false); });
            EXPECT_TRUE (recorded->glyphs.empty()) << what << ": " << recorded->glyphs.size() << " glyphs drawn";
        }
}
