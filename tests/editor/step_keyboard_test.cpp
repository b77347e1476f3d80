// The step keyboard: which keys it shows and how they look, the notes that
// mouse and letters play into the processor's keyboard state, and the step
// edits it hands to the processor.

#include "view_testing.h"

#include "editor/StepKeyboard.h"

#include <algorithm>
#include <set>

namespace brausewind
{
// Reaches the StepKeyboard members these tests inspect or drive: keys, period offset, shown
// tuning, buttons, period shifts, key query, clock, and the step-edit path the dialog uses.
struct StepKeyboardTestAccess
{
    static std::vector<StepKeyboard::Key>& keys (StepKeyboard& k) { return k.keys; }
    // The step of the leftmost key; tests compare it with keys.front().step.
    static int periodOffset (StepKeyboard& k) { return k.periodOffset; }
    // The tuning the keys were last built from, which can differ from the processor's until a
    // refresh.
    static const Tuning& tuning (StepKeyboard& k) { return k.tuning; }
    static juce::TextButton& downButton (StepKeyboard& k) { return k.downButton; }
    static juce::TextButton& upButton (StepKeyboard& k) { return k.upButton; }
    static void shiftPeriod (StepKeyboard& k, int direction) { k.shiftPeriod (direction); }
    static void useKeyQuery (StepKeyboard& k, bool (*query) (int)) { k.isKeyDown = query; }
    static void useClock (StepKeyboard& k, double (*clock)()) { k.clock = clock; }

    /** The notes the keyboard believes it holds, ascending, without repeats. */
    static std::vector<int> ownNotes (StepKeyboard& k)
    {
        // Merges the mouse note and every letter note, skipping negatives; the set sorts them and
        // counts a note held by mouse and letter once, so the result compares directly with the
        // processor's held notes.
        std::set<int> notes;
        if (k.mouseNote >= 0)
            notes.insert (k.mouseNote);
        for (const int n : k.letterNotes)
            if (n >= 0)
                notes.insert (n);
        return { notes.begin(), notes.end() };
    }

    // stepEditFor gives no value for steps that cannot be edited: the root and its repeats below
    // it.
    static bool opensEditorFor (StepKeyboard& k, int step) { return k.stepEditFor (step).has_value(); }
    static juce::String editorText (StepKeyboard& k, int step) { return k.stepEditFor (step)->currentText; }

    /** The dialog's form for `step`, wired as the dialog wires it; `closed` receives the result it closes with. */
    static std::unique_ptr<StepEditForm> openForm (StepKeyboard& k, int step, int& closed)
    {
        // The form is connected as the dialog connects it; closed is captured by reference, so it
        // must outlive the form.
        const auto context = k.stepEditFor (step);
        auto form = std::make_unique<StepEditForm> (context->currentText);
        k.connectStepEditForm (*form, *context, [&closed] (int result) { closed = result; });
        form->setBounds (0, 0, 280, 66);
        return form;
    }

    /** The dialog for `step` closed with `result` and `text` in its "value" editor. */
    static void edit (StepKeyboard& k, int step, const juce::String& text, int result = 1)
    {
        // A result of 1 confirms, 0 cancels; a failed ASSERT returns from this helper only.
        const auto context = k.stepEditFor (step);
        ASSERT_TRUE (context.has_value());
        k.applyStepEdit (result, text, *context);
    }
};
} // namespace brausewind

using namespace edtest;

namespace
{
using Access = brausewind::StepKeyboardTestAccess;
using Key = StepKeyboard::Key;

const juce::Colour panel (0xff121213);

// The letters held down, as the platform's key-state query would report them.
std::set<int> lettersDown;
bool letterDown (int keyCode) { return lettersDown.count (keyCode) > 0; }

// The keyboard's clock in milliseconds, moved by the test alone.
double testNow = 0.0;
// Reading this clock never moves time; only tick() and direct additions to testNow do.
double testClock() { return testNow; }
constexpr double tickMs = 33.0;

struct KeyboardBench : EditorBench
{
    // The keyboard's place in the window: 1136 × 88, so keys lie between x 32 and 1104.
    Styled<StepKeyboard> keyboard { lookAndFeel, processor };

    // With the default tuning of 12 steps the first refresh builds 13 keys.
    KeyboardBench()
    {
        lettersDown.clear();
        Access::useKeyQuery (keyboard, &letterDown);
        Access::useClock (keyboard, &testClock);
        keyboard.setBounds (0, 0, 1136, 88);
        keyboard.refresh();
    }

    ~KeyboardBench() override { lettersDown.clear(); }

    const Key& key (int i) { return Access::keys (keyboard)[(size_t) i]; }
    int numKeys() { return (int) Access::keys (keyboard).size(); }

    // fractionDown 0 is the key's top edge, 1 its bottom; the point is always centred across the
    // key.
    juce::Point<float> on (int i, float fractionDown = 0.5f)
    {
        return { key (i).x + key (i).w / 2.0f, key (i).y + fractionDown * key (i).h };
    }

    void mouseDown (juce::Point<float> p) { keyboard.mouseDown (mouseEvent (keyboard, p, p)); }
    void mouseDrag (juce::Point<float> p, juce::Point<float> from)
    {
        keyboard.mouseDrag (mouseEvent (keyboard, p, from, juce::ModifierKeys::leftButtonModifier, 1, true));
    }
    void mouseUp (juce::Point<float> p) { keyboard.mouseUp (mouseEvent (keyboard, p, p, juce::ModifierKeys())); }

    void press (const char* letters)
    {
        // Every letter goes into the held set before a single keyStateChanged, so they arrive as
        // one change.
        for (auto* c = letters; *c != 0; ++c)
            lettersDown.insert (*c);
        keyboard.keyStateChanged (true);
    }

    /** Let go, then the editor's next tick: a release counts once the key has stayed up a moment. */
    void release (const char* letters)
    {
        for (auto* c = letters; *c != 0; ++c)
            lettersDown.erase (*c);
        keyboard.keyStateChanged (false);
        // Without this tick the release would not yet count.
        tick();
    }

    void tick()
    {
        // Time moves a tick before the refresh, so a release made before it has stayed up 33 ms
        // when the keyboard looks.
        testNow += tickMs;
        keyboard.refresh();
    }

    void clickButton (juce::TextButton& button, int times = 1)
    {
        for (int i = 0; i < times; ++i)
        {
            button.triggerClick();
            pumpMessages (1);
        }
    }

    void loadScale (std::initializer_list<double> cents)
    {
        ASSERT_TRUE (processor.loadScala (scalaText (cents), "t").isEmpty());
        keyboard.refresh();
    }

