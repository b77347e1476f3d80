#pragma once

// A row of joined toggle buttons for a choice parameter of two to four values.
// The knob, caption and combo-box builders are members of BrausewindEditor.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace brausewind
{

class ChoiceButtons : public juce::Component
{
public:
    ChoiceButtons (juce::RangedAudioParameter& parameter, const juce::StringArray& tooltips);
    ~ChoiceButtons() override;

    void resized() override;

    void buttonClicked (int index);
    void parameterChanged (float value);

    // Declared before the attachment, so the attachment goes first.
    juce::OwnedArray<juce::TextButton> buttons;
    std::unique_ptr<juce::ParameterAttachment> attachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceButtons)
};

} // namespace brausewind
