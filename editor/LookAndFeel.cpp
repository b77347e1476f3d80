/*
 * Supplies the editor's fonts, fits text to a width, fills polka-dot grids and defines
 * PolkaLookAndFeel. uiFont builds each font on a family chosen once, on first use, by UiFamily:
 * Segoe UI if installed, else the platform sans-serif. It also picks an Oblique style name when
 * that face has no Italic. fontForWholeText first narrows a font horizontally down to a minimum
 * scale, then lowers its height, and drawWholeText uses it or draws nothing. PolkaLookAndFeel sets
 * its colours in the constructor and draws buttons, triangle glyphs and rotary knobs, using uiFont
 * and fillPolkaDots.
 */
#include "LookAndFeel.h"

#include <cmath>

namespace brausewind
{

namespace
{
    // Where "Segoe UI" is not installed (Linux), JUCE falls back to a face
    // that ignores bold and italic; asking for the platform's default
    // sans-serif by its own name keeps the styles. Some families call their
    // slanted style "Oblique".
    struct UiFamily
    {
        // The family name passed to every font that uiFont makes.
        juce::String name;
        // These are style names for italic and bold italic; they are empty when the face has an
        // Italic style or no Oblique one, and then the style flags are left to JUCE.
        juce::String italic, boldItalic;

        UiFamily()
        {
            const juce::String preferred ("Segoe UI");
            const bool installed = juce::Font::findAllTypefaceNames().contains (preferred);
            name = installed ? preferred : juce::Font::getDefaultSansSerifFontName();

            // The generic sans-serif name is first resolved to the actual face, so its installed
            // styles can be listed.
            const auto styles = juce::Font::findAllTypefaceStyles (installed ? preferred : resolvedDefaultSans());
            // Oblique is chosen only when no Italic style exists, so a face that offers both keeps
            // Italic.
            const bool oblique = ! styles.contains ("Italic", true) && styles.contains ("Oblique", true);
            italic = oblique ? "Oblique" : "";
            boldItalic = oblique ? "Bold Oblique" : "";
        }

        static juce::String resolvedDefaultSans()
        {
            // Building a 12-point plain font and asking its typeface for a name reveals which real
            // face the generic name maps to.
            return juce::Font (juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::plain)
                .getTypefacePtr()->getName();
        }
    };

    const UiFamily& uiFamily()
    {
        // A function-local static is built once, on the first call, and C++ makes that first
        // initialisation thread-safe.
        static const UiFamily family;
        return family;
    }
} // namespace

juce::Font uiFont (float height, int styleFlags)
{
    const auto& family = uiFamily();
    juce::Font font (family.name, height, styleFlags);

    // An empty italic name leaves the style to the flags alone. Otherwise the style name is set
    // explicitly, with "Bold Oblique" when bold is also asked for.
    if ((styleFlags & juce::Font::italic) != 0 && family.italic.isNotEmpty())
        font.setTypefaceStyle ((styleFlags & juce::Font::bold) != 0 ? family.boldItalic : family.italic);

    return font;
}

std::optional<juce::Font> fontForWholeText (const juce::Font& font, const juce::String& text, float width,
                                            float minimumHorizontalScale, float minimumHeight)
{
    const float natural = font.getStringWidthFloat (text);

    // A text that fits at the font's own width is returned unchanged.
    if (natural <= width)
        return font;

    // A zero, negative or NaN width, or a text that measures nothing, has no fitting font. This
    // also keeps the divisions below from dividing by zero.
    if (! (width > 0.0f) || ! (natural > 0.0f))
        return std::nullopt;

    const float scale = font.getHorizontalScale();

    // For example, width 80 and natural 100 give a ratio of 0.8. With a minimum of 0.7, the font
    // is narrowed to 0.8 of its present horizontal scale.
    if (width / natural >= minimumHorizontalScale)
        return font.withHorizontalScale (scale * width / natural);

    auto squeezed = font.withHorizontalScale (scale * minimumHorizontalScale);
    // At the minimum squeeze, the height is cut in proportion to what remains. For example, a
    // squeezed width of 50 for a width of 40 gives 0.8 of the height.
    float height = font.getHeight() * width / squeezed.getStringWidthFloat (text);

    // Hinting makes the width not quite proportional to the height.
    for (int attempt = 0; attempt < 8 && height >= minimumHeight; ++attempt, height *= 0.97f)
    {
        // Each try is 3% lower than the last, for at most 8 tries. The loop stops once the height
        // would fall below minimumHeight.
        const auto smaller = squeezed.withHeight (height);

        if (smaller.getStringWidthFloat (text) <= width)
            return smaller;
    }

    // No height at or above the minimum fits, so the caller gets nothing.
    return std::nullopt;
}

void drawWholeText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                    juce::Justification justification, float minimumHorizontalScale, float minimumHeight)
{
    // The current font is kept so it can be restored after drawing, leaving the Graphics as the
    // caller set it.
    const auto font = g.getCurrentFont();
    const auto fitting = fontForWholeText (font, text, area.getWidth(), minimumHorizontalScale, minimumHeight);

    // A text that cannot fit whole is not drawn at all, rather than cut or shown with an ellipsis.
    if (! fitting.has_value())
        return;

    g.setFont (*fitting);
    // No ellipsis is needed, because the chosen font fits the text in the area's width.
    g.drawText (text, area, justification, false);
    g.setFont (font);
}

