// The key list beside the mapping page: what each row shows, what a typed
// step does to the processor's key map, and how rows and the page select
// each other.

#include "mapping_testing.h"

#include <climits>

using namespace maptest;
using Row = Access::Row;

namespace
{
// A fixture that finds a key's row and types into its step field.
struct KeyListBench : MappingBench
{
    Row& row (int key)
    {
        // Only rows the list currently shows exist. A key scrolled out of view has none, which
        // fails the expectation.
        auto* r = Access::row (p(), key);
        EXPECT_NE (r, nullptr) << "row " << key << " is on screen";
        return *r;
    }

    /** Types into the row's field the way the user does: open, type, confirm. */
    static void type (Row& r, const juce::String& text)
    {
        // showEditor creates the text editor, and setText without notification replaces its
        // contents. hideEditor (false) closes the editor and keeps the text, which the label then
        // takes as its new value.
        r.stepLabel.showEditor();
        auto* editor = r.stepLabel.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        editor->setText (text, false);
        r.stepLabel.hideEditor (false);
    }
};
} // namespace

TEST_F (KeyListBench, ListIsSetUpAsTheRightColumnOfThePage)
{
    auto& list = Access::keyList (p());
    EXPECT_EQ (list.getModel(), &p());
    // One row for each MIDI key from 0 to 127; key 60 starts selected.
    EXPECT_EQ (p().getNumRows(), 128);
    EXPECT_EQ (list.getRowHeight(), 22);
    EXPECT_EQ (list.getOutlineThickness(), 1);
    EXPECT_EQ (list.findColour (juce::ListBox::backgroundColourId), Palette::black);
    EXPECT_EQ (list.findColour (juce::ListBox::outlineColourId), Palette::hairline);
    EXPECT_EQ (list.getSelectedRow(), 60);

    // The selected key sits mid-list.
    EXPECT_NEAR (list.getRowContainingPosition (10, list.getHeight() / 2), 60, 1);

    auto& r = row (60);
    // The step field sits between the name and the cents columns, 2 px below the top of the 22 px
    // row and 2 px above its bottom.
    EXPECT_EQ (r.stepLabel.getBounds(), juce::Rectangle<int> (64, 2, 60, 18));
    EXPECT_EQ (r.stepLabel.getText(), "0");
    EXPECT_EQ (r.stepLabel.getTooltip(),
               utf8 ("Doppelklick: Stufe eintippen (auch negativ). Leer oder „-“ schaltet die Taste stumm."));
    // Editing starts only on a double click, and losing focus commits the typed text instead of
    // dropping it.
    EXPECT_FALSE (r.stepLabel.isEditableOnSingleClick());
    EXPECT_TRUE (r.stepLabel.isEditableOnDoubleClick());
    EXPECT_FALSE (r.stepLabel.doesLossOfFocusDiscardChanges());
}

TEST_F (KeyListBench, StepFieldsShowTheStepOrTheDash)
{
    // In this tuning key 64 is step 4 from the root 60. The muted key 65 shows a dash instead of a
    // number.
    setAsHost (processor, ids::system, 1.0f);
    processor.setKeymapEntry (65, unmappedKey);
    p().refresh (false);

    EXPECT_EQ (row (64).stepLabel.getText(), "4");
    EXPECT_EQ (row (65).stepLabel.getText(), utf8 ("–"));
    EXPECT_EQ (row (60).stepLabel.getText(), "0");
}

TEST_F (KeyListBench, RowBackgroundsMarkTheSelectionAndTheBlackKeys)
{
    // Reads the pixel at (2, 11): halfway down the row and left of the key name, where only the
    // background is drawn.
    const auto background = [this] (int key)
    {
        auto image = snapshotOn (row (key), Palette::black);
        return pixel (image, 2.0f, 11.0f);
    };

    // The selected key 60 is tinted red, the black key 61 faintly white, and the white key 62 not
    // at all, each within 2 per channel.
    EXPECT_TRUE (near (background (60), Palette::black.overlaidWith (Palette::red.withAlpha ((juce::uint8) 0x59)), 2));
    EXPECT_TRUE (near (background (61), Palette::black.overlaidWith (juce::Colour (0x0cffffff)), 2));
    EXPECT_TRUE (near (background (62), Palette::black, 2));
}

