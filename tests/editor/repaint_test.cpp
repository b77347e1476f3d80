// What the editor's tick repaints: each view only when what it shows has
// changed, and only where it lies; a window at rest repaints nothing; after
// any paint of part of a view, the tick leaves the window as a fresh editor
// draws it. Also that the canvas, drawn with the dots that cannot show left
// out, is pixel for pixel the plain drawing at every window size.

#include "fake_window.h"
#include "view_testing.h"

#include <algorithm>
#include <cmath>
#include <map>

using namespace edtest;

namespace
{
using Access = EditorTestAccess;

/** Sits in a component's place for its cached image: JUCE tells it of every
    repaint the component asks for, and it paints the component as usual. */
struct RepaintRecorder : juce::CachedComponentImage
{
    explicit RepaintRecorder (juce::Component& c) : component (c) {}

    void paint (juce::Graphics& g) override { component.paintEntireComponent (g, false); }
    bool invalidateAll() override { areas.push_back (component.getLocalBounds()); return true; }
    bool invalidate (const juce::Rectangle<int>& area) override { areas.push_back (area); return true; }
    void releaseResources() override {}

    juce::Component& component;
    std::vector<juce::Rectangle<int>> areas;
};

/** A sine of 64 samples a cycle in the whole ring, written up to `position`;
    every cycle holds the very same values. */
void writeRing (BrausewindProcessor& p, int position, float amplitude)
{
    for (int i = 0; i < scopeBufferSize; ++i)
        p.scopeBuffer[(size_t) i].store (amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * (i % 64) / 64.0));

    p.scopeWritePosition.store (position & (scopeBufferSize - 1));
}

struct RepaintBench : EditorBench
{
    ScopedEditor editor { processor };
    std::map<std::string, RepaintRecorder*> recorders;

    static constexpr const char* views[] = { "tuningWheel", "scope", "ampEnvelopeView", "filterEnvelopeView", "stepKeyboard", "mappingPanel" };

    RepaintBench()
    {
        for (auto& [name, component] : Access::namedControls (*editor))
            for (auto* view : views)
                if (juce::String (name) == view)
                    recorders[name] = record (*component);

        recorders["content"] = record (Access::content (*editor));
    }

    static RepaintRecorder* record (juce::Component& c)
    {
        auto* recorder = new RepaintRecorder (c);
        c.setCachedComponentImage (recorder); // the component owns it from here
        return recorder;
    }

    juce::Component& component (const std::string& name) { return recorders.at (name)->component; }

    /** What the window shows now is drawn, and nothing is left to repaint. */
    void drawWindow()
    {
        snapshot (*editor);
        forget();
    }

    void forget()
    {
        for (auto& entry : recorders)
            entry.second->areas.clear();
    }

    /** The views that asked for a repaint during `ticks` ticks, by name. */
    std::vector<std::string> repaintedOver (int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            Access::tick (*editor);

        std::vector<std::string> names;
        for (auto* view : views)
            if (! recorders.at (view)->areas.empty())
                names.push_back (view);

        return names;
    }

    void writeSine (int position, float amplitude) { writeRing (processor, position, amplitude); }
};

using Names = std::vector<std::string>;
} // namespace

TEST_F (RepaintBench, AWindowAtRestRepaintsNothingOverTenTicksOnEitherPage)
{
    for (const bool chord : { false, true })
    {
        for (const int page : { 0, 1 })
        {
            editor->setPage (page);

            for (const int note : { 60, 64, 67 })
                if (chord)
                    processor.keyboardState.noteOn (1, note, 0.8f);

            // The first tick takes in the page and the chord; once drawn, all is still.
            Access::tick (*editor);
            drawWindow();

            EXPECT_EQ (repaintedOver (10), Names {}) << "page " << page << (chord ? ", chord held" : "");
            EXPECT_TRUE (recorders.at ("content")->areas.empty()) << "page " << page << (chord ? ", chord held" : "");
        }
    }
}

