/*
 * Lays out the editor and paints its background. resized() works in fixed design units. It scales
 * the content to the window width, rebuilds the list of panel sections in content, and places
 * every child component at offsets inside the rectangles that addSection returns. Content::paint
 * compares a Canvas (pixel size, page and sections) against the last one it cached. The first
 * paint of a new canvas is drawn directly, and only a repeated one is rendered into a cached image
 * that later paints copy. paintBackground draws, in order, the polka-dot field, the negative band,
 * the panels of the current page, the badge, the logo, the title with its rules and the subtitle.
 */
#include "PluginEditor.h"

#include "../engine/ParameterIds.h"
#include "Formatters.h"

namespace brausewind
{

juce::Rectangle<int> BrausewindEditor::addSection (const juce::String& title, int x, int y, int w, int h, int page)
{
    // A page of -2 lets the position decide. A section starting at y 110 or above gets -1, which
    // paintBackground draws on every page; any lower one gets page 0. So the menus panel at y 12
    // gets -1 and the wheel panel at y 160 gets 0.
    if (page == -2)
        page = y <= 110 ? -1 : 0; // header panels show on both pages

    // The stored section is what paintBackground draws, and the returned rectangle is what resized
    // uses to place the controls inside that panel.
    content.sections.push_back ({ title, x, y, w, h, page });
    return { x, y, w, h };
}

void BrausewindEditor::resized()
{
    // One design, scaled as a whole; the window keeps the design's aspect ratio.
    content.setBounds (0, 0, designWidth, designHeight);
    // Scaling by width alone is enough because the window keeps the design's aspect ratio. At a
    // window width of twice designWidth, every design unit covers two pixels, and all child bounds
    // below stay in design units.
    content.setTransform (juce::AffineTransform::scale ((float) getWidth() / (float) designWidth));

    // Without clearing, each resize would append the same sections again. Content::paint would
    // then see a different Canvas and draw every panel more than once.
    content.sections.clear();

    // The returned rectangle is not needed here: this panel only gives the badge and logo a dark
    // ground, and at y 12 it shows on both pages.
    addSection ({}, 14, 12, 404, 98); // behind the badge and logo
    const auto menus = addSection ({}, 428, 12, 738, 98);
    // Page 1 alone; it covers the area that the page-0 panels below occupy, and paintBackground
    // draws only one page's set at a time.
    const auto mapping = addSection ("MIDI-MAPPING", 14, 158, 1152, 692, 1);
    const auto wheel = addSection ("STIMMUNGSRAD", 14, 160, 250, 240);
    const auto tuning = addSection ("STIMMUNG", 274, 160, 436, 240);
    const auto scopeArea = addSection ("OSZILLOSKOP", 720, 160, 446, 240);
    const auto oscillators = addSection ("OSZILLATOREN", 14, 410, 440, 160);
    const auto unison = addSection ("UNISON", 464, 410, 290, 160);
    const auto filter = addSection ("FILTER", 764, 410, 402, 160);
    // utf8 reads the escaped bytes as UTF-8; a plain char literal would be read as a different
    // encoding and garble the non-ASCII letters.
    const auto amp = addSection (utf8 ("LAUTST\xc3\x84RKE"), 14, 580, 300, 140);
    const auto filterEnvelope = addSection (utf8 ("FILTER-H\xc3\x9cLLKURVE"), 324, 580, 300, 140);
    const auto lfo = addSection ("LFO", 634, 580, 210, 140);
    const auto play = addSection ("SPIEL", 854, 580, 312, 140);
    const auto keyboard = addSection (utf8 ("STUFEN-KLAVIATUR  \xc2\xb7  Stufe / Cent / Hz / Abweichung zum Klavier  \xc2\xb7  Doppelklick \xc3\xa4ndert eine Stufe"),
                                      14, 730, 1152, 122);

    // Header
    websiteLink.setBounds (20, 14, 330, 92);

    // The menu controls form two rows at +10 and +42 from the menus panel corner, with the info
    // line at +72. All three rows fit inside the panel's 98 units of height.
    const int mx = menus.getX(), my = menus.getY();
    soundCaption.setBounds (mx + 10, my + 10, 70, 26);
    presetBox.setBounds (mx + 86, my + 10, 220, 26);
    tuningCaption.setBounds (mx + 310, my + 10, 74, 26);
    tuningBox.setBounds (mx + 390, my + 10, 200, 26);
    loadButton.setBounds (mx + 598, my + 10, 130, 26);
    rootCaption.setBounds (mx + 10, my + 42, 70, 26);
    rootBox.setBounds (mx + 86, my + 42, 80, 26);
    keysCaption.setBounds (mx + 170, my + 42, 60, 26);
    layoutButtons.setBounds (mx + 236, my + 42, 260, 26);
    saveButton.setBounds (mx + 598, my + 42, 130, 26);
    infoLabel.setBounds (mx + 14, my + 72, 710, 20);

    // The page buttons sit in the gap between the header panels, which end at y 110, and the
    // sections, which start at y 158.
    playPageButton.setBounds (14, 118, 150, 30);
    mappingPageButton.setBounds (164, 118, 170, 30);

    // The inset of 30 at the top keeps the panel below the title strip, which paintBackground
    // draws from y+5 to y+25. The 12 units on each side leave the rounded border clear.
    mappingPanel.setBounds (mapping.getX() + 12, mapping.getY() + 30, mapping.getWidth() - 24, mapping.getHeight() - 40);

    // Play page
    tuningWheel.setBounds (wheel.getX() + 6, wheel.getY() + 28, wheel.getWidth() - 12, wheel.getHeight() - 34);

    // The full-width row gives each of the four knobs a quarter of 436 - 12 = 424 units, so 106
    // units apiece.
    layoutKnobRow ({ ids::divisions, ids::period, ids::stretch, ids::transpose },
                   { tuning.getX() + 6, tuning.getY() + 28, tuning.getWidth() - 12, 100 });
    // Three quarters of the row above, so these stand under its first three knobs.
    layoutKnobRow ({ ids::a4, ids::fine, ids::bend },
                   { tuning.getX() + 6, tuning.getY() + 134, 3 * (tuning.getWidth() - 12) / 4, 100 });

    // The scope ends at +200 (28 + 172), and the key label runs from +206 to +230, inside the
    // panel's 240.
    scope.setBounds (scopeArea.getX() + 12, scopeArea.getY() + 28, scopeArea.getWidth() - 24, 172);
    pressedKeyLabel.setBounds (scopeArea.getX() + 12, scopeArea.getY() + 206, scopeArea.getWidth() - 24, 24);

    // The caption and both wave boxes share the title strip, to the right of the title.
    wavesCaption.setBounds (oscillators.getX() + 150, oscillators.getY() + 4, 60, 22);
    wave1Box.setBounds (oscillators.getX() + 214, oscillators.getY() + 4, 100, 22);
    wave2Box.setBounds (oscillators.getX() + 322, oscillators.getY() + 4, 108, 22);
    layoutKnobRow ({ ids::osc2steps, ids::osc2fine, ids::mix, ids::pw, ids::noise },
                   { oscillators.getX() + 6, oscillators.getY() + 40, oscillators.getWidth() - 12, 108 });

    layoutKnobRow ({ ids::unison, ids::detune, ids::spread, ids::drift },
                   { unison.getX() + 6, unison.getY() + 40, unison.getWidth() - 12, 108 });

    // Starting at +110 leaves the strip's left part free for the red dot and the title.
    filterTypeButtons.setBounds (filter.getX() + 110, filter.getY() + 4, filter.getWidth() - 120, 22);
    layoutKnobRow ({ ids::cutoff, ids::resonance, ids::fenv, ids::keytrack },
                   { filter.getX() + 6, filter.getY() + 40, filter.getWidth() - 12, 108 });

    // These bounds also place the envelope view in the title strip, to the right of the title
    // text.
    ampEnvelopeView.setBounds (amp.getX() + 130, amp.getY() + 7, 158, 20);
    layoutKnobRow ({ ids::attack, ids::decay, ids::sustain, ids::release },
                   { amp.getX() + 6, amp.getY() + 32, amp.getWidth() - 12, 100 });

    filterEnvelopeView.setBounds (filterEnvelope.getX() + 168, filterEnvelope.getY() + 7, 120, 20);
    layoutKnobRow ({ ids::fattack, ids::fdecay, ids::fsustain, ids::frelease },
                   { filterEnvelope.getX() + 6, filterEnvelope.getY() + 32, filterEnvelope.getWidth() - 12, 100 });

    layoutKnobRow ({ ids::lforate, ids::vibrato, ids::lfofilter },
                   { lfo.getX() + 6, lfo.getY() + 32, lfo.getWidth() - 12, 100 });

    // This follows the same pattern as the filter buttons: the title strip from +110, with 10
    // units spare at the right.
    glideModeButtons.setBounds (play.getX() + 110, play.getY() + 5, play.getWidth() - 120, 22);
    layoutKnobRow ({ ids::glide, ids::velocity, ids::hall, ids::gain },
                   { play.getX() + 6, play.getY() + 32, play.getWidth() - 12, 100 });

    // The keyboard fills the panel below its title: 1152 - 16 units wide and 122 - 34 = 88 high.
    stepKeyboard.setBounds (keyboard.getX() + 8, keyboard.getY() + 26, keyboard.getWidth() - 16, keyboard.getHeight() - 34);

    // The sections may have changed, and paint only redraws the background when its Canvas differs
    // from the cached one.
    content.repaint();
}

//==============================================================================
void BrausewindEditor::Content::paint (juce::Graphics& g)
{
    // Kept at the device's resolution and copied pixel for pixel: the copy is
    // a plain blit of what painting directly would have produced.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // This is the size in device pixels. For example, 1180 units at a scale of 1.5 gives 1770
    // pixels.
    const int width = juce::roundToInt ((float) getWidth() * scale);
    const int height = juce::roundToInt ((float) getHeight() * scale);

    // A zero size has nothing to show, and returning here also avoids making an empty image.
    if (width <= 0 || height <= 0)
        return;

    // Canvas holds everything the background picture depends on: its pixel size, the page and the
    // sections.
    const Canvas now { width, height, page, sections };

    // A canvas equal to the cached one skips straight to the copy below.
    if (! (now == cached))
    {
        // The first paint at a new size or page draws straight into the window:
        // while the window's corner is dragged every paint is a first one, and
        // keeping its canvas would cost a copy that the next size throws away.
        if (! (now == drawnDirectly))
        {
            // Remembering the canvas means a second paint at the same canvas falls through and
            // builds the cache.
            drawnDirectly = now;
            paintBackground (g);
            return;
        }

        // The image is sized in device pixels. The scale transform on its Graphics lets
        // paintBackground keep working in component units.
        cache = juce::Image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
        juce::Graphics cacheGraphics (cache);
        cacheGraphics.addTransform (juce::AffineTransform::scale (scale));
        paintBackground (cacheGraphics);
        cached = now;
    }

    // This shrinks the device-pixel image back to component units. Under the window's own pixel
    // scale, the two transforms cancel and each image pixel lands on one device pixel.
    g.drawImageTransformed (cache, juce::AffineTransform::scale ((float) getWidth() / (float) width,
                                                                (float) getHeight() / (float) height));
}

void BrausewindEditor::Content::paintBackground (juce::Graphics& g) const
{
    // All positions below are fractions of the content size or fixed design units.
    const auto w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> whole (0.0f, 0.0f, w, h);

    constexpr float spacing = 30.0f, radius = 7.0f;

    // How far a point lies inside the band, measured from its slanted edge.
    const juce::Point<float> edgeTop (0.72f * w, 0.0f);
    // The edge runs from (0.72w, 0) to (0.28w, h), with direction (-0.44w, h). Its dot product
    // with (h, 0.44w) is -0.44wh + 0.44wh = 0, so this vector is perpendicular to the edge and
    // points into the band.
    const juce::Point<float> normal (h, 0.44f * w);
    const float normalLength = normal.getDistanceFromOrigin();
    // Dividing by the normal's length turns the dot product into a signed distance in design
    // units, positive inside the band.
    const auto intoBand = [=] (juce::Point<float> p) { return (p - edgeTop).getDotProduct (normal) / normalLength; };

    // A dot this far inside the band is covered whole by the band's opaque black,
    // and one this far outside is clipped away whole: neither is drawn. The
    // margin holds the dot's anti-aliased rim and three device pixels more.
    const float devicePixel = 1.0f / juce::jmax (g.getInternalContext().getPhysicalPixelScaleFactor(), 0.01f);
    // At a pixel scale of 2, the margin is 7 + 1.5 = 8.5 units.
    const float margin = radius + 3.0f * devicePixel;
    const auto coveredByBand = [=] (juce::Point<float> p)
    {
        // The checks against the right, top and bottom edges are needed because the band's black
        // stops at the component's border. A dot closer to that border is not wholly covered.
        return intoBand (p) >= margin && p.x + margin <= w && p.y >= margin && p.y + margin <= h;
    };

    // Cream with black dots, crossed by a black band whose cream dots sit
    // exactly where the background's do: the background in negative.
    g.fillAll (Palette::cream);
    // Black dots wholly under the band are skipped, because the band's fill would paint over them
    // anyway.
    fillPolkaDots (g, whole, Palette::black, spacing, radius, [&] (juce::Point<float> p) { return ! coveredByBand (p); });

    {
        // Saving the state makes the band's clip end at this block's close, so the panels below
        // are not clipped.
        const juce::Graphics::ScopedSaveState saved (g);
        // The quadrilateral runs from the slanted edge to the right side, its top from 0.72w and
        // its bottom from 0.28w.
        juce::Path band;
        band.startNewSubPath (0.72f * w, 0.0f);
        band.lineTo (w, 0.0f);
        band.lineTo (w, h);
        band.lineTo (0.28f * w, h);
        band.closeSubPath();
        // The band's bounds first: the dot grid then skips the rows and columns it cannot reach.
        g.reduceClipRegion (band.getBounds().getSmallestIntegerContainer());
        // The exact band clip follows the bounds clip that the preceding comment explains.
        g.reduceClipRegion (band);
        g.fillAll (Palette::black);
        // The same area, spacing and radius as the black dots give the same centres. Dots lying
        // further than the margin outside the band would be clipped away whole, so they are left
        // out.
        fillPolkaDots (g, whole, Palette::cream, spacing, radius, [&] (juce::Point<float> p) { return intoBand (p) > -margin; });
    }

    for (const auto& s : sections)
    {
        // A page of -1 passes on every page; any other page must equal the current one.
        if (s.page >= 0 && s.page != page)
            continue;

        const auto x = (float) s.x, y = (float) s.y, sw = (float) s.w, sh = (float) s.h;

        // A translucent copy 3 units lower acts as a shadow under the panel.
        g.setColour (juce::Colour (0x55000000));
        g.fillRoundedRectangle (x, y + 3.0f, sw, sh, 10.0f);
        g.setColour (juce::Colour (0xf0121213));
        g.fillRoundedRectangle (x, y, sw, sh, 10.0f);
        g.setColour (Palette::hairline);
        // The half-unit inset centres the 1-unit line on pixel rows. jmax keeps a panel smaller
        // than 1 unit from getting a negative size.
        g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (sw - 1.0f, 0.0f), juce::jmax (sh - 1.0f, 0.0f), 10.0f, 1.0f);

        // Header panels have empty titles, so they get no dot and no text.
        if (s.title.isNotEmpty())
        {
            g.setColour (Palette::red);
            g.fillEllipse (x + 12.0f, y + 11.0f, 8.0f, 8.0f);
            g.setColour (Palette::text);
            g.setFont (uiFont (11.5f, juce::Font::bold).withExtraKerningFactor (0.18f));
            // The text starts at 26, right of the 8-unit dot at 12, and ends 14 units short of the
            // right edge.
            g.drawText (s.title, juce::Rectangle<float> (x + 26.0f, y + 5.0f, sw - 40.0f, 20.0f),
                        juce::Justification::centredLeft, true);
        }
    }

