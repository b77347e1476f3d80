// The mapping page's keyboard and selection line as the user reads them:
// note names, step numbers and mute marks on the keys, the yellow line of the
// selected key, and the note a click plays; drawn texts are compared with the
// same texts drawn alone at the page's design rectangles.

#include "fake_window.h"
#include "mapping_testing.h"
#include "view_testing.h"

using namespace maptest;

namespace
{
// At the page's design size the keyboard is (34, 484, 666, 150); keys 48 to 84
// show, 22 of them white, so each white key is 666 / 22 wide.
constexpr float keysX = 34.0f, keysY = 484.0f, keysH = 150.0f, whiteW = 666.0f / 22.0f;

/** A shown key's rectangle, counted from key 48 (C3). */
juce::Rectangle<float> keyRectangle (int key)
{
    int whitesBefore = 0;
    for (int k = 48; k < key; ++k)
        whitesBefore += isBlackKey (k) ? 0 : 1;

    const float x = keysX + (float) whitesBefore * whiteW;
    if (isBlackKey (key))
        return { x - 0.31f * whiteW, keysY, 0.62f * whiteW, 0.6f * keysH };
    return { x, keysY, whiteW, keysH };
}

struct KeysBench : MappingBench
{
    juce::Image render()
    {
        p().refresh (false);
        return snapshotOn (p(), panel);
    }
};
} // namespace

TEST_F (KeysBench, KeysCarryTheirNameTheirStepOrTheirMuteMark)
{
    // 12-TET, identity map, D4 to step 2 and C#4 to step 1; E4 muted.
    processor.setKeymapEntry (64, unmappedKey);
    const auto image = render();

    // A white key: its step in dark red at 0.62 of its height, its name in its bottom 18 px.
    const auto d4 = keyRectangle (62).reduced (1.0f, 0.0f);
    EXPECT_TRUE (looksLike (image, juce::Rectangle<float> (d4.getX() + 2.0f, d4.getY() + 0.62f * keysH, d4.getWidth() - 4.0f,
                                                           keysH * 0.38f - 3.0f).toNearestInt(),
                            Palette::cream, [&] (juce::Graphics& g)
    {
        g.setFont (uiFont (11.0f, juce::Font::bold));
        g.setColour (juce::Colour (0xff9e141b));
        g.drawFittedText ("2", juce::Rectangle<float> (d4.getX(), d4.getY() + 0.62f * d4.getHeight(), d4.getWidth(), 16.0f).toNearestInt(),
                          juce::Justification::centred, 1, 0.5f);
        g.setFont (uiFont (9.5f, juce::Font::bold));
        g.setColour (Palette::black);
        g.drawText ("D4", d4.withTrimmedTop (d4.getHeight() - 18.0f), juce::Justification::centred, true);
    }, 8));

    // A black key: its step in cream in its bottom 20 px.
    const auto cSharp = keyRectangle (61);
    EXPECT_TRUE (looksLike (image, juce::Rectangle<float> (cSharp.getX() + 2.0f, cSharp.getBottom() - 20.0f, cSharp.getWidth() - 4.0f, 18.0f)
                                       .toNearestInt(),
                            Palette::black, [&] (juce::Graphics& g)
    {
        g.setFont (uiFont (9.5f, juce::Font::bold));
        g.setColour (Palette::cream.withAlpha ((juce::uint8) 0xe6));
        g.drawFittedText ("1", juce::Rectangle<float> (cSharp.getX(), cSharp.getBottom() - 20.0f, cSharp.getWidth(), 20.0f).toNearestInt(),
                          juce::Justification::centred, 1, 0.5f);
    }, 8));

    // A muted white key: greyed, its name but no step, and a red cross above it.
    const auto e4 = keyRectangle (64).reduced (1.0f, 0.0f);
    EXPECT_TRUE (looksLike (image, juce::Rectangle<float> (e4.getX() + 2.0f, e4.getY() + 0.62f * keysH, e4.getWidth() - 4.0f,
                                                           keysH * 0.38f - 3.0f).toNearestInt(),
                            juce::Colour (0xff8a8a8a), [&] (juce::Graphics& g)
    {
        g.setFont (uiFont (9.5f, juce::Font::bold));
        g.setColour (Palette::black);
        g.drawText ("E4", e4.withTrimmedTop (e4.getHeight() - 18.0f), juce::Justification::centred, true);
    }, 8));

    const float cx = e4.getCentreX();
    EXPECT_TRUE (looksLike (image, juce::Rectangle<float> (cx - 6.0f, e4.getY() - 13.0f, 12.0f, 12.0f).toNearestInt(), panel,
                            [&] (juce::Graphics& g)
    {
        g.setColour (Palette::red);
        g.drawLine (cx - 4.0f, e4.getY() - 11.0f, cx + 4.0f, e4.getY() - 3.0f, 2.0f);
        g.drawLine (cx - 4.0f, e4.getY() - 3.0f, cx + 4.0f, e4.getY() - 11.0f, 2.0f);
    }, 8));
}

