// Fonts a user reads in labels, text buttons and combo boxes, each compared
// with the text drawn alone in the font the window is meant to use, and the
// knob's outline under the mouse, driven through JUCE's own mouse source.

#include "view_testing.h"

#include <cmath>

using namespace edtest;

namespace
{
const juce::Colour panel (0xff121213);

/** The peer of a window that no platform knows of: JUCE's main mouse source
    moves over its component and presses it, and no native window is made. */
struct FakePeer final : juce::ComponentPeer
{
    FakePeer (juce::Component& c, int styleFlags) : juce::ComponentPeer (c, styleFlags) {}

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>&, bool) override {}
    juce::Rectangle<int> getBounds() const override { return component.getLocalBounds(); }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p; }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p; }
    using juce::ComponentPeer::globalToLocal;
    using juce::ComponentPeer::localToGlobal;
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return component.getLocalBounds().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return false; }
    void grabFocus() override {}
    void repaint (const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return {}; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

    void mouse (juce::Point<float> at, juce::ModifierKeys buttons)
    {
        handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons, juce::MouseInputSource::defaultPressure,
                          juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    }
};

/** A top-level component whose peer is a FakePeer. */
struct FakeWindow final : juce::Component
{
    FakeWindow() { setOpaque (true); }
    ~FakeWindow() override { removeFromDesktop(); }

    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new FakePeer (*this, styleFlags); }
    void paint (juce::Graphics& g) override { g.fillAll (panel); }

    void mouse (juce::Point<float> at, juce::ModifierKeys buttons)
    {
        if (auto* peer = dynamic_cast<FakePeer*> (juce::ComponentPeer::getPeerFor (this)))
            peer->mouse (at, buttons);
        else
            ADD_FAILURE() << "no peer";
    }
};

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
        FakeWindow window;
        window.setBounds (0, 0, 300, 300);
        window.addAndMakeVisible (slider);
        window.setVisible (true);
        window.addToDesktop (0);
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

        window.removeChildComponent (&slider);
    }

    EXPECT_TRUE (near (outlineColour(), Palette::black, 40)) << "the mouse has left";
}
