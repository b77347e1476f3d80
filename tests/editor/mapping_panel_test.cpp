// The mapping page as a user drives it: geometry at its design size, the step
// row fitted to the shown keys, drags, clicks and the note menu, the buttons,
// learn mode, and the description of the selected key. Every change is read
// back from the processor's key map and "layout" parameter.

#include "mapping_testing.h"
#include "view_testing.h"

#include <climits>

using namespace maptest;

namespace
{
// Expected info line for E4 under system 1, as the whole label text; learn mode appends learnHint
// to exactly this string when the key is mapped.
const juce::String justE4Info = utf8 ("Ausgewählt: E4 → Stufe 4  ·  386,3 ct  ·  327,03 Hz  ·  klingt wie E4 -13,7 ct");
// Suffix the info label carries while learn mode is on and the selected key is mapped; a muted key
// gets no hint.
const juce::String learnHint = utf8 ("   —   Lernen: jetzt die Stufe oben anklicken");

// Flat copy of one popup menu entry, so menu contents can be compared as plain values.
struct MenuItem
{
    int id;
    juce::String text;
    bool enabled;
};

// Walks only the menu's top level, since MenuItemIterator is not asked to search recursively.
// Section headers are not collected: the text of the last one seen goes to header, which stays
// untouched if the menu has none. Every other entry becomes a MenuItem in menu order.
std::vector<MenuItem> itemsOf (const juce::PopupMenu& menu, juce::String& header)
{
    std::vector<MenuItem> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSectionHeader)
            header = item.text;
        else
            items.push_back ({ item.itemID, item.text, item.isEnabled });

        // Applies to headers as well: no entry of the note menu may show a tick.
        EXPECT_FALSE (item.isTicked) << item.text;
    }

    return items;
}
} // namespace

//==============================================================================
TEST_F (MappingBench, ControlsAndAreasStandWhereTheDesignPutsThem)
{
    using R = juce::Rectangle<int>;
    // Each control paired with its exact integer bounds at the page's design size. The top row
    // runs from x 0 to 1128, the info line sits below it, and the key list fills the right column
    // from y 84.
    const std::pair<juce::Component*, R> controls[] = {
        { &Access::layoutButtons (p()), { 0, 0, 300, 28 } },
        { &Access::fillContinuousButton (p()), { 314, 0, 148, 28 } },
        { &Access::fillPianoFingeringButton (p()), { 468, 0, 148, 28 } },
        { &Access::whiteKeysOnlyButton (p()), { 622, 0, 148, 28 } },
        { &Access::muteAllButton (p()), { 776, 0, 100, 28 } },
        { &Access::learnButton (p()), { 1018, 0, 110, 28 } },
        { &Access::infoLabel (p()), { 0, 34, 1128, 22 } },
        { &Access::keyList (p()), { 748, 84, 380, 568 } },
        { &Access::stepsLeftButton (p()), { 0, 106, 30, 40 } },
        { &Access::stepsRightButton (p()), { 704, 106, 30, 40 } },
        { &Access::octaveDownButton (p()), { 0, 539, 30, 40 } },
        { &Access::octaveUpButton (p()), { 704, 539, 30, 40 } },
    };

    // Bounds must match exactly and the control must be visible; title and name identify the
    // failing control.
    for (const auto& [component, bounds] : controls)
    {
        EXPECT_EQ (component->getBounds(), bounds) << component->getTitle() << " " << component->getName();
        EXPECT_TRUE (component->isVisible());
    }

    using F = juce::Rectangle<float>;
    // The left column is tiled top to bottom between x 34 and 700: step row 80 to 172 (80 + 92),
    // connection band 172 to 484 (172 + 312), keyboard 484 to 634 (484 + 150).
    EXPECT_EQ (Access::listHeadArea (p()), F (748, 64, 380, 20));
    EXPECT_EQ (Access::stepRowArea (p()), F (34, 80, 666, 92));
    EXPECT_EQ (Access::keyboardArea (p()), F (34, 484, 666, 150));
    EXPECT_EQ (Access::connectionArea (p()), F (34, 172, 666, 312));

    // Shrinking to nothing takes parts away instead of failing.
    p().setBounds (0, 0, 40, 30);
    // At 40 by 30 the areas may collapse to zero but never to a negative size.
    EXPECT_GE (Access::stepRowArea (p()).getWidth(), 0.0f);
    EXPECT_GE (Access::connectionArea (p()).getHeight(), 0.0f);
    // Painting at the collapsed size is exercised too; the snapshot only has to complete.
    snapshotOn (p(), panel);
}

