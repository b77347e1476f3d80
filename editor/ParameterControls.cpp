/*
 * Joined toggle buttons for a choice parameter, plus the editor's builders for knobs, captions,
 * parameter boxes and knob rows. ChoiceButtons is two-way: clicking a button sends its index
 * through a juce::ParameterAttachment, and any change of the parameter comes back through the same
 * attachment to set the toggles. The knob and box builders tie each control to a parameter id
 * through APVTS attachments; addKnob stores each knob by id, and layoutKnobRow finds the knobs by
 * id when it places them.
 */
#include "ParameterControls.h"

#include "LookAndFeel.h"
#include "PluginEditor.h"

namespace brausewind
{

//==============================================================================
ChoiceButtons::ChoiceButtons (juce::RangedAudioParameter& parameter, const juce::StringArray& tooltips)
{
    // One button per value string of the parameter, in the parameter's own order, so button i
    // stands for value i.
    const auto texts = parameter.getAllValueStrings();
    const int n = texts.size();

    attachment = std::make_unique<juce::ParameterAttachment> (
        parameter, [this] (float value) { parameterChanged (value); }, nullptr);

    for (int i = 0; i < n; ++i)
    {
        auto* button = buttons.add (new juce::TextButton (texts[i]));
        button->setButtonText (texts[i]);

        // A tooltip list shorter than the choices leaves the later buttons without a tooltip.
        if (i < tooltips.size())
            button->setTooltip (tooltips[i]);

        // The first button joins only on its right, the last only on its left, the middle ones on
        // both; a single button joins on neither side.
        button->setConnectedEdges ((i > 0 ? juce::Button::ConnectedOnLeft : 0)
                                   | (i < n - 1 ? juce::Button::ConnectedOnRight : 0));
        button->onClick = [this, i] { buttonClicked (i); };
        addAndMakeVisible (button);
    }

    // Sent only after every button exists, so the first parameterChanged can tick the current
    // value's button.
    attachment->sendInitialUpdate();
}

ChoiceButtons::~ChoiceButtons() = default;

void ChoiceButtons::buttonClicked (int index)
{
    // JUCE sends nothing when the parameter already holds this value.
    attachment->setValueAsCompleteGesture ((float) index);
}

void ChoiceButtons::parameterChanged (float value)
{
    // Rounds to the nearest index; only the matching button is ticked, and a value past the last
    // index ticks none. No notification, so onClick does not fire and no value is sent back.
    const int index = juce::roundToInt (value);

    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setToggleState (i == index, juce::dontSendNotification);
}

void ChoiceButtons::resized()
{
    const auto font = uiFont (12.5f, juce::Font::bold);
    juce::Array<float> weights;
    float sum = 0.0f;

    for (auto* button : buttons)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, button->getButtonText(), 0.0f, 0.0f);
        // Each button's share is its text width plus 20 px of padding, so longer labels get wider
        // buttons.
        const float weight = glyphs.getBoundingBox (0, -1, true).getWidth() + 20.0f;
        weights.add (weight);
        sum += weight;
    }

    // Edges come from rounding one running position, so the widths add up to
    // the whole row: no gap, no overlap, no pixel left over.
    float begin = 0.0f;

    for (int i = 0; i < buttons.size(); ++i)
    {
        // E.g. three equal weights across 100 px end at 33.3, 66.7 and 100, rounding to edges 0,
        // 33, 67, 100 and widths 33, 34, 33.
        const float end = begin + weights[i] / sum * (float) getWidth();
        const int left = juce::roundToInt (begin);
        buttons[i]->setBounds (left, 0, juce::roundToInt (end) - left, getHeight());
        begin = end;
    }
}

//==============================================================================
juce::Slider& BrausewindEditor::addKnob (const juce::String& id, const juce::String& captionText, const juce::String& tooltip)
{
    auto knob = std::make_unique<Knob>();
    auto& slider = knob->slider;

    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 76, 16);
    slider.setTooltip (tooltip);
    // The rotary arc runs from 1.25π to 2.75π, a 270° sweep, and stops at its ends instead of
    // wrapping around.
    slider.setRotaryParameters (1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, true);
    slider.setPopupDisplayEnabled (false, false, nullptr);
    content.addAndMakeVisible (slider);

    knob->caption.setText (captionText, juce::dontSendNotification);
    knob->caption.setJustificationType (juce::Justification::centred);
    knob->caption.setMinimumHorizontalScale (0.7f);
    content.addAndMakeVisible (knob->caption);

    // The attachment takes range and value from the parameter with this id and keeps slider and
    // parameter in step both ways.
    knob->attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processorRef.apvts, id, slider);

    // Replacing a knob destroys the old one with its attachment.
    knobs[id] = std::move (knob);
    // The slider is owned by the Knob in the map, so the reference stays valid until a knob with
    // the same id replaces it.
    return slider;
}

void BrausewindEditor::addCaption (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, Palette::grey);
    label.setJustificationType (juce::Justification::centredRight);
    content.addAndMakeVisible (label);
}

void BrausewindEditor::addParameterBox (juce::ComboBox& box,
                                        std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>& attachmentSlot,
                                        const juce::String& id, const juce::String& tooltip)
{
    auto* parameter = processorRef.apvts.getParameter (id);

    // Every id the editor passes names a choice parameter.
    jassert (parameter != nullptr);
    if (parameter == nullptr)
        return;

    // Item ids start at 1, matching the 1-based ids ComboBoxAttachment expects for parameter
    // choice 0 onward.
    box.addItemList (parameter->getAllValueStrings(), 1);
    box.setTooltip (tooltip);
    box.setJustificationType (juce::Justification::centredLeft);
    content.addAndMakeVisible (box);

    // The items exist first, so the attachment's first update selects the current value.
    attachmentSlot = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (processorRef.apvts, id, box);
}

void BrausewindEditor::layoutKnobRow (const juce::StringArray& ids, juce::Rectangle<int> row)
{
    const int n = ids.size();

    if (n <= 0)
        return;

    // Integer division leaves any remainder unused at the right end, e.g. 400 px for 3 knobs gives
    // cells of 133 px and 1 px spare.
    const int cell = row.getWidth() / juce::jmax (n, 1);

    for (int i = 0; i < n; ++i)
    {
        const auto found = knobs.find (ids[i]);

        // The editor places only knobs it made; an unknown id keeps its empty cell.
        jassert (found != knobs.end());
        if (found == knobs.end())
            continue;

        const int x = row.getX() + i * cell;
        // The caption is 4 px wider than its cell, reaching 2 px into each neighbour, while the
        // slider is 4 px narrower and sits under the 16 px caption.
        found->second->caption.setBounds (x - 2, row.getY(), cell + 4, 16);
        found->second->slider.setBounds (x + 2, row.getY() + 16, cell - 4, row.getHeight() - 16);
    }
}

} // namespace brausewind
