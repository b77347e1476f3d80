// The window as a whole: it polls at its period, opening it and its ticks
// never change the sound, and each page paints only its own panels.

#include "editor_testing.h"
#include "fake_window.h"

#include "BinaryData.h"
#include "engine/Presets.h"

using namespace edtest;

namespace
{
using Access = EditorTestAccess;

/** Every parameter change and gesture a host would be told of. */
struct HostEars : juce::AudioProcessorParameter::Listener
{
    explicit HostEars (BrausewindProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    ~HostEars() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    void parameterValueChanged (int index, float) override { heard.add ("value " + juce::String (index)); }
    void parameterGestureChanged (int index, bool) override { heard.add ("gesture " + juce::String (index)); }

    BrausewindProcessor& processor;
    juce::StringArray heard;
};

std::map<juce::String, float> everyValue (BrausewindProcessor& p)
{
    std::map<juce::String, float> values;
    for (auto* parameter : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values[ranged->getParameterID()] = ranged->getValue();
    return values;
}
} // namespace

TEST_F (EditorBench, TheWindowPollsEvery33Milliseconds)
{
    ScopedEditor editor (processor);
    EXPECT_EQ (Access::timerInterval (*editor), 33);
}

TEST (WineTick, UnderWineTheWindowSystemTicksUntilStopped)
{
    // Elsewhere nothing starts: the window ticks on its juce::Timer, and JUCE paints.
    WineTick tick;
    int ticks = 0;
    ASSERT_EQ (tick.start (10, [&ticks] { ++ticks; }), runsUnderWine());

    if (! runsUnderWine())
    {
        EXPECT_FALSE (tick.isRunning());
        return;
    }

    const auto pumpWhile = [] (int ms, const std::function<bool()>& going)
    {
        for (const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
             going() && juce::Time::getMillisecondCounter() < end;)
        {
            pumpMessages (1);
            juce::Thread::sleep (2);
        }
    };

    pumpWhile (2000, [&ticks] { return ticks < 3; });
    EXPECT_GE (ticks, 3);

    tick.stop();
    const int stoppedAt = ticks;
    pumpWhile (150, [] { return true; });
    EXPECT_EQ (ticks, stoppedAt);
}

TEST_F (EditorBench, OpeningTheWindowAndItsTicksNeverApplyAPreset)
{
    // A program the host chose, and a sound the user changed from it or left as it was.
    const struct
    {
        const char* what;
        int program;
        bool changed;
    } cases[] = { { "the first program, changed", 0, true }, { "program 5, changed", 5, true },
                  { "a program outside the table", 40, true }, { "the first program as it is", 0, false },
                  { "program 5 as it is", 5, false } };

    for (const auto& c : cases)
    {
        BrausewindProcessor p;

        if (c.program < (int) getFactoryPresets().size())
            p.setCurrentProgram (c.program);
        else
            p.currentProgram = c.program;

        if (c.changed)
        {
            setAsHost (p, ids::cutoff, 1234.0f);
            setAsHost (p, ids::stretch, 37.0f);
            setAsHost (p, ids::wave1, 4.0f);
            setAsHost (p, ids::divisions, 19.0f);
        }

        const auto before = everyValue (p);

        HostEars host (p);
        {
            ScopedEditor editor (p);

            for (int tick = 0; tick < 5; ++tick)
                Access::tick (*editor);

            pumpMessages();
            EXPECT_EQ (everyValue (p), before) << c.what << ": opened and ticked";

            // So do ticks after the page changed, and after the host changes the program.
            editor->setPage (1);
            Access::tick (*editor);
            editor->setPage (0);
            Access::tick (*editor);
            EXPECT_EQ (everyValue (p), before) << c.what << ": after a page switch";
        }

        EXPECT_TRUE (host.heard.isEmpty()) << c.what << ": " << host.heard.joinIntoString (", ");
        EXPECT_EQ (p.getCurrentProgram(), c.program) << c.what;
    }

    // A host program change while the window is open shows in the box and changes nothing more.
    ScopedEditor editor (processor);
    Access::tick (*editor);
    processor.setCurrentProgram (3);
    setAsHost (processor, ids::cutoff, 1234.0f);
    const auto changed = everyValue (processor);
    HostEars host (processor);

    for (int tick = 0; tick < 3; ++tick)
        Access::tick (*editor);

    EXPECT_EQ (everyValue (processor), changed);
    EXPECT_TRUE (host.heard.isEmpty()) << host.heard.joinIntoString (", ");
}

//==============================================================================
namespace
{
// The canvas as the window paints it behind its controls, at scale 1.
juce::Image canvas (BrausewindEditor& editor, int page)
{
    editor.setPage (page);
    auto& content = Access::content (editor);
    juce::Image image (juce::Image::RGB, 1180, 862, true);
    juce::Graphics g (image);
    content.paint (g);
    return image;
}

/** The background alone: cream with black dots, crossed by the band in negative. */
juce::Image background()
{
    juce::Image image (juce::Image::RGB, 1180, 862, true);
    juce::Graphics g (image);
    drawDesignBackground (g);
    return image;
}

/** A panel without title as the window paints it: shadow, fill, hairline. */
void panelAt (juce::Graphics& g, float x, float y, float w, float h)
{
    g.setColour (juce::Colour (0x55000000));
    g.fillRoundedRectangle (x, y + 3.0f, w, h, 10.0f);
    g.setColour (juce::Colour (0xf0121213));
    g.fillRoundedRectangle (x, y, w, h, 10.0f);
    g.setColour (Palette::hairline);
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, w - 1.0f, h - 1.0f, 10.0f, 1.0f);
}

int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> region, int tolerance = 2)
{
    int differing = 0;
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            differing += near (a.getPixelAt (x, y), b.getPixelAt (x, y), tolerance) ? 0 : 1;
    return differing;
}

// The play page's sections: (x, y, w, h).
const juce::Rectangle<int> playSections[] = {
    { 14, 160, 250, 240 }, { 274, 160, 436, 240 }, { 720, 160, 446, 240 }, { 14, 410, 440, 160 },
    { 464, 410, 290, 160 }, { 764, 410, 402, 160 }, { 14, 580, 300, 140 }, { 324, 580, 300, 140 },
    { 634, 580, 210, 140 }, { 854, 580, 312, 140 }, { 14, 730, 1152, 122 },
};
} // namespace