TEST_F (MappingBench, ControlTextsAndTooltipsAreTheProductsOwn)
{
    // Button, expected text and expected tooltip. Both strings go through utf8 because the
    // literals hold non-ASCII characters such as umlauts, dashes and the arrow glyphs.
    const std::tuple<juce::TextButton*, const char*, const char*> table[] = {
        { &Access::fillContinuousButton (p()), "Fortlaufend füllen",
          "Jede Taste eine Stufe, ab dem Grundton – als Ausgangspunkt für eigene Änderungen" },
        { &Access::fillPianoFingeringButton (p()), "Klaviergriff füllen",
          "Zwölf Tasten je Periode, jede Taste auf die nächstgelegene Stufe" },
        { &Access::whiteKeysOnlyButton (p()), "Nur weiße Tasten",
          "Weiße Tasten spielen die Stufen der Reihe nach, schwarze sind stumm – praktisch für Leitern mit 5 bis 7 Tönen (Pelog, Maqam …)" },
        { &Access::muteAllButton (p()), "Alle stumm", "Alle Tasten stumm schalten, um nur ausgewählte Tasten zu belegen" },
        { &Access::learnButton (p()), "Lernen",
          "Lernen: Taste auf dem Master-Keyboard drücken, dann die gewünschte Stufe oben anklicken. Danach ist automatisch die nächste Taste ausgewählt." },
        { &Access::stepsLeftButton (p()), "◀", "Stufen nach links verschieben" },
        { &Access::stepsRightButton (p()), "▶", "Stufen nach rechts verschieben" },
        { &Access::octaveDownButton (p()), "◀", "Klaviatur eine Oktave tiefer zeigen" },
        { &Access::octaveUpButton (p()), "▶", "Klaviatur eine Oktave höher zeigen" },
    };

    for (const auto& [button, text, tooltip] : table)
    {
        EXPECT_EQ (button->getButtonText(), utf8 (text));
        EXPECT_EQ (button->getTooltip(), utf8 (tooltip)) << text;
    }

    // Three layout choices, in the order of the "layout" parameter's values 0, 1 and 2, as
    // FillButtonsAndLayoutButtonsReachTheProcessor relies on.
    const auto& layout = Access::layoutButtons (p()).buttons;
    ASSERT_EQ (layout.size(), 3);
    const char* layoutTexts[] = { "Fortlaufend", "Klaviergriff", "Mapping" };
    const char* layoutTips[] = { "Jede Taste spielt die nächste Stufe",
                                 "Zwölf Tasten = eine Periode, jede Taste spielt die nächstgelegene Stufe",
                                 "Eigene Zuordnung, wie hier eingestellt" };

    for (int i = 0; i < 3; ++i)
    {
        // These texts are plain ASCII and compare directly; the tooltips contain umlauts and need
        // utf8.
        EXPECT_EQ (layout[i]->getButtonText(), layoutTexts[i]);
        EXPECT_EQ (layout[i]->getTooltip(), utf8 (layoutTips[i]));
    }

    // Learn is a toggle that starts off, and the step arrows do not take keyboard focus.
    EXPECT_TRUE (Access::learnButton (p()).getClickingTogglesState());
    EXPECT_FALSE (Access::learnButton (p()).getToggleState());
    EXPECT_FALSE (Access::stepsLeftButton (p()).getWantsKeyboardFocus());
}

//==============================================================================
TEST_F (MappingBench, KeyAtFindsBlackKeysBeforeWhiteOnesWithinTheKeyboard)
{
    // Keys 48..84 shown: 22 white keys of 666 / 22 px; black keys reach 90 px down.
    ASSERT_EQ (Access::firstKey (p()), 48);

    // Point and expected key, -1 meaning no key. With w = 666 / 22 ≈ 30.27, C#3 spans x 34 + 0.69w
    // ≈ 54.9 to about 73.7 and y 484 to 574, so (60, 500) hits it, while (60, 574) falls to C3,
    // which ends at 34 + w ≈ 64.3.
    const struct
    {
        float x, y;
        int key;
    } table[] = {
        { 60.0f, 500.0f, 49 },   // C#3 over the C3/D3 boundary
        { 60.0f, 573.9f, 49 },   // last row of the black key
        { 60.0f, 574.0f, 48 },   // just below it: the white key
        { 124.0f, 500.0f, 52 },  // no black key between E and F
        { 34.0f, 484.0f, 48 },   // top-left corner belongs to the keyboard
        { 699.9f, 633.9f, 84 },  // the last white key, C6
        { 700.0f, 500.0f, -1 },  // right edge excluded
        { 100.0f, 634.0f, -1 },  // bottom edge excluded
        { 33.9f, 500.0f, -1 },
        { 300.0f, 300.0f, -1 },  // the band above the keys
    };

    // Black keys are tested first, so a point in a black key's rectangle never reports the white
    // key underneath. Edges are half-open: x 34 and y 484 are inside, x 700 and y 634 are outside.
    for (const auto& c : table)
        EXPECT_EQ (Access::keyAt (p(), { c.x, c.y }), c.key) << c.x << ", " << c.y;

    // The same geometry as the keys test's keyRectangle: one white key before C#3 gives x = 34 + w
    // − 0.31w, and the height is 0.6 × 150 = 90.
    const auto black = Access::keyRect (p(), 49);
    const float w = 666.0f / 22.0f;
    EXPECT_NEAR (black.getX(), 34.0f + 0.69f * w, 1e-3f);
    EXPECT_NEAR (black.getWidth(), 0.62f * w, 1e-3f);
    EXPECT_EQ (black.getY(), 484.0f);
    EXPECT_NEAR (black.getHeight(), 90.0f, 1e-3f);
}