    juce::Image render() { return snapshotOn (keyboard, panel); }

    /** The key's fill, right of its texts and dot. */
    juce::Colour fillOf (const juce::Image& image, int i)
    {
        // 80 % across and 8 px above the bottom lies right of the centred dot and of the letter in
        // the left half.
        return pixel (image, key (i).x + 0.8f * key (i).w, key (i).y + key (i).h - 8.0f);
    }

    bool isRedOutline (const juce::Image& image, int i)
    {
        // Half a pixel in from the left edge at mid-height, on the 2.5 px outline the root and its
        // repeats get.
        return near (pixel (image, key (i).x + 0.5f, key (i).y + key (i).h / 2.0f), Palette::red, 40);
    }

    /** Step number and, on a wide key, cents, hertz and deviation, in their fonts and colours. */
    testing::AssertionResult keyReads (const juce::Image& image, int i, juce::Colour fill, juce::Colour text,
                                       const juce::StringArray& lines)
    {
        const auto& k = key (i);
        // All keys share one width, so key 0 decides whether the lines are compact.
        const bool compact = key (0).w < 30.0f;
        const juce::Rectangle<float> area (k.x + 2.0f, k.y + 6.0f, k.w - 4.0f, k.h - 12.0f);

        // Compares from y 6 over 58 px, the step line and three 14 px lines, and 3 px in from each
        // side, leaving out the outline, the dot and the letter.
        return looksLike (image, juce::Rectangle<float> (k.x + 3.0f, 6.0f, k.w - 6.0f, 58.0f).toNearestInt(), fill,
                          [&] (juce::Graphics& g)
        {
            g.setColour (text);
            g.setFont (uiFont (compact ? 10.0f : 13.0f, juce::Font::bold));
            g.drawText (lines[0], area.withHeight (16.0f), juce::Justification::centredTop, true);
            g.setColour (text.withAlpha ((juce::uint8) 0xcc));
            g.setFont (uiFont (10.0f, juce::Font::plain));

            // Line n starts 16 + 14 × (n − 1) px below the area's top, at y 22, 36 and 50, as the
            // keyboard stacks them.
            for (int line = 1; line < lines.size(); ++line)
                g.drawFittedText (lines[line], area.withTrimmedTop (16.0f + 14.0f * (float) (line - 1)).withHeight (14.0f).toNearestInt(),
                                  juce::Justification::centredTop, 1, 0.7f);
        });
    }
};

// Cents of steps 1 to 6 and what the keys of steps 0 to 6 show: the root (C),
// C♯, D +12.0 (still near), D♯ +12.1 (far), F −12.1 (far), F♯ −11.9 (near).
const std::initializer_list<double> deviationScale { 100.0, 212.0, 312.1, 487.9, 588.1, 1200.0 };
} // namespace

//==============================================================================
TEST_F (KeyboardBench, KeysCoverAtLeastTwelveStepsInWholePeriodsUpTo49)
{
    // At least twelve steps in whole periods, plus the repeat, at most 49 keys: 5 steps need 3
    // periods, 15 steps, so 16 keys; 7 steps need 2, so 15 keys; 72 steps are capped at 49.
    const struct
    {
        int divisions, keys;
    } cases[] = { { 1, 13 }, { 5, 16 }, { 7, 15 }, { 12, 13 }, { 48, 49 }, { 72, 49 } };

    for (const auto& c : cases)
    {
        equalSteps (processor, c.divisions);
        keyboard.refresh();
        ASSERT_EQ (numKeys(), c.keys) << c.divisions << " steps";

        const float slot = 1072.0f / (float) c.keys;

        for (int i = 0; i < c.keys; ++i)
        {
            EXPECT_EQ (key (i).step, i);
            EXPECT_EQ (key (i).midiNote, 60 + i) << "continuous, root 60";
            EXPECT_FLOAT_EQ (key (i).x, 32.0f + (float) i * slot + 1.5f);
            EXPECT_FLOAT_EQ (key (i).w, slot - 3.0f);
        }
    }
}

// Each click moves by a period's steps but at most 48, and the offset stays within ±400: 48 steps
// × 9 clicks would be 432, held at 400; 5 steps × −81 would be −405, held at −400.
TEST_F (KeyboardBench, PeriodButtonsMoveTheKeysByAPeriodOrAtMost48StepsWithin400)
{
    const struct
    {
        int divisions, clicks, offset;
    } cases[] = { { 12, 1, 12 }, { 12, -2, -24 }, { 72, 1, 48 }, { 48, 8, 384 }, { 48, 9, 400 }, { 48, 12, 400 }, { 5, -81, -400 } };

    for (const auto& c : cases)
    {
        equalSteps (processor, c.divisions);
        // A new keyboard per case starts at offset 0.
        Styled<StepKeyboard> fresh (lookAndFeel, processor);
        fresh.setBounds (keyboard.getBounds());

        clickButton (c.clicks > 0 ? Access::upButton (fresh) : Access::downButton (fresh), std::abs (c.clicks));

        EXPECT_EQ (Access::periodOffset (fresh), c.offset) << c.divisions << " steps, " << c.clicks << " clicks";
        // The buttons rebuild the keys, so the first key follows without a refresh.
        EXPECT_EQ (Access::keys (fresh).front().step, c.offset);
    }
}

TEST_F (KeyboardBench, KeyColoursFollowTheDeviationFromTheNearestPianoNote)
{
    // Colours repeat every 6 steps: key 2 at +12.0 cents stays cream while keys 3 and 4 at ±12.1
    // are red, so the limit lies between 12.0 and 12.1 cents.
    loadScale (deviationScale);
    ASSERT_EQ (numKeys(), 13);

    const juce::Colour cream = Palette::cream, black = Palette::black, red = Palette::red;
    const juce::Colour expected[] = { cream, black, cream, red, red, black, cream, black, cream, red, red, black, cream };

    auto image = render();
    for (int i = 0; i < 13; ++i)
    {
        EXPECT_TRUE (near (fillOf (image, i), expected[i], 6)) << "key " << i;
        // The root and its repeats are outlined in red.
        if (expected[i] != red)
        {
            EXPECT_EQ (isRedOutline (image, i), i % 6 == 0) << "key " << i;
        }
    }

    // A held note, also one from the host, turns its step yellow.
    processor.keyboardState.noteOn (7, 64, 1.0f);
    keyboard.refresh();
    image = render();
    EXPECT_TRUE (near (fillOf (image, 4), Palette::yellow, 6));
    EXPECT_TRUE (near (fillOf (image, 3), red, 6));
}

