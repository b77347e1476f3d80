#pragma once

// The plug-in window. Every control lives in `content`, laid out on a fixed
// 1180 × 862 design canvas that is scaled to the window. The window shows the
// play page or the mapping page; the header is on both.

#include "../engine/PluginProcessor.h"
#include "DialogOwner.h"
#include "LookAndFeel.h"
#include "MappingPanel.h"
#include "ParameterControls.h"
#include "StepKeyboard.h"
#include "Views.h"
#include "WineRepaints.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace brausewind
{

constexpr int designWidth = 1180;
constexpr int designHeight = 862;

class BrausewindEditor : public juce::AudioProcessorEditor,
                         private juce::Timer
{
public:
    explicit BrausewindEditor (BrausewindProcessor&);
    ~BrausewindEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Shows page 0 (play) or 1 (mapping); anything else is clamped. */
    void setPage (int page);

    /** One titled panel behind a group of controls, in design coordinates. */
    struct Section
    {
        juce::String title;
        int x = 0, y = 0, w = 0, h = 0;
        int page = -1; // -1 on both pages, else the EditorPage it belongs to

        bool operator== (const Section& o) const
        {
            return title == o.title && x == o.x && y == o.y && w == o.w && h == o.h && page == o.page;
        }
    };

    class Content : public juce::Component
    {
    public:
        Content();
        ~Content() override;

        void paint (juce::Graphics&) override;

        std::unique_ptr<juce::Drawable> badge;
        std::vector<Section> sections;
        int page = 0;

    private:
        friend struct EditorTestAccess;

        void paintBackground (juce::Graphics&) const;

        // What paintBackground draws depends on these alone.
        struct Canvas
        {
            int width = 0, height = 0, page = -1;
            std::vector<Section> sections;

            bool operator== (const Canvas& o) const
            {
                return width == o.width && height == o.height && page == o.page && sections == o.sections;
            }
        };

        // What paintBackground drew last, at the device's resolution: every
        // repaint of a view needs the canvas behind it.
        juce::Image cache;
        Canvas cached, drawnDirectly;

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

    void timerCallback() override;

    // Header boxes
    void applyFactoryPreset();
    void tuningBoxChanged();
    void systemParameterChanged (float value);
    void addTuningItem (int systemIndex);

    // Control builders and layout
    juce::Slider& addKnob (const juce::String& id, const juce::String& captionText, const juce::String& tooltip);
    void addCaption (juce::Label& label, const juce::String& text);
    void addParameterBox (juce::ComboBox& box,
                          std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>& attachmentSlot,
                          const juce::String& id, const juce::String& tooltip);
    void layoutKnobRow (const juce::StringArray& ids, juce::Rectangle<int> row);
    juce::Rectangle<int> addSection (const juce::String& title, int x, int y, int w, int h, int page = -2);

    // Polling
    void refreshTuningInfo();
    void updateControlStates();
    void refreshPresetBox();
    juce::String pressedKeyText (int note);

    // Scala files: the dialogs, and the work done with the file they return.
    // The work returns the warning it shows, empty when there is none.
    void loadScalaFile();
    void saveScalaFile();
    juce::File scalaStartFolder();
    juce::File proposedScalaFile();
    juce::String loadChosenFile (const juce::File& file);
    juce::String saveChosenFile (juce::File file);
    /** The existing file that adding ".scl" to the chosen one would replace unasked, or none. */
    static juce::File replacedUnasked (const juce::File& chosen);
    static void loadChosenFileIfOpen (juce::Component::SafePointer<BrausewindEditor>, const juce::File&);
    static void saveChosenFileIfOpen (juce::Component::SafePointer<BrausewindEditor>, const juce::File&);
    static void showScalaWarning (const juce::String& message);
    /** "… gibt es schon. Ersetzen?" for `target`, with "Ersetzen" as the first button. */
    static juce::MessageBoxOptions replaceQuestion (const juce::File& target);
    /** What the question's answer does: `replace` runs only for "Ersetzen". */
    static juce::ModalComponentManager::Callback* replaceAnswer (std::function<void()> replace);
    static void showReplaceQuestion (const juce::MessageBoxOptions&, juce::ModalComponentManager::Callback* answer);
    /** Shows the question and hands the answer on; a test puts its own in place. */
    std::function<void (const juce::MessageBoxOptions&, juce::ModalComponentManager::Callback*)> askBeforeReplacing
        = showReplaceQuestion;

    static constexpr int scalaLoadDialogFlags = juce::FileBrowserComponent::openMode
                                                | juce::FileBrowserComponent::canSelectFiles;
    // canSelectFiles also makes JUCE's own browser list the folder's files while saving.
    static constexpr int scalaSaveDialogFlags = juce::FileBrowserComponent::saveMode
                                                | juce::FileBrowserComponent::canSelectFiles
                                                | juce::FileBrowserComponent::warnAboutOverwriting;

    BrausewindProcessor& processorRef;
    PolkaLookAndFeel polkaLookAndFeel;
    juce::TooltipWindow tooltipWindow;
    Content content;
    juce::HyperlinkButton websiteLink;
    juce::Label soundCaption, tuningCaption, rootCaption, keysCaption;
    juce::ComboBox presetBox;
    juce::ComboBox tuningBox;
    juce::ComboBox rootBox, wave1Box, wave2Box;
    std::unique_ptr<juce::ParameterAttachment> systemAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> rootAttachment, wave1Attachment, wave2Attachment;
    juce::TextButton loadButton, saveButton;
    ChoiceButtons layoutButtons, glideModeButtons, filterTypeButtons;
    juce::Label wavesCaption;
    juce::Label infoLabel, pressedKeyLabel;
    TuningWheel tuningWheel;
    Scope scope;
    EnvelopeView ampEnvelopeView, filterEnvelopeView;
    StepKeyboard stepKeyboard;
    MappingPanel mappingPanel;
    juce::TextButton playPageButton, mappingPageButton;
    std::vector<juce::Component*> playPageComponents;
    std::map<juce::String, std::unique_ptr<Knob>> knobs;
    std::unique_ptr<juce::FileChooser> fileChooser;
    DialogOwner fileDialogOwner; // gives the chooser's dialog its owner on Windows
    juce::String lastInfoText;
    int lastPresetIndex = -1;
    bool lastPresetEdited = false; // the sound has left the program last applied
    WineTick wineTick; // ticks in place of the juce::Timer under Wine

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrausewindEditor)
};

} // namespace brausewind