void fillPolkaDots (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float spacing, float radius,
                    const std::function<bool (juce::Point<float>)>& keep)
{
    // The colour is set even when the spacing check below then draws nothing.
    g.setColour (colour);

    // A zero, negative or NaN spacing would make the counts and positions below meaningless.
    if (! (spacing > 0.0f))
        return;

    // 0.866 is about sqrt(3)/2, so each dot sits at the same distance from its neighbours in the
    // next row as from those in its own.
    const float rowStep = 0.866f * spacing;
    // The grid starts one spacing beyond each edge, so dots cut by the area's border are still
    // drawn.
    const float left = area.getX() - spacing;

    // Dots wholly outside the clip would paint nothing: a repaint of one view
    // does not pay for the whole grid.
    const auto visible = g.getClipBounds().toFloat().expanded (radius + 1.0f);

    // One path for all dots: the dots never overlap, so one fill covers each
    // pixel as separate fills would, at a fraction of the cost.
    juce::Path dots;

    // Positions come from the row and column counters, never from a running
    // sum, so two calls over one area land on exactly the same centres. The
    // counts are known before the loops (one spare for rounding): a loop that
    // ran until a position passed the edge would never end on an endless area.
    const auto countBelow = [] (float start, float step, float end)
    {
        // For example, start -30, end 130 and step 26 give ceil(160 / 26) + 1 = 8.
        const double count = std::ceil (((double) end - (double) start) / (double) step) + 1.0;
        // Counts that are NaN, infinite, non-positive or a million or more become 0, so nothing is
        // drawn.
        return count > 0.0 && count < 1.0e6 ? (int) count : 0;
    };

    // The top, bottom and right edges get the same one-spacing overhang as the left.
    const float top = area.getY() - spacing, bottom = area.getBottom() + spacing, right = area.getRight() + spacing;
    const int rows = countBelow (top, rowStep, bottom);

    for (int k = 0; k < rows; ++k)
    {
        const float y = top + (float) k * rowStep;

        // Rounding of the float product can still carry a position past the edge; this stops it.
        // The same check recurs for columns.
        if (! (y < bottom))
            break;

        // Rows entirely above or below the clip are skipped without visiting their columns.
        if (y < visible.getY() || y > visible.getBottom())
            continue;

        // Odd rows shift by half a spacing, which gives the staggered grid.
        const float rowStart = left + ((k & 1) != 0 ? spacing * 0.5f : 0.0f);
        const int columns = countBelow (rowStart, spacing, right);

        for (int j = 0; j < columns; ++j)
        {
            const float x = rowStart + (float) j * spacing;

            if (! (x < right))
                break;

            // A null keep function keeps every visible dot.
            if (x >= visible.getX() && x <= visible.getRight() && (keep == nullptr || keep ({ x, y })))
                dots.addEllipse (x - radius, y - radius, 2.0f * radius, 2.0f * radius);
        }
    }

    // One fill paints all the collected dots at once.
    g.fillPath (dots);
}