// Steps −12 to 24 span 36; one spare cell on each side gives 39 cells starting at −13, each 666 /
// 39 ≈ 17.08 px wide.
TEST_F (MappingBench, StepAtCountsCellsFromTheRowsLeftEdge)
{
    // Continuous from root 60, keys 48..84: steps -12..24, so 39 cells from -13.
    ASSERT_EQ (Access::shownSteps (p()), 39);
    ASSERT_EQ (Access::firstStep (p()), -13);
    const float cw = 666.0f / 39.0f;

    // INT_MIN marks a point off the row. Worked: x 699.9 lies 665.9 px in, which is cell 38, so
    // the step is −13 + 38 = 25. The right edge x 700 and the bottom y 172 are excluded.
    const struct
    {
        float x, y;
        int step;
    } table[] = {
        { 34.0f, 80.0f, -13 },
        { 34.0f + 5.5f * cw, 171.9f, -8 },
        { 699.9f, 100.0f, 25 },
        { 33.9f, 100.0f, INT_MIN },
        { 700.0f, 100.0f, INT_MIN },
        { 100.0f, 172.0f, INT_MIN },
        { 100.0f, 79.9f, INT_MIN },
    };

    for (const auto& c : table)
        EXPECT_EQ (Access::stepAt (p(), { c.x, c.y }), c.step) << c.x << ", " << c.y;
}

// Every key plays step 50 except the two ends of the shown keyboard, which set the span's low and
// high steps.
TEST_F (MappingBench, StepRowFitsTheStepsOfTheShownKeys)
{
    const auto spread = [] (int low, int high)
    {
        auto map = uniformKeymap (50);
        map[48] = low;
        map[84] = high;
        return map;
    };

    // A single mapped key outside 48..84 must not count, so this row behaves like the fully muted
    // one.
    auto outsideOnly = mutedKeymap();
    outsideOnly[100] = 500; // not among the keys 48..84

    // Expected cell count and first step per map. A lone step s gives 15 cells from s − 7, and the
    // transposition is added first: 5 + 3 − 7 = 1. Spans of 12 or more start one below the lowest
    // step and take span + 3 cells (13 gives 16), never fewer than 15 and at most 72 (span 100
    // gives 72 from −1).
    const struct
    {
        const char* name;
        Keymap map;
        int transpose;
        int shown, first;
    } table[] = {
        { "none mapped", mutedKeymap(), 0, 39, -7 },
        { "only a key outside the keyboard", outsideOnly, 0, 39, -7 },
        { "all on one step", uniformKeymap (5), 0, 15, -2 },
        { "all on one step, transposed", uniformKeymap (5), 3, 15, 1 },
        { "span of 11", spread (40, 51), 0, 15, 39 },
        { "span of 12", spread (40, 52), 0, 15, 39 },
        { "span of 13", spread (40, 53), 0, 16, 39 },
        { "span of 100", spread (0, 100), 0, 72, -1 },
    };

    for (const auto& c : table)
    {
        // Transposition and map are set afresh for each row, and refresh(false) makes the page
        // refit its row to them.
        setAsHost (processor, ids::transpose, (float) c.transpose);
        processor.setKeymap (c.map);
        p().refresh (false);
        EXPECT_EQ (Access::shownSteps (p()), c.shown) << c.name;
        EXPECT_EQ (Access::firstStep (p()), c.first) << c.name;
    }
}

// With 39 cells an arrow press moves the row by 13. Scrolling is an offset that survives a refit:
// with 15 cells the row starts at −2 − 13, and one right press adds a third of 15, so the offset
// becomes −13 + 5.
TEST_F (MappingBench, StepArrowsScrollByAThirdOfTheRowAndTheKeyboardMovesByOctaves)
{
    processor.setKeymap (mutedKeymap());
    p().refresh (false);
    ASSERT_EQ (Access::shownSteps (p()), 39);

    press (Access::stepsRightButton (p()));
    EXPECT_EQ (Access::firstStep (p()), -7 + 13);
    press (Access::stepsLeftButton (p()));
    press (Access::stepsLeftButton (p()));
    EXPECT_EQ (Access::firstStep (p()), -7 - 13);

    processor.setKeymap (uniformKeymap (5)); // 15 cells: a third is 5
    p().refresh (false);
    EXPECT_EQ (Access::firstStep (p()), -2 - 13);
    press (Access::stepsRightButton (p()));
    EXPECT_EQ (Access::stepScroll (p()), -13 + 5);

    // Moving the keyboard starts the row afresh; the keyboard stays within 0..91.
    const int expectedFirstKeys[] = { 60, 72, 84, 91 };

    // Each octave step adds 12 to the first key and clears the scroll offset. The first key is
    // clamped at 91, where the 37 shown keys end at 127, so 84 goes to 91 and not 96.
    for (int expected : expectedFirstKeys)
    {
        press (Access::octaveUpButton (p()));
        EXPECT_EQ (Access::firstKey (p()), expected);
        EXPECT_EQ (Access::stepScroll (p()), 0);
    }

    // Going down from the clamped 91 subtracts a full octave, giving 79, not 72. Repeated presses
    // stop at 0.
    press (Access::octaveDownButton (p()));
    EXPECT_EQ (Access::firstKey (p()), 79);

    for (int i = 0; i < 8; ++i)
        press (Access::octaveDownButton (p()));

    EXPECT_EQ (Access::firstKey (p()), 0);
}