TEST_F (RepaintBench, EachViewRepaintsWhenWhatItShowsChangesAndOnceDrawnIsStillAgain)
{
    const struct
    {
        const char* what;
        int page;
        std::function<void (BrausewindProcessor&)> change;
        Names repainted;
    } cases[] = {
        { "a tuning change", 0, [] (BrausewindProcessor& p) { equalSteps (p, 19); }, { "tuningWheel", "stepKeyboard" } },
        { "the root moved", 0, [] (BrausewindProcessor& p) { setAsHost (p, ids::root, 62.0f); }, { "tuningWheel", "stepKeyboard" } },
        { "a key pressed", 0, [] (BrausewindProcessor& p) { p.keyboardState.noteOn (1, 62, 0.8f); }, { "tuningWheel", "stepKeyboard" } },
        { "the held key moved by a transposition", 0, [] (BrausewindProcessor& p) { setAsHost (p, ids::transpose, 2.0f); }, { "tuningWheel", "stepKeyboard" } },
        { "the key released", 0, [] (BrausewindProcessor& p) { p.keyboardState.noteOff (1, 62, 0.0f); }, { "tuningWheel", "stepKeyboard" } },
        { "attack moved", 0, [] (BrausewindProcessor& p) { setAsHost (p, ids::attack, 1.5f); }, { "ampEnvelopeView" } },
        { "sustain moved", 0, [] (BrausewindProcessor& p) { setAsHost (p, ids::sustain, 0.2f); }, { "ampEnvelopeView" } },
        { "filter release moved", 0, [] (BrausewindProcessor& p) { setAsHost (p, ids::frelease, 3.0f); }, { "filterEnvelopeView" } },
        { "a parameter no view shows", 0, [] (BrausewindProcessor& p) { setAsHost (p, ids::cutoff, 500.0f); }, {} },
        { "a tuning change on the mapping page", 1, [] (BrausewindProcessor& p) { equalSteps (p, 22); }, { "mappingPanel" } },
        { "a key pressed on the mapping page", 1, [] (BrausewindProcessor& p) { p.keyboardState.noteOn (1, 65, 0.8f); }, { "mappingPanel" } },
    };

    for (const auto& c : cases)
    {
        editor->setPage (c.page);
        Access::tick (*editor);
        drawWindow();

        c.change (processor);
        EXPECT_EQ (repaintedOver (1), c.repainted) << c.what;

        drawWindow();
        EXPECT_EQ (repaintedOver (10), Names {}) << c.what << ", once drawn";
    }
}

TEST_F (RepaintBench, AnotherScalaFileOfTheSameSizePeriodAndNameRepaintsWhatShowsItsSteps)
{
    // The info line reads the same for both files: only the steps tell them apart.
    ASSERT_EQ (processor.loadScala ("Zwei\n3\n300.0\n700.0\n1200.0\n", "zwei.scl"), "");
    Access::tick (*editor);
    drawWindow();

    ASSERT_EQ (processor.loadScala ("Zwei\n3\n400.0\n700.0\n1200.0\n", "zwei.scl"), "");
    EXPECT_EQ (repaintedOver (1), (Names { "tuningWheel", "stepKeyboard" }));
}

TEST_F (RepaintBench, ANoteThatCameAndWentBetweenTwoTicksIsNotLeftLit)
{
    // The tick sees the same held notes before and after, but a paint in
    // between showed the short note: the views must draw it gone.
    const struct
    {
        int page;
        Names repainted;
    } pages[] = { { 0, { "tuningWheel", "stepKeyboard" } }, { 1, { "mappingPanel" } } };

    for (const auto& p : pages)
    {
        editor->setPage (p.page);
        processor.keyboardState.noteOn (1, 60, 0.8f);
        Access::tick (*editor);
        drawWindow();

        processor.keyboardState.noteOn (1, 64, 0.8f);
        drawWindow();
        processor.keyboardState.noteOff (1, 64, 0.0f);
        EXPECT_EQ (repaintedOver (1), p.repainted) << "page " << p.page;

        drawWindow();
        EXPECT_EQ (repaintedOver (10), Names {}) << "page " << p.page;
        processor.keyboardState.allNotesOff (0);
    }
}

