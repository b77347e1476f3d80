// What the step keyboard says and shows to the player: the letter each key
// answers to, its two tooltips, the dialogs a double click opens, and each
// key's face compared with the same face drawn from the layout's numbers.

#include "fake_window.h"
#include "view_testing.h"

#include "editor/StepKeyboard.h"

#include <set>

namespace brausewind
{
// Reaches the StepKeyboard members these tests swap or inspect: the built keys, the two period
// buttons, the key-state query, the clock and the function that presents dialogs.
struct StepKeyboardDialogTestAccess
{
    static const std::vector<StepKeyboard::Key>& keys (StepKeyboard& k) { return k.keys; }
    static juce::TextButton& downButton (StepKeyboard& k) { return k.downButton; }
    static juce::TextButton& upButton (StepKeyboard& k) { return k.upButton; }
    // Replaces the keyboard's key-state query, so the test, not the platform keyboard, decides
    // which key codes count as held.
    static void useKeyQuery (StepKeyboard& k, bool (*query) (int)) { k.isKeyDown = query; }
    // Replaces the millisecond clock the keyboard reads, so release timing depends only on the
    // function given here.
    static void useClock (StepKeyboard& k, double (*clock)()) { k.clock = clock; }
    static bool clickGrabsFocus (StepKeyboard& k) { return k.getMouseClickGrabsKeyboardFocus(); }

    // Hands each dialog to the given function instead of presenting it, so a test can record what
    // would have been shown.
    static void presentDialogsWith (StepKeyboard& k, std::function<void (const StepKeyboard::Dialog&)> presenter)
    {
        k.dialogPresenter = std::move (presenter);
    }
};
} // namespace brausewind

using namespace edtest;

namespace
{
using Access = brausewind::StepKeyboardDialogTestAccess;
using Dialog = StepKeyboard::Dialog;

// Global because the key query is a plain function pointer and cannot capture the fixture; the
// fixture clears it on setup and teardown so no held letter carries into the next test.
std::set<int> down;
bool isDown (int keyCode) { return down.count (keyCode) > 0; }

// The keyboard's clock, in milliseconds: one tick of the editor at each reading.
double ticks = 0.0;
// Each reading adds 33 ms before returning: the first read gives 33, the second 66, so a full tick
// has passed whenever the keyboard next looks at the time.
double tickingClock() { return ticks += 33.0; }

// A 1136 × 88 keyboard whose letters, clock and dialogs are all under the test's control; every
// dialog lands in shown.
struct LetterBench : EditorBench
{
    Styled<StepKeyboard> keyboard { lookAndFeel, processor };
    std::vector<Dialog> shown;

    LetterBench()
    {
        down.clear();
        // All three fakes go in before the bounds and the first refresh, which builds the keys at
        // this width.
        Access::useKeyQuery (keyboard, &isDown);
        Access::useClock (keyboard, &tickingClock);
        Access::presentDialogsWith (keyboard, [this] (const Dialog& d) { shown.push_back (d); });
        keyboard.setBounds (0, 0, 1136, 88);
        keyboard.refresh();
    }

    ~LetterBench() override { down.clear(); }

    // Plays a double click at the centre of key keyIndex in the order it arrives: a press and
    // release, then the double-click event with a click count of 2; the press starts a note that
    // must be over afterwards.
    void doubleClick (int keyIndex)
    {
        const auto& k = Access::keys (keyboard)[(size_t) keyIndex];
        const juce::Point<float> at (k.x + k.w / 2.0f, k.y + k.h / 2.0f);
        keyboard.mouseDown (mouseEvent (keyboard, at, at));
        // An empty modifier set: no button is held at release.
        keyboard.mouseUp (mouseEvent (keyboard, at, at, {}));
        keyboard.mouseDoubleClick (mouseEvent (keyboard, at, at, juce::ModifierKeys::leftButtonModifier, 2));
    }
};
} // namespace

