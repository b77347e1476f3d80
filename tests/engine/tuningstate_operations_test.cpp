// The tuning state and the operations the editor calls on it.

#include "processor_testing.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

using namespace proctest;
using brausewind::Keymap;
using brausewind::Scale;
using brausewind::Tuning;
using brausewind::unmappedKey;

namespace
{
// Three steps: 150 cents, the ratio 5/4 and 1300 cents, the last of which becomes the period. The
// first line is the description that the expected scale names are built from.
const char* const threeStepScala = "Drei Stufen\n3\n150.0\n5/4\n1300.0\n";

juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

// Builds the key map that resetKeymap kind 0 and a fresh processor produce for the given root, so
// tests can compare whole maps instead of single entries.
Keymap identity (int root)
{
    Keymap map {};
    brausewind::identityKeymap (map, root);
    return map;
}
} // namespace

// The name joins the file name and the trimmed description with a separator, and falls back to
// whichever is non-empty. Loading also switches the system parameter to 23 and bumps the tuning
// version from 0 to 1.
TEST (TuningState, loadScalaNamesTheScaleFromFileAndDescription)
{
    struct Case
    {
        const char* description;
        const char* fileName;
        const char* expectedName;
    };

    const Case cases[] = {
        { "Werckmeister III", "werck", "werck \xe2\x80\x93 Werckmeister III" },
        { "", "werck", "werck" },
        { "Werckmeister III", "", "Werckmeister III" },
        { "   Werckmeister III  ", "", "Werckmeister III" },
        { "Gr\xc3\xb6\xc3\x9f" "er", "\xc3\xa4hm", "\xc3\xa4hm \xe2\x80\x93 Gr\xc3\xb6\xc3\x9f" "er" },
        { "", "", "" },
        // Bytes that are no UTF-8 (a Latin-1 file, a cut-off sequence) stay visible as U+FFFD.
        { "Gr\xf6\xdf" "e \xf0", "", "Gr\xef\xbf\xbd\xef\xbf\xbd" "e \xef\xbf\xbd" },
    };

    // A fresh processor per case keeps the version count and the custom scale independent of
    // earlier cases.
    for (const auto& c : cases)
    {
        BrausewindProcessor p;
        // The editor hands over file text as it was read, malformed UTF-8 included.
        const auto text = juce::String (juce::CharPointer_UTF8 (c.description)) + "\n3\n150.0\n5/4\n1300.0\n";

        EXPECT_TRUE (p.loadScala (text, utf8 (c.fileName)).isEmpty()) << c.expectedName;
        EXPECT_EQ (p.getScalaName(), utf8 (c.expectedName));
        EXPECT_EQ (p.getSystem(), 23);
        EXPECT_EQ (Access::tuningVersion (p), 1);
        ASSERT_EQ (Access::scalaSteps (p).size(), 3u);
        EXPECT_DOUBLE_EQ (Access::scalaSteps (p)[0], 150.0);
        // 5/4 is converted to cents as 1200 · log2(1.25) ≈ 386.3137, hence a tolerance instead of
        // exact equality.
        EXPECT_NEAR (Access::scalaSteps (p)[1], 386.3137138648348, 1e-9);
        EXPECT_DOUBLE_EQ (Access::scalaSteps (p)[2], 1300.0);
        // Loading a file leaves the custom scale alone.
        EXPECT_EQ (Access::customSteps (p).size(), 12u);
        EXPECT_EQ (p.getTuningName(), utf8 (c.expectedName));
    }
}

TEST (TuningState, rejectedScalaTextChangesNothing)
{
    // Each text fails a different check: no lines, a comment only, a missing or non-numeric count,
    // a count of 0 or 4097, fewer steps than announced, a step of 0.4 cents, infinity, NaN, a zero
    // denominator, and a value that overflows a double.
    const char* const texts[] = {
        "",
        "! nur Kommentar\n",
        "Beschreibung\n",
        "Beschreibung\nabc\n100.0\n",
        "Beschreibung\n0\n",
        "Beschreibung\n4097\n",
        "Beschreibung\n2\n100.0\n",
        "Beschreibung\n1\n0.4\n",
        "Beschreibung\n2\ninf.\n1200.0\n",
        "Beschreibung\n2\nnan.\n1200.0\n",
        "Beschreibung\n2\n100.0\n3/0\n",
        "Beschreibung\n1\n1e400.\n",
    };

    for (const auto* text : texts)
    {
        BrausewindProcessor p;
        // A valid scale and a system other than 23 are set first, so a rejection that partly
        // applied itself would show up in the steps, the name, the version or the system.
        p.loadScala (threeStepScala, "drei");
        set (p, ids::system, 5.0f);

        const auto stepsBefore = Access::scalaSteps (p);
        const auto versionBefore = Access::tuningVersion (p);

        EXPECT_FALSE (p.loadScala (text, "kaputt").isEmpty()) << text;
        EXPECT_EQ (Access::scalaSteps (p), stepsBefore) << text;
        EXPECT_EQ (p.getScalaName(), utf8 ("drei \xe2\x80\x93 Drei Stufen")) << text;
        EXPECT_EQ (Access::tuningVersion (p), versionBefore) << text;
        EXPECT_EQ (p.getSystem(), 5) << text;
    }

    BrausewindProcessor p;
    EXPECT_EQ (p.loadScala ("Beschreibung\n\n! Kommentar\nzwölf\n", "x"),
               utf8 ("Zeile 4: Anzahl der Stufen fehlt oder ist ung\xc3\xbcltig"));
}

