// The mapping page's picture: titles, list heads, the step row, the keyboard
// and the curves between them, all from the last snapshot.

#include "MappingPanel.h"

#include "Formatters.h"
#include "LookAndFeel.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <vector>

namespace brausewind
{

namespace
{
    // The area is rounded to whole pixels before drawWholeText; minimumScale is how far the text
    // may be squeezed sideways, e.g. 0.5 down to half width.
    void fitted (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float minimumScale)
    {
        drawWholeText (g, text, area.toNearestInt().toFloat(), juce::Justification::centred, minimumScale);
    }
} // namespace

void MappingPanel::paint (juce::Graphics& g)
{
    // Held keys and the tuning name are read once, so cells, keys and curves in this paint all
    // agree on which notes sound.
    const auto held = changekey::heldKeys (processor.keyboardState);
    const auto tuningName = processor.getTuningName();
    // The value changeKey gives for these held keys and this tuning name is handed to drawn with
    // the graphics context.
    drawn.painted (g, changeKey (held, tuningName));
    std::vector<int> soundingSteps;

    // Scans all 128 notes, including keys scrolled off the keyboard, so a step lights up for any
    // held mapped key; two keys on one step add the same value twice, which the search tolerates.
    for (int k = 0; k < 128; ++k)
        if (held[(size_t) k] && isMapped (k))
            soundingSteps.push_back (displayStep (k));

    // binary_search below needs this sorted order; without it a sounding step could be missed.
    std::sort (soundingSteps.begin(), soundingSteps.end());
    const auto sounds = [&soundingSteps] (int step)
    { return std::binary_search (soundingSteps.begin(), soundingSteps.end(), step); };

    // Titles and help line.
    g.setColour (Palette::grey);
    g.setFont (uiFont (11.0f, juce::Font::bold).withExtraKerningFactor (0.15f));
    g.drawText (utf8 ("STUFEN DER TONLEITER  ·  ") + toUpperCaseGerman (tuningName),
                juce::Rectangle<float> (stepRowArea.getX(), stepRowArea.getY() - 16.0f, stepRowArea.getWidth(), 14.0f),
                juce::Justification::centredLeft, true);
    g.drawText ("KLAVIATUR / MASTER-KEYBOARD",
                juce::Rectangle<float> (keyboardArea.getX(), keyboardArea.getY() - 32.0f, keyboardArea.getWidth(), 14.0f),
                juce::Justification::centredLeft, true);

    g.setFont (uiFont (11.0f, juce::Font::italic));
    g.drawText (utf8 ("Linie von einer Taste auf eine Stufe ziehen (oder umgekehrt) · Klick spielt · "
                      "Rechtsklick auf eine Taste: stumm / zurücksetzen"),
                juce::Rectangle<float> (keyboardArea.getX(), keyboardArea.getBottom() + 3.0f, keyboardArea.getWidth(), 14.0f),
                juce::Justification::centredLeft, true);

    // Heads of the key list, in the columns of its rows.
    g.setFont (uiFont (11.0f, juce::Font::bold));

    const struct
    {
        const char* text;
        float x, width;
        juce::Justification justification;
    } heads[] = { { "TASTE", 8.0f, 54.0f, juce::Justification::centredLeft },
                  { "STUFE", 64.0f, 60.0f, juce::Justification::centred },
                  { "CENT", 132.0f, 66.0f, juce::Justification::centredRight },
                  { "HZ", 204.0f, 70.0f, juce::Justification::centredRight },
                  { "KLINGT WIE", 282.0f, 100.0f, juce::Justification::centredLeft } };

    for (const auto& head : heads)
        g.drawText (head.text,
                    juce::Rectangle<float> (listHeadArea.getX() + head.x, listHeadArea.getY(), head.width, listHeadArea.getHeight()),
                    head.justification, true);

    // Step cells.
    const float cw = cellWidth();
    const bool smallCells = cw < 22.0f;
    const bool anySelectedStep = isMapped (selectedKey);
    const int selectedStep = anySelectedStep ? displayStep (selectedKey) : 0;
    // At least 1, so the modulo below never divides by zero when the tuning reports no steps.
    const auto n = (std::int64_t) juce::jmax (1, tuning.numSteps());

    for (int i = 0; i < shownSteps; ++i)
    {
        const int s = firstStep + i;
        // Each cell loses 1 px on each side for a 2 px gap; very narrow cells clamp to width 0
        // instead of going negative.
        const juce::Rectangle<float> cell (stepRowArea.getX() + (float) i * cw + 1.0f, stepRowArea.getY(),
                                           juce::jmax (0.0f, cw - 2.0f), stepRowArea.getHeight());
        const auto pitch = pitchOfStep (tuning, s);
        const bool far = pitch.farFromPiano();

        auto fill = Palette::cream;
        auto textColour = Palette::black;

        // A step far from any piano note is red, otherwise one whose nearest note is a black key
        // is black; a sounding step overrides both with yellow.
        if (far)
            fill = Palette::red, textColour = Palette::white;
        else if (isBlackKey (pitch.nearestNote))
            fill = Palette::black, textColour = Palette::white;

        if (sounds (s))
            fill = Palette::yellow, textColour = Palette::black;

        g.setColour (fill);
        g.fillRoundedRectangle (cell, 4.0f);

        const auto outline = cell.reduced (0.5f);

        // The selected key's step gets the thick yellow ring, otherwise a period boundary a red
        // one. C++ % keeps the sign: with n = 12, steps -12, 0 and 12 give 0 and are marked, -6
        // gives -6 and is not.
        if (anySelectedStep && s == selectedStep)
            g.setColour (Palette::yellow), g.drawRoundedRectangle (outline, 4.0f, 3.0f);
        else if (s % n == 0)
            g.setColour (Palette::red), g.drawRoundedRectangle (outline, 4.0f, 2.0f);
        else
            g.setColour (juce::Colour (0x50ffffff)), g.drawRoundedRectangle (outline, 4.0f, 1.0f);

        auto textArea = cell.reduced (1.0f, 5.0f);
        g.setColour (textColour);
        g.setFont (uiFont (smallCells ? 9.0f : 12.0f, juce::Font::bold));
        // textArea is used from the top down: 15 px for the step number, then 13 px each for cents
        // and deviation.
        fitted (g, juce::String (s), textArea.removeFromTop (15.0f), 0.5f);

        if (cell.getWidth() >= 30.0f)
        {
            g.setFont (uiFont (9.5f, juce::Font::plain));
            g.setColour (textColour.withAlpha (0.8f));
            fitted (g, formatDecimalComma (pitch.cents, 0), textArea.removeFromTop (13.0f), 0.6f);
            // Zero or positive deviations get a plus, so 0 shows as "+0" and 12.6 as "+13";
            // negative ones bring their own minus.
            fitted (g, (pitch.deviation >= 0.0 ? "+" : "") + juce::String (juce::roundToInt (pitch.deviation)),
                    textArea.removeFromTop (13.0f), 0.6f);
        }

        g.fillEllipse (cell.getCentreX() - 2.5f, cell.getBottom() - 9.0f - 2.5f, 5.0f, 5.0f);
    }

    // Keys: white ones first, so the black ones lie on top.
    for (const bool black : { false, true })
    {
        // 37 keys from firstKey, the same range isShownKey tests.
        for (int k = firstKey; k <= firstKey + 36; ++k)
        {
            if (isBlackKey (k) != black)
                continue;

            auto r = keyRect (k);

            // White keys lose 1 px on each side so neighbours stand apart; black keys keep their
            // full rectangle.
            if (! black)
                r = r.reduced (1.0f, 0.0f);

            const bool mapped = isMapped (k);
            auto fill = black ? Palette::black : Palette::cream;

            if (! mapped)
                fill = juce::Colour (black ? 0xff3a3a3a : 0xff8a8a8a);

            if (held[(size_t) k])
                fill = Palette::yellow;

            g.setColour (fill);
            g.fillRoundedRectangle (r, 3.0f);

            if (k == selectedKey)
                g.setColour (Palette::red), g.drawRoundedRectangle (r.reduced (1.5f), 3.0f, 3.0f);
            else
                g.setColour (juce::Colour (0x80000000)), g.drawRoundedRectangle (r.reduced (0.5f), 3.0f, 1.0f);

            g.setFont (uiFont (9.5f, juce::Font::bold));

            if (! black)
            {
                g.setColour (Palette::black);
                g.drawText (noteName (k), r.withTrimmedTop (r.getHeight() - 18.0f), juce::Justification::centred, true);
            }

            // An unmapped key gets a red cross just above it and no step label, since it has no
            // step to show.
            if (! mapped)
            {
                const float cx = r.getCentreX();
                g.setColour (Palette::red);
                g.drawLine (cx - 4.0f, r.getY() - 11.0f, cx + 4.0f, r.getY() - 3.0f, 2.0f);
                g.drawLine (cx - 4.0f, r.getY() - 3.0f, cx + 4.0f, r.getY() - 11.0f, 2.0f);
                continue;
            }

            const juce::String step (displayStep (k));

            // Black keys show the step in their bottom 20 px; white keys from 62 % of their
            // height, below where the black keys overlap them.
            if (black)
            {
                g.setFont (uiFont (9.5f, juce::Font::bold));
                g.setColour (Palette::cream.withAlpha ((juce::uint8) 0xe6));
                fitted (g, step, { r.getX(), r.getBottom() - 20.0f, r.getWidth(), 20.0f }, 0.5f);
            }
            else
            {
                g.setFont (uiFont (11.0f, juce::Font::bold));
                g.setColour (juce::Colour (0xff9e141b));
                fitted (g, step, { r.getX(), r.getY() + 0.62f * r.getHeight(), r.getWidth(), 16.0f }, 0.5f);
            }
        }
    }

    // Curves from the keys to their steps; the selected key's comes last, on top.
    {
        const juce::Graphics::ScopedSaveState saved (g);
        // Clips the curves to the band between step row and keyboard, widened 2 px up and down so
        // the end dots can reach past it.
        g.reduceClipRegion (connectionArea.expanded (0.0f, 2.0f).toNearestInt());

        // Three passes set the stacking: plain mapped keys, then held keys in yellow, then the
        // selected key in red; each pass skips the keys a later pass draws.
        for (int k = firstKey; k <= firstKey + 36; ++k)
            if (isMapped (k) && k != selectedKey && ! held[(size_t) k])
                drawMappingLine (g, k, juce::Colour (isBlackKey (k) ? 0x70ffffff : 0xa0ffffff), 1.4f);

        // Held keys come from all 128 notes, but only those on the shown keyboard get a curve,
        // because keyRect needs a visible key.
        for (int k = 0; k < 128; ++k)
            if (held[(size_t) k] && isShownKey (k) && isMapped (k) && k != selectedKey)
                drawMappingLine (g, k, Palette::yellow, 2.4f);

        if (isShownKey (selectedKey) && isMapped (selectedKey))
            drawMappingLine (g, selectedKey, Palette::red, 3.0f);
    }

    if (dragging)
    {
        // A drag begun on a key runs from that key's top edge; one begun on a step (dragKey
        // negative) runs from the bottom of that step's cell.
        const juce::Point<float> start = dragKey >= 0
                                             ? juce::Point<float> (keyRect (dragKey).getCentreX(), keyboardArea.getY())
                                             : juce::Point<float> (stepRect (dragStep).getCentreX(), stepRowArea.getBottom());
        juce::Path line;
        line.startNewSubPath (start);
        line.lineTo (dragPoint);

        const float dashes[] = { 8.0f, 5.0f };
        juce::Path dashed;
        juce::PathStrokeType (3.0f).createDashedStroke (dashed, line, dashes, 2);

        g.setColour (Palette::yellow);
        g.fillPath (dashed);
        g.fillEllipse (dragPoint.x - 5.0f, dragPoint.y - 5.0f, 10.0f, 10.0f);
    }
}

void MappingPanel::drawMappingLine (juce::Graphics& g, int key, juce::Colour colour, float thickness) const
{
    const int s = displayStep (key);
    const float cw = cellWidth();
    const juce::Point<float> a (keyRect (key).getCentreX(), connectionArea.getBottom());
    juce::Point<float> b;

    // Compared in 64 bits so firstStep + shownSteps cannot overflow int.
    if ((std::int64_t) s >= firstStep && (std::int64_t) s < (std::int64_t) firstStep + shownSteps)
    {
        b = { stepRowArea.getX() + (float) (s - firstStep) * cw + cw / 2.0f, connectionArea.getY() };
    }
    else
    {
        // A step outside the shown row ends at the band's left or right edge, 35 % down, with the
        // alpha cut to 40 %, e.g. 0xa0 = 160 becomes 64.
        b = { s < firstStep ? connectionArea.getX() : connectionArea.getRight(),
              connectionArea.getY() + 0.35f * connectionArea.getHeight() };
        colour = colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (colour.getAlpha() * 0.4)));
    }

    // Both control points sit at the vertical midpoint, so the curve leaves the key and meets the
    // step vertically.
    const float middle = (a.y + b.y) / 2.0f;
    juce::Path curve;
    curve.startNewSubPath (a);
    curve.cubicTo (a.x, middle, b.x, middle, b.x, b.y);

    g.setColour (colour);
    g.strokePath (curve, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // End dots are 4 px wider than the stroke, e.g. 7 px for the 3 px curve of the selected key.
    const float d = thickness + 4.0f;
    g.fillEllipse (b.x - d / 2.0f, b.y - d / 2.0f, d, d);
    g.fillEllipse (a.x - d / 2.0f, a.y - d / 2.0f, d, d);
}

} // namespace brausewind