// The constructor sets the colours for the JUCE components that the editor uses, so they match the
// palette before any drawing.
PolkaLookAndFeel::PolkaLookAndFeel()
{
    setColour (juce::Slider::textBoxTextColourId, Palette::text);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0x00000000));
    setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (0x80e8262f));
    setColour (juce::Label::textColourId, Palette::text);
    setColour (juce::Label::textWhenEditingColourId, Palette::white);
    setColour (juce::TextEditor::backgroundColourId, Palette::black);
    setColour (juce::TextEditor::textColourId, Palette::text);
    setColour (juce::TextEditor::outlineColourId, Palette::hairline);
    setColour (juce::TextEditor::focusedOutlineColourId, Palette::red);
    setColour (juce::CaretComponent::caretColourId, Palette::white);
    setColour (juce::TextButton::buttonColourId, juce::Colour (0x18ffffff));
    setColour (juce::TextButton::buttonOnColourId, Palette::red);
    setColour (juce::TextButton::textColourOffId, Palette::text);
    setColour (juce::TextButton::textColourOnId, Palette::white);
    setColour (juce::ComboBox::backgroundColourId, Palette::black);
    setColour (juce::ComboBox::textColourId, Palette::white);
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0x55ffffff));
    setColour (juce::ComboBox::arrowColourId, Palette::red);
    setColour (juce::ComboBox::focusedOutlineColourId, Palette::red);
    setColour (juce::PopupMenu::backgroundColourId, Palette::black);
    setColour (juce::PopupMenu::textColourId, Palette::text);
    setColour (juce::PopupMenu::headerTextColourId, Palette::grey);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Palette::red);
    setColour (juce::PopupMenu::highlightedTextColourId, Palette::white);
    setColour (juce::TooltipWindow::backgroundColourId, Palette::black);
    setColour (juce::TooltipWindow::textColourId, Palette::text);
    setColour (juce::TooltipWindow::outlineColourId, Palette::red);
    setColour (juce::AlertWindow::backgroundColourId, Palette::black);
    setColour (juce::AlertWindow::textColourId, Palette::text);
    setColour (juce::AlertWindow::outlineColourId, Palette::red);
}

PolkaLookAndFeel::~PolkaLookAndFeel() = default;

void PolkaLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const bool on = button.getToggleState();
    // A toggled-on button is red whatever background colour it was given; pressing or hovering
    // only brightens it.
    auto base = on ? Palette::red : backgroundColour;

    if (shouldDrawButtonAsDown)
        base = base.brighter (0.15f);
    else if (shouldDrawButtonAsHighlighted)
        base = base.brighter (0.08f);

    // Sides connected to a neighbouring button stay square, so a row of joined buttons reads as
    // one bar.
    const bool roundLeft = ! button.isConnectedOnLeft();
    const bool roundRight = ! button.isConnectedOnRight();

    juce::Path shape;
    shape.addRoundedRectangle (0.5f, 0.5f,
                               (float) juce::jmax (button.getWidth() - 1, 0),
                               (float) juce::jmax (button.getHeight() - 1, 0),
                               5.0f, 5.0f,
                               roundLeft, roundRight, roundLeft, roundRight);

    g.setColour (base);
    g.fillPath (shape);

    g.setColour (on ? Palette::red.brighter (0.3f) : juce::Colour (0x40ffffff));
    // The outline is brighter red when the button is on and a faint white when it is off.
    g.strokePath (shape, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

juce::Font PolkaLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return uiFont (12.5f, juce::Font::bold);
}

void PolkaLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                                       bool shouldDrawButtonAsDown)
{
    constexpr juce::juce_wchar left = 0x25c0, right = 0x25b6; // ◀ ▶
    const auto text = button.getButtonText();

    // Any text other than a single arrow character is drawn by the stock routine.
    if (text.length() != 1 || (text[0] != left && text[0] != right))
    {
        juce::LookAndFeel_V4::drawButtonText (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        return;
    }

    // Linux's Liberation Sans, Wine's fonts and likely Segoe UI have no such
    // glyph and show a box or nothing.
    const float side = juce::jmin (10.0f, (float) juce::jmin (button.getWidth(), button.getHeight()) - 4.0f);

    // A button smaller than 4 units in either direction gets no triangle.
    if (side <= 0.0f)
        return;

    const float depth = 0.9f * side;
    const auto centre = button.getLocalBounds().toFloat().getCentre();
    // With side 10 and depth 9 at centre x 50, a left arrow has its tip at 45.5 and its base at
    // 54.5.
    const float tipX = centre.x + (text[0] == left ? -depth : depth) / 2.0f;
    const float baseX = centre.x + (text[0] == left ? depth : -depth) / 2.0f;

    juce::Path triangle;
    triangle.addTriangle (tipX, centre.y, baseX, centre.y - side / 2.0f, baseX, centre.y + side / 2.0f);

    // Half alpha when the button is disabled matches the dimming of its other states.
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId)
                     .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    g.fillPath (triangle);
}

