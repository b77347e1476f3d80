// Knobs, parameter boxes and button rows stay in step with the parameters a
// host sees, in both directions, with the gestures a host expects.

#include "editor_testing.h"

using namespace edtest;

namespace
{
using Access = EditorTestAccess;

// The slider's value text box is its Label child; returns nullptr when the slider shows none.
juce::Label* valueBoxOf (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    return nullptr;
}

// Holds one editor open on the bench's processor for the whole test.
struct ControlsBench : EditorBench
{
    ScopedEditor editor { processor };

    // Adds or replaces the knob for id with caption Caption and tooltip Tipp, then gives it 100 by
    // 100 pixels so drags and the text box have room.
    juce::Slider& knob (const char* id)
    {
        auto& slider = Access::addKnob (*editor, id, "Caption", "Tipp");
        slider.setBounds (0, 16, 100, 100);
        return slider;
    }
};
} // namespace

TEST_F (ControlsBench, KnobFollowsTheHostAndShowsTheParametersText)
{
    auto& slider = knob (ids::cutoff);
    auto* parameter = processor.apvts.getParameter (ids::cutoff);

    // The value box must show the parameter's own text for its value, at most 100 characters long.
    setAsHost (processor, ids::cutoff, 1000.0f);

    EXPECT_DOUBLE_EQ (slider.getValue(), 1000.0);
    ASSERT_NE (valueBoxOf (slider), nullptr);
    EXPECT_EQ (valueBoxOf (slider)->getText(), parameter->getText (parameter->getValue(), 100));
    EXPECT_EQ (slider.getTooltip(), "Tipp");
    EXPECT_EQ (Access::knobs (*editor).at (ids::cutoff)->caption.getText(), "Caption");
}

TEST_F (ControlsBench, DraggingAKnobUpSendsOneGestureAndRaisesTheValue)
{
    auto& slider = knob (ids::resonance);
    const float before = plainValue (processor, ids::resonance);
    GestureRecorder host (processor, ids::resonance);

    // Moving up from 50,50 to 50,20 raises the value, and the three moves must still form a single
    // begin to end gesture.
    drag (slider, { 50, 50 }, { { 50, 45 }, { 50, 30 }, { 50, 20 } });

    // At least begin, one value and end.
    ASSERT_GE (host.events.size(), 3u);
    EXPECT_EQ (host.events.front(), "begin");
    EXPECT_EQ (host.events.back(), "end");
    EXPECT_EQ (std::count (host.events.begin(), host.events.end(), "begin"), 1);
    EXPECT_GT (plainValue (processor, ids::resonance), before);
}

TEST_F (ControlsBench, TypedValueIsReadThroughTheParametersText)
{
    auto& slider = knob (ids::cutoff);
    auto* box = valueBoxOf (slider);
    ASSERT_NE (box, nullptr);

    box->showEditor();
    ASSERT_NE (box->getCurrentTextEditor(), nullptr);
    box->getCurrentTextEditor()->setText ("2500", false);
    // Passing false keeps the typed text, so it is committed through the parameter's text-to-value
    // conversion.
    box->hideEditor (false);

    EXPECT_FLOAT_EQ (plainValue (processor, ids::cutoff), 2500.0f);
}

TEST_F (ControlsBench, TypedFormsInAKnobsBoxMeanWhatTheySay)
{
    struct Case
    {
        const char* id;
        const char* typed;
        float expected;
    };

    // Decimal commas, units and aus are read: period 1901,96 lands on 1902, and a bare 300 on
    // attack means 300 ms. The last row relies on the -3,5 dB row before it, since unreadable text
    // leaves gain where it was.
    const Case cases[] {
        { ids::resonance, "42", 0.42f },      { ids::period, "1901,96", 1902.0f }, { ids::cutoff, "6,5 kHz", 6500.0f },
        { ids::attack, "300 ms", 0.3f },     { ids::attack, "300", 0.3f },         { ids::gain, "-3,5 dB", -3.5f },
        { ids::glide, "aus", 0.0f },          { ids::gain, "lauter", -3.5f }, // unreadable: stays where it was
    };

    for (const auto& c : cases)
    {
        // Calling knob again for the same id replaces the previous knob, so each case starts fresh
        // on the shared processor.
        auto& slider = knob (c.id);
        auto* box = valueBoxOf (slider);
        ASSERT_NE (box, nullptr);

        box->showEditor();
        ASSERT_NE (box->getCurrentTextEditor(), nullptr);
        box->getCurrentTextEditor()->setText (c.typed, false);
        box->hideEditor (false);

        EXPECT_NEAR (plainValue (processor, c.id), c.expected, 1.0e-4f) << c.id << ": \"" << c.typed << "\"";
    }
}

