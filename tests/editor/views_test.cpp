// What the tuning wheel, the oscilloscope and the envelope views put on
// screen, read from pixels at the points a wrong drawing would move.

#include "view_testing.h"

#include "editor/Views.h"
#include "engine/processor_testing.h"
#include "gann_wolfe_scl.h"

#include <cmath>
#include <cstdint>
#include <vector>

using namespace edtest;

namespace
{
const juce::Colour panel (0xff121213);

bool isCream (juce::Colour c) { return near (c, Palette::cream, 40); }
bool isRed (juce::Colour c) { return near (c, Palette::red, 40); }

//==============================================================================
// A 300 × 300 wheel: centre (150, 150), radius 136, centre disc 57 across.
struct WheelBench : EditorBench
{
    static constexpr float cx = 150.0f, cy = 150.0f, radius = 136.0f;

    TuningWheel wheel { processor };

    WheelBench() { wheel.setBounds (0, 0, 300, 300); }

    juce::Image render() { return snapshotOn (wheel, panel); }

    static juce::Colour at (const juce::Image& image, double cents, float r, double shown = 1200.0)
    {
        const double angle = cents / shown * juce::MathConstants<double>::twoPi;
        return pixel (image, cx + r * (float) std::sin (angle), cy - r * (float) std::cos (angle));
    }

    void loadScale (std::initializer_list<double> cents) { ASSERT_TRUE (processor.loadScala (scalaText (cents), "t").isEmpty()); }

    /** The three centre texts, each in its font and colour, inside the disc. */
    static testing::AssertionResult centreReads (const juce::Image& image, const juce::String& count,
                                                 const juce::String& unit, const juce::String& period)
    {
        const auto box = [] (float top, float height) { return juce::Rectangle<float> (cx - 50.0f, top, 100.0f, height); };

        return looksLike (image, { (int) cx - 45, (int) cy - 26, 90, 57 }, pixel (image, cx, cy - 40.0f), [&] (juce::Graphics& g)
        {
            g.setColour (Palette::white);
            g.setFont (uiFont (30.0f, juce::Font::bold));
            g.drawText (count, box (cy - 26.0f, 32.0f), juce::Justification::centred, true);
            g.setColour (Palette::grey);
            g.setFont (uiFont (11.0f, juce::Font::plain));
            g.drawText (unit, box (cy + 4.0f, 14.0f), juce::Justification::centred, true);
            g.drawText (period, box (cy + 17.0f, 14.0f), juce::Justification::centred, true);
        });
    }
};
} // namespace

TEST_F (WheelBench, TwelveEqualStepsSitOnTheTicksWithTheRootAtTheTop)
{
    const auto image = render();

    for (int k = 0; k < 12; ++k)
    {
        const auto dot = at (image, 100.0 * k, radius);
        EXPECT_TRUE (k == 0 ? isRed (dot) : isCream (dot)) << "step " << k;
        // Between two steps there is only the faint circle.
        EXPECT_FALSE (isCream (at (image, 100.0 * k + 50.0, radius)) || isRed (at (image, 100.0 * k + 50.0, radius))) << k;
    }

    EXPECT_TRUE (centreReads (image, "12", "Stufen", "1200,0 ct"));
}

TEST_F (WheelBench, ShortPeriodRepeatsWithinAnOctaveAndPlayedKeysSitAtTheTop)
{
    loadScale ({ 78.0 });
    auto image = render();

    // 16 repeats (0 to 1170 cents) fill the octave; the 17th would land at 48 cents.
    EXPECT_TRUE (isCream (at (image, 78.0, radius)));
    EXPECT_TRUE (isCream (at (image, 1170.0, radius)));
    EXPECT_FALSE (isCream (at (image, 48.0, radius)));
    EXPECT_TRUE (centreReads (image, "1", "Stufe", "78,0 ct"));

    const auto spokeToTheTop = [&] { return pixel (image, cx, cy - 0.5f * radius); };
    EXPECT_FALSE (isRed (spokeToTheTop()));

    processor.keyboardState.noteOn (1, 65, 1.0f); // step 5: within its period, step 0
    image = render();
    EXPECT_TRUE (isRed (spokeToTheTop()));
    EXPECT_TRUE (isCream (at (image, 78.0, radius)));
}