TEST_F (KeyboardBench, StepsThatNoMidiKeyPlaysAreFaintAndSilent)
{
    // Continuous layout, root 60: steps 60 to 72 would be MIDI 120 to 132.
    for (int i = 0; i < 5; ++i)
        Access::shiftPeriod (keyboard, +1);
    ASSERT_EQ (key (0).step, 60);
    EXPECT_EQ (key (7).midiNote, 127);
    EXPECT_EQ (key (9).midiNote, -1);

    const auto image = render();
    EXPECT_TRUE (near (fillOf (image, 7), Palette::cream, 6)) << "G9 still plays";
    // Faint: cream at reduced alpha over the panel.
    EXPECT_TRUE (near (fillOf (image, 9), over (panel, Palette::cream.withAlpha ((juce::uint8) 89)), 6));

    NoteRecorder notes (processor.keyboardState);
    mouseDown (on (9));
    mouseUp (on (9));
    press ("h"); // letter of key 9
    release ("h");
    // No event at all: neither mouse nor letter plays the faint key.
    EXPECT_TRUE (notes.events.empty());

    // Mapping layout: once no unmuted key plays step 3, its key is faint too.
    while (Access::periodOffset (keyboard) > 0)
        Access::shiftPeriod (keyboard, -1);

    Keymap identity {};
    processor.setKeymap (identityKeymap (identity, 60));
    keyboard.refresh();
    // With the identity map from 60, step 3 is played by MIDI 63.
    ASSERT_EQ (key (3).midiNote, 63);

    // Muting 63 leaves no key playing step 3; step 4 keeps MIDI 64.
    processor.setKeymapEntry (63, unmappedKey);
    keyboard.refresh();
    EXPECT_EQ (key (3).midiNote, -1);
    EXPECT_EQ (key (4).midiNote, 64);
    mouseDown (on (3));
    mouseUp (on (3));
    EXPECT_TRUE (notes.events.empty());
}

// A held MIDI note muted in the map plays no step, so no key lights; an unmuted neighbour still
// lights its own key.
TEST_F (KeyboardBench, AMutedKeyHeldInTheMappingLayoutLightsNoKey)
{
    Keymap map {};
    identityKeymap (map, 60);
    map[61] = unmappedKey;
    processor.setKeymap (map);

    processor.keyboardState.noteOn (1, 61, 1.0f);
    keyboard.refresh();
    auto image = render();
    EXPECT_TRUE (near (fillOf (image, 0), Palette::cream, 6)) << "the root stays unlit";
    EXPECT_FALSE (near (fillOf (image, 1), Palette::yellow, 30));

    processor.keyboardState.noteOn (1, 62, 1.0f);
    keyboard.refresh();
    image = render();
    EXPECT_TRUE (near (fillOf (image, 2), Palette::yellow, 6));
    EXPECT_TRUE (near (fillOf (image, 0), Palette::cream, 6));
}

TEST_F (KeyboardBench, RefreshRebuildsExactlyWhenSomethingTheKeysShowHasChanged)
{
    Keymap identity {};
    identityKeymap (identity, 60);

    const struct
    {
        const char* what;
        std::function<void()> change;
        bool rebuilds;
    } cases[] = {
        { "nothing", [] {}, false },
        { "edit of step 1", [&] { processor.editStep (1, 150.0); }, true },
        { "the same edit again", [&] { processor.editStep (1, 150.0); }, false },
        { "a tiny edit of the last inner step", [&] { processor.editStep (11, 1100.0001); }, true },
        { "mapping layout", [&] { processor.setKeymap (identity); }, true },
        { "one key of the map", [&] { processor.setKeymapEntry (62, 5); }, true },
        { "a note from the host", [&] { processor.keyboardState.noteOn (4, 70, 1.0f); }, true },
        { "its end", [&] { processor.keyboardState.noteOff (4, 70, 0.0f); }, true },
        { "the concert pitch", [&] { setAsHost (processor, ids::a4, 441.0f); }, true },
        { "nothing again", [] {}, false },
    };

    for (const auto& c : cases)
    {
        Access::keys (keyboard)[0].w = -1.0f; // gone when the keys are rebuilt
        c.change();
        keyboard.refresh();
        EXPECT_EQ (key (0).w != -1.0f, c.rebuilds) << c.what;
    }

    const auto& shown = Access::tuning (keyboard);
    EXPECT_DOUBLE_EQ (shown.steps[1], 150.0);
    EXPECT_DOUBLE_EQ (shown.steps[11], 1100.0001);
    // setKeymapEntry (62, 5) leaves step 2 without a MIDI key and gives key 5 MIDI 62.
    EXPECT_EQ (key (2).midiNote, -1) << "key 62 now plays step 5";
    EXPECT_EQ (key (5).midiNote, 62);
}

TEST_F (KeyboardBench, KeysBuiltFromATuningThatWentBeforeTheTickAreBuiltAgain)
{
    // Keys the buttons built from 19 steps between two ticks that both see 12 steps must still
    // give way at the next refresh: the check is against the tuning the keys came from.
    snapshot (keyboard);

    // The period buttons there and back take a snapshot of 19 steps; the
    // tuning is 12 steps again at the tick, as it was at the last one.
    equalSteps (processor, 19);
    clickButton (Access::upButton (keyboard));
    clickButton (Access::downButton (keyboard));
    snapshot (keyboard);
    ASSERT_EQ (numKeys(), 20);

    equalSteps (processor, 12);
    keyboard.refresh();
    EXPECT_EQ (numKeys(), 13);
    EXPECT_EQ (Access::tuning (keyboard).numSteps(), 12);
}