TEST_F (RepaintBench, TheWindowRepaintsOnlyTheViewsThatChangeAndOnlyWhereTheyLie)
{
    Access::tick (*editor);
    drawWindow();

    // The areas of the canvas asked to repaint, in any order.
    const auto sorted = [] (std::vector<juce::Rectangle<int>> areas)
    {
        std::sort (areas.begin(), areas.end(), [] (auto a, auto b) { return a.getY() != b.getY() ? a.getY() < b.getY() : a.getX() < b.getX(); });
        return areas;
    };
    const auto repaintedAreas = [&] { return sorted (recorders.at ("content")->areas); };
    const auto areasOf = [&] (std::initializer_list<juce::Component*> components)
    {
        std::vector<juce::Rectangle<int>> areas;
        for (auto* c : components)
            areas.push_back (c->getBounds());
        return sorted (areas);
    };

    // A held key: the wheel and the step keyboard, nothing between them.
    processor.keyboardState.noteOn (1, 64, 0.8f);
    Access::tick (*editor);
    EXPECT_EQ (repaintedAreas(), areasOf ({ &component ("tuningWheel"), &component ("stepKeyboard") }));

    // New samples under the held key: the scope alone, not its panel around it.
    drawWindow();
    writeSine (1000, 0.5f);
    Access::tick (*editor);
    EXPECT_EQ (repaintedAreas(), areasOf ({ &component ("scope") }));
}

TEST_F (RepaintBench, ScopeRepaintsForANewTraceNotForNewSamplesThatDrawTheSameOne)
{
    const struct
    {
        const char* what;
        int position;
        float amplitude;
        bool repainted;
    } steps[] = {
        { "the first samples of a tone", 1000, 0.5f, true },
        { "no new samples", 1000, 0.5f, false },
        { "a whole number of cycles later", 1000 + 64 * 5, 0.5f, false },
        { "the tone louder", 1000 + 64 * 9, 0.8f, true },
        { "silence after the tone", 2000, 0.0f, true },
        { "more silence", 2512, 0.0f, false },
        { "silence again, further on", 3900, 0.0f, false },
        { "a quiet tone out of silence", 100, 0.00005f, true },
    };

    Access::tick (*editor);
    drawWindow();

    for (const auto& s : steps)
    {
        writeSine (s.position, s.amplitude);
        EXPECT_EQ (repaintedOver (1), s.repainted ? Names { "scope" } : Names {}) << s.what;
        drawWindow();
    }
}

TEST_F (RepaintBench, HiddenViewsAreNotAskedOnTheMappingPage)
{
    // Drawn on the play page first, so what they show when back is not their first picture.
    Access::tick (*editor);
    drawWindow();

    editor->setPage (1);
    Access::tick (*editor);
    drawWindow();

    // What would repaint every view of the play page changes; none of them is shown.
    equalSteps (processor, 17);
    setAsHost (processor, ids::decay, 2.0f);
    setAsHost (processor, ids::fdecay, 2.0f);
    writeSine (700, 0.5f);
    EXPECT_EQ (repaintedOver (3), Names { "mappingPanel" });

    // Back on the play page they draw what changed meanwhile, the step
    // keyboard's new keys in the first picture, and are still again.
    editor->setPage (0);
    drawWindow();
    EXPECT_EQ (repaintedOver (3), Names {});
}

//==============================================================================
namespace
{
/** The window's picture as a platform keeps it: painted whole once, then
    only where something asked since, plus any area a hiding tooltip
    uncovers, all in one paint. */
struct Screen
{
    Screen (BrausewindProcessor& p, int width)
        : window (width, juce::roundToInt (width * 862.0 / 1180.0), Palette::black), editor (p),
          image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true)
    {
        editor->setSize (window.getWidth(), window.getHeight());
        window.addAndMakeVisible (*editor);
        tick();
        paint ({ window.getLocalBounds() });
    }

