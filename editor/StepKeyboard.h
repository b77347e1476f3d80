#pragma once

// The play page's keyboard of scale steps: one key per step, coloured by its
// distance from the nearest piano note. Mouse and sixteen computer letters
// play into the processor's keyboard state; a double click retunes a step.

#include "../engine/PluginProcessor.h"
#include "ChangeKey.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace brausewind
{

/** The body of the step-edit dialog: the value field, which takes the keyboard
    focus with its text selected, and the buttons. Return and "OK" finish with
    1, Escape and "Abbrechen" with 0. */
class StepEditForm : public juce::Component
{
public:
    explicit StepEditForm (const juce::String& currentText);

    juce::TextEditor& valueField() { return value; }
    void resized() override;
    void parentHierarchyChanged() override;

    std::function<void (int result)> onFinish;

private:
    void finish (int result);

    juce::TextEditor value;
    juce::TextButton okButton, cancelButton;
    bool finished = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepEditForm)
};

class StepKeyboard : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit StepKeyboard (BrausewindProcessor&);
    ~StepKeyboard() override;

    /** Rebuilds and repaints only when something the keys show has changed. */
    void refresh();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    bool keyStateChanged (bool isKeyDown) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    void resized() override;

    struct Key
    {
        int step = 0;      // absolute scale step; 0 is the root
        int midiNote = -1; // the MIDI key that plays it, -1 when none does
        float x = 0, y = 0, w = 0, h = 0;
    };

    /** Letter i plays visible key i. */
    static constexpr const char* playingLetters = "awsedftgzhujkolp";
    static constexpr int numLetters = 16;

    /** How long a letter must stay up before its note ends: far longer than
        the moment between the release and the press of one key repeat. */
    static constexpr double letterReleaseGraceMs = 30.0;

    /** What a double click puts before the user: a message box, or the question
        whose form (a StepEditForm) starts with `valueText`. */
    struct Dialog
    {
        juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
        juce::String title, message;
        juce::String valueText; // empty for a message
    };

private:
    friend struct StepKeyboardTestAccess;
    friend struct StepKeyboardDialogTestAccess;

    /** What the edit dialog of one step needs, as it was when the dialog opened. */
    struct StepEdit
    {
        int step = 0;
        int periodIndex = 0;  // b: floor (step / N)
        int stepInPeriod = 0; // k: step - b × N
        int numSteps = 1;
        double stretchFactor = 1.0;
        double rootFrequency = 0.0;
        double period = 1200.0;
        double currentCents = 0.0; // the step's sounding cents
        juce::String currentText;  // the same, shown in the value field
    };

    void editStep (int step);
    Dialog dialogFor (int step) const;
    /** Empty for the root and its repeats below it, which cannot be edited. */
    std::optional<StepEdit> stepEditFor (int step) const;
    void applyStepEdit (int result, const juce::String& text, const StepEdit&);
    /** Makes the form finish the edit: `close` ends the dialog, then the value is applied. */
    void connectStepEditForm (StepEditForm&, const StepEdit&, std::function<void (int result)> close);

    void rebuildKeys();
    int keyAt (juce::Point<float>) const;
    void playKey (int index, float velocity);
    void stopMouseNote();
    void shiftPeriod (int direction);
    void returnToRootOnNewScale (const Tuning&);
    int offsetLimit() const;
    void stopLetterNotes();
    /** Ends the notes of the letters let go at least letterReleaseGraceMs ago that are still up. */
    void endReleasedLetters();
    /** Note-off, unless the mouse or another letter still holds that note. */
    void endNote (int midiNote);
    std::int64_t changeKey (const Tuning&, const std::bitset<128>& held) const;

    BrausewindProcessor& processor;
    Tuning tuning;
    std::vector<Key> keys;
    int periodOffset = 0;
    int mouseNote = -1;
    int letterNotes[numLetters];
    // Letters seen up while their note sounds, and when. Unless asked not to
    // (and some servers can't), X sends each repeat of a held key as a release
    // and a press, at times a moment apart; a release counts once the key has
    // stayed up for letterReleaseGraceMs.
    std::bitset<numLetters> releasedLetters;
    double releasedAt[numLetters] {};
    juce::TextButton downButton, upButton;
    juce::Rectangle<float> keyArea;
    std::int64_t lastChangeKey = 0;
    changekey::Drawn<std::int64_t> drawn { *this };
    int shownNumSteps = -1, shownSystem = -1; // the scale periodOffset belongs to
    bool showsFocus = false;                   // the letters play
    // The platform's key-state query; a test puts its own in place.
    bool (*isKeyDown) (int keyCode) = &juce::KeyPress::isKeyCurrentlyDown;
    // Milliseconds; a test puts its own clock in place.
    double (*clock)() = &juce::Time::getMillisecondCounterHiRes;
    // Where dialogs go: empty means on screen. Tests look at them here instead of opening a window.
    std::function<void (const Dialog&)> dialogPresenter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepKeyboard)
};

} // namespace brausewind