TEST (TuningState, tuningNameFollowsTheSystem)
{
    struct Case
    {
        float system;
        float divisions;
        float period;
        const char* expected;
    };

    const Case cases[] = {
        { 0, 19, 1200.0f, "19-TET" },
        { 0, 12, 1200.0f, "12-TET" },
        { 0, 19, 1200.1f, "19 gleiche Stufen in 1200.1 ct" },
        { 0, 19, 1199.9f, "19 gleiche Stufen in 1199.9 ct" },
        { 0, 13, 1902.0f, "13 gleiche Stufen in 1902.0 ct" },
        { 0, 1, 100.0f, "1 gleiche Stufen in 100.0 ct" },
        { 4, 12, 1200.0f, "Werckmeister III" },
        { 3, 12, 1200.0f, "Mittelt\xc3\xb6nig (\xc2\xbc-Komma)" },
        { 22, 12, 1200.0f, "Goldene Stufen (\xcf\x86)" },
        { 23, 12, 1200.0f, "keine Datei geladen" },
        { 24, 12, 1200.0f, "Eigene Stimmung" },
    };

    for (const auto& c : cases)
    {
        BrausewindProcessor p;
        set (p, ids::system, c.system);
        set (p, ids::divisions, c.divisions);
        set (p, ids::period, c.period);
        EXPECT_EQ (p.getTuningName(), utf8 (c.expected));
    }
}

// editStep numbers steps from 1 and works on a copy of whatever scale is in force. Here that is 12
// equal steps, so step 3 turns 300 into 250 cents and the system moves to 24, the custom scale.
TEST (TuningState, editStepCopiesTheScaleInForceAndNamesItOnce)
{
    BrausewindProcessor p;
    p.loadScala (threeStepScala, "drei");
    const auto scalaBefore = Access::scalaSteps (p);
    set (p, ids::system, 0.0f);
    const int version = Access::tuningVersion (p);

    p.editStep (3, 250.0);

    const Scale expected { 100, 200, 250, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200 };
    EXPECT_EQ (Access::customSteps (p), expected);
    EXPECT_EQ (Access::customName (p), "12-TET, bearbeitet");
    EXPECT_EQ (p.getTuningName(), "12-TET, bearbeitet");
    EXPECT_EQ (p.getSystem(), 24);
    EXPECT_EQ (Access::tuningVersion (p), version + 1);
    // The loaded Scala steps stay untouched, because only the copy is edited.
    EXPECT_EQ (Access::scalaSteps (p), scalaBefore);

    // Further edits keep the name; the last step is the period.
    p.editStep (12, 1250.0);
    EXPECT_EQ (Access::customName (p), "12-TET, bearbeitet");
    EXPECT_DOUBLE_EQ (Access::customSteps (p).back(), 1250.0);
    EXPECT_DOUBLE_EQ (p.getCurrentTuning().period, 1250.0);

    // Out of range or not a number: nothing at all changes.
    const auto stepsBefore = Access::customSteps (p);
    const int versionBefore = Access::tuningVersion (p);
    // With system 23 in force, the valid range is that of the three-step Scala scale, not the
    // twelve custom steps. Step 4 is therefore rejected even though the custom scale has a step 4.
    set (p, ids::system, 23.0f);

    for (const auto& [step, cents] : std::vector<std::pair<int, double>> {
             { 0, 300.0 }, { 4, 300.0 }, { -1, 300.0 }, { 1, std::numeric_limits<double>::quiet_NaN() },
             { 1, std::numeric_limits<double>::infinity() }, { 1, -std::numeric_limits<double>::infinity() } })
    {
        p.editStep (step, cents);
        EXPECT_EQ (Access::customSteps (p), stepsBefore) << step << " " << cents;
        EXPECT_EQ (Access::tuningVersion (p), versionBefore);
        EXPECT_EQ (p.getSystem(), 23);
    }

    // Editing a loaded Scala scale names the copy after it.
    p.editStep (2, 400.0);
    EXPECT_EQ (Access::customName (p), utf8 ("drei \xe2\x80\x93 Drei Stufen, bearbeitet"));
    EXPECT_EQ (Access::customSteps (p), (Scale { 150.0, 400.0, 1300.0 }));

    // A fixed system: its name, and any value is stored.
    set (p, ids::system, 4.0f);
    // The stored step keeps 0.25, but buildTuning substitutes 1200 when it builds the tuning, so
    // the stored scale and the sounding period can differ.
    p.editStep (12, 0.25);
    EXPECT_EQ (Access::customName (p), "Werckmeister III, bearbeitet");
    EXPECT_DOUBLE_EQ (Access::customSteps (p).back(), 0.25);
    EXPECT_DOUBLE_EQ (p.getCurrentTuning().period, 1200.0); // a period that small is replaced
}