TEST_F (LetterBench, EachLetterAlonePlaysItsOwnKeyInTheKeyboardsOrder)
{
    // Five steps per period show 16 keys, steps 0 to 15 on MIDI 60 to 75: one key per letter.
    equalSteps (processor, 5);
    keyboard.refresh();
    ASSERT_EQ (Access::keys (keyboard).size(), 16u);

    // Index i in this string is the letter of key i, which plays MIDI 60 + i; "k", index 12, plays
    // 72.
    const char letters[] = "awsedftgzhujkolp";

    for (int i = 0; i < 16; ++i)
    {
        NoteRecorder notes (processor.keyboardState);
        down.insert (letters[i]);
        // The flag carries no letter: the keyboard reads the held set through the fake query.
        keyboard.keyStateChanged (true);
        EXPECT_EQ (heldNotes (processor.keyboardState), std::vector<int> { 60 + i }) << "letter " << letters[i];

        down.erase (letters[i]);
        keyboard.keyStateChanged (false);
        keyboard.refresh(); // the editor's next tick
        // One note-on and one note-off per letter, such as "+60" then "-60" for "a".
        EXPECT_EQ (notes.summary(), (std::vector<std::string> { "+" + std::to_string (60 + i), "-" + std::to_string (60 + i) }))
            << "letter " << letters[i];
    }

    // Upper case shows the same order on the keys' faces; other letters play nothing.
    for (const char other : { 'q', 'r', 'i', 'y', 'x' })
    {
        down.insert (other);
        keyboard.keyStateChanged (true);
        EXPECT_TRUE (heldNotes (processor.keyboardState).empty()) << other;
        down.erase (other);
    }
}

// The keyboard's tooltip lists the sixteen playing letters in key order, the same order the first
// test plays.
TEST_F (LetterBench, TooltipsOfTheKeysAndOfThePeriodButtons)
{
    EXPECT_EQ (keyboard.getTooltip(),
               utf8 ("Eine Taste je Stufe. Klicken spielt, ziehen gleitet über die Stufen, Doppelklick ändert die Stufe "
                     "(in Hz oder Cent). Tastatur: A W S E D F T G Z H U J K O L P"));

    for (auto* button : { &Access::downButton (keyboard), &Access::upButton (keyboard) })
    {
        EXPECT_EQ (button->getTooltip(), utf8 ("Eine Periode tiefer bzw. höher"));
        // The buttons refuse keyboard focus, so clicking one leaves the focus, and with it the
        // letters, on the keyboard.
        EXPECT_FALSE (button->getWantsKeyboardFocus());
    }

    EXPECT_EQ (Access::downButton (keyboard).getButtonText(), utf8 ("◀"));
    EXPECT_EQ (Access::upButton (keyboard).getButtonText(), utf8 ("▶"));
    EXPECT_TRUE (keyboard.getWantsKeyboardFocus());
    EXPECT_TRUE (Access::clickGrabsFocus (keyboard)) << "a click gives the letters to the keyboard";
}