//==============================================================================
TEST_F (KeyboardBench, MousePlaysLouderLowerOnTheKeyAndDragGlidesNoteByNote)
{
    // Velocity follows how far down the key the press lands: top and 5 % give 0.3, middle 0.7,
    // three quarters 0.95, near the bottom 1.0.
    NoteRecorder notes (processor.keyboardState);

    const struct
    {
        float fractionDown, velocity;
    } presses[] = { { 0.0f, 0.3f }, { 0.05f, 0.3f }, { 0.5f, 0.7f }, { 0.75f, 0.95f }, { 0.99f, 1.0f } };

    for (const auto& p : presses)
    {
        notes.events.clear();
        mouseDown (on (4, p.fractionDown));
        ASSERT_EQ (notes.events.size(), 1u);
        EXPECT_EQ (notes.events[0].channel, 1);
        EXPECT_EQ (notes.events[0].note, 64);
        EXPECT_NEAR (notes.events[0].velocity, p.velocity, 0.01f) << p.fractionDown;
        mouseUp (on (4, p.fractionDown));
        EXPECT_TRUE (heldNotes (processor.keyboardState).empty());
    }

    notes.events.clear();
    const auto start = on (0);
    // A drag plays each newly entered key and ends the one before; moving within key 0 plays
    // nothing new, and the last point, y 200 on an 88 px strip, is off the keys.
    mouseDown (start);
    for (const auto p : { on (0, 0.2f), on (1), on (2), on (2, 0.9f), juce::Point<float> (on (2).x, 200.0f) })
        mouseDrag (p, start);

    EXPECT_EQ (heldNotes (processor.keyboardState), std::vector<int> { 62 }) << "leaving the keys keeps the last note";
    mouseUp ({ on (2).x, 200.0f });

    EXPECT_EQ (notes.summary(), (std::vector<std::string> { "+60", "-60", "+61", "-61", "+62", "-62" }));
    // The press at key 0's middle has 0.7, glided notes 0.8, every note-off 0.
    for (const auto& e : notes.events)
        EXPECT_EQ (e.velocity, e.on ? (e.note == 60 ? 0.7f : 0.8f) : 0.0f) << e.note;
    EXPECT_TRUE (heldNotes (processor.keyboardState).empty());
}

TEST_F (KeyboardBench, LettersPlayTheVisibleKeysInTheirOrder)
{
    NoteRecorder notes (processor.keyboardState);

    // Sixteen letters, only 13 keys: 13 notes, all on channel 1 at velocity 0.8.
    press ("awsedftgzhujkolp");
    EXPECT_EQ (heldNotes (processor.keyboardState),
               (std::vector<int> { 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72 }))
        << "13 keys: o, l and p have none";
    for (const auto& e : notes.events)
        EXPECT_TRUE (e.channel == 1 && e.velocity == 0.8f);

    release ("awsedftgzhujkolp");
    EXPECT_TRUE (heldNotes (processor.keyboardState).empty());

    // keyPressed claims the playing letters in either case, so JUCE stops passing them up; any
    // other key returns false and goes on to the parents.
    for (const auto c : { 'a', 'A', 'k', 'p', 'P' })
        EXPECT_TRUE (keyboard.keyPressed (juce::KeyPress (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) c), {}, c))) << c;
    for (const auto c : { 'x', '1', ' ', 'q' })
        EXPECT_FALSE (keyboard.keyPressed (juce::KeyPress (c, {}, c))) << c;
}

TEST_F (KeyboardBench, ALetterHeldAcrossAPeriodShiftEndsExactlyItsOwnNote)
{
    NoteRecorder notes (processor.keyboardState);

    // Key 0 plays 60 before the click and 72 after; 'w', key 1, then plays 73, while the letter
    // held through the shift keeps and finally ends 60.
    press ("a");
    clickButton (Access::upButton (keyboard));
    keyboard.refresh();
    press ("w"); // 'a' is still down: no second note for it
    release ("a");

    EXPECT_EQ (notes.summary(), (std::vector<std::string> { "+60", "+73", "-60" }));
    EXPECT_EQ (heldNotes (processor.keyboardState), std::vector<int> { 73 });
}

TEST_F (KeyboardBench, AHeldLetterKeepsItsNoteThroughTheKeyRepeatsAndEndsSoonAfterItsRelease)
{
    NoteRecorder notes (processor.keyboardState);

    // X sends each repeat of a held key as a release and a press, at times a
    // millisecond apart, and the editor's tick may come in between.
    const auto repeat = [this] (int times, bool tickInBetween)
    {
        // Each round releases and presses 'a' 1 ms apart, optionally with a refresh 0.1 ms after
        // the release, then ticks; a release this short must not end the note.
        for (int i = 0; i < times; ++i)
        {
            lettersDown.erase ('a');
            keyboard.keyStateChanged (false);
            testNow += tickInBetween ? 0.1 : 0.0;
            if (tickInBetween)
                keyboard.refresh();
            testNow += 1.0;
            lettersDown.insert ('a');
            keyboard.keyStateChanged (true);
            tick();
        }
    };

    press ("a");
    repeat (25, false);
    repeat (25, true);
    clickButton (Access::upButton (keyboard)); // key 0 now plays 72: the held letter still sounds 60
    repeat (25, true);
    EXPECT_EQ (notes.summary(), std::vector<std::string> { "+60" });

    // Let go for good: a tick right after the release keeps the note, the next ends it.
    lettersDown.erase ('a');
    keyboard.keyStateChanged (false);
    // 0.1 ms after the release is too soon: the note stays.
    testNow += 0.1;
    keyboard.refresh();
    EXPECT_EQ (notes.summary(), std::vector<std::string> { "+60" });
    // 33 ms later the release counts and 60 ends.
    tick();
    EXPECT_EQ (notes.summary(), (std::vector<std::string> { "+60", "-60" })) << "let go: ended at the next tick";

    // A release that has not yet counted ends with the focus, at once.
    press ("s");
    lettersDown.erase ('s');
    keyboard.keyStateChanged (false);
    keyboard.focusLost (juce::Component::focusChangedDirectly);
    EXPECT_TRUE (heldNotes (processor.keyboardState).empty());
    // The tick adds nothing: "-74" appears once.
    tick();
    EXPECT_EQ (notes.summary(), (std::vector<std::string> { "+60", "-60", "+74", "-74" }));
}

TEST_F (KeyboardBench, ALetterLetGoEndsItsNoteWithoutATick)
{
    // The real clock and JUCE's timers: the note ends once the key has stayed up, tick or not.
    Access::useClock (keyboard, &juce::Time::getMillisecondCounterHiRes);
    press ("d");
    lettersDown.erase ('d');
    keyboard.keyStateChanged (false);
    EXPECT_EQ (heldNotes (processor.keyboardState), std::vector<int> { 64 });

    // Gives up after one second, so a note that never ends fails the test instead of hanging it.
    const auto until = juce::Time::getMillisecondCounterHiRes() + 1000.0;
    while (! heldNotes (processor.keyboardState).empty() && juce::Time::getMillisecondCounterHiRes() < until)
    {
        pumpMessages (1);
        juce::Thread::sleep (1);
    }

    EXPECT_TRUE (heldNotes (processor.keyboardState).empty());
}