juce::Font PolkaLookAndFeel::getLabelFont (juce::Label&)
{
    return uiFont (12.5f, juce::Font::plain);
}

juce::Font PolkaLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return uiFont (13.0f, juce::Font::bold);
}

juce::Font PolkaLookAndFeel::getPopupMenuFont()
{
    return uiFont (14.0f, juce::Font::plain);
}

void PolkaLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                         float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // The 2-unit inset on each side keeps the 4-unit arc stroke inside the component.
    const float w = (float) juce::jmax (width - 4, 0);
    const float h = (float) juce::jmax (height - 4, 0);
    const float cx = (float) x + 2.0f + w / 2.0f;
    const float cy = (float) y + 2.0f + h / 2.0f;
    const float radius = juce::jmin (w, h) / 2.0f;
    const float arcRadius = radius - 2.0f;
    // sliderPos runs from 0 to 1 across the rotary travel.
    const float angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const juce::PathStrokeType arcStroke (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path track;
    track.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour (Palette::hairline);
    g.strokePath (track, arcStroke);

    // A range across zero grows its arc from the middle of the travel.
    const bool spansZero = slider.getMinimum() < 0.0 && slider.getMaximum() > 0.0;
    // For a range of -12 to 12, the value arc starts at the middle of the travel and grows either
    // way from there.
    const float origin = spansZero ? (rotaryStartAngle + rotaryEndAngle) / 2.0f : rotaryStartAngle;
    const bool enabled = slider.isEnabled();

    // A disabled knob shows no value arc, and an arc under 0.01 radians is left out.
    if (enabled && std::abs (angle - origin) > 0.01f)
    {
        juce::Path value;
        value.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f,
                             juce::jmin (angle, origin), juce::jmax (angle, origin), true);
        g.setColour (Palette::red);
        g.strokePath (value, arcStroke);
    }

    // The face sits 7.5 units inside the radius, which keeps it clear of the arc.
    const float face = radius - 7.5f;
    const juce::Rectangle<float> faceSquare (cx - face, cy - face, 2.0f * face, 2.0f * face);

    g.setColour (Palette::cream);
    g.fillEllipse (faceSquare);

    {
        const juce::Graphics::ScopedSaveState saved (g);
        juce::Path clip;
        clip.addEllipse (faceSquare);
        // The clip keeps the square dot grid inside the round face.
        g.reduceClipRegion (clip);
        // Spacing and radius scale with the face, so the knob's pattern looks the same at any
        // size.
        fillPolkaDots (g, faceSquare, Palette::black.withAlpha (0.85f), 0.62f * face, 0.12f * face);
    }

    g.setColour (slider.isMouseOverOrDragging() ? Palette::red : Palette::black);
    g.drawEllipse (faceSquare, 1.5f);

    juce::Path pointer;
    // At angle 0, the pointer runs from just inside the face's top edge down 0.62 of the face
    // radius. It is then rotated to the value angle and moved to the knob's centre.
    pointer.addRoundedRectangle (-2.0f, -(face - 1.0f), 4.0f, 0.62f * face, 2.0f);
    pointer.applyTransform (juce::AffineTransform::rotation (angle).translated (cx, cy));
    g.setColour (enabled ? Palette::red : Palette::grey);
    g.fillPath (pointer);
}

juce::Slider::SliderLayout PolkaLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    switch (slider.getSliderStyle())
    {
        case juce::Slider::Rotary:
        case juce::Slider::RotaryHorizontalDrag:
        case juce::Slider::RotaryVerticalDrag:
        case juce::Slider::RotaryHorizontalVerticalDrag:
        {
            const int width = slider.getWidth();
            const int height = slider.getHeight();
            // The text box takes the bottom 18 units, or the whole height on a shorter slider, and
            // the knob gets the rest.
            const int textHeight = juce::jmin (height, 18);

            juce::Slider::SliderLayout layout;
            layout.textBoxBounds = { 0, height - textHeight, width, textHeight };
            layout.sliderBounds = { 0, 0, width, height - textHeight };
            return layout;
        }

        default:
            // Any style other than the rotary ones uses the stock layout.
            return juce::LookAndFeel_V2::getSliderLayout (slider);
    }
}

} // namespace brausewind