TEST_F (MappingBench, SelectingAKeyOffTheKeyboardMovesTheKeyboardToItsOctave)
{
    // Selected key and the first key that results. A shown key leaves the keyboard where it is (61
    // with 48, 100 with 72). Otherwise the key's octave lands in the middle, one octave above the
    // first key: 40 is in the octave from 36, giving 24, and 84 gives 72. The result is clamped to
    // 0..91, and the key itself to 0..127 (300 becomes 127, giving 91).
    const struct
    {
        int key, firstKey;
    } table[] = { { 61, 48 }, { 5, 0 }, { 40, 24 }, { 120, 91 }, { 84, 72 }, { 100, 72 }, { 300, 91 }, { -4, 0 } };

    for (const auto& c : table)
    {
        // Selection reaches the key list as well: its row is selected and scrolled into view, so
        // it has a row component.
        Access::selectKey (p(), c.key, true);
        EXPECT_EQ (Access::firstKey (p()), c.firstKey) << c.key;
        EXPECT_EQ (Access::selectedKey (p()), juce::jlimit (0, 127, c.key));
        EXPECT_EQ (Access::keyList (p()).getSelectedRow(), juce::jlimit (0, 127, c.key));
        EXPECT_NE (Access::keyList (p()).getComponentForRowNumber (juce::jlimit (0, 127, c.key)), nullptr) << "row revealed";
    }
}

//==============================================================================
TEST_F (MappingBench, DragsBetweenKeysAndStepsMapTheKeyAndShortOnesChangeNothing)
{
    // With transposition 2, steps on the row are entries plus 2, which the later drag checks
    // subtract again.
    setAsHost (processor, ids::transpose, 2.0f);
    p().refresh (false);
    const auto before = processorKeymap();

    // A press that wanders 10 px counts as a drag, and no longer once back within 6 px.
    const auto down = keyPoint (64);
    const auto buttons = juce::ModifierKeys::leftButtonModifier;
    p().mouseDown (mouseEvent (p(), down, down));
    p().mouseDrag (mouseEvent (p(), down.translated (0, -10), down, buttons, 1, true));
    EXPECT_TRUE (Access::dragging (p()));
    p().mouseDrag (mouseEvent (p(), down.translated (0, -3), down, buttons, 1, true));
    EXPECT_FALSE (Access::dragging (p()));
    // A release while not dragging leaves the map alone and keeps the layout at 0, the continuous
    // choice.
    p().mouseUp (mouseEvent (p(), down.translated (0, -3), down, {}));
    EXPECT_EQ (processorKeymap(), before);
    EXPECT_EQ (layout(), 0);

    // Released outside the step row: nothing either.
    drag (p(), keyPoint (64), { { 300.0f, 300.0f } });
    EXPECT_EQ (processorKeymap(), before);

    // From a key to a step: the entry is the step less the transposition.
    drag (p(), keyPoint (64), { { 300.0f, 300.0f }, stepPoint (20) });
    EXPECT_EQ (processorKeymap()[64], 18);
    EXPECT_EQ (layout(), 2);
    EXPECT_EQ (Access::selectedKey (p()), 64);

    // From a step to a key: that key is mapped and selected.
    drag (p(), stepPoint (-5), { { 300.0f, 300.0f }, keyPoint (51) });
    EXPECT_EQ (processorKeymap()[51], -7);
    EXPECT_EQ (Access::selectedKey (p()), 51);
    EXPECT_FALSE (Access::dragging (p()));

    // Only the two dragged keys may differ from the starting map.
    for (int k = 0; k < 128; ++k)
    {
        if (k != 64 && k != 51)
        {
            EXPECT_EQ (processorKeymap()[(size_t) k], before[(size_t) k]) << k;
        }
    }
}

// On the identity map from root 60, key 64 plays step 4, which the step click below relies on.
TEST_F (MappingBench, AClickPlaysUntilReleaseAndChangesNoMapping)
{
    const auto before = processorKeymap();
    const auto at = keyPoint (62);

    // The press starts the note on channel 1 and selects the key; the release ends it.
    p().mouseDown (mouseEvent (p(), at, at));
    EXPECT_TRUE (processor.keyboardState.isNoteOn (1, 62));
    EXPECT_EQ (Access::selectedKey (p()), 62);

    // A second press moves the audition on.
    const auto other = keyPoint (61);
    // A second press without a release first ends the note still held, then starts the new one.
    p().mouseDown (mouseEvent (p(), other, other));
    EXPECT_FALSE (sounding (62));
    EXPECT_TRUE (sounding (61));

    p().mouseUp (mouseEvent (p(), other, other, {}));
    EXPECT_FALSE (sounding (61));

    // A click on a step plays the first key that plays it.
    const auto step = stepPoint (4);
    // A step press looks for the first key whose entry plays that step, here 64, and holds it
    // until release.
    p().mouseDown (mouseEvent (p(), step, step));
    EXPECT_TRUE (sounding (64));
    p().mouseUp (mouseEvent (p(), step, step, {}));

    for (int k = 0; k < 128; ++k)
        EXPECT_FALSE (sounding (k)) << k;

    EXPECT_EQ (processorKeymap(), before);
    EXPECT_EQ (layout(), 0);

    // A step no key plays sounds nothing.
    processor.setKeymap (mutedKeymap());
    p().refresh (false);
    // When no key plays the step, no audition starts and auditionKey reports −1.
    p().mouseDown (mouseEvent (p(), stepPoint (3), stepPoint (3)));
    EXPECT_EQ (Access::auditionKey (p()), -1);
    p().mouseUp (mouseEvent (p(), stepPoint (3), stepPoint (3), {}));
}