TEST_F (KeyboardBench, FocusLossEndsTheLettersAndSharedNotesLastUntilBothLetGo)
{
    // 'a' and 's' play 60 and 62, the mouse 64; the focus loss ends only the letters.
    press ("as");
    mouseDown (on (4));
    keyboard.focusLost (juce::Component::focusChangedByMouseClick);
    EXPECT_EQ (heldNotes (processor.keyboardState), std::vector<int> { 64 }) << "the mouse note goes on";
    mouseUp (on (4));
    release ("as");
    EXPECT_TRUE (heldNotes (processor.keyboardState).empty());

    // Mouse and letter on one note: the first to let go does not end it for the other.
    mouseDown (on (0));
    press ("a");
    mouseUp (on (0));
    EXPECT_EQ (heldNotes (processor.keyboardState), std::vector<int> { 60 });
    release ("a");
    EXPECT_TRUE (heldNotes (processor.keyboardState).empty());
}

TEST_F (KeyboardBench, EveryNoteTheKeyboardStartsIsEnded)
{
    // A fixed seed makes the 1500 operations the same on every run.
    juce::Random random (20240611);
    // A keyboard apart from the fixture's, so it can be destroyed and rebuilt at the end.
    auto keyboardToo = std::make_unique<Styled<StepKeyboard>> (lookAndFeel, processor);
    auto& kb = *keyboardToo;
    Access::useKeyQuery (kb, &letterDown);
    Access::useClock (kb, &testClock);
    kb.setBounds (0, 0, 1136, 88);

    bool mouseIsDown = false;
    juce::Point<float> downAt;
    // Points range over x −30 to 1170 and y −16 to 104, off the strip as well as on it.
    const auto anywhere = [&] { return juce::Point<float> (random.nextFloat() * 1200.0f - 30.0f, random.nextFloat() * 120.0f - 16.0f); };

    for (int op = 0; op < 1500; ++op)
    {
        // Eleven kinds of operation: mouse press, drag and release, letter toggles (twice as
        // likely), focus loss, a period shift, and changes of divisions, keymap entries, layout
        // and width.
        const int what = random.nextInt (11);

        // Mouse operations happen only in a state a mouse could be in: no second press, no drag or
        // release without a press.
        if (what == 0 && ! mouseIsDown)
        {
            downAt = anywhere();
            kb.mouseDown (mouseEvent (kb, downAt, downAt));
            mouseIsDown = true;
        }
        else if (what == 1 && mouseIsDown)
            kb.mouseDrag (mouseEvent (kb, anywhere(), downAt, juce::ModifierKeys::leftButtonModifier, 1, true));
        else if (what == 2 && mouseIsDown)
        {
            kb.mouseUp (mouseEvent (kb, anywhere(), downAt, juce::ModifierKeys()));
            mouseIsDown = false;
        }
        else if (what == 3 || what == 4)
        {
            const int letter = StepKeyboard::playingLetters[random.nextInt (StepKeyboard::numLetters)];
            if (lettersDown.count (letter) > 0)
                lettersDown.erase (letter);
            else
                lettersDown.insert (letter);
            // Press or release, the flag is true; the keyboard reads the held set itself.
            kb.keyStateChanged (true);
        }
        else if (what == 5)
            kb.focusLost (juce::Component::focusChangedDirectly);
        else if (what == 6)
            Access::shiftPeriod (kb, random.nextBool() ? 1 : -1);
        else if (what == 7)
            setAsHost (processor, ids::divisions, (float) (1 + random.nextInt (72)));
        else if (what == 8)
            processor.setKeymapEntry (random.nextInt (128), random.nextInt (5) == 0 ? unmappedKey : random.nextInt (40) - 20);
        else if (what == 9)
            setAsHost (processor, ids::layout, (float) random.nextInt (3));
        else
            kb.setBounds (0, 0, 200 + random.nextInt (1000), 88);

        // A tick passes after each operation so any release has counted; then the processor's held
        // notes must equal the keyboard's own.
        testNow += tickMs;
        kb.refresh();
        ASSERT_EQ (heldNotes (processor.keyboardState), Access::ownNotes (kb)) << "after operation " << op << " (" << what << ")";
    }

    // Letting go of everything ends every note; so does closing with keys held.
    if (mouseIsDown)
        kb.mouseUp (mouseEvent (kb, downAt, downAt, juce::ModifierKeys()));
    lettersDown.clear();
    kb.keyStateChanged (false);
    testNow += tickMs;
    kb.refresh();
    EXPECT_TRUE (heldNotes (processor.keyboardState).empty());

    keyboardToo.reset();
    equalSteps (processor, 12);
    setAsHost (processor, ids::layout, 0.0f);
    // A new keyboard on 12 steps in layout 0: the press at x 50 lands on key 0 (MIDI 60), 's' on
    // key 2 (62); destroying it with both held must end both.
    keyboardToo = std::make_unique<Styled<StepKeyboard>> (lookAndFeel, processor);
    Access::useKeyQuery (*keyboardToo, &letterDown);
    keyboardToo->setBounds (0, 0, 1136, 88);
    keyboardToo->mouseDown (mouseEvent (*keyboardToo, { 50.0f, 40.0f }, { 50.0f, 40.0f }));
    lettersDown.insert ('s');
    keyboardToo->keyStateChanged (true);
    ASSERT_EQ (heldNotes (processor.keyboardState), (std::vector<int> { 60, 62 }));
    keyboardToo.reset();
    EXPECT_TRUE (heldNotes (processor.keyboardState).empty());
}