TEST_F (ControlsBench, DoubleClickReturnsToTheDefault)
{
    auto& slider = knob (ids::gain);
    setAsHost (processor, ids::gain, 4.0f);
    GestureRecorder host (processor, ids::gain);

    // A left-button event with a click count of 2.
    slider.mouseDoubleClick (mouseEvent (slider, { 50, 50 }, { 50, 50 }, juce::ModifierKeys::leftButtonModifier, 2));

    EXPECT_FLOAT_EQ (plainValue (processor, ids::gain), -3.0f);
    EXPECT_EQ (host.events, (std::vector<std::string> { "begin", "-3.000", "end" }));
}

TEST_F (ControlsBench, SecondKnobForOneIdReplacesTheFirst)
{
    auto& content = Access::content (*editor);
    const auto knobsBefore = Access::knobs (*editor).size();
    const int childrenBefore = content.getNumChildComponents();
    knob ("attack");
    knob ("attack");
    auto& second = knob (ids::attack);

    // The count is unchanged although attack knobs were added, so the editor's own attack knob and
    // each later one are replaced, not added, whether the id comes as a literal or as ids::attack.
    EXPECT_EQ (Access::knobs (*editor).size(), knobsBefore);
    EXPECT_EQ (content.getNumChildComponents(), childrenBefore); // one slider, one caption each time

    // The first knob's attachment is gone with it: a host change reaches only the second.
    setAsHost (processor, ids::attack, 1.0f);
    EXPECT_NEAR (second.getValue(), 1.0, 1e-6);
}

TEST_F (ControlsBench, KnobRowSharesItsWidthInWholeCells)
{
    const juce::StringArray row { ids::osc2steps, ids::osc2fine, ids::mix, ids::pw, ids::noise };

    for (const auto& id : row)
        knob (id.toRawUTF8());

    // An area 428 wide splits into five whole cells of 85 (428 / 5 = 85.6, with the remainder
    // dropped); captions take the top 16 rows.
    Access::layoutKnobRow (*editor, row, { 20, 450, 428, 108 });

    for (int i = 0; i < row.size(); ++i)
    {
        const auto& k = *Access::knobs (*editor).at (row[i]);
        const int x = 20 + i * 85;
        // The caption widens the cell by 2 on each side (85 + 4 = 89), while the slider narrows by
        // 2 on each side (81) and fills the 108 - 16 = 92 rows below.
        EXPECT_EQ (k.caption.getBounds(), juce::Rectangle<int> (x - 2, 450, 89, 16)) << row[i];
        EXPECT_EQ (k.slider.getBounds(), juce::Rectangle<int> (x + 2, 466, 81, 92)) << row[i];
    }
}

TEST_F (ControlsBench, CaptionsAreGreyAndRightAligned)
{
    juce::Label caption;
    Access::addCaption (*editor, caption, "KLANG");

    EXPECT_EQ (caption.getText(), "KLANG");
    EXPECT_EQ (caption.findColour (juce::Label::textColourId), Palette::grey);
    EXPECT_EQ (caption.getJustificationType(), juce::Justification::centredRight);
    EXPECT_EQ (caption.getParentComponent(), &Access::content (*editor));
    // Detached before the local label goes out of scope.
    Access::content (*editor).removeChildComponent (&caption);
}