TEST_F (MappingBench, ANoteHeldByThePageEndsWithThePage)
{
    p().mouseDown (mouseEvent (p(), keyPoint (67), keyPoint (67)));
    ASSERT_TRUE (sounding (67));

    // Destroying the page must end the note it is holding, or it would keep sounding with no
    // release to come.
    page.reset();
    EXPECT_FALSE (sounding (67));
}

TEST_F (MappingBench, RightClickSelectsTheKeyOffersItsMenuAndPlaysNothing)
{
    std::vector<std::pair<juce::PopupMenu, int>> shown;
    // Menus are captured instead of shown, so the test can read each menu together with the key it
    // was built for.
    Access::presentMenusWith (p(), [&shown] (const juce::PopupMenu& menu, int key) { shown.emplace_back (menu, key); });

    // Key 61 is muted so the two menus can differ in which entries are enabled.
    processor.setKeymapEntry (61, unmappedKey);
    p().refresh (false);

    for (const int key : { 62, 61 })
    {
        const auto at = keyPoint (key);
        // A right press selects the key but starts no audition, and moving 40 px from it starts no
        // drag.
        p().mouseDown (mouseEvent (p(), at, at, juce::ModifierKeys::rightButtonModifier));
        EXPECT_EQ (Access::selectedKey (p()), key);
        EXPECT_EQ (Access::auditionKey (p()), -1);
        p().mouseDrag (mouseEvent (p(), at + juce::Point<float> (0, -40), at, juce::ModifierKeys::rightButtonModifier, 1, true));
        EXPECT_FALSE (Access::dragging (p())) << "no drag starts";
        p().mouseUp (mouseEvent (p(), at, at, {}));
    }

    for (int k = 0; k < 128; ++k)
        EXPECT_FALSE (sounding (k));

    ASSERT_EQ (shown.size(), 2u);
    EXPECT_EQ (shown[0].second, 62);
    EXPECT_EQ (shown[1].second, 61);

    const bool mappedStates[] = { true, false };

    for (size_t i = 0; i < 2; ++i)
    {
        juce::String header;
        const auto items = itemsOf (shown[i].first, header);
        const bool mapped = mappedStates[i];
        // The section header is the note name of the key.
        EXPECT_EQ (header, noteName (shown[i].second));

        // Entries in id order 1 to 5: mute, like continuous, like fingering, one step up, one step
        // down. Mute and the two step moves are disabled on a muted key; the two fill entries
        // always stay enabled.
        const std::vector<std::pair<juce::String, bool>> expected {
            { "Stumm schalten", mapped },         { utf8 ("Wie „Fortlaufend“"), true }, { utf8 ("Wie „Klaviergriff“"), true },
            { utf8 ("Eine Stufe höher"), mapped }, { "Eine Stufe tiefer", mapped },
        };

        ASSERT_EQ (items.size(), expected.size());

        for (size_t j = 0; j < items.size(); ++j)
        {
            EXPECT_EQ (items[j].id, (int) j + 1);
            EXPECT_EQ (items[j].text, expected[j].first);
            EXPECT_EQ (items[j].enabled, expected[j].second) << items[j].text;
        }
    }
}

// With the keymap at layout 0, setKeymapEntry sets the starting entry of key 62.
TEST_F (MappingBench, NoteMenuResultsOnMappedAndMutedKeys)
{
    // Slendro (five steps) tells the continuous entry of key 62 (2) from its
    // piano-fingering step (1); the transposition shows which side is written.
    setAsHost (processor, ids::system, 16.0f);
    setAsHost (processor, ids::transpose, 2.0f);

    // Starting entry, menu result and resulting entry. Result 1 mutes; 2 writes the continuous
    // entry 2; 3 writes the fingering step 1; 4 and 5 add or subtract one (7 becomes 8 or 6).
    // Result 0, which is a dismissed menu, and the unknown id 99 leave 7 as it was. On a muted
    // key, 4 and 5 do nothing.
    const struct
    {
        int start;
        int result;
        int entry;
    } table[] = {
        { 7, 1, unmappedKey }, { 7, 2, 2 }, { 7, 3, 1 }, { 7, 4, 8 }, { 7, 5, 6 }, { 7, 0, 7 }, { 7, 99, 7 },
        { unmappedKey, 1, unmappedKey }, { unmappedKey, 2, 2 }, { unmappedKey, 3, 1 },
        { unmappedKey, 4, unmappedKey }, { unmappedKey, 5, unmappedKey },
    };

    for (const auto& c : table)
    {
        // The layout goes back to 0 before each row so every case starts from the same state.
        setAsHost (processor, ids::layout, 0.0f);
        processor.setKeymapEntry (62, c.start);
        p().refresh (false);

        MappingPanel::noteMenuChosen (&p(), 62, c.result);

        const auto map = processorKeymap();
        EXPECT_EQ (map[62], c.entry) << "start " << c.start << ", result " << c.result;
        // Key 63's entry of 3 is its continuous entry from root 60, and it must survive every
        // result applied to key 62.
        EXPECT_EQ (map[63], 63 - 60) << "other keys keep their entries";
        EXPECT_EQ (Access::keymap (p())[62], c.entry) << "the page shows it at once";
    }

    // An answer after the page is gone does nothing.
    juce::Component::SafePointer<MappingPanel> gone (&p());
    const auto before = processorKeymap();
    page.reset();
    MappingPanel::noteMenuChosen (gone, 62, 2);
    EXPECT_EQ (processorKeymap(), before);
}