TEST_F (WheelBench, PeriodAboveAnOctaveSpansTheCircleWithABrightTickAt1200)
{
    equalSteps (processor, 13, 1902.0f);
    const auto image = render();
    const double shown = 1902.0;

    const auto tick = [&] (double cents) { return at (image, cents, radius + 4.0f, shown).getBrightness(); };
    EXPECT_GT (tick (1200.0), tick (1100.0) + 0.15f);
    EXPECT_GT (tick (1100.0), panel.getBrightness() + 0.05f); // a tick, only dimmer
    EXPECT_TRUE (isCream (at (image, 1902.0 / 13.0, radius, shown)));
    EXPECT_TRUE (centreReads (image, "13", "Stufen", "1902,0 ct"));
}

TEST_F (WheelBench, AFineScaleIsDrawnAsEveryKthStepOverTheWholePeriod)
{
    // On a wheel of radius 586 the listed steps lie apart: 1.5 px outside the
    // circle a dot shows at a listed step and nothing between two of them.
    wheel.setBounds (0, 0, 1200, 1200);
    const float c = 600.0f, r = 586.0f;
    const auto dotAt = [&] (const juce::Image& image, double cents)
    {
        const double angle = cents / 1200.0 * juce::MathConstants<double>::twoPi;
        return pixel (image, c + (r + 1.5f) * (float) std::sin (angle), c - (r + 1.5f) * (float) std::cos (angle));
    };

    const struct
    {
        int steps, every;
    } cases[] = { { 500, 2 }, { 579, 2 }, { 4096, 11 } };

    for (const auto& s : cases)
    {
        juce::String text ("Fein\n" + juce::String (s.steps) + "\n");
        for (int i = 1; i <= s.steps; ++i)
            text << juce::String (i * 1200.0 / s.steps, 6) << "\n";
        ASSERT_TRUE (processor.loadScala (text, "fein").isEmpty());

        const auto image = render();
        const double step = 1200.0 / s.steps;
        const int last = (s.steps - 1) / s.every * s.every;

        for (const int listed : { s.every, s.steps / 2 / s.every * s.every, last })
        {
            EXPECT_TRUE (isCream (dotAt (image, listed * step))) << s.steps << " steps: step " << listed;
            EXPECT_FALSE (isCream (dotAt (image, (listed - s.every / 2.0) * step))) << s.steps << " steps: before " << listed;
        }

        EXPECT_TRUE (isRed (dotAt (image, 0.0)));
        // At most 400 listed: the step after the last one listed would be the 401st.
        EXPECT_LE ((s.steps + s.every - 1) / s.every, 400);
    }

    wheel.setBounds (0, 0, 300, 300);
    EXPECT_TRUE (centreReads (render(), "4096", "Stufen", "1200,0 ct"));
}

TEST_F (WheelBench, AHugePeriodStillDrawsTicksAllRoundAndReturns)
{
    // Drawn tick by tick, a period of 10^12 cents took ten billion ticks: the window hung.
    ASSERT_TRUE (processor.loadScala ("Riesig\n2\n5.0\n1000000000000.0\n", "riesig").isEmpty());
    const auto image = render();

    for (const double from : { 0.1, 0.45, 0.8 })
    {
        float brightest = 0.0f;
        for (double f = from; f < from + 0.05; f += 0.0005)
            brightest = std::max (brightest, at (image, f, radius + 4.0f, 1.0).getBrightness());
        EXPECT_GT (brightest, panel.getBrightness() + 0.05f) << "no tick near " << from << " of the circle";
    }
}

TEST_F (WheelBench, APeriodFrom600CentsHasItsOwnCircleAndAShorterOneRepeatsWithinAnOctave)
{
    // Three equal steps. Places are given as cents of a 1200-cent turn: on its
    // own circle step 1 sits a third of the way round (400), within an octave at P / 3.
    const struct
    {
        double period;
        std::vector<double> dots, empty;
    } cases[] = { { 600.0, { 400.0, 800.0 }, { 200.0 } },
                  { 900.0, { 400.0, 800.0 }, { 300.0 } },
                  { 1000.0, { 400.0, 800.0 }, { 1000.0 / 3.0 } },
                  { 599.0, { 599.0 / 3.0, 5.0 * 599.0 / 3.0 }, {} },
                  { 500.0, { 500.0 / 3.0, 1000.0 }, { 400.0, 800.0 } } };

    for (const auto& c : cases)
    {
        loadScale ({ c.period / 3.0, 2.0 * c.period / 3.0, c.period });
        const auto image = render();

        for (const double place : c.dots)
            EXPECT_TRUE (isCream (at (image, place, radius))) << "period " << c.period << ": a dot at " << place;

        for (const double place : c.empty)
            EXPECT_FALSE (isCream (at (image, place, radius))) << "period " << c.period << ": no dot at " << place;
    }
}