TEST_F (EditorBench, TheMappingPageShowsNoPanelOfThePlayPage)
{
    ScopedEditor editor (processor);
    const auto shown = canvas (*editor, 1);

    // Below its title line, the mapping panel (14, 158, 1152, 692) is one panel over
    // the background, and so is the strip below it, where section 14 would reach down.
    auto expected = background();
    {
        juce::Graphics g (expected);
        panelAt (g, 14.0f, 158.0f, 1152.0f, 692.0f);
    }

    EXPECT_EQ (differingPixels (shown, expected, { 14, 186, 1152, 676 }), 0);

    // Each play section's red dot and title line would lie where the mapping panel is plain.
    for (const auto& s : playSections)
        EXPECT_EQ (differingPixels (shown, expected, s.withHeight (30).getIntersection ({ 0, 186, 1180, 676 })), 0)
            << s.toString();
}

TEST_F (EditorBench, ThePlayPageShowsNoPanelOfTheMappingPage)
{
    ScopedEditor editor (processor);
    const auto shown = canvas (*editor, 0);
    const auto plain = background();

    // Between the play sections lies the bare background, where the mapping panel would cover it.
    const juce::Rectangle<int> gaps[] = {
        { 264, 166, 10, 230 }, { 710, 166, 10, 230 }, { 20, 404, 1140, 6 }, { 454, 416, 10, 150 },
        { 754, 416, 10, 150 }, { 20, 574, 1140, 6 }, { 314, 586, 10, 130 }, { 624, 586, 10, 130 },
        { 844, 586, 10, 130 }, { 20, 724, 1140, 6 }, { 340, 118, 820, 38 },
    };

    for (const auto& gap : gaps)
        EXPECT_EQ (differingPixels (shown, plain, gap), 0) << gap.toString();
}