//==============================================================================
TEST_F (MappingBench, FillButtonsAndLayoutButtonsReachTheProcessor)
{
    // Slendro with transposition 2 and the root on key 62, so fills can be read in steps counted
    // from D4.
    setAsHost (processor, ids::system, 16.0f); // Slendro
    setAsHost (processor, ids::transpose, 2.0f);
    setAsHost (processor, ids::root, 38.0f); // D4, key 62

    // A scroll first, so the check below shows that each fill clears it.
    press (Access::stepsRightButton (p()));
    press (Access::fillContinuousButton (p()));
    EXPECT_EQ (layout(), 2);
    EXPECT_EQ (Access::stepScroll (p()), 0);

    // A continuous fill writes key − 62 for every key, with no transposition, and switches the
    // layout to 2.
    for (int k : { 0, 61, 62, 127 })
        EXPECT_EQ (processorKeymap()[(size_t) k], k - 62) << k;

    press (Access::stepsRightButton (p()));
    press (Access::fillPianoFingeringButton (p()));
    EXPECT_EQ (Access::stepScroll (p()), 0);

    // Twelve keys per period from the root, nearest step, no transposition.
    const std::pair<int, int> fingering[] = { { 62, 0 }, { 64, 1 }, { 66, 2 }, { 74, 5 }, { 50, -5 }, { 73, 5 } };

    for (const auto& [key, step] : fingering)
        EXPECT_EQ (processorKeymap()[(size_t) key], step) << key;

    press (Access::stepsRightButton (p()));
    press (Access::whiteKeysOnlyButton (p()));
    EXPECT_EQ (Access::stepScroll (p()), 0);

    // From the root D4: white keys count the steps, black ones are muted.
    const std::pair<int, int> white[] = { { 62, 0 }, { 64, 1 }, { 65, 2 }, { 60, -1 }, { 61, unmappedKey }, { 63, unmappedKey } };

    for (const auto& [key, step] : white)
        EXPECT_EQ (processorKeymap()[(size_t) key], step) << key;

    press (Access::stepsRightButton (p()));
    const int scroll = Access::stepScroll (p());
    // Muting all keys clears every entry but leaves the scroll, unlike the three fills.
    press (Access::muteAllButton (p()));
    EXPECT_EQ (processorKeymap(), mutedKeymap());
    EXPECT_EQ (Access::stepScroll (p()), scroll) << "muting keeps the scroll";

    // The layout row sets the parameter; the page follows at its next look.
    const auto& buttons = Access::layoutButtons (p()).buttons;

    // Each click sets the parameter, and the page shows the new state only after pumpMessages and
    // a refresh. Key 62 is the root, so it plays step 0 under choices 0 and 1. Under choice 2 the
    // page shows the own map, which "Alle stumm" left muted.
    for (int choice : { 0, 1, 2 })
    {
        buttons[choice]->triggerClick();
        pumpMessages();
        p().refresh (false);
        EXPECT_EQ (layout(), choice);
        EXPECT_TRUE (buttons[choice]->getToggleState());
        const int expected62 = choice == 2 ? unmappedKey : 0;
        EXPECT_EQ (Access::keymap (p())[62], expected62) << choice;
    }
}

