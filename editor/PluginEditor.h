#pragma once

// The plug-in window. Every control lives in `content`, laid out on a fixed
// 1180 × 862 design canvas that is scaled to the window.

#include "../engine/PluginProcessor.h"
#include "LookAndFeel.h"
#include "ParameterControls.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

namespace brausewind
{

class BrausewindEditor : public juce::AudioProcessorEditor
{
public:
    explicit BrausewindEditor (BrausewindProcessor&);
    ~BrausewindEditor() override;

    void paint (juce::Graphics&) override;

    /** One titled panel behind a group of controls, in design coordinates. */
    struct Section
    {
        juce::String title;
        int x = 0, y = 0, w = 0, h = 0;
        int page = -1; // -1 on both pages, else the EditorPage it belongs to
    };

    class Content : public juce::Component
    {
    public:
        Content();
        ~Content() override;

        std::unique_ptr<juce::Drawable> badge;
        std::vector<Section> sections;
        int page = 0;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Content)
    };

    struct Knob
    {
        juce::Slider slider;
        juce::Label caption;
        // Last, so it goes before the slider it is attached to.
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    };

private:
    friend struct EditorTestAccess;

    juce::Slider& addKnob (const juce::String& id, const juce::String& captionText, const juce::String& tooltip);
    void addCaption (juce::Label& label, const juce::String& text);
    void addParameterBox (juce::ComboBox& box,
                          std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>& attachmentSlot,
                          const juce::String& id, const juce::String& tooltip);
    void layoutKnobRow (const juce::StringArray& ids, juce::Rectangle<int> row);

    BrausewindProcessor& processorRef;
    PolkaLookAndFeel polkaLookAndFeel;
    Content content;
    std::map<juce::String, std::unique_ptr<Knob>> knobs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrausewindEditor)
};

} // namespace brausewind
