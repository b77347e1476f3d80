#include "PluginEditor.h"

#include "../engine/ParameterIds.h"
#include "Formatters.h"

#include <cmath>

namespace brausewind
{

namespace
{
    float plainValue (BrausewindProcessor& p, const char* id)
    {
        return p.apvts.getRawParameterValue (id)->load();
    }

    int systemIndex (BrausewindProcessor& p)
    {
        return juce::jlimit (0, numTuningSystems - 1, juce::roundToInt (plainValue (p, ids::system)));
    }
} // namespace

void BrausewindEditor::timerCallback()
{
    fileDialogOwner.tick();
    refreshTuningInfo();
    updateControlStates();

    // Each view repaints only when its picture would change; hidden on the
    // other page, they are not asked (showing them again repaints them).
    if (content.page == 0)
    {
        stepKeyboard.refresh();
        tuningWheel.refresh();
        scope.refresh();
        ampEnvelopeView.refresh();
        filterEnvelopeView.refresh();
    }
    else
    {
        mappingPanel.refresh (false);
    }

    refreshPresetBox();

    pressedKeyLabel.setText (pressedKeyText (processorRef.lastNote.load()), juce::dontSendNotification);
}

void BrausewindEditor::refreshPresetBox()
{
    // Program changes from the host show within one tick; a choice made in
    // the box itself is already stored and is not selected again. Once the
    // sound leaves the program, the box shows its name marked and selects no
    // item, so choosing that preset applies it again. Never applies anything.
    const int program = processorRef.currentProgram.load();
    const bool edited = ! processorRef.soundIsProgram (program);

    if (program == lastPresetIndex && edited == lastPresetEdited)
        return;

    lastPresetIndex = program;
    lastPresetEdited = edited;
    const int id = presetBox.getItemId (program);

    if (edited && id != 0)
        presetBox.setText (presetBox.getItemText (program) + " *", juce::dontSendNotification);
    else
        presetBox.setSelectedId (id, juce::dontSendNotification);
}

juce::String BrausewindEditor::pressedKeyText (int note)
{
    if (note < 0)
        return utf8 ("Gedr\xc3\xbc" "ckt: \xe2\x80\x93");

    const auto t = processorRef.getCurrentTuning();
    const int step = t.stepForKey (note);
    const auto pitch = pitchOfStep (t, step);

    return utf8 ("Gedr\xc3\xbc" "ckt: Taste ") + noteName (note) + utf8 (" \xe2\x86\x92 Stufe ") + juce::String (step)
           + infoSeparator + formatDecimalComma (pitch.cents, 1) + " ct"
           + infoSeparator + formatFrequency (pitch.hz)
           + infoSeparator + "Klavier: " + noteName (pitch.nearestNote) + " "
           + (pitch.deviation >= 0.0 ? "+" : "") + formatDecimalComma (pitch.deviation, 1) + " ct";
}

void BrausewindEditor::refreshTuningInfo()
{
    const auto t = processorRef.getCurrentTuning();
    const int n = t.numSteps();
    const double average = t.period / n;
    const int system = systemIndex (processorRef);

    auto text = processorRef.getTuningName()
                + infoSeparator + juce::String (n) + (n == 1 ? " Stufe" : " Stufen")
                + infoSeparator + "Periode " + formatDecimalComma (t.period, 1) + " ct"
                + infoSeparator + utf8 ("\xc3\x98 Schritt ") + formatDecimalComma (average, 1) + " ct"
                + infoSeparator + noteName (t.rootNote) + " = " + formatFrequency (t.rootFrequency);

    if (average > 100.5)
        text += infoSeparator + "makrotonal";
    else if (average < 99.5)
        text += infoSeparator + "mikrotonal";

    if (text == lastInfoText)
        return;

    lastInfoText = text;
    infoLabel.setText (text, juce::dontSendNotification);
    tuningBox.setTooltip (utf8 (tuningSystemInfo (system).description));
    tuningWheel.repaint();
}

void BrausewindEditor::updateControlStates()
{
    // JUCE repaints only what actually changes, so repeating this every tick is free.
    const bool equalDivision = systemIndex (processorRef) == equalDivisionSystem;

    for (const auto* id : { ids::divisions, ids::period })
    {
        auto& knob = *knobs.at (id);
        knob.slider.setEnabled (equalDivision);
        knob.slider.setAlpha (equalDivision ? 1.0f : 0.35f);
        knob.caption.setAlpha (equalDivision ? 1.0f : 0.35f);
    }

    const bool pulse = plainValue (processorRef, ids::wave1) > 3.5f || plainValue (processorRef, ids::wave2) > 3.5f;
    knobs.at (ids::pw)->slider.setAlpha (pulse ? 1.0f : 0.45f);

    const bool unisonCopies = plainValue (processorRef, ids::unison) > 1.5f;
    knobs.at (ids::detune)->slider.setAlpha (unisonCopies ? 1.0f : 0.45f);
    knobs.at (ids::spread)->slider.setAlpha (unisonCopies ? 1.0f : 0.45f);
}

} // namespace brausewind