// Each case shifts by clicksUp periods (negative: down), double-clicks a key and checks the
// dialog; the step shown is the period offset plus the key index, so key 5 after one click down on
// 12 steps is step -7, shown as -700,000 with three decimals and a comma.
TEST_F (LetterBench, DoubleClickOnAStepAsksForItsNewValue)
{
    const struct
    {
        int keyIndex;
        int clicksUp;
        const char* title;
        const char* value;
    } cases[] = {
        { 7, 0, "Stufe 7 ändern", "700,000" },
        { 12, 0, "Stufe 12 ändern", "1200,000" },   // the root's repeat: the period
        { 5, -1, "Stufe -7 ändern", "-700,000" },   // a period down, with its minus sign
        { 1, 1, "Stufe 13 ändern", "1300,000" },
    };

    for (const auto& c : cases)
    {
        // With clicksUp 0 the down button is picked but clicked zero times.
        auto& button = c.clicksUp > 0 ? Access::upButton (keyboard) : Access::downButton (keyboard);
        for (int i = 0; i < std::abs (c.clicksUp); ++i)
        {
            button.triggerClick();
            // JUCE's triggerClick posts the click as a message, so the message loop must run
            // before the offset changes.
            pumpMessages (1);
        }

        // Only the dialog from this double click counts.
        shown.clear();
        doubleClick (c.keyIndex);
        ASSERT_EQ (shown.size(), 1u) << c.title;
        const auto& d = shown.front();

        EXPECT_EQ (d.icon, juce::MessageBoxIconType::QuestionIcon);
        EXPECT_EQ (d.title, utf8 (c.title));
        EXPECT_EQ (d.message, utf8 ("Neuer Wert in Cent über dem Grundton oder in Hertz (z. B. „701,96“ oder „392 Hz“).\n"
                                    "Die Stimmung wird dabei zu „Eigene (bearbeitet)“."));
        EXPECT_EQ (d.valueText, utf8 (c.value)) << c.title;

        // The question's form: the field labelled "Wert" holding the value, then "OK" and "Abbrechen".
        StepEditForm form (d.valueText);
        // The form is built from the dialog's value text as the dialog itself would build it.
        EXPECT_EQ (form.getName(), "Wert");
        EXPECT_EQ (form.valueField().getText(), utf8 (c.value));

        juce::StringArray buttons;
        // Text buttons are collected in child order, so the joined string checks their order as
        // well.
        for (auto* child : form.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                buttons.add (button->getButtonText());
        EXPECT_EQ (buttons.joinIntoString ("|"), "OK|Abbrechen");

        // Undoes the shift with the other button so the next case starts again at offset 0.
        for (int i = 0; i < std::abs (c.clicksUp); ++i)
        {
            (c.clicksUp > 0 ? Access::downButton (keyboard) : Access::upButton (keyboard)).triggerClick();
            pumpMessages (1);
        }
    }

    // The double click ends the note its first click started.
    EXPECT_TRUE (heldNotes (processor.keyboardState).empty());
}

// Step 0 cannot be edited: key 0 at offset 0, and key 12 after one click down, both show step 0
// and give an information dialog with no value field.
TEST_F (LetterBench, DoubleClickOnTheRootExplainsWhyItStays)
{
    for (const int clicksDown : { 0, 1 }) // the root, and its repeat a period below
    {
        if (clicksDown > 0)
        {
            Access::downButton (keyboard).triggerClick();
            pumpMessages (1);
        }

        shown.clear();
        doubleClick (clicksDown > 0 ? 12 : 0);
        ASSERT_EQ (shown.size(), 1u);
        const auto& d = shown.front();

        EXPECT_EQ (d.icon, juce::MessageBoxIconType::InfoIcon);
        EXPECT_EQ (d.title, "Brausewind");
        EXPECT_EQ (d.message, utf8 ("Der Grundton selbst bleibt bei 0 ct. Verschiebe ihn mit Kammerton, Feinstimmung oder Grundton.\n"
                                    "Die Taste eine Periode höher ändert die Periode."));
        EXPECT_TRUE (d.valueText.isEmpty()) << "a message, closed by JUCE's own button";
    }

    // The system parameter stays at 0, so neither double click changed the tuning.
    EXPECT_EQ (plainValue (processor, ids::system), 0.0f);
}

//==============================================================================
namespace
{
// The keyboard in the window is 1136 × 88; its keys share the 1072 px from x 32.
struct Face
{
    // The key's index in the strip and the number of keys; together they fix its slot.
    int index, count;
    juce::Colour fill, text;
    bool root;
    juce::StringArray lines; // step, then cents, Hz and deviation unless compact
    // Empty when the key has no letter; then none is drawn.
    juce::String letter;
};

/** One key as the layout describes it, on the panel. */
void drawFace (juce::Graphics& g, const Face& f)
{
    // The 1072 px between x 32 and x 1104 are split evenly: 13 keys give slots of 82.46 px, 32
    // keys 33.5 px; each key is inset 1.5 px on both sides, so 32 keys are 30.5 px wide.
    const float slot = 1072.0f / (float) f.count;
    const float x = 32.0f + (float) f.index * slot + 1.5f, y = 0.0f, w = slot - 3.0f, h = 88.0f;
    // Compact when the layout lists only the step number, as for keys under 30 px.
    const bool compact = f.lines.size() == 1;

    g.setColour (f.fill);
    g.fillRoundedRectangle (x, y, w, h, 5.0f);
    // The root and its repeats get a 2.5 px red outline, every other key a 1 px dark one.
    g.setColour (f.root ? Palette::red : juce::Colour (0x50000000));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, w - 1.0f, h - 1.0f, 5.0f, f.root ? 2.5f : 1.0f);
    g.setColour (f.text.withAlpha ((juce::uint8) 0xe6));
    // A 7 px dot centred 12 px above the bottom edge.
    g.fillEllipse (x + w / 2.0f - 3.5f, y + h - 12.0f - 3.5f, 7.0f, 7.0f);

    juce::Rectangle<float> area (x + 2.0f, y + 6.0f, w - 4.0f, h - 12.0f);
    g.setColour (f.text);
    g.setFont (uiFont (compact ? 10.0f : 13.0f, juce::Font::bold));
    g.drawText (f.lines[0], area.removeFromTop (16.0f), juce::Justification::centredTop, true);

    g.setFont (uiFont (10.0f, juce::Font::plain));
    g.setColour (f.text.withAlpha ((juce::uint8) 0xcc));
    // drawFittedText may squeeze a line to 70 % of its width on a single line rather than cut it.
    for (int line = 1; line < f.lines.size(); ++line)
        g.drawFittedText (f.lines[line], area.removeFromTop (14.0f).toNearestInt(), juce::Justification::centredTop, 1, 0.7f);

    if (f.letter.isNotEmpty())
    {
        // Dim while the keyboard lacks the focus: the letters play only with it.
        g.setColour (f.text.withAlpha ((juce::uint8) 0x40));
        g.setFont (uiFont (9.5f, juce::Font::bold));
        // The letter sits at the bottom left, within the left half of the key.
        g.drawText (f.letter, juce::Rectangle<float> (x + 3.0f, y + h - 18.0f, w * 0.5f - 8.0f, 12.0f), juce::Justification::topLeft, true);
    }
}

// Background under every snapshot and reference drawing.
const juce::Colour keyPanel (0xff121213);
} // namespace