TEST_F (KeyListBench, TypedStepsAreReadAsDisplayedSteps)
{
    // Transposed by 2: the field shows entry + 2, and a typed step is written as step - 2.
    setAsHost (processor, ids::transpose, 2.0f);
    // Key 60 starts at entry 10, which the field shows as 12.
    constexpr int start = 10, muted = unmappedKey, unchanged = start;

    // A leading whole number is read and the rest ignored ("5-3" gives step 5, entry 3). One or
    // two bare signs give step 0. An empty field, a dash, or "stumm" in any case anywhere in the
    // text mutes the key. Any other text, and any number beyond int, changes nothing. Typed
    // -2147483646 minus the 2 gives -2147483648, which is INT_MIN.
    const struct
    {
        juce::String typed;
        int entry;
        const char* field;
    } table[] = {
        { "7", 5, "7" },
        { " 7 ", 5, "7" },
        { "-3", -5, "-3" },
        { "", muted, "–" },
        { "-", muted, "–" },
        { utf8 ("–"), muted, "–" },
        { "stumm", muted, "–" },
        { "Stumm", muted, "–" },
        { "STUMM!", muted, "–" },
        { "7 ct", unchanged, "12" },
        { "x", unchanged, "12" },
        { "5-3", 3, "5" },
        { "+-2", -2, "0" },
        { "--", -2, "0" },
        { "+", -2, "0" },
        { "00000000000000000000042", 40, "42" },
        { "2147483647", 2147483645, "2147483647" },
        { "-2147483646", INT_MIN, "-2147483646" },
        // Beyond int: the C library's reading would be undefined, so nothing changes.
        { "2147483648", unchanged, "12" },
        { "-2147483649", unchanged, "12" },
        { "99999999999999999999", unchanged, "12" },
        { juce::String::repeatedString ("9", 10000), unchanged, "12" },
        { juce::String::repeatedString ("x", 9995) + "stumm", muted, "–" },
    };

    // For each case: reset key 60 and check that it reads 12, type the text, then check the entry,
    // that key 59 and the layout keep their values, and that the field shows the key's step.
    for (const auto& c : table)
    {
        processor.setKeymapEntry (60, start);
        p().refresh (false);
        ASSERT_EQ (row (60).stepLabel.getText(), "12");

        type (row (60), c.typed);

        const auto map = processorKeymap();
        // Long inputs are cut to 24 characters for the failure message.
        const auto name = c.typed.substring (0, 24).toStdString();
        EXPECT_EQ (map[60], c.entry) << name;
        EXPECT_EQ (map[59], -1) << name << ": other keys keep their steps";
        EXPECT_EQ (layout(), 2) << name;
        EXPECT_EQ (row (60).stepLabel.getText(), utf8 (c.field)) << name << ": the field shows the key's step again";
    }
}

TEST_F (KeyListBench, TypingSurvivesARedrawOfItsOwnRowButNotAMoveToAnotherKey)
{
    auto& r = row (60);
    r.stepLabel.showEditor();
    ASSERT_NE (r.stepLabel.getCurrentTextEditor(), nullptr);
    r.stepLabel.getCurrentTextEditor()->setText ("9", false);

    // A host note redraws the list while the user types.
    processor.keyboardState.noteOn (1, 70, 1.0f);
    // A refresh caused by an unrelated note must leave the open editor alone, or the typed 9 would
    // be lost.
    p().refresh (false);
    ASSERT_TRUE (r.stepLabel.isBeingEdited());
    r.stepLabel.hideEditor (false);
    EXPECT_EQ (processorKeymap()[60], 9);

    // A row handed to another key drops what was typed for the old one.
    r.stepLabel.showEditor();
    r.stepLabel.getCurrentTextEditor()->setText ("33", false);
    // Handing the row to key 61 returns the same component and closes its editor without writing
    // 33 anywhere. The field then shows 61's own step, and key 60 keeps its 9.
    EXPECT_EQ (p().refreshComponentForRow (61, false, &r), &r);
    EXPECT_FALSE (r.stepLabel.isBeingEdited());
    EXPECT_EQ (r.stepLabel.getText(), "1");
    EXPECT_EQ (processorKeymap()[61], 1);
    EXPECT_EQ (processorKeymap()[60], 9);
    p().refresh (true);
}

TEST_F (KeyListBench, ClickingARowSelectsItsKeyWithoutScrollingTheList)
{
    auto& list = Access::keyList (p());
    // Stored so each click can be checked not to scroll the list.
    const double position = list.getVerticalPosition();

    for (const int key : { 50, 72 })
    {
        auto* rowComponent = row (key).getParentComponent();
        ASSERT_NE (rowComponent, nullptr);
        const juce::Point<float> at (300.0f, 11.0f);
        // The handlers of the list's row component are called directly. x = 300 lies right of the
        // step field at 64 to 124, so the click is on the row and not on the label.
        rowComponent->mouseDown (mouseEvent (*rowComponent, at, at));
        rowComponent->mouseUp (mouseEvent (*rowComponent, at, at, {}));

        EXPECT_EQ (Access::selectedKey (p()), key);
        EXPECT_EQ (list.getSelectedRow(), key);
        EXPECT_EQ (list.getVerticalPosition(), position);
        // The first key shown stays 48, which also shows the list did not scroll.
        EXPECT_EQ (Access::firstKey (p()), 48);
        EXPECT_TRUE (row (key).selected);
        // The info label follows the selection and names the clicked key.
        EXPECT_TRUE (Access::infoLabel (p()).getText().contains (noteName (key)));
    }

    // After the clicks the selection has moved away from the starting key 60.
    EXPECT_FALSE (row (60).selected);
}

TEST_F (KeyListBench, OutOfRangeRowsAndForeignComponentsAreHandled)
{
    auto* foreign = new juce::Label();
    // A component that is not a Row is replaced by a new Row for the given key, and the selected
    // flag is taken from the argument.
    auto* made = dynamic_cast<Row*> (p().refreshComponentForRow (5, true, foreign)); // the label is deleted
    ASSERT_NE (made, nullptr);
    EXPECT_EQ (made->key, 5);
    EXPECT_TRUE (made->selected);

    // Rows 128 and -1 lie outside 0 to 127, so the component is returned as it was.
    EXPECT_EQ (p().refreshComponentForRow (128, false, made), made);
    EXPECT_EQ (made->key, 5) << "rows beyond the list leave the component as it was";
    EXPECT_EQ (p().refreshComponentForRow (-1, false, made), made);
    EXPECT_EQ (made->key, 5);
    // The list never took this row, so the test deletes it.
    delete made;
}