//==============================================================================
TEST_F (KeyboardBench, StepEditsTakeCentsOrHertzAndShowAtOnce)
{
    // Each case starts from 12 equal steps; a plain number, or one with "ct" or "Cent", is cents
    // with a decimal comma, and "Hz" or "HZ" marks hertz.
    constexpr int period = -1;
    // Hertz convert against middle C, 440 × 2^−0.75 ≈ 261.63 Hz, so 392 Hz is about 699.99 cents.
    const double middleC = 440.0 * std::pow (2.0, -0.75);

    const struct
    {
        int step;
        const char* text;
        int changed; // inner step, or the period
        double value;
    } cases[] = {
        { 7, "701,96", 7, 701.96 },
        { 7, "392 Hz", 7, 1200.0 * std::log2 (392.0 / middleC) },
        { 7, "392 HZ", 7, 1200.0 * std::log2 (392.0 / middleC) },
        { 19, "1901,96", 7, 701.96 },      // a period up
        { -5, "-498,04", 7, 701.96 },      // a period down
        { 12, "1190", period, 1190.0 },    // the root's repeat sets the period
        { 24, "2402", period, 1201.0 },    // two periods up
        { 7, "700,5 ct", 7, 700.5 },
        { 5, "700 ct", 5, 700.0 },
        { 5, "700 Cent", 5, 700.0 },
        { 3, "  250 Cent ", 3, 250.0 },
        { 7, "7,5", 7, 7.5 },
        { 7, " 7,5 ", 7, 7.5 },
        { 7, "0", 7, 0.0 },
    };

    // A key in another period moves the value by whole periods: 1901,96 on step 19 and −498,04 on
    // step −5 both set step 7 to 701,96; the root's repeat sets the period divided by its period
    // count, so 2402 on step 24 gives 1201.
    for (const auto& c : cases)
    {
        equalSteps (processor, 12);
        keyboard.refresh();
        Access::edit (keyboard, c.step, utf8 (c.text));

        const auto now = processor.getCurrentTuning();
        // Every accepted edit sets the system parameter to 24.
        EXPECT_EQ (plainValue (processor, ids::system), 24.0f) << c.text;
        EXPECT_NEAR (c.changed == period ? now.period : now.steps[(size_t) c.changed], c.value, 1e-9) << c.text;
        // The keyboard's tuning matches without a refresh: the edit shows at once.
        EXPECT_EQ (Access::tuning (keyboard).steps, now.steps) << c.text << ": the keys show the edit";
        EXPECT_EQ (Access::tuning (keyboard).period, now.period) << c.text;
    }
}

// Each rejected input leaves the system parameter at 0 and the steps as in a default Tuning: zero
// or negative hertz, text without a number or with more after it, periods of 1 cent or less (2 on
// step 24 halves to 1), and values that overflow to infinity.
TEST_F (KeyboardBench, BadOrCancelledInputLeavesTheTuningAlone)
{
    const struct
    {
        int step;
        const char* text;
        int result;
    } cases[] = {
        { 7, "701,96", 0 },      // Abbrechen
        { 7, "0 Hz", 1 },
        { 7, "-5 hz", 1 },
        { 7, "hz", 1 },
        { 7, "abc", 1 },         // no number is no value, not 0 ct
        { 7, "", 1 },
        { 7, "3/2", 1 },         // a number with something else after it
        { 7, "7O1", 1 },
        { 7, "392 Hz!", 1 },
        { 7, "5 ct 3", 1 },
        { 12, "1", 1 },          // a period of 1 cent or less
        { 12, "-1200", 1 },
        { 24, "2", 1 },
        { 7, "1e400", 1 },       // cents that are not finite
        { 7, "1e400 Hz", 1 },
        { 7, "-1e400", 1 },
    };

    for (const auto& c : cases)
    {
        equalSteps (processor, 12);
        keyboard.refresh();
        Access::edit (keyboard, c.step, c.text, c.result);
        EXPECT_EQ (plainValue (processor, ids::system), 0.0f) << c.text;
        EXPECT_EQ (processor.getCurrentTuning().steps, Tuning().steps) << c.text;
    }

    // A stretch of -100 cents on a period of 100 leaves no pitch to divide by.
    equalSteps (processor, 1, 100.0f);
    setAsHost (processor, ids::stretch, -100.0f);
    keyboard.refresh();
    // Even a plain cent value is refused here.
    Access::edit (keyboard, 3, "50");
    EXPECT_EQ (plainValue (processor, ids::system), 0.0f);
}

namespace
{
// What JUCE does with a key: the focused component first, then its parents.
void typeKey (juce::Component& focused, const juce::KeyPress& key)
{
    // Stops at the first component that takes the key.
    for (auto* c = &focused; c != nullptr; c = c->getParentComponent())
        if (c->keyPressed (key))
            return;
}

void typeText (juce::Component& focused, const char* text)
{
    // Each character goes as both key code and text character.
    for (auto* c = text; *c != 0; ++c)
        typeKey (focused, juce::KeyPress (*c, 0, (juce::juce_wchar) *c));
}
} // namespace

// The value field gets the default focus and selects its text, so typing replaces "700,000";
// Return closes with 1, Escape with 0, and confirming the untouched value closes with 1 but
// changes nothing.
TEST_F (KeyboardBench, StepDialogTakesTypingInItsValueField)
{
    const struct
    {
        const char* typed; // nullptr: confirm the value shown
        int key;
        int closedWith;
        float system;
        double step7;
    } cases[] = {
        { "701,5", juce::KeyPress::returnKey, 1, 24.0f, 701.5 },
        { "701,5", juce::KeyPress::escapeKey, 0, 0.0f, 700.0 },
        { nullptr, juce::KeyPress::returnKey, 1, 0.0f, 700.0 }, // unchanged: no edited tuning
    };

    for (const auto& c : cases)
    {
        equalSteps (processor, 12);
        keyboard.refresh();
        int closed = -1;
        auto form = Access::openForm (keyboard, 7, closed);
        auto& field = form->valueField();

        // Taking the focus, the dialog gives it to the value field, whose text is then selected.
        juce::KeyboardFocusTraverser traverser;
        ASSERT_EQ (traverser.getDefaultComponent (form.get()), &field);
        field.focusGained (juce::Component::focusChangedDirectly);
        EXPECT_EQ (field.getHighlightedText(), "700,000");

        if (c.typed != nullptr)
            typeText (field, c.typed);

        typeKey (field, juce::KeyPress (c.key));
        pumpMessages();

        EXPECT_EQ (closed, c.closedWith) << c.typed;
        EXPECT_EQ (plainValue (processor, ids::system), c.system) << c.typed;
        EXPECT_NEAR (processor.getCurrentTuning().steps[7], c.step7, 1e-9) << c.typed;
    }
}

TEST_F (KeyboardBench, EditorOpensForEveryStepButTheRootAndItsRepeatsBelow)
{
    // Step 0 and its repeats below open nothing; step 12 and above edit the period, and the steps
    // around −12 open as usual.
    for (const int step : { 0, -12, -24, -36 })
        EXPECT_FALSE (Access::opensEditorFor (keyboard, step)) << step;
    for (const int step : { 1, 7, 11, 12, 24, -1, -11, -13 })
        EXPECT_TRUE (Access::opensEditorFor (keyboard, step)) << step;

    EXPECT_EQ (Access::editorText (keyboard, 7), "700,000");
    // Negative steps keep their sign: step −5 shows −500,000.
    EXPECT_EQ (Access::editorText (keyboard, -5), "-500,000");

    // The editor shows the stretched pitch; what is typed is unstretched again.
    setAsHost (processor, ids::stretch, 12.0f);
    keyboard.refresh();
    // A stretch of 12 scales step 7's 700 cents to 707 (700 × 1212/1200); typing 707 is scaled
    // back to 700.
    EXPECT_EQ (Access::editorText (keyboard, 7), "707,000");
    Access::edit (keyboard, 7, "707");
    EXPECT_NEAR (processor.getCurrentTuning().steps[7], 700.0, 1e-4);
}