    void tick() { Access::tick (*editor); }

    void paint (std::initializer_list<juce::Rectangle<int>> uncovered = {})
    {
        juce::RectangleList<int> region;

        for (auto area : window.peer().repainted)
            region.add (area);

        for (auto area : uncovered)
            region.add (area);

        window.peer().repainted.clear();
        juce::LowLevelGraphicsSoftwareRenderer context (image);

        if (context.clipToRectangleList (region))
            window.peer().handlePaint (context);
    }

    /** Where a child of the editor lies in the window. */
    juce::Rectangle<int> areaOf (const char* name)
    {
        for (auto& [member, component] : Access::namedControls (*editor))
            if (juce::String (member) == name)
                return window.getLocalArea (component, component->getLocalBounds());

        ADD_FAILURE() << "no view " << name;
        return {};
    }

    FakeWindow window;
    ScopedEditor editor;
    juce::Image image;
};

/** How many pixels of the window differ from what a fresh editor on the same state draws, by
    more than the pixel tests' tolerance: an area painted again may differ by a level or two. */
int differsFromAFreshEditor (BrausewindProcessor& p, const juce::Image& shown)
{
    ScopedEditor fresh (p);
    fresh->setSize (shown.getWidth(), shown.getHeight());
    Access::tick (*fresh);
    const auto expected = snapshot (*fresh);
    int differing = 0;

    const juce::Image::BitmapData a (shown, juce::Image::BitmapData::readOnly), b (expected, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
        {
            const auto* pa = a.getPixelPointer (x, y);
            const auto* pb = b.getPixelPointer (x, y);
            bool same = true;

            for (int i = 0; i < a.pixelStride; ++i)
                same = same && std::abs ((int) pa[i] - (int) pb[i]) <= 12;

            differing += same ? 0 : 1;
        }

    return differing;
}
} // namespace

