#pragma once

// The "MIDI-MAPPING" page: which scale step each MIDI key plays in the
// "Mapping" layout. The page only reads snapshots; every change of the key map
// goes through the processor's key-map operations.

#include "../engine/PluginProcessor.h"
#include "ChangeKey.h"
#include "ParameterControls.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <bitset>
#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

namespace brausewind
{

class MappingPanel : public juce::Component,
                     public juce::ListBoxModel
{
public:
    explicit MappingPanel (BrausewindProcessor&);
    ~MappingPanel() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForRow (int rowNumber, bool isRowSelected, juce::Component* existing) override;
    void selectedRowsChanged (int lastRowSelected) override;

    /** Re-reads the processor; redraws when something changed or when forced. */
    void refresh (bool force);

    /** One row of the key list: note name, editable step, pitch and nearest piano note. */
    class Row : public juce::Component
    {
    public:
        explicit Row (MappingPanel&);
        ~Row() override;

        void paint (juce::Graphics&) override;
        void resized() override;

        /** Runs when the user has typed into the step field. */
        void stepTextChanged();

        /** One text that paint draws, with its place and look. */
        struct Text
        {
            juce::String text;
            juce::Rectangle<float> area;
            juce::Colour colour;
            juce::Font font;
            juce::Justification justification = juce::Justification::centredLeft;
        };

        /** The texts beside the step field, as paint draws them. */
        std::vector<Text> texts() const;

        MappingPanel& owner;
        juce::Label stepLabel;
        int key = 0;
        bool selected = false;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Row)
    };

    /** The note menu's answer; does nothing once the page is gone or for 0 (dismissed). */
    static void noteMenuChosen (juce::Component::SafePointer<MappingPanel> page, int key, int result);

private:
    friend struct MappingPanelTestAccess;

    void selectKey (int key, bool moveList);
    void showNoteMenu (int key);
    juce::PopupMenu noteMenu (int key) const;
    void audition (int key);
    void stopAudition();
    juce::String selectionInfoText (int key) const;
    void fitStepRange();
    void fitStepsToShownKeys();

    juce::Rectangle<float> keyRect (int key) const;
    int keyAt (juce::Point<float> position) const;
    juce::Rectangle<float> stepRect (int step) const;
    int stepAt (juce::Point<float> position) const;

    // Steps and entries meet in 64 bits and are clamped back, as the tuning does.
    static int clampToInt (std::int64_t value) noexcept
    {
        return value < INT_MIN ? INT_MIN : (value > INT_MAX ? INT_MAX : (int) value);
    }

    bool isMapped (int key) const noexcept;
    int displayStep (int key) const noexcept;
    void assignStep (int key, int step);
    void muteKey (int key);
    float cellWidth() const noexcept;
    bool isShownKey (int key) const noexcept { return key >= firstKey && key <= firstKey + 36; }

    void fillContinuous();
    void fillPianoFingering();
    void whiteKeysOnly();
    void muteAll();
    void learnToggled();
    void scrollSteps (int direction);
    void shiftKeyboard (int direction);

    std::int64_t changeKey (const std::bitset<128>& held, const juce::String& tuningName) const;
    void drawMappingLine (juce::Graphics&, int key, juce::Colour colour, float thickness) const;

    BrausewindProcessor& processor;
    Tuning tuning;
    Keymap keymap {};
    ChoiceButtons layoutButtons;
    juce::TextButton fillContinuousButton;
    juce::TextButton fillPianoFingeringButton;
    juce::TextButton whiteKeysOnlyButton;
    juce::TextButton muteAllButton;
    juce::TextButton learnButton;
    juce::TextButton stepsLeftButton;
    juce::TextButton stepsRightButton;
    juce::TextButton octaveDownButton;
    juce::TextButton octaveUpButton;
    juce::Label infoLabel;
    juce::ListBox keyList;
    juce::Rectangle<float> stepRowArea;
    juce::Rectangle<float> connectionArea;
    juce::Rectangle<float> keyboardArea;
    juce::Rectangle<float> listHeadArea;
    int firstKey = 48;
    int firstStep = -6;
    int shownSteps = 37;
    int stepScroll = 0;
    std::int64_t fittedFirstStep = -7; // the row's first step before stepScroll, as last fitted
    int fittedShownSteps = 39;
    int selectedKey = 60;
    int dragKey = -1;
    int dragStep = INT_MIN;
    juce::Point<float> dragPoint;
    bool dragging = false;
    int auditionKey = -1;
    int lastHostNoteCount = -1;
    std::int64_t lastChangeKey = 0;
    changekey::Drawn<std::int64_t> drawn { *this };

    // Where the note menu goes: empty means on screen, asynchronously at the mouse.
    // Tests look at the menu here instead of opening a window.
    std::function<void (const juce::PopupMenu&, int key)> menuPresenter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MappingPanel)
};

} // namespace brausewind