TEST_F (ControlsBench, ParameterBoxListsTheValueTextsAndFollowsBothWays)
{
    juce::ComboBox box;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> attachment;
    // Set before the box is attached, so the box must show the current value at once.
    setAsHost (processor, ids::wave1, 4.0f);

    Access::addParameterBox (*editor, box, attachment, ids::wave1, "Wellenform von Oszillator 1");

    EXPECT_EQ (box.getNumItems(), 5);
    EXPECT_EQ (box.getItemText (2), juce::String::fromUTF8 ("S\xc3\xa4gezahn"));
    // Item ids are the choice index plus one: value 4 is id 5, id 2 is value 1, and value 3 is id
    // 4.
    EXPECT_EQ (box.getSelectedId(), 5); // the current value from the start

    GestureRecorder host (processor, ids::wave1);
    box.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (plainValue (processor, ids::wave1), 1.0f);
    EXPECT_EQ (host.events, (std::vector<std::string> { "begin", "1.000", "end" }));

    setAsHost (processor, ids::wave1, 3.0f);
    EXPECT_EQ (box.getSelectedId(), 4);

    // Both live only in this test, so the attachment goes first, then the box leaves the editor's
    // content.
    attachment.reset();
    Access::content (*editor).removeChildComponent (&box);
}

//==============================================================================
TEST_F (EditorBench, ChoiceButtonsSendOneGesturePerClickAndNothingForTheButtonThatIsOn)
{
    // Four buttons for ids::ftype, with tooltips given for the first two only.
    ChoiceButtons row (*processor.apvts.getParameter (ids::ftype), { "a", "b" });
    GestureRecorder host (processor, ids::ftype);

    ASSERT_EQ (row.buttons.size(), 4);
    EXPECT_TRUE (row.buttons[0]->getToggleState());

    row.buttons[2]->triggerClick();
    // triggerClick posts the click as a message, so the queue is pumped before anything is
    // checked.
    pumpMessages();

    EXPECT_EQ (host.events, (std::vector<std::string> { "begin", "2.000", "end" }));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (row.buttons[i]->getToggleState(), i == 2) << i;

    host.events.clear();
    // Clicking the button that is already on must send no gesture at all.
    row.buttons[2]->triggerClick();
    pumpMessages();
    EXPECT_TRUE (host.events.empty());
    EXPECT_TRUE (row.buttons[2]->getToggleState());

    // Tooltips go to the first buttons only.
    EXPECT_EQ (row.buttons[1]->getTooltip(), "b");
    EXPECT_EQ (row.buttons[3]->getTooltip(), "");
}

TEST_F (EditorBench, ChoiceButtonsFollowTheHostWithoutAnsweringIt)
{
    ChoiceButtons row (*processor.apvts.getParameter (ids::layout), {});
    GestureRecorder host (processor, ids::layout);

    setAsHost (processor, ids::layout, 2.0f);

    EXPECT_EQ (host.events, (std::vector<std::string> { "2.000" })); // the host's own change, nothing back
    EXPECT_FALSE (row.buttons[0]->getToggleState());
    EXPECT_TRUE (row.buttons[2]->getToggleState());
    EXPECT_EQ (row.buttons[2]->getButtonText(), "Mapping");
}

TEST_F (EditorBench, ChoiceButtonWidthsFollowTheirTextsAndFillTheRow)
{
    ChoiceButtons row (*processor.apvts.getParameter (ids::ftype), {});

    // Widths include 7, too narrow for any text, and odd sizes where rounding must still tile the
    // row.
    for (int width : { 282, 283, 100, 7, 1001 })
    {
        row.setSize (width, 22);
        int x = 0;

        for (auto* b : row.buttons)
        {
            EXPECT_EQ (b->getX(), x) << width;
            EXPECT_EQ (b->getHeight(), 22);
            x = b->getRight();
        }

        EXPECT_EQ (x, width); // no pixel left over, none overlapping
    }

    row.setSize (1000, 22);
    const auto widthOf = [&] (int i) { return row.buttons[i]->getWidth(); };
    EXPECT_LT (widthOf (3), widthOf (0)); // "Kerbe" is narrower than "Tiefpass"

    // Proportions stay when the row is resized.
    const double ratio = (double) widthOf (0) / widthOf (3);
    row.setSize (500, 22);
    // Rounding to whole pixels lets the ratio drift a little, hence the 0.05 tolerance.
    EXPECT_NEAR ((double) widthOf (0) / widthOf (3), ratio, 0.05);
}