    // When there is no badge, only the badge is skipped; the logo and texts still draw.
    if (badge != nullptr)
        badge->drawWithin (g, { 24.0f, 18.0f, 84.0f, 84.0f }, juce::RectanglePlacement::centred, 1.0f);

    {
        const auto logoFont = uiFont (36.0f, juce::Font::bold).withExtraKerningFactor (-0.01f);
        juce::AttributedString logo;
        logo.append ("Morvik ", logoFont, Palette::white);
        logo.append ("Soft", logoFont, Palette::blue);
        logo.setJustification (juce::Justification::left);
        logo.setWordWrap (juce::AttributedString::none);
        // With no word wrap, the two coloured runs stay on one line inside the 260 by 46 box.
        logo.draw (g, { 122.0f, 16.0f, 260.0f, 46.0f });
    }

    {
        const auto titleFont = uiFont (13.5f, juce::Font::bold).withExtraKerningFactor (0.3f);
        const juce::String title ("BRAUSEWIND");

        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (titleFont, title, 0.0f, 0.0f);
        // The width is measured with the kerning of titleFont, over all glyphs (0 to -1) including
        // trailing whitespace.
        const float tw = glyphs.getBoundingBox (0, -1, true).getWidth();

        // Centred between x 122 and 318, with a rule on each side of at least 6 units.
        const float tx = 122.0f + (196.0f - tw) / 2.0f;

        g.setColour (Palette::red);
        g.fillRect (juce::Rectangle<float> (122.0f, 70.0f, juce::jmax (tx - 8.0f - 122.0f, 6.0f), 1.5f));
        // For a title 120 units wide, tx = 122 + 38 = 160. The left rule then runs 30 units from
        // 122 to 150, and the right one 30 units from 288 to 318. A title over 180 wide would
        // leave the rules 6 units each.
        g.fillRect (juce::Rectangle<float> (tx + tw + 8.0f, 70.0f, juce::jmax (318.0f - (tx + tw + 8.0f), 6.0f), 1.5f));

        g.setColour (Palette::white);
        g.setFont (titleFont);
        // Baseline 75 places the text just under the rules at y 70.
        g.drawSingleLineText (title, juce::roundToInt (tx), 75, juce::Justification::left);
    }

    g.setColour (Palette::grey);
    g.setFont (uiFont (12.0f, juce::Font::italic));
    // The last line of the header block sits at y 82 to 100, inside the 98-high header panel that
    // starts at y 12.
    g.drawText ("Mikro- und makrotonaler Synthesizer", juce::Rectangle<float> (122.0f, 82.0f, 280.0f, 18.0f),
                juce::Justification::centredLeft, true);
}

} // namespace brausewind