//==============================================================================
namespace
{
struct SectionSpec
{
    const char* title;
    int x, y, w, h, page;
};

// The sections in drawing order, with the page each belongs to (-1: both).
const SectionSpec sectionSpecs[] = {
    { "", 14, 12, 404, 98, -1 }, { "", 428, 12, 738, 98, -1 }, { "MIDI-MAPPING", 14, 158, 1152, 692, 1 },
    { "STIMMUNGSRAD", 14, 160, 250, 240, 0 }, { "STIMMUNG", 274, 160, 436, 240, 0 }, { "OSZILLOSKOP", 720, 160, 446, 240, 0 },
    { "OSZILLATOREN", 14, 410, 440, 160, 0 }, { "UNISON", 464, 410, 290, 160, 0 }, { "FILTER", 764, 410, 402, 160, 0 },
    { "LAUTSTÄRKE", 14, 580, 300, 140, 0 }, { "FILTER-HÜLLKURVE", 324, 580, 300, 140, 0 }, { "LFO", 634, 580, 210, 140, 0 },
    { "SPIEL", 854, 580, 312, 140, 0 },
    { "STUFEN-KLAVIATUR  ·  Stufe / Cent / Hz / Abweichung zum Klavier  ·  Doppelklick ändert eine Stufe", 14, 730, 1152, 122, 0 },
};

/** The whole canvas of one page as the layout describes it, drawn from its numbers. */
juce::Image describedCanvas (int page)
{
    auto image = background();
    juce::Graphics g (image);

    for (const auto& s : sectionSpecs)
    {
        if (s.page >= 0 && s.page != page)
            continue;

        const auto x = (float) s.x, y = (float) s.y;
        panelAt (g, x, y, (float) s.w, (float) s.h);

        if (*s.title != 0)
        {
            g.setColour (Palette::red);
            g.fillEllipse (x + 12.0f, y + 11.0f, 8.0f, 8.0f);
            g.setColour (Palette::text);
            g.setFont (uiFont (11.5f, juce::Font::bold).withExtraKerningFactor (0.18f));
            g.drawText (juce::String::fromUTF8 (s.title), juce::Rectangle<float> (x + 26.0f, y + 5.0f, (float) s.w - 40.0f, 20.0f),
                        juce::Justification::centredLeft, true);
        }
    }

    const auto svg = juce::parseXML (juce::String::fromUTF8 (BinaryData::morvikbadge_svg, BinaryData::morvikbadge_svgSize));
    juce::Drawable::createFromSVG (*svg)->drawWithin (g, { 24.0f, 18.0f, 84.0f, 84.0f }, juce::RectanglePlacement::centred, 1.0f);

    const auto logoFont = uiFont (36.0f, juce::Font::bold).withExtraKerningFactor (-0.01f);
    juce::AttributedString logo;
    logo.append ("Morvik ", logoFont, Palette::white);
    logo.append ("Soft", logoFont, Palette::blue);
    logo.setJustification (juce::Justification::left);
    logo.setWordWrap (juce::AttributedString::none);
    logo.draw (g, { 122.0f, 16.0f, 260.0f, 46.0f });

    const auto titleFont = uiFont (13.5f, juce::Font::bold).withExtraKerningFactor (0.3f);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (titleFont, "BRAUSEWIND", 0.0f, 0.0f);
    const float tw = glyphs.getBoundingBox (0, -1, true).getWidth();
    const float tx = 122.0f + (196.0f - tw) / 2.0f;
    g.setColour (Palette::red);
    g.fillRect (juce::Rectangle<float> (122.0f, 70.0f, juce::jmax (tx - 8.0f - 122.0f, 6.0f), 1.5f));
    g.fillRect (juce::Rectangle<float> (tx + tw + 8.0f, 70.0f, juce::jmax (318.0f - (tx + tw + 8.0f), 6.0f), 1.5f));
    g.setColour (Palette::white);
    g.setFont (titleFont);
    g.drawSingleLineText ("BRAUSEWIND", juce::roundToInt (tx), 75, juce::Justification::left);

    g.setColour (Palette::grey);
    g.setFont (uiFont (12.0f, juce::Font::italic));
    g.drawText ("Mikro- und makrotonaler Synthesizer", juce::Rectangle<float> (122.0f, 82.0f, 280.0f, 18.0f),
                juce::Justification::centredLeft, true);
    return image;
}
} // namespace

