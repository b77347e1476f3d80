#pragma once

// The editor's visual style: palette, font, the dot grid and the look-and-feel
// through which every control of the window draws.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace brausewind
{

struct Palette
{
    static inline const juce::Colour black { 0xff0b0b0c };
    static inline const juce::Colour red { 0xffe8262f };
    static inline const juce::Colour cream { 0xfff3f0e8 };
    static inline const juce::Colour text { 0xffeeeeee };
    static inline const juce::Colour grey { 0xff9c9c9c };
    static inline const juce::Colour yellow { 0xffffcf3f };
    static inline const juce::Colour blue { 0xff2aa7ff };
    static inline const juce::Colour white { 0xffffffff };
    static inline const juce::Colour hairline { 0x30ffffff };
};

/** Every font of the editor: Segoe UI of this height and style (juce::Font style flags). */
juce::Font uiFont (float height, int styleFlags);

/** The font in which `text` is at most `width` wide: `font` itself, else squeezed
    down to `minimumHorizontalScale`, else also made smaller down to
    `minimumHeight`. Empty when even that is too wide. */
std::optional<juce::Font> fontForWholeText (const juce::Font& font, const juce::String& text, float width,
                                            float minimumHorizontalScale, float minimumHeight);

/** Draws `text` in g's current font, squeezed or shrunk to fit `area` whole, or
    not at all: JUCE's own fitting drops characters (with no ellipsis when the
    text is short), and "400" must never read "40". */
void drawWholeText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                    juce::Justification justification, float minimumHorizontalScale, float minimumHeight = 6.0f);

/** A hexagonal grid of filled dots anchored at the area's top-left corner.
    Dots up to one spacing outside the area are painted whole: clip first for a clean edge.
    When `keep` is given, only the dots whose centres it accepts are painted; the others
    leave their pixels untouched. Leaves `colour` set on g. */
void fillPolkaDots (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float spacing, float radius,
                    const std::function<bool (juce::Point<float>)>& keep = nullptr);

class PolkaLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PolkaLookAndFeel();
    ~PolkaLookAndFeel() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    /** A button whose whole text is "◀" or "▶" shows a triangle drawn as a shape:
        many fonts lack these characters. The text stays the button's name. */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    juce::Font getLabelFont (juce::Label&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Font getPopupMenuFont() override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PolkaLookAndFeel)
};

} // namespace brausewind