// setKeymapEntry first writes out the current layout as an explicit map and then switches the
// layout to 2. This is why keys the caller did not touch keep sounding the same step.
TEST (TuningState, setKeymapEntryKeepsEveryOtherKeySoundingInEveryLayout)
{
    // continuous, root 60, transposition 2
    {
        BrausewindProcessor p;
        set (p, ids::transpose, 2.0f);
        p.setKeymapEntry (64, 7);

        auto expected = identity (60);
        expected[64] = 7;
        EXPECT_EQ (Access::keymap (p), expected);
        EXPECT_EQ (p.getLayout(), 2);

        const auto t = p.getCurrentTuning();
        // Key 64 now plays stored step 7 plus the transposition 2, which is 9. Key 65 keeps its
        // identity step 5 from root 60, plus 2, which is 7.
        EXPECT_EQ (t.stepForKey (64), 9);
        EXPECT_EQ (t.stepForKey (65), 7);
    }

    // piano fingering on five equal steps, transposed: every other key keeps its step
    {
        BrausewindProcessor p;
        set (p, ids::divisions, 5.0f);
        set (p, ids::layout, 1.0f);
        set (p, ids::transpose, 3.0f);
        const auto before = p.getCurrentTuning();

        // The entry is stored without the transposition, so key 70 sounds -4 + 3 = -1, while the
        // piano fingering of every other key is carried into the explicit map unchanged.
        p.setKeymapEntry (70, -4);

        const auto after = p.getCurrentTuning();
        EXPECT_EQ (after.layout, 2);

        for (int key = 0; key < 128; ++key)
            EXPECT_EQ (after.stepForKey (key), key == 70 ? -1 : before.stepForKey (key)) << key;
    }

    // already mapped: one entry changes, muted keys stay muted
    {
        BrausewindProcessor p;
        // Kind 3 leaves every key unmapped, and setting one entry must not refill the rest.
        p.resetKeymap (3);
        const int version = Access::tuningVersion (p);
        p.setKeymapEntry (0, 5);

        EXPECT_EQ (Access::keymap (p)[0], 5);
        EXPECT_EQ (Access::keymap (p)[1], unmappedKey);
        EXPECT_EQ (Access::tuningVersion (p), version + 1);
    }

    // keys outside 0 to 127: nothing, not even the layout
    {
        BrausewindProcessor p;
        // Both keys fall outside 0 to 127, so neither the layout, the version nor the map may
        // change.
        p.setKeymapEntry (128, 0);
        p.setKeymapEntry (-1, 0);
        EXPECT_EQ (p.getLayout(), 0);
        EXPECT_EQ (Access::tuningVersion (p), 0);
        EXPECT_EQ (Access::keymap (p), identity (60));
    }
}

