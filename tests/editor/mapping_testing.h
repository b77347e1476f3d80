/*
 * Gives the mapping page's tests three things: accessors to the panel's private controls, areas,
 * indices and helpers; a bench that builds the page at 1128 by 652 over a prepared processor; and
 * keymaps with every key set alike. A test builds a MappingBench, drives the page through its
 * buttons, points or Access helpers, and then reads the processor's effective keymap or layout
 * parameter to see what changed. makePage can be called again to rebuild the page over the
 * processor's current state.
 */
#pragma once

// Shared by the mapping page's tests: private access, a page at its design
// size on its own, and small readers of the processor's key map.

#include "editor/Formatters.h"
#include "editor/MappingPanel.h"
#include "editor_testing.h"

#include <memory>
#include <vector>

namespace brausewind
{

// Controls come back by reference, but the areas and indices are returned by value at call time,
// so a test must read them again after the page lays out anew.
struct MappingPanelTestAccess
{
    using Row = MappingPanel::Row;

    static const Tuning& tuning (MappingPanel& p) { return p.tuning; }
    static const Keymap& keymap (MappingPanel& p) { return p.keymap; }
    static ChoiceButtons& layoutButtons (MappingPanel& p) { return p.layoutButtons; }
    static juce::TextButton& fillContinuousButton (MappingPanel& p) { return p.fillContinuousButton; }
    static juce::TextButton& fillPianoFingeringButton (MappingPanel& p) { return p.fillPianoFingeringButton; }
    static juce::TextButton& whiteKeysOnlyButton (MappingPanel& p) { return p.whiteKeysOnlyButton; }
    static juce::TextButton& muteAllButton (MappingPanel& p) { return p.muteAllButton; }
    static juce::TextButton& learnButton (MappingPanel& p) { return p.learnButton; }
    static juce::TextButton& stepsLeftButton (MappingPanel& p) { return p.stepsLeftButton; }
    static juce::TextButton& stepsRightButton (MappingPanel& p) { return p.stepsRightButton; }
    static juce::TextButton& octaveDownButton (MappingPanel& p) { return p.octaveDownButton; }
    static juce::TextButton& octaveUpButton (MappingPanel& p) { return p.octaveUpButton; }
    static juce::Label& infoLabel (MappingPanel& p) { return p.infoLabel; }
    static juce::ListBox& keyList (MappingPanel& p) { return p.keyList; }
    static juce::Rectangle<float> stepRowArea (MappingPanel& p) { return p.stepRowArea; }
    static juce::Rectangle<float> connectionArea (MappingPanel& p) { return p.connectionArea; }
    static juce::Rectangle<float> keyboardArea (MappingPanel& p) { return p.keyboardArea; }
    static juce::Rectangle<float> listHeadArea (MappingPanel& p) { return p.listHeadArea; }
    static int firstKey (MappingPanel& p) { return p.firstKey; }
    static int firstStep (MappingPanel& p) { return p.firstStep; }
    static int shownSteps (MappingPanel& p) { return p.shownSteps; }
    static int stepScroll (MappingPanel& p) { return p.stepScroll; }
    static int selectedKey (MappingPanel& p) { return p.selectedKey; }
    static int auditionKey (MappingPanel& p) { return p.auditionKey; }
    static bool dragging (MappingPanel& p) { return p.dragging; }

    static juce::Rectangle<float> keyRect (MappingPanel& p, int key) { return p.keyRect (key); }
    static int keyAt (MappingPanel& p, juce::Point<float> at) { return p.keyAt (at); }
    static juce::Rectangle<float> stepRect (MappingPanel& p, int step) { return p.stepRect (step); }
    static int stepAt (MappingPanel& p, juce::Point<float> at) { return p.stepAt (at); }
    static void selectKey (MappingPanel& p, int key, bool moveList) { p.selectKey (key, moveList); }
    static juce::String selectionInfoText (MappingPanel& p, int key) { return p.selectionInfoText (key); }
    static juce::PopupMenu noteMenu (MappingPanel& p, int key) { return p.noteMenu (key); }

    // Replaces the page's menuPresenter, so each menu the page hands to it, with its int argument,
    // reaches the test's function.
    static void presentMenusWith (MappingPanel& p, std::function<void (const juce::PopupMenu&, int)> presenter)
    {
        p.menuPresenter = std::move (presenter);
    }

    // The key is used as the list's row number; dynamic_cast yields null when the list has no
    // component for that row or it is not a Row.
    static Row* row (MappingPanel& p, int key) { return dynamic_cast<Row*> (p.keyList.getComponentForRowNumber (key)); }
};

} // namespace brausewind

namespace maptest
{
using namespace edtest;
using Access = brausewind::MappingPanelTestAccess;

constexpr int designWidth = 1128, designHeight = 652;

// The section panel the page lies on in the window.
const juce::Colour panel (0xff151517);

/** A page at its design size, drawn through the editor's look-and-feel. */
struct MappingBench : EditorBench
{
    std::unique_ptr<Styled<MappingPanel>> page;

    MappingBench()
    {
        // Prepared at 48000 Hz with 64-sample blocks, the same block size hostNoteOn feeds to
        // processBlock.
        processor.prepareToPlay (48000.0, 64);
        makePage();
    }

    void makePage()
    {
        // The old page is destroyed before the new one is built, so two pages never share the
        // processor and look-and-feel at once.
        page.reset();
        page = std::make_unique<Styled<MappingPanel>> (lookAndFeel, processor);
        page->setBounds (0, 0, designWidth, designHeight);
    }

    MappingPanel& p() { return *page; }

    Keymap processorKeymap() { return processor.getEffectiveKeymap(); }
    // The layout parameter is read as a float and rounded, so a stored 2.0 reads as choice 2.
    int layout() { return juce::roundToInt (plainValue (processor, ids::layout)); }

    juce::Point<float> keyPoint (int key)
    {
        // Low on a white key (below the black ones), high on a black key.
        const auto r = Access::keyRect (p(), key);
        // A black key's point is halfway down its rectangle, and a white key's is 10 px above its
        // bottom, below where the black keys reach.
        return { r.getCentreX(), isBlackKey (key) ? r.getY() + 0.5f * r.getHeight() : r.getBottom() - 10.0f };
    }

    juce::Point<float> stepPoint (int step) { return Access::stepRect (p(), step).getCentre(); }

    void press (juce::TextButton& button)
    {
        button.triggerClick();
        // pumpMessages runs whatever the click posted before the test checks the result.
        pumpMessages();
    }

    // Mask 0xffff covers all 16 MIDI channels, so a note held on any channel counts.
    bool sounding (int key) { return processor.keyboardState.isNoteOnForChannels (0xffff, key); }

    /** A short note the way a host or MIDI device delivers it: in an audio block. */
    void hostNoteOn (int key)
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, key, 0.9f), 0);
        // The note-off at sample 32 falls inside the same 64-sample block, so the note starts and
        // ends within one processBlock call.
        midi.addEvent (juce::MidiMessage::noteOff (1, key), 32);
        processor.processBlock (buffer, midi);
    }
};

/** Every key of the map set to one entry. */
inline Keymap uniformKeymap (int entry)
{
    Keymap map {};
    // Every entry gets the same value; mutedKeymap passes unmappedKey so that no key maps to a
    // step.
    map.fill (entry);
    return map;
}

inline Keymap mutedKeymap()
{
    return uniformKeymap (unmappedKey);
}

} // namespace maptest