namespace
{
/** The steps 0, 1, 2, … up to `upTo` whose places lie in the turn, counted one
    by one, and of more than 400 every k-th: what the wheel should list. */
std::vector<std::int64_t> stepsInTheTurn (const Tuning& t, std::int64_t upTo)
{
    const auto n = (std::int64_t) t.numSteps();
    const double end = (t.period >= 600.0 ? t.period : 1200.0) - 0.01;
    std::vector<std::int64_t> inTurn, listed;

    for (std::int64_t i = 0; i < upTo; ++i)
    {
        const double cents = (double) (i / n) * t.period + t.steps[(size_t) (i % n)];
        if (cents >= -0.01 && cents < end)
            inTurn.push_back (i);
    }

    const size_t every = (inTurn.size() + 399) / 400;
    for (size_t j = 0; j < inTurn.size(); j += every)
        listed.push_back (inTurn[j]);

    return listed;
}
} // namespace

TEST_F (WheelBench, StepsOutOfOrderAreListedWhereverTheirPlacesLieInTheTurn)
{
    const struct
    {
        const char* what;
        juce::String scala;
        std::int64_t upTo; // beyond this step no place of the scale returns into the turn
        size_t listed;
    } cases[] = {
        { "step 3 above the period", scalaText ({ 100, 200, 1300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200 }), 36, 11 },
        // The Scala archive's file: ten of its 579 steps lie above the period, among lower ones.
        // 569 places lie in the turn; every second of them is listed.
        { "gann_wolfe.scl", gannWolfeScl, 3 * 579, 285 },
        // A period of 300 cents, shown within an octave: steps below the root and beyond the turn.
        { "short period", scalaText ({ -100.0, 250.0, 50.0, -2000.0, 1250.0, 300.0 }), 6 * 40, 20 },
    };

    for (const auto& c : cases)
    {
        ASSERT_EQ (processor.loadScala (c.scala, "t"), "") << c.what;
        const auto t = processor.getCurrentTuning();
        const auto listed = TuningWheel::listedSteps (t);
        std::vector<std::int64_t> numbers;

        for (const auto& step : listed)
        {
            numbers.push_back (step.number);
            const auto n = (std::int64_t) t.numSteps();
            EXPECT_EQ (step.cents, (double) (step.number / n) * t.period + t.steps[(size_t) (step.number % n)]) << c.what;
        }

        EXPECT_EQ (numbers, stepsInTheTurn (t, c.upTo)) << c.what;
        EXPECT_EQ (listed.size(), c.listed) << c.what;
    }

    // Drawn, the archive's file fills the circle: a dot in every twelfth of it.
    ASSERT_EQ (processor.loadScala (gannWolfeScl, "gann_wolfe"), "");
    const auto image = render();

    for (int sector = 0; sector < 12; ++sector)
    {
        bool dot = false;
        for (double cents = 100.0 * sector; cents < 100.0 * (sector + 1) && ! dot; cents += 0.5)
            dot = isCream (at (image, cents, radius));
        EXPECT_TRUE (dot) << "no step between " << 100 * sector << " and " << 100 * (sector + 1) << " cents";
    }
}

TEST_F (WheelBench, TheCentreNumbersAreDrawnWhole)
{
    for (const int divisions : { 7, 96 })
    {
        equalSteps (processor, divisions, 3600.0f);
        const auto recorded = recordTexts (300, 300, numberAlphabet + " ct", [this] (juce::Graphics& g) { wheel.paint (g); });
        EXPECT_EQ (recorded->textIn ({ cx - 50.0f, cy - 26.0f, 100.0f, 32.0f }), juce::String (divisions));
        EXPECT_EQ (recorded->textIn ({ cx - 50.0f, cy + 17.0f, 100.0f, 14.0f }), "3600,0ct");
    }
}

TEST_F (WheelBench, HeldKeysShowAtTheirStepsPlaceOnAnyChannelAndStretchMovesNothing)
{
    setAsHost (processor, ids::stretch, 30.0f);

    const struct
    {
        int channel, key;
        double cents;
    } held[] = { { 3, 55, 700.0 },   // step -5: the fifth of the period below
                 { 1, 74, 200.0 },   // step 14
                 { 16, 61, 100.0 } }; // step 1

    auto image = render();
    for (const auto& h : held)
        EXPECT_TRUE (isCream (at (image, h.cents, radius))) << h.key;

    for (const auto& h : held)
        processor.keyboardState.noteOn (h.channel, h.key, 1.0f);

    image = render();
    for (const auto& h : held)
    {
        EXPECT_TRUE (isRed (at (image, h.cents, radius))) << h.key;
        EXPECT_TRUE (isRed (at (image, h.cents, 0.75f * radius))) << "line to key " << h.key;
    }

    EXPECT_TRUE (isCream (at (image, 300.0, radius)));
    EXPECT_FALSE (isRed (at (image, 300.0, 0.75f * radius)));
}