// The root parameter is the MIDI note minus 24: parameter 36 is note 60, and 61 - 24 selects note
// 61.
TEST (TuningState, resetKeymapKinds)
{
    // Root 61 (a black key): white keys counted from the next white key, 62.
    BrausewindProcessor p;
    set (p, ids::root, 61.0f - 24.0f);
    set (p, ids::transpose, 3.0f);

    // Kind 2 gives consecutive white keys consecutive steps, starting from the first white key at
    // or above the root and counting down below it. Black keys stay unmapped, and the
    // transposition of 3 is not written into the map.
    p.resetKeymap (2);
    auto map = Access::keymap (p);
    EXPECT_EQ (map[62], 0);
    EXPECT_EQ (map[64], 1);
    EXPECT_EQ (map[65], 2);
    EXPECT_EQ (map[60], -1);
    EXPECT_EQ (map[59], -2);
    EXPECT_EQ (map[61], unmappedKey);
    EXPECT_EQ (map[63], unmappedKey);
    EXPECT_EQ (p.getLayout(), 2);

    p.resetKeymap (0);
    EXPECT_EQ (Access::keymap (p), identity (61));

    p.resetKeymap (3);
    for (const int step : Access::keymap (p))
        EXPECT_EQ (step, unmappedKey);

    // Kind 7 is expected to set every key to step 0.
    p.resetKeymap (7);
    for (const int step : Access::keymap (p))
        EXPECT_EQ (step, 0);

    // Root 60: the white keys of the middle octave play 0 to 7.
    set (p, ids::root, 36.0f);
    p.resetKeymap (2);
    map = Access::keymap (p);
    const int whiteKeys[] = { 60, 62, 64, 65, 67, 69, 71, 72 };

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (map[(size_t) whiteKeys[i]], i);

    EXPECT_EQ (map[59], -1);

    // Kind 1: piano fingering of five equal steps, without the transposition.
    set (p, ids::divisions, 5.0f);
    // The map stores the fingering for 5 divisions without the transposition of 3, so key 61 holds
    // 0 rather than 3.
    p.resetKeymap (1);
    map = Access::keymap (p);
    EXPECT_EQ (map[61], 0);
    EXPECT_EQ (map[62], 1);
    EXPECT_EQ (map[66], 2);
    EXPECT_EQ (map[71], 5);
    EXPECT_EQ (map[48], -5);
    EXPECT_EQ (map[47], -5);
}

// The effective key map is what the current layout would play before the transposition is added:
// stepForKey(key) minus 5 for each key.
TEST (TuningState, effectiveKeymapLeavesTheTranspositionOut)
{
    BrausewindProcessor p;
    set (p, ids::divisions, 5.0f);
    set (p, ids::layout, 1.0f);
    set (p, ids::transpose, 5.0f);

    const auto map = p.getEffectiveKeymap();
    const auto tuning = p.getCurrentTuning();

    for (int key = 0; key < 128; ++key)
        EXPECT_EQ (map[(size_t) key], tuning.stepForKey (key) - 5) << key;

    EXPECT_EQ (map[66], 2);

    set (p, ids::layout, 0.0f);
    EXPECT_EQ (p.getEffectiveKeymap(), identity (60));

    // Unmapped keys stay unmapped in the effective map instead of being shifted by the
    // transposition of -4.
    p.resetKeymap (3);
    set (p, ids::transpose, -4.0f);
    EXPECT_EQ (p.getEffectiveKeymap()[60], unmappedKey);
}

TEST (TuningState, buildTuningFillsEverythingFromTheParameters)
{
    BrausewindProcessor p;
    set (p, ids::system, 0.0f);
    set (p, ids::divisions, 96.0f);
    set (p, ids::period, 3600.0f);
    set (p, ids::root, 45.0f);
    set (p, ids::stretch, 12.0f);
    set (p, ids::transpose, -7.0f);
    set (p, ids::layout, 1.0f);

    const auto t = p.getCurrentTuning();
    EXPECT_EQ (t.numSteps(), 96);
    EXPECT_DOUBLE_EQ (t.period, 3600.0);
    // 3600 cents in 96 equal steps gives 3600 / 96 = 37.5 cents for the first step.
    EXPECT_DOUBLE_EQ (t.steps[1], 37.5);
    // Root parameter 45 plus 24 is note 69.
    EXPECT_EQ (t.rootNote, 69);
    EXPECT_DOUBLE_EQ (t.stretchCents, 12.0);
    EXPECT_EQ (t.transposeSteps, -7);
    EXPECT_EQ (t.layout, 1);

    set (p, ids::system, 24.0f);
    p.editStep (1, 3.0);
    // With the custom system in force, the built steps including the period equal the custom scale
    // exactly.
    EXPECT_EQ (p.getCurrentTuning().stepsWithPeriod(), Access::customSteps (p));
}