//==============================================================================
TEST_F (MappingBench, LearnFollowsHostNotesAndAssignsClickedSteps)
{
    // A note from before the page existed selects nothing.
    hostNoteOn (70);
    // The page is built after note 70 is on, so that note counts as already held; with learn
    // switched on, the selection stays at the default key 60.
    makePage();
    press (Access::learnButton (p()));
    ASSERT_TRUE (Access::learnButton (p()).getToggleState());
    p().refresh (false);
    EXPECT_EQ (Access::selectedKey (p()), 60);

    // A new one selects its key at the next look, list row included.
    hostNoteOn (67);
    p().refresh (false);
    EXPECT_EQ (Access::selectedKey (p()), 67);
    EXPECT_EQ (Access::keyList (p()).getSelectedRow(), 67);
    EXPECT_TRUE (Access::infoLabel (p()).getText().endsWith (learnHint));

    // A click on a step gives it to the key, plays the key and moves on.
    setAsHost (processor, ids::transpose, 2.0f);
    p().refresh (false);
    // With transposition 2, cell 9 writes entry 7 to key 67, sounds key 67 and moves the selection
    // on to 68.
    const auto step = stepPoint (9);
    p().mouseDown (mouseEvent (p(), step, step));
    EXPECT_EQ (processorKeymap()[67], 7);
    EXPECT_TRUE (sounding (67));
    EXPECT_EQ (Access::selectedKey (p()), 68);
    p().mouseUp (mouseEvent (p(), step, step, {}));
    EXPECT_FALSE (sounding (67));

    // At the top key the selection stays.
    hostNoteOn (127);
    p().refresh (false);
    ASSERT_EQ (Access::selectedKey (p()), 127);
    // At key 127 there is no next key, so the selection stays after the assignment; the entry is
    // again the step less 2.
    const int topStep = Access::firstStep (p()) + 1;
    click (p(), stepPoint (topStep));
    EXPECT_EQ (processorKeymap()[127], topStep - 2);
    EXPECT_EQ (Access::selectedKey (p()), 127);

    // Off again: host notes select nothing and a step click only plays.
    press (Access::learnButton (p()));
    hostNoteOn (40);
    p().refresh (false);
    EXPECT_EQ (Access::selectedKey (p()), 127);
    const auto map = processorKeymap();
    click (p(), stepPoint (Access::firstStep (p()) + 2));
    EXPECT_EQ (processorKeymap(), map);
}

TEST_F (MappingBench, LearningHoldsTheStepRowStillSoTheSameCellTakesTheSameStep)
{
    // From "Alle stumm": every assignment would otherwise re-fit the row around the few mapped keys.
    press (Access::muteAllButton (p()));
    press (Access::learnButton (p()));
    Access::selectKey (p(), 60, true);
    // A muted key gets no hint, even in learn mode.
    EXPECT_EQ (Access::infoLabel (p()).getText(), utf8 ("Ausgewählt: C4 → stumm")) << "no hint for a muted key";

    const int first = Access::firstStep (p()), shown = Access::shownSteps (p());
    const auto cell = stepPoint (10);

    // The same cell gives step 10 to 60, 61 and 62 in turn, because learn advances the selection
    // while the row's first step and width stay fixed.
    for (const int key : { 60, 61, 62 })
    {
        ASSERT_EQ (Access::selectedKey (p()), key);
        click (p(), cell);
        EXPECT_EQ (processorKeymap()[(size_t) key], 10) << "key " << key;
        EXPECT_EQ (Access::firstStep (p()), first);
        EXPECT_EQ (Access::shownSteps (p()), shown);
    }

    // The arrows still scroll; a note from beyond the keyboard moves the keys but not the row.
    press (Access::stepsRightButton (p()));
    const int scrolled = Access::firstStep (p());
    EXPECT_GT (scrolled, first);
    hostNoteOn (100);
    p().refresh (false);
    ASSERT_EQ (Access::selectedKey (p()), 100);
    EXPECT_EQ (Access::firstStep (p()), scrolled);

    // Learning ends: the row fits the mapped keys again (three on step 10).
    press (Access::learnButton (p()));
    Access::selectKey (p(), 60, true);
    EXPECT_EQ (Access::shownSteps (p()), 15);
    EXPECT_EQ (Access::firstStep (p()), 3);
}

TEST_F (MappingBench, AnotherScaleOfTheSameSizePeriodAndMiddleStepShows)
{
    // Both differ from 12 equal steps only in step 1; the page sees step 1 on key C#4.
    Access::selectKey (p(), 61, true);

    // Two scales with equal size, period and middle step, differing only in step 1; the label's
    // cents for C#4 show that the page took each scale up.
    for (const double step1 : { 150.0, 130.0 })
    {
        // loadScala reports success with an empty error string.
        ASSERT_TRUE (processor.loadScala (scalaText ({ step1, 200.0, 300.0, 400.0, 500.0, 600.0, 700.0, 800.0, 900.0, 1000.0,
                                                       1100.0, 1200.0 }),
                                          "t")
                         .isEmpty());
        p().refresh (false);
        EXPECT_TRUE (Access::infoLabel (p()).getText().contains (formatDecimalComma (step1, 1) + " ct"))
            << Access::infoLabel (p()).getText();
    }
}

