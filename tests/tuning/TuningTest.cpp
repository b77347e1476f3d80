/*
 * Checks Tuning through its public fields and methods. setSteps turns a value list into steps that
 * start at 0, plus a period. centsForStep and centsForFractionalStep map step numbers to cents,
 * and stepForKey and keyForStep map MIDI keys to steps under the continuous, piano-fingering and
 * mapping layouts. Reference scales come from buildSystemScale and equalDivisionScale. Several
 * tests require that setSteps and copying reuse one preallocated step buffer. Others require that
 * piano-fingering answers, which may be remembered between calls, follow every change to the steps
 * or the period, including direct writes to the fields.
 */
#include "tuning/Tuning.h"
#include "tuning/TuningSystems.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

namespace brausewind
{
namespace
{

// Builds a tuning from a value list whose last entry is the period, the same list shape setSteps
// takes; every other field keeps its default.
Tuning tuningOf (const Scale& scale)
{
    Tuning t;
    t.setSteps (scale.data(), (int) scale.size());
    return t;
}

// The reference list 100, 200, ... 1200, which is what stepsWithPeriod returns for the default
// tuning.
Scale twelveEqual()
{
    return equalDivisionScale (12, 1200.0);
}

TEST (Tuning, DefaultIsTwelveEqualAroundMiddleC)
{
    const Tuning t;

    // A default tuning puts step 0 on key 60 at middle C's frequency, with steps 0, 100, ... 1100
    // and a 1200 cent period.
    EXPECT_EQ (t.rootNote, 60);
    EXPECT_DOUBLE_EQ (t.rootFrequency, 261.6255653);
    EXPECT_EQ (t.layout, KeyLayout::continuous);
    EXPECT_EQ (t.numSteps(), 12);
    EXPECT_EQ (t.period, 1200.0);

    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (t.steps[(size_t) i], 100.0 * i);

    // The default keymap is the identity around key 60, so key k holds k - 60.
    for (int k = 0; k < 128; ++k)
        EXPECT_EQ (t.keymap[(size_t) k], k - 60);

    // stepsWithPeriod drops the leading 0 and appends the period, which turns 0 ... 1100 plus 1200
    // into 100 ... 1200.
    EXPECT_EQ (t.stepsWithPeriod(), twelveEqual());
}

TEST (Tuning, IdentityKeymapFollowsRoot)
{
    Keymap map {};
    // identityKeymap fills the whole map in place and returns the same array.
    EXPECT_EQ (&identityKeymap (map, 0), &map);
    EXPECT_EQ (map[0], 0);
    EXPECT_EQ (map[127], 127);

    // With root 69 each entry is the key minus 69: key 0 gets -69 and key 127 gets 58.
    identityKeymap (map, 69);
    EXPECT_EQ (map[0], -69);
    EXPECT_EQ (map[69], 0);
    EXPECT_EQ (map[127], 58);
}

TEST (Tuning, SetStepsTakesPeriodFromLastValue)
{
    struct Case
    {
        const char* what;
        Scale values;
        Scale steps;
        double period;
    };

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The last value becomes the period, and the others follow a leading 0 as steps. A period not
    // greater than minPeriodCents (0.5), or NaN, is replaced by 1200 while the inner values stay.
    // So { 100, 0.5 } gives steps { 0, 100 } with period 1200, but a period of 0.6 is kept.
    const Case cases[] = {
        { "single value is step and period", { 77.965 }, { 0.0 }, 77.965 },
        { "period at the limit is replaced", { 100.0, 0.5 }, { 0.0, 100.0 }, 1200.0 },
        { "tiny period replaced, inner kept", { -50.0, 0.0, 0.3 }, { 0.0, -50.0, 0.0 }, 1200.0 },
        { "period just above the limit kept", { 300.0, 0.6 }, { 0.0, 300.0 }, 0.6 },
        { "NaN period replaced", { 100.0, nan }, { 0.0, 100.0 }, 1200.0 },
        { "negative period replaced", { -100.0 }, { 0.0 }, 1200.0 },
        { "non-octave scale", { 146.3, 1901.955 }, { 0.0, 146.3 }, 1901.955 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto t = tuningOf (c.values);
        EXPECT_EQ (t.steps, c.steps);
        EXPECT_EQ (t.period, c.period);
    }
}

TEST (Tuning, SetStepsWithoutValuesGivesTwelveEqual)
{
    const double values[] = { 50.0, 77.0 };

    for (const auto& [pointer, count] : { std::pair<const double*, int> { values, 0 },
                                          { values, -4 },
                                          { nullptr, 2 } })
    {
        // The first setSteps loads a non-default scale so the second call can be seen to reset it:
        // a count of 0, a negative count or a null pointer each fall back to twelve equal.
        Tuning t;
        t.setSteps (values, 2);
        t.setSteps (pointer, count);
        EXPECT_EQ (t.stepsWithPeriod(), twelveEqual());
    }
}

TEST (Tuning, SetStepsCutsAtMaxScaleSteps)
{
    Scale values (5000);

    for (size_t i = 0; i < values.size(); ++i)
        values[i] = (double) i + 1.0;

    // Values 1 ... 5000 are cut to the first maxScaleSteps (4096). The value 4096 becomes the
    // period, and the steps run 0, 1, ... 4095.
    const auto t = tuningOf (values);
    EXPECT_EQ (t.numSteps(), maxScaleSteps);
    EXPECT_EQ (t.steps.back(), 4095.0);
    EXPECT_EQ (t.period, 4096.0);

    const auto back = t.stepsWithPeriod();
    EXPECT_EQ (back, Scale (values.begin(), values.begin() + maxScaleSteps));
}

TEST (Tuning, RefillingAndCopyAssigningNeverReallocate)
{
    Scale large (maxScaleSteps);

    for (size_t i = 0; i < large.size(); ++i)
        large[i] = 0.25 * (double) (i + 1);

    Tuning t;
    // A default tuning already holds room for maxScaleSteps + 1 values, so filling it to the
    // maximum needs no reallocation.
    ASSERT_GE (t.steps.capacity(), (size_t) maxScaleSteps + 1);
    const auto* storage = t.steps.data();
    const auto capacity = t.steps.capacity();

    // Filling, emptying and refilling must keep the same buffer address and capacity.
    t.setSteps (large.data(), (int) large.size());
    t.setSteps (nullptr, 0);
    t.setSteps (large.data(), (int) large.size());
    EXPECT_EQ (t.steps.data(), storage);
    EXPECT_EQ (t.steps.capacity(), capacity);

    const auto bigTuning = tuningOf (large);
    Tuning target;
    const auto* targetStorage = target.steps.data();
    // Copy assignment must copy the values into the target's existing buffer rather than take over
    // the source's.
    target = bigTuning;
    EXPECT_EQ (target.steps.data(), targetStorage);
    EXPECT_EQ (target.steps, bigTuning.steps);
    EXPECT_EQ (target.period, bigTuning.period);

    // A copy made from a small tuning must be refillable in place as well.
    const Tuning small;
    Tuning copy (small);
    const auto* copyStorage = copy.steps.data();
    // Copy construction from a default tuning must still reserve the full capacity, not just room
    // for the twelve steps it copies.
    EXPECT_GE (copy.steps.capacity(), (size_t) maxScaleSteps + 1);
    copy.setSteps (large.data(), (int) large.size());
    EXPECT_EQ (copy.steps.data(), copyStorage);
}

TEST (Tuning, CentsForStepFloorsNegativeSteps)
{
    struct Case
    {
        double stretch;
        int step;
        double cents;
    };

    // With stretch 0 each step is 100 cents, and negative steps fold into lower periods: step -13
    // is period -2 plus step 11, so -2400 + 1100 = -1300. A stretch widens each period by that
    // many cents. Step 6 with stretch 12 gives 600 * 1212 / 1200 = 606, and step 24 with stretch
    // -6 gives 2400 - 12 = 2388.
    const Case cases[] = {
        { 0.0, 0, 0.0 },       { 0.0, -1, -100.0 },   { 0.0, -12, -1200.0 }, { 0.0, -13, -1300.0 },
        { 0.0, 13, 1300.0 },   { 12.0, 12, 1212.0 },  { 12.0, 6, 606.0 },    { 12.0, 24, 2424.0 },
        { 12.0, -12, -1212.0 }, { -6.0, 24, 2388.0 },
    };

    for (const auto& c : cases)
    {
        Tuning t;
        t.stretchCents = c.stretch;
        EXPECT_DOUBLE_EQ (t.centsForStep (c.step), c.cents) << "stretch " << c.stretch << " step " << c.step;
    }
}

TEST (Tuning, CentsForStepAtIntLimits)
{
    const Tuning t;
    // Steps at the int limits must still give step times step size. This includes the single-step
    // scale, where every step is a whole period.
    EXPECT_DOUBLE_EQ (t.centsForStep (INT_MIN), 100.0 * INT_MIN);
    EXPECT_DOUBLE_EQ (t.centsForStep (INT_MAX), 100.0 * INT_MAX);

    const auto single = tuningOf ({ 77.965 });
    EXPECT_DOUBLE_EQ (single.centsForStep (INT_MIN), 77.965 * INT_MIN);
}

TEST (Tuning, EveryFixedSystemRepeatsPerStretchedPeriod)
{
    // For systems 1 to 22 and three stretches, any two steps n apart must differ by exactly period
    // plus stretch. This is checked across several periods on both sides of 0.
    for (int system = 1; system <= 22; ++system)
    {
        for (const double stretch : { 0.0, 12.0, -30.0 })
        {
            auto t = tuningOf (buildSystemScale (system));
            t.stretchCents = stretch;
            const int n = t.numSteps();
            const double expected = t.period + stretch;

            for (int s = -3 * n - 1; s <= 3 * n + 1; ++s)
                ASSERT_NEAR (t.centsForStep (s + n) - t.centsForStep (s), expected, 1e-9)
                    << "system " << system << " stretch " << stretch << " step " << s;

            // Stretch never moves step 0, which stays exactly 0.
            EXPECT_EQ (t.centsForStep (0), 0.0);
        }
    }
}

TEST (Tuning, SingleStepScaleHasNoOctave)
{
    // System 13 is a single 77.965 cent step that is also its own period, so step s lies at 77.965
    // * s.
    const auto t = tuningOf (buildSystemScale (13));

    for (int s = -40; s <= 40; ++s)
        EXPECT_NEAR (t.centsForStep (s), 77.965 * s, 1e-9);
}

TEST (Tuning, FractionalStepsGlideLinearly)
{
    const Tuning t;
    // Between two steps the cents are interpolated linearly, so 2.5 lies halfway from 200 to 300.
    // A fraction of 1e-10 must give exactly step 2's cents.
    EXPECT_DOUBLE_EQ (t.centsForFractionalStep (2.5), 250.0);
    EXPECT_EQ (t.centsForFractionalStep (2.0000000001), t.centsForStep (2));
    EXPECT_DOUBLE_EQ (t.centsForFractionalStep (-0.25), -25.0);

    // Uneven neighbours: a quarter of the way from 474 to 717.
    const auto slendro = tuningOf (buildSystemScale (16));
    // The expected sums place system 16's steps 2 and 3 at 474 and 717 cents, and steps 4 and 5 at
    // 955 and 1200.
    EXPECT_DOUBLE_EQ (slendro.centsForFractionalStep (2.25), 474.0 + 0.25 * 243.0);
    EXPECT_DOUBLE_EQ (slendro.centsForFractionalStep (4.5), 955.0 + 0.5 * 245.0);

    // NaN, the infinities and huge values must still give finite cents.
    for (const double wild : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(), 1e300, -1e300 })
        EXPECT_TRUE (std::isfinite (t.centsForFractionalStep (wild))) << wild;
}

TEST (Tuning, ContinuousLayout)
{
    Tuning t;
    // In the continuous layout, step = key - rootNote + transposeSteps, so key 57 gives -2 and key
    // 127 gives 127 - 57 - 2 = 68. keyForStep inverts this and returns -1 when the key would leave
    // 0 ... 127, as for step 69 (key 128) and step -60 (key -1).
    t.rootNote = 57;
    t.transposeSteps = -2;

    EXPECT_EQ (t.stepForKey (57), -2);
    EXPECT_EQ (t.stepForKey (0), -59);
    EXPECT_EQ (t.stepForKey (127), 68);

    EXPECT_EQ (t.keyForStep (-2), 57);
    EXPECT_EQ (t.keyForStep (68), 127);
    EXPECT_EQ (t.keyForStep (69), -1);
    EXPECT_EQ (t.keyForStep (-60), -1);

    Tuning middle;
    EXPECT_EQ (middle.keyForStep (-70), -1);
    middle.transposeSteps = 2;
    // With the default root 60 and transpose 2, step 5 is key 5 - 2 + 60 = 63.
    EXPECT_EQ (middle.keyForStep (5), 63);

    // With transposeSteps at INT_MAX the arithmetic must not wrap: keyForStep gives -1 and
    // stepForKey saturates at INT_MAX.
    middle.transposeSteps = INT_MAX;
    EXPECT_EQ (middle.keyForStep (INT_MIN), -1);
    EXPECT_EQ (middle.stepForKey (127), INT_MAX);
}

TEST (Tuning, PianoFingeringPicksNearestStep)
{
    struct Case
    {
        const char* what;
        Scale scale;
        int transpose;
        std::vector<std::pair<int, int>> keyToStep;
    };

    // Piano fingering gives each key the step nearest its twelve-equal pitch above the root. With
    // five equal steps 240 cents apart, key 62 at 200 cents goes to step 1 (240). Key 66 at 600 is
    // equally far from 480 and 720 and takes the lower step 2. Key 46 at -1400 goes to -1440, step
    // -6.
    const Case cases[] = {
        { "five equal steps: ties go to the lower step, the period is the next root",
          equalDivisionScale (5, 1200.0),
          0,
          { { 60, 0 }, { 61, 0 }, { 62, 1 }, { 66, 2 }, { 71, 5 }, { 72, 5 }, { 48, -5 }, { 47, -5 }, { 46, -6 }, { 0, -25 } } },
        { "uneven slendro",
          buildSystemScale (16),
          0,
          { { 61, 0 }, { 62, 1 }, { 63, 1 }, { 64, 2 }, { 65, 2 }, { 66, 3 }, { 67, 3 }, { 68, 3 }, { 69, 4 }, { 70, 4 }, { 71, 5 } } },
        { "transposed",
          equalDivisionScale (5, 1200.0),
          3,
          { { 60, 3 }, { 62, 4 }, { 71, 8 }, { 47, -2 } } },
        { "one step of 77.965 cents: twelve keys span one step",
          buildSystemScale (13),
          0,
          { { 60, 0 }, { 66, 0 }, { 67, 1 }, { 71, 1 }, { 72, 1 }, { 79, 2 }, { 59, 0 }, { 54, -1 }, { 48, -1 } } },
        { "twelfth-repeating Bohlen-Pierce: twelve keys span thirteen steps",
          buildSystemScale (12),
          0,
          { { 60, 0 }, { 61, 1 }, { 71, 12 }, { 72, 13 }, { 48, -13 }, { 59, -1 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto t = tuningOf (c.scale);
        t.layout = KeyLayout::pianoFingering;
        t.transposeSteps = c.transpose;

        for (const auto& [key, step] : c.keyToStep)
            EXPECT_EQ (t.stepForKey (key), step) << "key " << key;
    }
}

TEST (Tuning, PianoFingeringFollowsEveryChangeOfTheSteps)
{
    // Five equal steps of 240 cents; each change moves the step one key plays.
    // The key is looked up before the change too, so any remembered answer is
    // there to go stale.
    struct Case
    {
        const char* change;
        std::function<void (Tuning&)> apply;
        int key, before, after;
    };

    // The replacement tuning looks up a key before it is assigned, so the copy brings in a tuning
    // whose own remembered answers are already filled.
    const auto twelveSteps = [] (Tuning& t)
    {
        auto other = tuningOf (twelveEqual());
        other.layout = KeyLayout::pianoFingering;
        other.stepForKey (61);
        t = other;
    };

    // Key 61 at 100 cents moves to step 1 once step 1 is 150. Key 64 at 400 cents moves from step
    // 2 (480) to step 1 when the steps become 0, 400, 800. Key 83 at 2300 cents moves from step 10
    // to step 11 once a step at 1100 is added.
    const Case cases[] = {
        { "setSteps", [] (Tuning& t) { const auto s = twelveEqual(); t.setSteps (s.data(), 12); }, 62, 1, 2 },
        { "assigning a whole tuning", twelveSteps, 62, 1, 2 },
        { "writing one step", [] (Tuning& t) { t.steps[1] = 150.0; }, 61, 0, 1 },
        { "writing the period", [] (Tuning& t) { t.period = 600.0; }, 62, 1, 0 },
        { "assigning the steps", [] (Tuning& t) { t.steps = { 0.0, 400.0, 800.0 }; }, 64, 2, 1 },
        { "adding a step", [] (Tuning& t) { t.steps.push_back (1100.0); }, 83, 10, 11 },
    };

    for (const auto& c : cases)
    {
        auto t = tuningOf (equalDivisionScale (5, 1200.0));
        t.layout = KeyLayout::pianoFingering;

        // Asks every key from 48 to 95 so that any remembered table is filled before the change.
        for (int key = 48; key < 96; ++key)
            t.stepForKey (key);

        EXPECT_EQ (t.stepForKey (c.key), c.before) << c.change;
        c.apply (t);

        // Every way of asking sees the change first: all keys at once and the key of a
        // step (each on a copy that still holds the stale table), then one key.
        auto forAllKeys = t, forKeyOfStep = t;
        const auto all = forAllKeys.stepsForAllKeys();
        // keyForStep must return the lowest key that plays the target step; the loop below checks
        // this against all 128 keys.
        const int keyOfStep = forKeyOfStep.keyForStep (c.after);
        EXPECT_EQ (t.stepForKey (c.key), c.after) << c.change;

        int lowestKey = -1;
        for (int key = 0; key < 128; ++key)
        {
            EXPECT_EQ (all[(size_t) key], t.stepForKey (key)) << c.change << ", key " << key;
            if (lowestKey < 0 && t.stepForKey (key) == c.after)
                lowestKey = key;
        }
        EXPECT_EQ (keyOfStep, lowestKey) << c.change;

        // A copy answers like its original, and goes its own way after a change.
        auto copy = t;
        EXPECT_EQ (copy.stepForKey (c.key), c.after) << c.change;
        // Changing only the copy must not reach back into t. On steps 0 and 600, key 64 (400
        // cents) picks step 1, and key 71 (1100 cents) picks the next period's root, step 2.
        copy.steps.assign ({ 0.0, 600.0 });
        copy.period = 1200.0;
        EXPECT_EQ (copy.stepForKey (64), 1) << c.change;
        EXPECT_EQ (copy.stepForKey (71), 2) << c.change;
        EXPECT_EQ (t.stepForKey (c.key), c.after) << c.change;
    }
}

TEST (Tuning, PianoFingeringOnTwelveEqualIsContinuous)
{
    for (const int transpose : { 0, 5, -7 })
    {
        Tuning piano;
        piano.layout = KeyLayout::pianoFingering;
        piano.rootNote = 53;
        piano.transposeSteps = transpose;

        // On twelve equal steps, piano fingering reduces to the continuous formula, for keys
        // outside 0 ... 127 as well.
        for (int k = -30; k < 160; ++k)
            ASSERT_EQ (piano.stepForKey (k), k - 53 + transpose) << "key " << k;
    }
}

TEST (Tuning, PianoFingeringAdvancesOnePeriodPerTwelveKeys)
{
    for (int system = 1; system <= 22; ++system)
    {
        auto t = tuningOf (buildSystemScale (system));
        t.layout = KeyLayout::pianoFingering;
        t.stretchCents = 25.0; // plays no part in choosing steps
        const int n = t.numSteps();

        for (int k = -24; k < 140; ++k)
        {
            // Twelve keys higher adds exactly one period's worth of steps, and the step never
            // falls as the key rises.
            ASSERT_EQ (t.stepForKey (k + 12), t.stepForKey (k) + n) << "system " << system << " key " << k;
            ASSERT_LE (t.stepForKey (k), t.stepForKey (k + 1)) << "system " << system << " key " << k;
        }

        // Every reported key plays the step, and no lower key does.
        for (int s = -2 * n; s <= 2 * n; ++s)
        {
            // keyForStep gives -1 for steps that no key in 0 ... 127 plays; only the keys it
            // reports are checked.
            const int key = t.keyForStep (s);

            if (key >= 0)
            {
                ASSERT_EQ (t.stepForKey (key), s);
                ASSERT_TRUE (key == 0 || t.stepForKey (key - 1) < s);
            }
        }
    }
}

TEST (Tuning, PianoFingeringKeyForStep)
{
    auto t = tuningOf (equalDivisionScale (5, 1200.0));
    t.layout = KeyLayout::pianoFingering;

    // Key 47 sits at -1300 cents, nearest -1200 (step -5). Key 64 at 400 cents is nearest 480
    // (step 2).
    EXPECT_EQ (t.keyForStep (-5), 47);
    EXPECT_EQ (t.keyForStep (0), 59); // target 1100 an octave down is nearest that octave's period
    EXPECT_EQ (t.keyForStep (2), 64);
    EXPECT_EQ (t.keyForStep (5), 71);
    // Steps beyond the keyboard's reach give -1.
    EXPECT_EQ (t.keyForStep (1000), -1);
    EXPECT_EQ (t.keyForStep (-1000), -1);
}

TEST (Tuning, MappingLayoutMutesUnmappedKeys)
{
    Tuning t;
    t.layout = KeyLayout::mapping;
    t.transposeSteps = 3;
    // In the mapping layout a key plays its keymap entry plus transposeSteps.
    t.keymap[64] = unmappedKey;
    t.keymap[70] = -1;
    t.keymap[10] = 1000;

    // unmappedKey entries and keys outside 0 ... 127 answer step 0. The others add the transpose
    // of 3, so entry -1 gives 2 and entry 1000 gives 1003.
    EXPECT_EQ (t.stepForKey (64), 0);
    EXPECT_EQ (t.stepForKey (200), 0);
    EXPECT_EQ (t.stepForKey (-1), 0);
    EXPECT_EQ (t.stepForKey (128), 0);
    EXPECT_EQ (t.stepForKey (60), 3);
    EXPECT_EQ (t.stepForKey (70), 2);
    EXPECT_EQ (t.stepForKey (10), 1003);

    // Key 64 answers step 0 but is muted; key 57 really plays step 0.
    EXPECT_EQ (t.keyForStep (0), 57);
    // Once key 57 is unmapped no key plays step 0, because the muted key 64 does not count.
    t.keymap[57] = unmappedKey;
    EXPECT_EQ (t.keyForStep (0), -1);

    // Lowest key wins when several keys share a step.
    EXPECT_EQ (t.keyForStep (2), 59);
    // Keys 59 and 70 both reach step 2, and the lower key 59 wins.
    EXPECT_EQ (t.keyForStep (1003), 10);
    EXPECT_EQ (t.keyForStep (5000), -1);

    for (auto& entry : t.keymap)
        entry = unmappedKey;

    EXPECT_EQ (t.keyForStep (0), -1);
    // An unmapped entry plus the transpose never matches, even when that exact sum is asked for.
    EXPECT_EQ (t.keyForStep (unmappedKey + 3), -1);
}

TEST (Tuning, OtherLayoutValuesActLikePianoFingering)
{
    auto t = tuningOf (equalDivisionScale (5, 1200.0));
    // layout accepts a plain integer, and the value 7 must give the same steps as the five-equal
    // piano-fingering case.
    t.layout = 7;
    EXPECT_EQ (t.stepForKey (66), 2);
    EXPECT_EQ (t.stepForKey (47), -5);
}

TEST (Tuning, StepsWithPeriodRoundTrips)
{
    for (int system = 1; system <= 22; ++system)
    {
        const auto scale = buildSystemScale (system);
        // tuningOf followed by stepsWithPeriod must give back each system's scale value for value.
        EXPECT_EQ (tuningOf (scale).stepsWithPeriod(), scale) << "system " << system;
    }
}

} // namespace
} // namespace brausewind