// The root frequency is a4 · 2^((rootNote - 69 + fine / 100) / 12). For example, 432 · 2^(-25 /
// 1200) ≈ 425.8065 Hz and 480 · 2^(1 / 12) ≈ 508.5423 Hz.
TEST (TuningState, rootNoteSoundsAtTheReferencePitchMovedByTheFineTuning)
{
    struct Case
    {
        float root, a4, fine;
        int rootNote;
        double hz;
    };

    const Case cases[] = {
        { 36, 440, 0, 60, 261.6255653 },   // C4, the default
        { 45, 440, 0, 69, 440.0 },         // A4 is the reference pitch itself
        { 33, 440, 0, 57, 220.0 },         // an octave lower
        { 57, 400, 0, 81, 800.0 },         // an octave higher, another reference
        { 0, 440, 0, 24, 32.70319566 },    // C1, the lowest root
        { 45, 432, -25, 69, 425.8065018 }, // a quarter of a semitone below 432 Hz
        { 45, 480, 100, 69, 508.5422853 }, // a semitone above 480 Hz
    };

    for (const auto& c : cases)
    {
        BrausewindProcessor p;
        set (p, ids::root, c.root);
        set (p, ids::a4, c.a4);
        set (p, ids::fine, c.fine);

        const auto t = p.getCurrentTuning();
        EXPECT_EQ (t.rootNote, c.rootNote) << "root " << c.root;
        EXPECT_NEAR (t.rootFrequency, c.hz, 1.0e-6) << "root " << c.root << ", a4 " << c.a4 << ", fine " << c.fine;
    }
}

TEST (TuningState, exportScalaWritesTheTuningInForceUnderItsName)
{
    BrausewindProcessor p;
    set (p, ids::divisions, 5.0f);
    set (p, ids::stretch, 30.0f);

    // The export writes the count with a leading space and each step with five decimals. The
    // stretch of 30 cents does not appear in the exported steps, which stay multiples of 240.
    const auto text = p.exportScala();
    EXPECT_TRUE (text.startsWith ("! Brausewind (Morvik Soft)\n!\n5-TET\n 5\n!\n 240.00000\n"));
    EXPECT_TRUE (text.endsWith (" 1200.00000\n"));

    BrausewindProcessor other;
    // An empty file name makes the description line the whole name on reimport.
    EXPECT_TRUE (other.loadScala (text, "").isEmpty());
    EXPECT_EQ (other.getScalaName(), "5-TET");
    EXPECT_EQ (Access::scalaSteps (other), (Scale { 240, 480, 720, 960, 1200 }));
}

// While another thread holds the tuning lock, buildTuning must not wait. It returns false, keeps
// the target's steps and key map, and still fills the fields that need no lock.
TEST (TuningState, audioThreadKeepsItsStepsWhileTheLockIsBusyAndRebuildsNextBlock)
{
    BrausewindProcessor p;
    p.prepareToPlay (sampleRate, 480);
    p.loadScala (threeStepScala, "drei");
    set (p, ids::root, 40.0f);
    set (p, ids::transpose, 4.0f);

    std::atomic<bool> held { false }, release { false };
    std::thread holder ([&]
    {
        // The lock is held until the main thread sets release, which keeps the window
        // deterministic.
        const juce::SpinLock::ScopedLockType lock (Access::tuningLock (p));
        held = true;
        while (! release)
            std::this_thread::yield();
    });

    // Waiting for held makes sure buildTuning really meets a busy lock.
    while (! held)
        std::this_thread::yield();

    Tuning target;
    target.keymap.fill (99);
    EXPECT_FALSE (p.buildTuning (target, true));
    EXPECT_EQ (target.numSteps(), 12);           // previous steps kept
    EXPECT_EQ (target.keymap[0], 99);            // previous key map kept
    // 40 + 24 gives root note 64 even though the lock was busy.
    EXPECT_EQ (target.rootNote, 64);             // the rest is up to date
    EXPECT_EQ (target.transposeSteps, 4);
    EXPECT_EQ (target.layout, 0);

    // The block cannot rebuild either, and keeps trying.
    juce::AudioBuffer<float> buffer (2, 480);
    juce::MidiBuffer midi;
    // Two blocks in a row show the voices keep the old twelve steps and that a failed rebuild is
    // retried on the next block rather than dropped.
    p.processBlock (buffer, midi);
    EXPECT_EQ (Access::voiceTuning (p).numSteps(), 12);
    p.processBlock (buffer, midi);
    EXPECT_EQ (Access::voiceTuning (p).numSteps(), 12);

    release = true;
    holder.join();

    // Once the lock is free, the next block picks up the three-step scale with its 1300-cent
    // period.
    p.processBlock (buffer, midi);
    EXPECT_EQ (Access::voiceTuning (p).numSteps(), 3);
    EXPECT_DOUBLE_EQ (Access::voiceTuning (p).period, 1300.0);
    EXPECT_EQ (Access::voiceTuning (p).rootNote, 64);

    EXPECT_TRUE (p.buildTuning (target, true));
    // The stored key map is copied as it stands, an identity around note 60, even though the root
    // is now 64.
    EXPECT_EQ (target.keymap, identity (60));
}