TEST_F (KeysBench, TheSelectedKeyIsDescribedInYellow)
{
    setAsHost (processor, ids::system, 1.0f);
    Access::selectKey (p(), 64, true);
    const auto image = render();

    // The line's label (0, 34, 1128, 22), in the label font.
    EXPECT_TRUE (looksLike (image, { 0, 34, 1128, 22 }, panel, [] (juce::Graphics& g)
    {
        g.setColour (Palette::yellow);
        g.setFont (uiFont (12.5f, juce::Font::plain));
        g.drawFittedText (utf8 ("Ausgewählt: E4 → Stufe 4  ·  386,3 ct  ·  327,03 Hz  ·  klingt wie E4 -13,7 ct"),
                          { 5, 35, 1118, 20 }, juce::Justification::centredLeft, 1, 0.7f);
    }, 8));
}

TEST_F (KeysBench, AClickOnAKeyOrAStepPlaysOnChannelOneAtEightTenths)
{
    NoteRecorder notes (processor.keyboardState);

    const auto key = keyRectangle (62);
    const juce::Point<float> onKey (key.getCentreX(), key.getBottom() - 10.0f);
    click (p(), onKey);

    // The cell of step 4 (15 cells from -7 when every key plays step 0... here 39 cells from -13).
    const auto cell = Access::stepRect (p(), 4).getCentre();
    click (p(), cell);

    ASSERT_EQ (notes.summary(), (std::vector<std::string> { "+62", "-62", "+64", "-64" }));
    for (const auto& e : notes.events)
    {
        EXPECT_EQ (e.channel, 1);
        EXPECT_FLOAT_EQ (e.velocity, e.on ? 0.8f : 0.0f);
    }
}

TEST_F (KeysBench, ADragCountsOnlyBeyondSixPixels)
{
    const auto start = Access::stepRect (p(), 3).getCentre();
    const auto left = juce::ModifierKeys::leftButtonModifier;

    const struct
    {
        float dx, dy;
        bool counts;
    } moves[] = { { 6.0f, 0.0f, false }, { 6.4f, 0.0f, false }, { 6.6f, 0.0f, true }, { 0.0f, -7.0f, true }, { 4.0f, 4.0f, false },
                  { 5.0f, 5.0f, true } };

    for (const auto& m : moves)
    {
        p().mouseDown (mouseEvent (p(), start, start, left));
        p().mouseDrag (mouseEvent (p(), start.translated (m.dx, m.dy), start, left, 1, true));
        EXPECT_EQ (Access::dragging (p()), m.counts) << m.dx << ", " << m.dy;
        p().mouseUp (mouseEvent (p(), start, start, {}));
    }
}

TEST_F (KeysBench, AHeldKeysLineIsYellowAndTheSelectedKeysRedLineLiesOnTop)
{
    // 12-TET, identity map: 39 cells from step -13; the lines end at the band's top (y 172).
    processor.keyboardState.noteOn (1, 62, 1.0f);
    processor.keyboardState.noteOn (1, 60, 1.0f);
    const auto image = render();
    const float cw = 666.0f / 39.0f;
    const auto endOf = [&] (int step) { return pixel (image, keysX + ((float) step + 13.0f) * cw + cw / 2.0f, 173.0f); };

    EXPECT_TRUE (near (endOf (2), Palette::yellow, 40)) << "held D4";
    EXPECT_TRUE (near (endOf (0), Palette::red, 40)) << "the selected C4, held too";
    EXPECT_TRUE (near (endOf (4), panel.overlaidWith (juce::Colour (0xa0ffffff)), 60)) << "E4, neither held nor selected";
    processor.keyboardState.allNotesOff (0);
}

TEST_F (KeysBench, EachCellHasItsDotNineAboveItsBottom)
{
    // Narrow cells (12-TET, 39 of them) draw the dot in the full text colour.
    const auto image = render();
    const float cw = 666.0f / 39.0f;

    for (const auto& [step, fill, text] : { std::tuple { 2, Palette::cream, Palette::black }, std::tuple { 1, Palette::black, Palette::white } })
    {
        const float cx = keysX + ((float) step + 13.0f) * cw + cw / 2.0f;
        EXPECT_TRUE (near (pixel (image, cx, 80.0f + 92.0f - 9.0f), text, 40)) << "dot of step " << step;
        EXPECT_TRUE (near (pixel (image, cx, 80.0f + 92.0f - 16.0f), fill, 8)) << "above the dot of step " << step;
        EXPECT_TRUE (near (pixel (image, cx, 80.0f + 92.0f - 3.0f), fill, 8)) << "below the dot of step " << step;
    }
}

TEST_F (KeysBench, ThePagesOwnButtonsRedrawItAtOnce)
{
    FakeWindow window (maptest::designWidth, maptest::designHeight, panel);
    window.addAndMakeVisible (p());
    pumpMessages();
    window.repaintedWhole ({});

    for (auto* button : { &Access::fillContinuousButton (p()), &Access::muteAllButton (p()), &Access::fillPianoFingeringButton (p()),
                          &Access::whiteKeysOnlyButton (p()), &Access::learnButton (p()), &Access::learnButton (p()),
                          &Access::stepsRightButton (p()), &Access::octaveDownButton (p()) })
    {
        button->triggerClick();
        pumpMessages (1);
        EXPECT_TRUE (window.repaintedWhole ({ 0, 0, maptest::designWidth, maptest::designHeight })) << button->getTooltip();
    }

    window.removeChildComponent (&p());
}