//==============================================================================
// A 1023 × 171 scope: trace point j lies at x = j, the centre line at y = 85.5
// and full scale 76.95 px above or below it.
namespace
{
struct ScopeBench : EditorBench
{
    static constexpr int w = 1023, h = 171;
    static constexpr float centre = 85.5f, fullScale = 0.45f * (float) h;

    Scope scope { processor };

    ScopeBench() { scope.setBounds (0, 0, w, h); }

    juce::Image render() { return snapshotOn (scope, panel); }

    /** Height of the cream trace in a column: the middle of its cream pixels, or -1. */
    static float traceAt (const juce::Image& image, int x)
    {
        float sum = 0.0f;
        int count = 0;
        for (int y = 0; y < h; ++y)
            if (near (image.getPixelAt (x, y), Palette::cream, 60))
                sum += (float) y + 0.5f, ++count;
        return count > 0 ? sum / (float) count : -1.0f;
    }

    /** The lowest cream pixel of a column (its bottom edge), or -1. */
    static float traceBottomAt (const juce::Image& image, int x)
    {
        for (int y = h - 1; y >= 0; --y)
            if (near (image.getPixelAt (x, y), Palette::cream, 60))
                return (float) y + 1.0f;
        return -1.0f;
    }

    /** Fills the ring by distance before the write position (1 = newest). */
    void fillRing (const std::function<float (int distance)>& valueAt)
    {
        const int wp = 1234;
        processor.scopeWritePosition.store (wp);
        for (int d = 1; d <= scopeBufferSize; ++d)
            processor.scopeBuffer[(size_t) ((wp - d) & (scopeBufferSize - 1))].store (valueAt (d));
    }
};
} // namespace

TEST_F (ScopeBench, TraceOfASineStartsAtARisingZeroCrossing)
{
    using namespace proctest;
    makePlainSine (processor);
    processor.prepareToPlay (sampleRate, 480);
    proctest::render (processor, noteOn (69), 14400); // 0.3 s of 440 Hz; about 109 samples a cycle

    float peak = 0.0f;
    for (auto& v : processor.scopeBuffer)
        peak = std::max (peak, std::abs (v.load()));
    ASSERT_GT (peak, 0.05f);

    const auto image = ScopeBench::render();
    // The first point is the first sample at or above zero: the trace rises from the centre line.
    EXPECT_NEAR (traceBottomAt (image, 0), centre, 1.5f);
    EXPECT_LT (traceAt (image, 0), centre);
    EXPECT_NEAR (traceAt (image, 27), centre - peak * fullScale, 4.0f);  // a quarter cycle on: the crest
    EXPECT_NEAR (traceAt (image, 82), centre + peak * fullScale, 4.0f);  // three quarters: the trough
    EXPECT_NEAR (traceAt (image, 109), centre, 3.0f);
}

TEST_F (ScopeBench, TraceFollowsTheRingFromTheLatestCrossingAndIsClippedAtFullScale)
{
    const struct
    {
        const char* what;
        std::function<float (int)> ring;
        int x;
        float y;
    } cases[] = {
        // Square wave of ±2, 256 samples a cycle: rising crossings every 256 samples.
        { "full scale up", [] (int d) { return (d / 128) % 2 == 0 ? -2.0f : 2.0f; }, 60, centre - fullScale },
        { "full scale down", [] (int d) { return (d / 128) % 2 == 0 ? -2.0f : 2.0f; }, 190, centre + fullScale },
        // Two rising crossings, 1500 and 3000 samples back: the more recent one wins.
        { "latest crossing", [] (int d) { return d > 1400 && d <= 1500 ? 0.5f : (d > 2900 && d <= 3000 ? 0.9f : -0.5f); },
          50, centre - 0.5f * fullScale },
        // Nothing rises through zero: the window starts 1025 samples back.
        { "no crossing", [] (int d) { return (float) d / 4096.0f; }, 0, centre - 0.25f * fullScale },
    };

    for (const auto& c : cases)
    {
        fillRing (c.ring);
        EXPECT_NEAR (traceAt (render(), c.x), c.y, 2.0f) << c.what;
    }

    // Nothing is drawn beyond full scale.
    fillRing (cases[0].ring);
    const auto image = render();
    EXPECT_TRUE (near (image.getPixelAt (60, (int) (centre - fullScale) - 5), Palette::black, 6));
    EXPECT_TRUE (near (image.getPixelAt (190, (int) (centre + fullScale) + 5), Palette::black, 6));
}