//==============================================================================
TEST_F (KeyboardBench, WideKeysShowStepCentsHertzAndDeviationNarrowOnesOnlyTheStep)
{
    loadScale (deviationScale);
    auto image = render();

    EXPECT_TRUE (keyReads (image, 0, Palette::cream, Palette::black, { "0", "0,0", "261,6", utf8 ("±0") }));
    EXPECT_TRUE (keyReads (image, 2, Palette::cream, Palette::black, { "2", "212,0", "295,7", "+12" }));
    EXPECT_TRUE (keyReads (image, 4, Palette::red, Palette::white, { "4", "487,9", "346,8", "-12" }));
    // In the six-step scale, key 7 is step 1 a period up: 1300 cents, 554,4 Hz, black like step 1.
    EXPECT_TRUE (keyReads (image, 7, Palette::black, Palette::cream, { "7", "1300,0", "554,4", utf8 ("±0") }));

    equalSteps (processor, 48);
    keyboard.refresh();
    // 48 steps give 49 keys of 1072/49 − 3 ≈ 18.9 px, which show the step alone.
    ASSERT_LT (key (0).w, 30.0f);
    image = render();
    EXPECT_TRUE (keyReads (image, 0, Palette::cream, Palette::black, { "0" }));
    EXPECT_TRUE (keyReads (image, 20, Palette::cream, Palette::black, { "20" }));
}

TEST_F (KeyboardBench, KeysNarrowerThan30PixelsDrawOnlyTheirStepNumberAndSmaller)
{
    // 13 keys; the strip's width sets theirs: (width - 64) / 13 - 3.
    const struct
    {
        int stripWidth;
        float keyWidth;
        bool compact;
    } cases[] = { { 493, 30.0f, false }, { 486, 29.46f, true }, { 428, 25.0f, true }, { 350, 19.0f, true } };

    for (const auto& c : cases)
    {
        // The 64 are 32 px on each side: 493 gives 429/13 − 3 = 30 px, still wide, 486 gives 29.46
        // px, compact, so 30 px itself is wide.
        keyboard.setSize (c.stripWidth, 88);
        ASSERT_NEAR (key (0).w, c.keyWidth, 0.01f);
        // recordTexts keeps the glyphs drawn from numberAlphabet with their positions and fonts.
        const auto recorded = recordTexts (c.stripWidth, 88, numberAlphabet, [this] (juce::Graphics& g) { keyboard.paint (g); });

        for (int i = 0; i < numKeys(); ++i)
        {
            const auto& k = key (i);
            const juce::Rectangle<float> numberLine (k.x, 6.0f, k.w, 16.0f), belowIt (k.x, 22.0f, k.w, 42.0f);
            const auto number = recorded->glyphsIn (numberLine);

            ASSERT_EQ (recorded->textIn (numberLine), juce::String (k.step)) << c.keyWidth << " px, key " << i;
            EXPECT_EQ (number.front().font.getHeight(), c.compact ? 10.0f : 13.0f) << c.keyWidth << " px, key " << i;

            if (c.compact)
            {
                // Compact keys draw nothing in the 42 px below the number line.
                EXPECT_EQ (recorded->textIn (belowIt), "") << c.keyWidth << " px, key " << i;
            }
        }

        if (! c.compact)
        {
            // Cents, hertz and deviation, a line each.
            const char* lines[] = { "0,0", "261,6", "±0" };
            for (int line = 0; line < 3; ++line)
                EXPECT_EQ (recorded->textIn ({ key (0).x, 22.0f + 14.0f * (float) line, key (0).w, 14.0f }), utf8 (lines[line]));
        }
    }
}

//==============================================================================
TEST_F (KeyboardBench, NumbersOnTheKeysAreDrawnWholeOrNotAtAll)
{
    // What each key's number and, on wide keys, its three lines say on screen.
    const auto expectWhole = [this] (const char* what, bool allNumbersShow)
    {
        // Every line a key draws must read exactly its expected text or be absent, and fit within
        // the key's inner width plus a pixel; a cut number fails, and with allNumbersShow every
        // key's step number must be present.
        const auto recorded = recordTexts (keyboard.getWidth(), keyboard.getHeight(), numberAlphabet,
                                           [this] (juce::Graphics& g) { keyboard.paint (g); });
        const auto& t = Access::tuning (keyboard);
        int shown = 0;

        for (int i = 0; i < numKeys(); ++i)
        {
            const auto& k = key (i);
            const auto pitch = pitchOfStep (t, k.step);
            const int deviation = juce::roundToInt (pitch.deviation);
            const juce::String expected[] = { juce::String (k.step), formatDecimalComma (pitch.cents, 1),
                                              formatDecimalComma (pitch.hz, 1),
                                              deviation > 0 ? "+" + juce::String (deviation) : deviation == 0 ? utf8 ("±0") : juce::String (deviation) };
            const bool compact = key (0).w < 30.0f;
            const float tops[] = { 6.0f, 22.0f, 36.0f, 50.0f }, heights[] = { 16.0f, 14.0f, 14.0f, 14.0f };

            for (int line = 0; line < (compact ? 1 : 4); ++line)
            {
                // Lines are drawn into whole pixels: half a pixel either way.
                const auto area = juce::Rectangle<float> (k.x + 2.0f, tops[line], k.w - 4.0f, heights[line]).expanded (1.0f, 0.0f);
                const auto text = recorded->textIn (area);
                EXPECT_TRUE (text.isEmpty() || text == expected[line])
                    << what << ", key " << i << " line " << line << " reads " << text << " for " << expected[line];

                if (text.isNotEmpty())
                {
                    EXPECT_LE (recorded->extentIn (area).getLength(), k.w - 4.0f + 1.0f) << what << ", key " << i;
                    shown += line == 0 ? 1 : 0;
                }
            }
        }

        if (allNumbersShow)
        {
            EXPECT_EQ (shown, numKeys()) << what << ": every step number fits, squeezed or smaller";
        }
    };

    // 49 keys of 19 px from step 400: three digits in 15 px.
    equalSteps (processor, 72);
    keyboard.refresh();
    for (int i = 0; i < 9; ++i)
        Access::shiftPeriod (keyboard, +1);
    // Nine shifts would be 9 × 48 = 432, held at 400.
    ASSERT_EQ (key (0).step, 400);
    expectWhole ("72 steps from 400", true);

    // At 760 and 420 px, numbers may be left out but never cut.
    keyboard.setSize (760, 88);
    expectWhole ("72 steps on 12 px keys", false);
    keyboard.setSize (420, 88);
    expectWhole ("72 steps on 5 px keys", false);

    // Wide keys far up: six-digit cents and seven-digit hertz on 35 px keys.
    equalSteps (processor, 12);
    // (560 − 64)/13 − 3 ≈ 35.2 px keys; 40 shifts of 12 would be 480, held at 400.
    keyboard.setSize (560, 88);
    keyboard.refresh();
    for (int i = 0; i < 40; ++i)
        Access::shiftPeriod (keyboard, +1);
    ASSERT_GE (key (0).w, 30.0f);
    expectWhole ("12 steps from 400 on 35 px keys", true);
}