// Each case draws one key from its layout numbers and compares it with that key's slot in a
// snapshot of the keyboard; key 18 of 31 steps has no letter because only keys 0 to 15 have one.
TEST_F (LetterBench, EachKeysFaceIsWhatTheLayoutDescribes)
{
    const struct
    {
        int divisions;
        Face face;
    } cases[] = {
        { 12, { 0, 13, Palette::cream, Palette::black, true, { "0", "0,0", "261,6", utf8 ("±0") }, "A" } },
        { 12, { 1, 13, Palette::black, Palette::cream, false, { "1", "100,0", "277,2", utf8 ("±0") }, "W" } },
        { 12, { 2, 13, Palette::cream, Palette::black, false, { "2", "200,0", "293,7", utf8 ("±0") }, "S" } },
        { 12, { 12, 13, Palette::cream, Palette::black, true, { "12", "1200,0", "523,3", utf8 ("±0") }, "K" } },
        // 31 steps: 32 keys of 30.5 px still show all four lines.
        { 31, { 1, 32, Palette::red, Palette::white, false, { "1", "38,7", "267,5", "+39" }, "W" } },
        { 31, { 15, 32, Palette::red, Palette::white, false, { "15", "580,6", "365,9", "-19" }, "P" } },
        { 31, { 13, 32, Palette::cream, Palette::black, false, { "13", "503,2", "349,9", "+3" }, "O" } },
        { 31, { 18, 32, Palette::cream, Palette::black, false, { "18", "696,8", "391,3", "-3" }, "" } },
        // 48 steps: 49 keys under 30 px show the step alone.
        { 48, { 8, 49, Palette::cream, Palette::black, false, { "8" }, "Z" } },
    };

    for (const auto& c : cases)
    {
        equalSteps (processor, c.divisions);
        keyboard.refresh();
        // count must also be the number of keys the keyboard built.
        ASSERT_EQ ((int) Access::keys (keyboard).size(), c.face.count);

        const auto image = snapshotOn (keyboard, keyPanel);
        const float slot = 1072.0f / (float) c.face.count;
        // The whole slot, gaps included, rounded to whole pixels.
        const auto region = juce::Rectangle<float> (32.0f + (float) c.face.index * slot, 0.0f, slot, 88.0f).toNearestInt();

        EXPECT_TRUE (looksLike (image, region, keyPanel, [&] (juce::Graphics& g) { drawFace (g, c.face); }, 8))
            << c.divisions << " steps, key " << c.face.index;
    }
}

TEST_F (LetterBench, ThePeriodButtonsRepaintTheKeysAtOnce)
{
    // The window has the keyboard's size and is filled with the panel colour.
    FakeWindow window (1136, 88, keyPanel);
    window.addAndMakeVisible (keyboard);
    pumpMessages();
    window.repaintedWhole ({});

    for (auto* button : { &Access::upButton (keyboard), &Access::downButton (keyboard) })
    {
        button->triggerClick();
        pumpMessages (1);
        // One message pump after the click must already have repainted the whole key area, x 32 to
        // 1104.
        EXPECT_TRUE (window.repaintedWhole ({ 32, 0, 1072, 88 })) << button->getButtonText();
    }
}