//==============================================================================
TEST_F (MappingBench, InfoLineDescribesTheSelectedKey)
{
    // System 1 is the just intonation whose E4 produces justE4Info.
    setAsHost (processor, ids::system, 1.0f); // just intonation, 5-limit
    p().refresh (false);
    Access::selectKey (p(), 64, true);
    EXPECT_EQ (Access::infoLabel (p()).getText(), justE4Info);

    press (Access::learnButton (p()));
    EXPECT_EQ (Access::infoLabel (p()).getText(), justE4Info + learnHint);

    // A muted key is described only as "stumm", and the learn hint is dropped with it.
    processor.setKeymapEntry (64, unmappedKey);
    p().refresh (false);
    EXPECT_EQ (Access::infoLabel (p()).getText(), utf8 ("Ausgewählt: E4 → stumm"));

    // Transposed: the step shown is the entry plus the transposition, also beyond the octave.
    press (Access::learnButton (p()));
    setAsHost (processor, ids::transpose, 12.0f);
    processor.setKeymapEntry (64, 1);
    p().refresh (false);
    EXPECT_EQ (Access::infoLabel (p()).getText(),
               utf8 ("Ausgewählt: E4 → Stufe 13  ·  1311,7 ct  ·  558,13 Hz  ·  klingt wie C#5 +11,7 ct"));

    // On the piano's pitch exactly: the deviation counts as positive.
    setAsHost (processor, ids::transpose, 0.0f);
    // Key 69 on the A4 root with entry 0 sounds exactly at the piano's pitch; the zero deviation
    // is written with a plus sign.
    setAsHost (processor, ids::root, 45.0f); // A4 at 440 Hz
    processor.setKeymapEntry (69, 0);
    Access::selectKey (p(), 69, true);
    EXPECT_EQ (Access::infoLabel (p()).getText(),
               utf8 ("Ausgewählt: A4 → Stufe 0  ·  0,0 ct  ·  440,00 Hz  ·  klingt wie A4 +0,0 ct"));
}

// The label doubles as a probe. The test writes "marker", and a redraw overwrites it.
TEST_F (MappingBench, UnforcedRefreshRedrawsOnlyWhenSomethingChanged)
{
    auto& label = Access::infoLabel (p());
    const auto shown = label.getText();

    // Each change must be noticed by an unforced refresh. This includes a note on and off, a map
    // entry off the keyboard, learn toggled without notification, and a scale that differs from
    // the last only in its name.
    const std::function<void()> changes[] = {
        [&] { processor.keyboardState.noteOn (1, 70, 1.0f); },
        [&] { processor.keyboardState.noteOff (1, 70, 0.0f); },
        [&] { setAsHost (processor, ids::transpose, 3.0f); },
        [&] { setAsHost (processor, ids::stretch, 10.0f); },
        [&] { processor.setKeymapEntry (100, 4); },
        [&] { setAsHost (processor, ids::a4, 432.0f); },
        [&] { Access::learnButton (p()).setToggleState (true, juce::dontSendNotification); },
        // 12 equal steps but for step 1, then the same steps under another name.
        [&] { processor.loadScala (scalaText ({ 150, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200 }), "a"); },
        [&] { processor.loadScala (scalaText ({ 150, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200 }), "b"); },
    };

    for (size_t i = 0; i < std::size (changes); ++i)
    {
        // First, an unforced refresh with nothing changed must leave the marker in place.
        label.setText ("marker", juce::dontSendNotification);
        p().refresh (false);
        EXPECT_EQ (label.getText(), "marker") << "nothing changed before change " << i;

        changes[i]();
        p().refresh (false);
        EXPECT_NE (label.getText(), "marker") << "change " << i;
    }

    label.setText ("marker", juce::dontSendNotification);
    // A forced refresh redraws whatever has changed.
    p().refresh (true);
    EXPECT_NE (label.getText(), "marker");
    EXPECT_NE (shown, "");
}

// Entries near the ends of int, with transposition 2, so key 60's entry of INT_MAX − 2 is shown as
// step INT_MAX.
TEST_F (MappingBench, HugeStepsStayOnTheRowAndSoundFinite)
{
    // Steps near the ends of int: the page shows them and the engine keeps the audio finite.
    setAsHost (processor, ids::transpose, 2.0f);
    Keymap map {};
    identityKeymap (map, 60);
    map[60] = INT_MAX - 2;
    map[61] = INT_MIN + 5;
    map[62] = INT_MAX;
    processor.setKeymap (map);
    p().refresh (false);

    // The row's first and last steps are checked in 64 bits, so the test's own sums cannot wrap.
    EXPECT_GE ((std::int64_t) Access::firstStep (p()) + Access::shownSteps (p()) - 1, (std::int64_t) INT_MIN);
    EXPECT_LE ((std::int64_t) Access::firstStep (p()) + Access::shownSteps (p()), (std::int64_t) INT_MAX);
    EXPECT_TRUE (Access::infoLabel (p()).getText().startsWith (utf8 ("Ausgewählt: C4 → Stufe 2147483647")));

    // Scrolling right three times pushes the row against the top of the int range.
    for (int scroll = 0; scroll < 3; ++scroll)
        press (Access::stepsRightButton (p()));

    snapshotOn (p(), panel);
    // Menu results at the extremes: one step up on key 62, whose entry is INT_MAX, and one step
    // down on key 61, near INT_MIN. Both are followed by a paint.
    MappingPanel::noteMenuChosen (&p(), 62, 4);
    Access::selectKey (p(), 61, true);
    MappingPanel::noteMenuChosen (&p(), 61, 5);
    snapshotOn (p(), panel);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;

    // The same MIDI buffer is passed to every block, so the three note-ons arrive again in each of
    // the 20 blocks.
    for (int key : { 60, 61, 62 })
        midi.addEvent (juce::MidiMessage::noteOn (1, key, 1.0f), 0);

    for (int block = 0; block < 20; ++block)
    {
        processor.processBlock (buffer, midi);

        // Every sample on both channels of every block must be finite.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
    }
}