TEST_F (ScopeBench, SilenceDrawsAFaintFlatLineOverTheGlow)
{
    const auto image = render();

    // Row 85 holds the whole trace line and glow and half of the grid line below y = 85.5.
    const auto expected = over (over (over (Palette::black, juce::Colour (0x0cffffff)), Palette::red.withAlpha (0.35f)),
                                juce::Colour (0x40ffffff));

    for (int x : { 20, 300, 700, 1000 })
    {
        EXPECT_TRUE (near (image.getPixelAt (x, 85), expected, 10)) << x;
        EXPECT_TRUE (near (image.getPixelAt (x, 60), Palette::black, 4)) << x;
    }
}

//==============================================================================
// A 172 × 40 envelope view: with attack 0.04, decay 0.16 and release 0.36 s
// the unit is 100 px, so the attack ends at x 21, the decay at 61, the sustain
// part at 111 and the release at 171; the bottom line is y 39, the top y 1.
TEST_F (EditorBench, EnvelopeSegmentsFollowTheSquareRootsOfTheirTimes)
{
    const juce::StringArray ampIds { "attack", "decay", "sustain", "release" };
    const juce::StringArray filterIds { "fattack", "fdecay", "fsustain", "frelease" };

    for (const auto& idSet : { ampIds, filterIds })
    {
        EnvelopeView view (processor, idSet);
        view.setBounds (0, 0, 172, 40);

        const struct
        {
            float sustain;
            int sustainRow;
        } cases[] = { { 1.0f, 1 }, { 0.0f, 39 }, { 0.5f, 20 } };

        setAsHost (processor, idSet[0].toRawUTF8(), 0.04f);
        setAsHost (processor, idSet[1].toRawUTF8(), 0.16f);
        setAsHost (processor, idSet[3].toRawUTF8(), 0.36f);

        for (const auto& c : cases)
        {
            setAsHost (processor, idSet[2].toRawUTF8(), c.sustain);
            const auto image = snapshotOn (view, panel);
            // A 1.6 px line on a whole row covers that row and the one above by 0.8.
            const auto red = [&] (int x, int y) { return near (image.getPixelAt (x, y), Palette::red, 60); };

            EXPECT_TRUE (red (86, c.sustainRow)) << idSet[0] << " sustain " << c.sustain;

            if (c.sustain == 1.0f)
            {
                // On the top line from the end of the attack to the end of the sustain part.
                EXPECT_FALSE (red (16, 1));
                EXPECT_TRUE (red (25, 1));
                EXPECT_TRUE (red (105, 1));
                EXPECT_FALSE (red (118, 1));
            }
            else
            {
                EXPECT_FALSE (red (86, 1));
            }
        }
    }
}

TEST_F (EditorBench, ViewsOfNoSizeOrWithUnknownIdsDrawWithoutFault)
{
    TuningWheel wheel (processor);
    Scope scope (processor);
    EnvelopeView envelope (processor, { "attack", "nothing" });

    processor.keyboardState.noteOn (1, 60, 1.0f);
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (image);

    for (juce::Component* view : { (juce::Component*) &wheel, (juce::Component*) &scope, (juce::Component*) &envelope })
    {
        view->setBounds (0, 0, 0, 0);
        view->paint (g);
        view->setBounds (0, 0, 4, 4);
        view->paint (g);
        bool self = true, children = true;
        view->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self || children) << "clicks pass through";
    }
}

TEST_F (WheelBench, AMutedKeyHeldInTheMappingLayoutMarksNoStep)
{
    Keymap map {};
    identityKeymap (map, 60);
    map[61] = unmappedKey;
    processor.setKeymap (map); // the "Mapping" layout
    const auto nothingHeld = render();

    // A muted key plays nothing; it must not light up as the root.
    processor.keyboardState.noteOn (1, 61, 1.0f);
    const auto mutedHeld = render();

    int differing = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            differing += nothingHeld.getPixelAt (x, y) != mutedHeld.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);

    processor.keyboardState.noteOn (1, 62, 1.0f);
    EXPECT_TRUE (isRed (at (render(), 200.0, 0.75f * radius)));
}