TEST_F (EditorBench, EachPagesCanvasIsWhatTheLayoutDescribes)
{
    ScopedEditor editor (processor);

    for (const int page : { 0, 1, 0 })
    {
        const auto shown = canvas (*editor, page);
        const auto described = describedCanvas (page);
        EXPECT_EQ (differingPixels (shown, described, { 0, 0, 1180, 862 }), 0) << "page " << page;

        // The header alone, where panels, badge, logo, title and subtitle meet.
        EXPECT_EQ (differingPixels (shown, described, { 0, 0, 1180, 116 }), 0) << "page " << page;
    }
}

//==============================================================================
TEST_F (EditorBench, SwitchingPagesRepaintsTheWholeCanvas)
{
    FakeWindow window (1180, 862, Palette::black);
    ScopedEditor editor (processor);
    window.addAndMakeVisible (*editor);
    window.repaintedWhole ({});

    for (const int page : { 1, 0 })
    {
        editor->setPage (page);
        EXPECT_TRUE (window.repaintedWhole ({ 0, 0, 1180, 862 })) << "page " << page;
    }

    window.removeChildComponent (&*editor);
}

TEST_F (EditorBench, PageButtonsAreOneBlackPairWithTheChosenPageRed)
{
    ScopedEditor editor (processor);
    auto& play = Access::playPageButton (*editor);
    auto& mapping = Access::mappingPageButton (*editor);

    EXPECT_TRUE (play.isConnectedOnRight() && ! play.isConnectedOnLeft());
    EXPECT_TRUE (mapping.isConnectedOnLeft() && ! mapping.isConnectedOnRight());
    EXPECT_EQ (play.getRadioGroupId(), mapping.getRadioGroupId());
    EXPECT_NE (play.getRadioGroupId(), 0);

    for (const int page : { 0, 1 })
    {
        editor->setPage (page);
        const auto image = snapshot (*editor);
        const auto on = page == 0 ? play.getBounds() : mapping.getBounds();
        const auto off = page == 0 ? mapping.getBounds() : play.getBounds();

        // Left of each text, inside the face.
        EXPECT_TRUE (near (pixel (image, (float) on.getX() + 8.0f, (float) on.getCentreY()), Palette::red, 12)) << "page " << page;
        EXPECT_TRUE (near (pixel (image, (float) off.getX() + 8.0f, (float) off.getCentreY()), Palette::black, 12)) << "page " << page;
    }

    // The link over the badge and logo names the maker's website.
    for (auto& [name, c] : Access::namedControls (*editor))
        if (juce::String (name) == "websiteLink")
        {
            EXPECT_EQ (c->getTitle(), "Morvik Soft Website");
            EXPECT_EQ (dynamic_cast<juce::HyperlinkButton&> (*c).getButtonText(), "");
        }
}

TEST_F (EditorBench, TheTuningInfoLineStartsAtTheLeftOfItsBox)
{
    ScopedEditor editor (processor);
    Access::tick (*editor);
    auto& info = Access::infoLabel (*editor);

    const auto with = snapshot (*editor);
    info.setVisible (false);
    const auto without = snapshot (*editor);
    info.setVisible (true);

    // The columns where the line leaves ink, inside its box (442, 84, 710, 20).
    int first = -1, last = -1;
    for (int x = 442; x < 1152; ++x)
        for (int y = 84; y < 104; ++y)
            if (! near (with.getPixelAt (x, y), without.getPixelAt (x, y), 4))
            {
                first = first < 0 ? x : first;
                last = x;
                break;
            }

    ASSERT_GE (first, 0) << "the line is drawn";
    EXPECT_LE (first, 442 + 5 + 3) << "left-justified after the label's border";
    EXPECT_LT (last, 1100) << "and not stretched to the right end";
}