TEST_F (KeyboardBench, AnotherScaleOrSystemBringsTheRootBack)
{
    const struct
    {
        const char* what;
        std::function<void()> change;
        bool backToTheRoot;
    } cases[] = {
        { "another system with as many steps", [this] { setAsHost (processor, ids::system, 2.0f); }, true },
        { "another step count", [this] { equalSteps (processor, 19); }, true },
        { "a Scala file", [this] { ASSERT_TRUE (processor.loadScala (scalaText ({ 200.0, 700.0, 1200.0 }), "t").isEmpty()); }, true },
        { "a step edit", [this] { processor.editStep (1, 250.0); }, false },
        { "the concert pitch", [this] { setAsHost (processor, ids::a4, 442.0f); }, false },
    };

    for (const auto& c : cases)
    {
        // The shifts add up across cases, so where the offset is kept it only grows and stays
        // above 0.
        for (int i = 0; i < 3; ++i)
            Access::shiftPeriod (keyboard, +1);
        const int offset = key (0).step;
        ASSERT_GT (offset, 0);
        c.change();
        keyboard.refresh();
        EXPECT_EQ (key (0).step, c.backToTheRoot ? 0 : offset) << c.what;
        // The period offset and the first key's step agree after every change.
        EXPECT_EQ (Access::periodOffset (keyboard), key (0).step) << c.what;
    }
}

TEST_F (KeyboardBench, TheButtonsReachEveryStepAndStepBackToTheRoot)
{
    const struct
    {
        int divisions; // 0: a Scala file of 4096 steps
        int limit;
    } cases[] = { { 72, 400 }, { 12, 400 }, { 0, 4096 } };

    for (const auto& c : cases)
    {
        if (c.divisions > 0)
        {
            equalSteps (processor, c.divisions);
        }
        else
        {
            // Description, step count, then each step in cents with four decimals; the last is the
            // 1200 cent period.
            juce::String text ("Fein\n4096\n");
            for (int i = 1; i <= 4096; ++i)
                text << juce::String (i * 1200.0 / 4096.0, 4) << "\n";
            ASSERT_TRUE (processor.loadScala (text, "fein").isEmpty());
        }

        Styled<StepKeyboard> fresh (lookAndFeel, processor);
        fresh.setBounds (keyboard.getBounds());

        for (const int direction : { +1, -1 })
        {
            auto& button = direction > 0 ? Access::upButton (fresh) : Access::downButton (fresh);
            auto& back = direction > 0 ? Access::downButton (fresh) : Access::upButton (fresh);
            int clicks = 0;

            // 200 clicks bound the loop if the limit is never reached.
            for (; Access::periodOffset (fresh) != direction * c.limit && clicks < 200; ++clicks)
                clickButton (button);

            EXPECT_EQ (Access::keys (fresh).front().step, direction * c.limit) << c.limit << ", " << direction;

            // The same number of clicks back must land on step 0, so a click away from a held
            // limit returns to the period grid: 12 steps reach 396 after 33 clicks and 400 on the
            // 34th, and 34 clicks down end at 0, not −8.
            for (int i = 0; i < clicks; ++i)
                clickButton (back);

            EXPECT_EQ (Access::keys (fresh).front().step, 0) << "the root at the left edge again, " << c.limit;
        }
    }
}

TEST_F (KeyboardBench, TheStripIsFramedWhileTheLettersPlay)
{
    // The red frame shows only between focus gain and loss; samples sit on the top and bottom edge
    // of key 2 and at x 1135 beside the up button.
    const auto frameShows = [this]
    {
        const auto image = render();
        // Top and bottom edge of a cream key, and beside the "▶" button.
        return near (pixel (image, on (2).x, 1.5f), Palette::red, 40) && near (pixel (image, on (2).x, 86.5f), Palette::red, 40)
               && near (pixel (image, 1135.0f, 44.0f), Palette::red, 40);
    };

    EXPECT_FALSE (frameShows());
    keyboard.focusGained (juce::Component::focusChangedByMouseClick);
    EXPECT_TRUE (frameShows());
    keyboard.focusLost (juce::Component::focusChangedDirectly);
    EXPECT_FALSE (frameShows());
}

TEST_F (KeyboardBench, AFaintBlackKeyIsToldApartFromAPlayableOne)
{
    // Steps 60 to 72 from root 60: C♯ (61) still plays, A♯ (70) is beyond MIDI 127.
    for (int i = 0; i < 5; ++i)
        Access::shiftPeriod (keyboard, +1);
    ASSERT_GE (key (1).midiNote, 0);
    ASSERT_EQ (key (10).midiNote, -1);

    const auto image = render();
    const auto lightAlongTheLeftEdge = [&] (int i)
    {
        int light = 0;
        // Counts bright pixels half a pixel in along the left edge, 8 px clear of top and bottom;
        // a playable black key has none, the faint one's dashed outline gives more than 15.
        for (float y = 8.0f; y < key (i).h - 8.0f; y += 1.0f)
            light += pixel (image, key (i).x + 0.5f, y).getBrightness() > 0.35f ? 1 : 0;
        return light;
    };

    EXPECT_TRUE (near (fillOf (image, 1), Palette::black, 6));
    EXPECT_EQ (lightAlongTheLeftEdge (1), 0);
    EXPECT_GT (lightAlongTheLeftEdge (10), 15) << "a dashed light outline";
    EXPECT_TRUE (near (fillOf (image, 10), over (panel, Palette::black.withAlpha ((juce::uint8) 89)), 6));
}