TEST_F (EditorBench, AfterAPaintOfPartOfAViewTheTickLeavesTheWindowAsAFreshEditorDrawsIt)
{
    using Step = std::function<void (BrausewindProcessor&)>;
    const auto note = [] (int key, bool on)
    {
        return [=] (BrausewindProcessor& p) { on ? p.keyboardState.noteOn (1, key, 0.8f) : p.keyboardState.noteOff (1, key, 0.0f); };
    };
    const auto set = [] (const char* id, float value) { return [=] (BrausewindProcessor& p) { setAsHost (p, id, value); }; };
    const Step defaults = [] (BrausewindProcessor&) {};

    const struct
    {
        const char* what;
        const char* view;
        Step setUp, change, changeBack;
    } cases[] = {
        { "wheel, a held note", "tuningWheel", defaults, note (64, true), note (64, false) },
        { "amplitude envelope, attack", "ampEnvelopeView", defaults, set (ids::attack, 1.5f), set (ids::attack, 0.01f) },
        { "filter envelope, sustain", "filterEnvelopeView", defaults, set (ids::fsustain, 0.2f), set (ids::fsustain, 0.3f) },
        { "scope, new samples", "scope", defaults,
          [] (BrausewindProcessor& p) { writeRing (p, 1000, 0.5f); }, [] (BrausewindProcessor& p) { writeRing (p, 0, 0.0f); } },
        { "step keyboard, a held note", "stepKeyboard", defaults, note (64, true), note (64, false) },
        { "mapping page, a held note", "mappingPanel", [] (BrausewindProcessor& p) { p.editorPage = 1; }, note (64, true), note (64, false) },
        // The root frequency moves by less than a hundredth of a hertz; the texts show it.
        { "mapping page, Feinstimmung at C2", "mappingPanel",
          [] (BrausewindProcessor& p) { p.editorPage = 1; setAsHost (p, ids::root, 12.0f); setAsHost (p, ids::fine, 0.2f); },
          set (ids::fine, 0.3f), set (ids::fine, 0.2f) },
        { "mapping page, Kammerton at C1", "mappingPanel",
          [] (BrausewindProcessor& p) { p.editorPage = 1; setAsHost (p, ids::root, 0.0f); setAsHost (p, ids::a4, 440.1f); },
          set (ids::a4, 440.2f), set (ids::a4, 440.1f) },
    };

    enum Order
    {
        partPaintedThenTick,       // a tooltip hid over a corner of the view
        cameAndWentWhilePainted,   // most of the view painted with the change, then a corner without it
        changedBackBeforeThePaint, // the tick asked for a repaint, the change went before it was painted
        bothEndsPainted,           // two areas in one paint, spanning the view but not covering it
    };

    // A scaled window too, where a paint's clip is the view's bounds only after rounding.
    const std::pair<Order, int> runs[] = { { partPaintedThenTick, 1180 }, { cameAndWentWhilePainted, 1180 },
                                           { changedBackBeforeThePaint, 1180 }, { bothEndsPainted, 1180 },
                                           { cameAndWentWhilePainted, 1333 } };

    for (const auto& c : cases)
    {
        for (const auto& [order, width] : runs)
        {
            BrausewindProcessor p;
            c.setUp (p);
            const auto context = juce::String (c.what) + ", order " + juce::String ((int) order) + ", width " + juce::String (width);
            Screen screen (p, width);
            const auto view = screen.areaOf (c.view);
            const auto corner = view.withSize (8, 8);

            c.change (p);

            if (order == partPaintedThenTick)
            {
                screen.paint ({ corner });
            }
            else if (order == cameAndWentWhilePainted)
            {
                screen.paint ({ view.reduced (2) });
                c.changeBack (p);
                screen.paint ({ corner });
            }
            else if (order == changedBackBeforeThePaint)
            {
                screen.tick();
                c.changeBack (p);
                screen.paint();
            }
            else
            {
                screen.paint ({ view.withWidth (8), view.withTrimmedLeft (view.getWidth() - 8) });
            }

            screen.tick();
            screen.paint();
            EXPECT_EQ (differsFromAFreshEditor (p, screen.image), 0) << context;

            screen.tick();
            EXPECT_TRUE (screen.window.peer().repainted.empty()) << context << ": at rest again";
        }
    }
}

//==============================================================================
TEST_F (RepaintBench, CanvasWithoutItsHiddenDotsIsPixelForPixelThePlainDrawing)
{
    auto& content = Access::content (*editor);

    // Widths with whole, half and uneven pixels per design unit.
    for (int width : { 786, 1000, 1180, 1333, 1771, 2360 })
    {
        editor->setSize (width, juce::roundToInt (width * 862.0 / 1180.0));
        content.sections.clear(); // the panels are drawn over either way
        const float s = (float) width / 1180.0f;
        const int w = juce::roundToInt (1180.0f * s), h = juce::roundToInt (862.0f * s);

        juce::Image plain (juce::Image::RGB, w, h, true), drawn (juce::Image::RGB, w, h, true);
        {
            // Every dot of both grids, as the design describes the canvas.
            juce::Graphics g (plain);
            g.addTransform (juce::AffineTransform::scale (s));
            drawDesignBackground (g);
        }
        {
            juce::Graphics g (drawn);
            g.addTransform (juce::AffineTransform::scale (s));
            Access::paintBackground (content, g);
        }

        // Outside the header, which the canvas draws over the grid.
        const auto header = (juce::Rectangle<float> (0.0f, 0.0f, 410.0f, 106.0f) * s).getSmallestIntegerContainer();
        int differing = 0;

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (! header.contains (x, y))
                    differing += plain.getPixelAt (x, y) != drawn.getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (differing, 0) << "width " << width;
    }
}
