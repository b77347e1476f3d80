/*
 * Edits the processor's 128-entry keymap, which decides the tuning step each MIDI key plays,
 * through a row of step cells above a 37-key keyboard and a list box of all keys. refresh pulls a
 * fresh Tuning and the effective keymap from the processor and folds everything on screen into a
 * 64-bit change key, so that the re-fit, texts and list update only when something changed or the
 * call is forced. Mouse handlers select and audition keys, assign steps by dragging a key onto a
 * cell or a cell onto a key, or, in learn mode, by clicking a cell for the selected key. Every
 * edit goes through the processor's setKeymapEntry, setKeymap or resetKeymap and is followed by
 * refresh (true), so the panel's copies never lead the processor.
 */
#include "MappingPanel.h"

#include "../engine/ParameterIds.h"
#include "Formatters.h"
#include "LookAndFeel.h"

#include <cmath>
#include <cstring>

namespace brausewind
{

//==============================================================================
MappingPanel::MappingPanel (BrausewindProcessor& p)
    : processor (p),
      layoutButtons (*p.apvts.getParameter (ids::layout),
                     { utf8 ("Jede Taste spielt die nächste Stufe"),
                       utf8 ("Zwölf Tasten = eine Periode, jede Taste spielt die nächstgelegene Stufe"),
                       utf8 ("Eigene Zuordnung, wie hier eingestellt") })
{
    // Every entry reads as step 0 until the first refresh copies the processor's effective keymap.
    keymap.fill (0);

    addAndMakeVisible (layoutButtons);

    // Shared setup for the text buttons: label, tooltip, click handler, then shown as a child.
    const auto control = [this] (juce::TextButton& button, const char* text, const char* tooltip, std::function<void()> click)
    {
        button.setButtonText (utf8 (text));
        button.setTooltip (utf8 (tooltip));
        button.onClick = std::move (click);
        addAndMakeVisible (button);
    };

    control (fillContinuousButton, "Fortlaufend füllen",
             "Jede Taste eine Stufe, ab dem Grundton – als Ausgangspunkt für eigene Änderungen",
             [this] { fillContinuous(); });
    control (fillPianoFingeringButton, "Klaviergriff füllen",
             "Zwölf Tasten je Periode, jede Taste auf die nächstgelegene Stufe",
             [this] { fillPianoFingering(); });
    control (whiteKeysOnlyButton, "Nur weiße Tasten",
             "Weiße Tasten spielen die Stufen der Reihe nach, schwarze sind stumm – praktisch für Leitern mit 5 bis 7 Tönen (Pelog, Maqam …)",
             [this] { whiteKeysOnly(); });
    control (muteAllButton, "Alle stumm",
             "Alle Tasten stumm schalten, um nur ausgewählte Tasten zu belegen",
             [this] { muteAll(); });
    // The toggle state is the learn mode that refresh, changeKey, fitStepRange, selectKey,
    // selectionInfoText and mouseDown all read.
    learnButton.setClickingTogglesState (true);
    control (learnButton, "Lernen",
             "Lernen: Taste auf dem Master-Keyboard drücken, dann die gewünschte Stufe oben anklicken. "
             "Danach ist automatisch die nächste Taste ausgewählt.",
             [this] { learnToggled(); });

    const auto arrow = [this] (juce::TextButton& button, const char* text, const char* tooltip, std::function<void()> click)
    {
        button.setButtonText (utf8 (text));
        button.setTooltip (utf8 (tooltip));
        button.onClick = std::move (click);
        // Clicking an arrow leaves keyboard focus where it was.
        button.setWantsKeyboardFocus (false);
        addAndMakeVisible (button);
    };

    // PolkaLookAndFeel::drawButtonText draws a lone "◀" or "▶" as a triangle shape, so these show
    // even in fonts that lack the glyphs.
    arrow (stepsLeftButton, "◀", "Stufen nach links verschieben", [this] { scrollSteps (-1); });
    arrow (stepsRightButton, "▶", "Stufen nach rechts verschieben", [this] { scrollSteps (1); });
    arrow (octaveDownButton, "◀", "Klaviatur eine Oktave tiefer zeigen", [this] { shiftKeyboard (-1); });
    arrow (octaveUpButton, "▶", "Klaviatur eine Oktave höher zeigen", [this] { shiftKeyboard (1); });

    infoLabel.setFont (uiFont (12.5f, juce::Font::bold));
    infoLabel.setColour (juce::Label::textColourId, Palette::yellow);
    infoLabel.setMinimumHorizontalScale (0.7f);
    addAndMakeVisible (infoLabel);

    keyList.setModel (this);
    keyList.setRowHeight (22);
    keyList.setColour (juce::ListBox::backgroundColourId, Palette::black);
    keyList.setColour (juce::ListBox::outlineColourId, Palette::hairline);
    keyList.setOutlineThickness (1);
    addAndMakeVisible (keyList);

    Tuning start;
    processor.buildTuning (start, false);
    // The keyboard starts one octave below the root's octave; the clamp to 0..91 keeps firstKey +
    // 36 within 127. Root 60 gives 12 * 5 - 12 = 48, showing keys 48 to 84; root 5 gives -12,
    // clamped to 0.
    firstKey = juce::jlimit (0, 91, 12 * (start.rootNote / 12) - 12);
    selectedKey = juce::jlimit (0, 127, start.rootNote);

    // The list content must exist before a row can be selected in it.
    refresh (true);
    keyList.selectRow (selectedKey, true, true);
}

MappingPanel::~MappingPanel()
{
    // Releases any auditioned note so nothing keeps sounding after the panel is gone, then
    // detaches the list box from this model.
    stopAudition();

    if (keyList.getModel() != nullptr)
        keyList.setModel (nullptr);
}

//==============================================================================
void MappingPanel::refresh (bool force)
{
    // buildTuning overwrites every field, so refilling the member in place
    // equals filling a fresh Tuning and keeps its reserved storage.
    processor.buildTuning (tuning, false);
    keymap = processor.getEffectiveKeymap();

    // A count that differs from the last one seen means the host sent a note since the previous
    // refresh; lastHostNoteCount is negative until the first look.
    const int count = processor.hostNoteCount.load();

    if (count != lastHostNoteCount)
    {
        const int previous = lastHostNoteCount;
        lastHostNoteCount = count;
        const int note = processor.lastHostNote.load();

        // The first look only takes the count: notes from before the page select nothing.
        if (previous >= 0 && learnButton.getToggleState() && note >= 0)
        {
            // selectKey calls refresh (true) itself; the count now matches, so that inner call
            // does not come back here.
            selectKey (note, true);
            return;
        }
    }

    // Held keys and the tuning name are part of the key, so pressed keys and a renamed tuning also
    // trigger an update.
    const auto key = changeKey (changekey::heldKeys (processor.keyboardState), processor.getTuningName());

    if (key == lastChangeKey && ! force)
    {
        // Unchanged and not forced: only a repaint, and only when drawn reports a difference from
        // this key.
        if (drawn.differsFrom (key))
            drawn.repaintWhole();

        return;
    }

    lastChangeKey = key;
    // The full update: re-fit the step cells, then the info text, the list rows and a whole
    // repaint.
    fitStepRange();
    infoLabel.setText (selectionInfoText (selectedKey), juce::dontSendNotification);
    keyList.updateContent();
    keyList.repaint();
    drawn.repaintWhole();
}

std::int64_t MappingPanel::changeKey (const std::bitset<128>& held, const juce::String& tuningName) const
{
    using U = std::uint64_t;

    // Wrapping arithmetic throughout: the key is only ever compared.
    const auto truncated = [] (double value) -> U
    {
        // Kept below 2^63 (about 9.22e18) so the cast to int64 stays defined; larger values
        // saturate and NaN becomes 0.
        constexpr double limit = 9.2e18;

        if (! (std::abs (value) < limit))
            return std::isnan (value) ? 0 : (U) (value > 0 ? INT64_MAX : INT64_MIN);

        return (U) (std::int64_t) value;
    };

    const auto product32 = [] (int factor, int value) -> U
    {
        // Multiplying in 32-bit unsigned avoids signed overflow, and the result is sign-extended:
        // product32 (4243, -2) adds -8486 in wrapping form.
        return (U) (std::int64_t) (std::int32_t) ((std::uint32_t) factor * (std::uint32_t) value);
    };

    const int n = juce::jmax (1, tuning.numSteps());
    // n is at least 1, so n / 2 indexes the middle step; an empty step list counts as middle 0.
    const double middle = tuning.steps.empty() ? 0.0 : tuning.steps[(size_t) (n / 2)];

    // Learn mode adds 5, so toggling it alone changes the key.
    U key = learnButton.getToggleState() ? 5 : 0;
    key += 17 * truncated (1000.0 * tuning.stretchCents);
    key += 7 * truncated (1000.0 * middle);
    key += product32 (4243, stepScroll);
    key += truncated (1000.0 * tuning.period);
    key += product32 (101, tuning.transposeSteps);
    key += product32 (13, tuning.layout);
    // All of it, not hundredths: a change of a hundredth of a cent shows in the texts.
    key += changekey::bits (tuning.rootFrequency);
    key += product32 (3, tuning.rootNote);
    key += product32 (977, firstKey);
    key += product32 (131, selectedKey);
    key += product32 (7919, n);

    // Every step, not only the middle one: another scale with the same size,
    // period and middle step must show too, and so must a new name (the title).
    key += 7 * (U) tuningName.hashCode64();

    for (const double step : tuning.steps)
    {
        U bits;
        // The raw bits of each step, so even a change far below a thousandth of a cent changes the
        // key.
        std::memcpy (&bits, &step, sizeof bits);
        key = key * 1000003 + bits;
    }

    for (int k = 0; k < 128; ++k)
        key = key * 31 + (U) (std::int64_t) keymap[(size_t) k];

    // k + 1 so that a held key 0 still changes the key.
    for (int k = 0; k < 128; ++k)
        if (held[(size_t) k])
            key = key * 37 + (U) (k + 1);

    return (std::int64_t) key;
}

void MappingPanel::fitStepRange()
{
    // While learning, the row holds still: a re-fit after each assignment
    // would move the cell under the pointer, and the next click would take
    // another step.
    if (! learnButton.getToggleState())
        fitStepsToShownKeys();

    // Added in 64 bits so a large stepScroll cannot overflow int.
    const std::int64_t first = (std::int64_t) fittedFirstStep + stepScroll;

    // Every cell must name a step an int can hold, and INT_MIN means "no step".
    shownSteps = fittedShownSteps;
    // The upper bound leaves room for the at most 72 cells after firstStep; the lower bound keeps
    // every cell's step above INT_MIN.
    firstStep = (int) juce::jlimit<std::int64_t> ((std::int64_t) INT_MIN + 1, (std::int64_t) INT_MAX - 72, first);
}

void MappingPanel::fitStepsToShownKeys()
{
    std::int64_t lo = 0, hi = 0;
    bool any = false;

    // Only keys on the shown keyboard (firstKey to firstKey + 36, never past 127) decide the
    // range.
    for (int k = firstKey; k <= juce::jmin (firstKey + 36, 127); ++k)
    {
        if (! isMapped (k))
            continue;

        const std::int64_t s = displayStep (k);
        lo = any ? std::min (lo, s) : s;
        hi = any ? std::max (hi, s) : s;
        any = true;
    }

    if (! any)
    {
        // With no mapped key shown, a default range of -6 to 30 applies, which gives 39 cells from
        // -7.
        lo = -6;
        hi = 30;
    }

    const std::int64_t span = hi - lo;
    // A span under 12 gets 15 cells roughly centred: steps 0 to 7 give first = 0 - 5 / 2 - 1 = -3,
    // cells -3 to 11. A single step s gives cells s - 7 to s + 7.
    std::int64_t shown = 15, first = lo - (12 - span) / 2 - 1;

    if (span >= 12)
    {
        // Wider spans get one spare cell on each side: cells lo - 1 to hi + 1.
        shown = span + 3;
        first = lo - 1;
    }

    // Capped at 72 cells; a wider span then shows only its lower part from lo - 1.
    fittedShownSteps = (int) std::min<std::int64_t> (shown, 72);
    fittedFirstStep = first;
}

juce::String MappingPanel::selectionInfoText (int key) const
{
    auto text = utf8 ("Ausgewählt: ") + noteName (key) + utf8 (" → ");

    // A muted key shows no step or pitch data.
    if (! isMapped (key))
        return text + "stumm";

    // The shown step includes the tuning's transposition.
    const int s = displayStep (key);
    const auto pitch = pitchOfStep (tuning, s);

    text << "Stufe " << s << infoSeparator << formatDecimalComma (pitch.cents, 1) << " ct" << infoSeparator
         << formatDecimalComma (pitch.hz, 2) << " Hz" << infoSeparator << "klingt wie " << noteName (pitch.nearestNote) << " "
         << (pitch.deviation >= 0.0 ? "+" : "") << formatDecimalComma (pitch.deviation, 1) << " ct";

    if (learnButton.getToggleState())
        text << utf8 ("   —   Lernen: jetzt die Stufe oben anklicken");

    return text;
}

bool MappingPanel::isMapped (int key) const noexcept
{
    // Keys outside 0..127 count as unmapped.
    return key >= 0 && key <= 127 && keymap[(size_t) key] != unmappedKey;
}

int MappingPanel::displayStep (int key) const noexcept
{
    // The stored entry plus transposeSteps, summed in 64 bits before narrowing with clampToInt so
    // the sum cannot overflow int.
    return clampToInt ((std::int64_t) keymap[(size_t) juce::jlimit (0, 127, key)] + tuning.transposeSteps);
}

void MappingPanel::assignStep (int key, int step)
{
    if (key < 0 || key > 127)
        return;

    // The inverse of displayStep: transposition is taken off so that the key later shows exactly
    // the clicked step. Keys outside 0..127 are ignored.
    processor.setKeymapEntry (key, clampToInt ((std::int64_t) step - tuning.transposeSteps));
}

void MappingPanel::muteKey (int key)
{
    processor.setKeymapEntry (key, unmappedKey);
}

//==============================================================================
void MappingPanel::selectKey (int key, bool moveList)
{
    // Out-of-range keys are clamped to 0 or 127.
    const int k = juce::jlimit (0, 127, key);
    selectedKey = k;

    if (! isShownKey (k))
    {
        // A key off the shown keyboard moves it to start one octave below that key's octave, with
        // the same clamp as in the constructor.
        firstKey = juce::jlimit (0, 91, 12 * (k / 12) - 12);

        if (! learnButton.getToggleState()) // learning keeps the step row where it is
            stepScroll = 0;
    }

    if (moveList)
    {
        keyList.selectRow (k, true, true);
        keyList.scrollToEnsureRowIsOnscreen (k);
    }

    refresh (true);
}

void MappingPanel::audition (int key)
{
    // Only one auditioned note sounds at a time: the previous one is released first, on channel 1
    // like the note-on.
    if (auditionKey >= 0)
        processor.keyboardState.noteOff (1, auditionKey, 0.0f);

    auditionKey = -1;

    // An out-of-range key only stops the audition.
    if (key >= 0 && key <= 127)
    {
        auditionKey = key;
        processor.keyboardState.noteOn (1, key, 0.8f);
    }
}

void MappingPanel::stopAudition()
{
    if (auditionKey >= 0)
        processor.keyboardState.noteOff (1, auditionKey, 0.0f);

    auditionKey = -1;
}

//==============================================================================
juce::PopupMenu MappingPanel::noteMenu (int key) const
{
    // Muting and moving by a step need a mapped key, so those items are greyed out for a muted
    // one; the item ids are the cases of noteMenuChosen.
    const bool mapped = isMapped (key);

    juce::PopupMenu menu;
    menu.addSectionHeader (noteName (key));
    menu.addItem (1, "Stumm schalten", mapped);
    menu.addItem (2, utf8 ("Wie „Fortlaufend“"), true);
    menu.addItem (3, utf8 ("Wie „Klaviergriff“"), true);
    menu.addItem (4, utf8 ("Eine Stufe höher"), mapped);
    menu.addItem (5, "Eine Stufe tiefer", mapped);
    return menu;
}

void MappingPanel::showNoteMenu (int key)
{
    auto menu = noteMenu (key);

    // An owner-supplied menuPresenter takes over showing the menu.
    if (menuPresenter != nullptr)
    {
        menuPresenter (menu, key);
        return;
    }

    // Without a parent component the menu would fall back to JUCE's default look.
    menu.setLookAndFeel (&getLookAndFeel());

    // The menu is asynchronous; the SafePointer turns null if the panel is deleted before a choice
    // is made.
    juce::Component::SafePointer<MappingPanel> page (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                        [page, key] (int result) { noteMenuChosen (page, key, result); });
}

void MappingPanel::noteMenuChosen (juce::Component::SafePointer<MappingPanel> page, int key, int result)
{
    // Result 0 means the menu was dismissed.
    if (page == nullptr || result == 0 || key < 0 || key > 127)
        return;

    auto& panel = *page;

    switch (result)
    {
        case 1:
            panel.muteKey (key);
            break;

        case 2:
            // The continuous layout's entry for one key is its distance from the root: root 60,
            // key 64 gives step 4.
            panel.processor.setKeymapEntry (key, clampToInt ((std::int64_t) key - panel.tuning.rootNote));
            break;

        case 3:
        {
            // The piano-fingering step for this key, asked of a copy so the panel's tuning keeps
            // its own layout and transposition.
            auto copy = panel.tuning;
            copy.layout = KeyLayout::pianoFingering;
            copy.transposeSteps = 0;
            panel.processor.setKeymapEntry (key, copy.stepForKey (key));
            break;
        }

        case 4:
        case 5:
            // The menu greys these out for a muted key; a muted key has no step to move.
            if (panel.isMapped (key))
            {
                // Taking transposition off the displayed step gives back the stored entry, which
                // then moves by one.
                const std::int64_t entry = (std::int64_t) panel.displayStep (key) - panel.tuning.transposeSteps;
                panel.processor.setKeymapEntry (key, clampToInt (entry + (result == 4 ? 1 : -1)));
            }
            break;

        default:
            return;
    }

    panel.refresh (true);
}

//==============================================================================
void MappingPanel::fillContinuous()
{
    Tuning fresh;
    // A fresh Tuning, so the fill uses the processor's current root rather than the panel's last
    // copy.
    processor.buildTuning (fresh, false);
    Keymap map {};
    processor.setKeymap (identityKeymap (map, fresh.rootNote));
    stepScroll = 0;
    refresh (true);
}

void MappingPanel::fillPianoFingering()
{
    Tuning fresh;
    processor.buildTuning (fresh, false);
    fresh.layout = KeyLayout::pianoFingering;
    fresh.transposeSteps = 0;

    processor.setKeymap (fresh.stepsForAllKeys());
    stepScroll = 0;
    refresh (true);
}

void MappingPanel::whiteKeysOnly()
{
    // Both resets are the processor's own presets; muteAll keeps the step scroll as it was.
    processor.resetKeymap (2);
    stepScroll = 0;
    refresh (true);
}

void MappingPanel::muteAll()
{
    processor.resetKeymap (3);
    refresh (true);
}

void MappingPanel::learnToggled()
{
    refresh (true);
}

void MappingPanel::scrollSteps (int direction)
{
    // Scrolls by a third of the shown cells, at least one: 15 cells move by 5.
    const std::int64_t by = juce::jmax (1, shownSteps / 3);
    stepScroll = clampToInt ((std::int64_t) stepScroll + (direction < 0 ? -by : by));
    refresh (true);
}

void MappingPanel::shiftKeyboard (int direction)
{
    // One octave at a time within the same 0..91 range as elsewhere.
    firstKey = juce::jlimit (0, 91, firstKey + (direction < 0 ? -12 : 12));
    stepScroll = 0;
    refresh (true);
}

//==============================================================================
void MappingPanel::mouseDown (const juce::MouseEvent& e)
{
    // Drag state starts empty on every press; INT_MIN in dragStep means no step was pressed.
    dragging = false;
    dragKey = -1;
    dragStep = INT_MIN;
    dragPoint = e.position;

    const int k = keyAt (e.position);

    if (k >= 0)
    {
        selectKey (k, true);

        // A right click only selects and opens the menu; it neither auditions nor starts a drag.
        if (e.mods.isRightButtonDown())
        {
            showNoteMenu (k);
            return;
        }

        audition (k);
        dragKey = k;
        return;
    }

    const int s = stepAt (e.position);

    if (s == INT_MIN)
        return;

    if (learnButton.getToggleState())
    {
        const int learned = selectedKey;
        // The assignment goes to the selected key; refresh updates the panel's keymap copy before
        // the key is heard and the selection moves to the next key, stopping at 127.
        assignStep (learned, s);
        refresh (true);
        audition (learned);
        selectKey (juce::jmin (learned + 1, 127), true);
        return;
    }

    dragStep = s;
    // Pressing a cell auditions the key tuning.keyForStep reports for that step and may start a
    // drag onto a key.
    audition (tuning.keyForStep (s));
}

void MappingPanel::mouseDrag (const juce::MouseEvent& e)
{
    if (dragKey < 0 && dragStep == INT_MIN)
        return;

    dragPoint = e.position;
    // A press counts as a drag only after moving more than 6 pixels, so a plain click assigns
    // nothing on release.
    dragging = juce::roundToInt (e.position.getDistanceFrom (e.mouseDownPosition)) > 6;
    // Repaints so the panel redraws with the new dragPoint.
    repaint();
}

void MappingPanel::mouseUp (const juce::MouseEvent& e)
{
    // Releasing the mouse always ends the audition started on press.
    stopAudition();

    if (dragging && dragKey >= 0)
    {
        // A key dropped on a cell plays that cell's step.
        const int s = stepAt (e.position);

        if (s != INT_MIN && dragKey <= 127)
            assignStep (dragKey, s);
    }
    else if (dragging && dragStep != INT_MIN)
    {
        // A cell dropped on a key gives that key the step and selects it.
        const int k = keyAt (e.position);

        if (k >= 0)
        {
            assignStep (k, dragStep);
            selectKey (k, true);
        }
    }

    // The drag state is cleared in every case, drag or not.
    dragging = false;
    dragKey = -1;
    dragStep = INT_MIN;
    refresh (true);
}

//==============================================================================
void MappingPanel::resized()
{
    auto area = getLocalBounds();

    auto top = area.removeFromTop (28);
    layoutButtons.setBounds (top.removeFromLeft (300));
    top.removeFromLeft (14);

    // Three fill buttons, 148 pixels each with 6-pixel gaps.
    for (auto* button : { &fillContinuousButton, &fillPianoFingeringButton, &whiteKeysOnlyButton })
    {
        button->setBounds (top.removeFromLeft (148));
        top.removeFromLeft (6);
    }

    muteAllButton.setBounds (top.removeFromLeft (100));
    learnButton.setBounds (top.removeFromRight (110));

    area.removeFromTop (6);
    infoLabel.setBounds (area.removeFromTop (22));
    area.removeFromTop (8);

    // A 380-pixel column on the right holds the key list under a 20-pixel header area.
    auto listColumn = area.removeFromRight (380);
    listHeadArea = listColumn.removeFromTop (20).toFloat();
    keyList.setBounds (listColumn);
    area.removeFromRight (14);

    auto left = area;
    const int leftWidth = left.getWidth();

    auto stepBlock = left.removeFromTop (108);
    // The top 16 pixels of the step block stay free above the cells; 30-pixel columns on either
    // side hold the arrows.
    stepBlock.removeFromTop (16);
    const auto stepsLeftColumn = stepBlock.removeFromLeft (30);
    const auto stepsRightColumn = stepBlock.removeFromRight (30);
    stepsLeftButton.setBounds (stepsLeftColumn.withSizeKeepingCentre (30, 40));
    stepsRightButton.setBounds (stepsRightColumn.withSizeKeepingCentre (30, 40));
    stepRowArea = stepBlock.reduced (4, 0).toFloat();

    auto keyboardBlock = left.removeFromBottom (184);
    keyboardBlock.removeFromBottom (18);
    keyboardBlock.removeFromTop (16);
    // The keyboard leaves 34 pixels on each side for the 30-pixel octave arrows and is at most 150
    // tall.
    keyboardArea = juce::Rectangle<int> (34, keyboardBlock.getY(), juce::jmax (0, leftWidth - 68),
                                         juce::jmin (150, keyboardBlock.getHeight()))
                       .toFloat();

    const int arrowY = juce::roundToInt (keyboardArea.getCentreY()) - 20;
    octaveDownButton.setBounds (0, arrowY, 30, 40);
    octaveUpButton.setBounds (leftWidth - 30, arrowY, 30, 40);

    // The strip between the bottom of the step row and the top of the keyboard.
    connectionArea = { stepRowArea.getX(), stepRowArea.getBottom(), stepRowArea.getWidth(),
                       juce::jmax (0.0f, keyboardArea.getY() - stepRowArea.getBottom()) };

    const int rowHeight = keyList.getRowHeight();
    const int visibleRows = juce::jmax (1, keyList.getHeight() / juce::jmax (1, rowHeight));
    // Centres the selected row in the list: 20 visible rows and key 60 give (60 - 10) / 108, about
    // 0.46.
    const double proportion = (double) (selectedKey - visibleRows / 2) / (double) juce::jmax (1, 128 - visibleRows);
    keyList.setVerticalPosition (juce::jlimit (0.0, 1.0, proportion));
}

//==============================================================================
float MappingPanel::cellWidth() const noexcept
{
    // At least one cell, so the width is never divided by zero.
    return stepRowArea.getWidth() / (float) juce::jmax (1, shownSteps);
}

juce::Rectangle<float> MappingPanel::keyRect (int key) const
{
    int whites = 0;

    // White keys among the 37 shown keys set the width of each; from a C such as 48, that is 22.
    for (int k = firstKey; k <= firstKey + 36; ++k)
        if (isWhiteKey (k))
            ++whites;

    const float w = keyboardArea.getWidth() / (float) juce::jmax (1, whites);

    int before = 0;

    for (int k = firstKey; k < key; ++k)
        if (isWhiteKey (k))
            ++before;

    const float x = keyboardArea.getX() + (float) before * w;

    if (isWhiteKey (key))
        return { x, keyboardArea.getY(), w, keyboardArea.getHeight() };

    // A black key sits centred on the boundary before the next white key, 62 percent of a white
    // key wide and 60 percent tall.
    return { x - 0.31f * w, keyboardArea.getY(), 0.62f * w, 0.6f * keyboardArea.getHeight() };
}

int MappingPanel::keyAt (juce::Point<float> position) const
{
    if (! keyboardArea.contains (position))
        return -1;

    // Black keys are tested first because they lie on top of the white ones.
    for (const bool black : { true, false })
        for (int k = firstKey; k <= firstKey + 36; ++k)
            if (isBlackKey (k) == black && keyRect (k).contains (position))
                return k;

    return -1;
}

juce::Rectangle<float> MappingPanel::stepRect (int step) const
{
    const float cw = cellWidth();
    // In 64 bits and double, since step - firstStep can exceed int.
    const auto index = (double) ((std::int64_t) step - firstStep);
    return { stepRowArea.getX() + (float) (index * cw), stepRowArea.getY(), cw, stepRowArea.getHeight() };
}

int MappingPanel::stepAt (juce::Point<float> position) const
{
    if (! stepRowArea.contains (position))
        return INT_MIN;

    const float cw = cellWidth();

    // Also catches a NaN width.
    if (! (cw > 0.0f))
        return INT_MIN;

    // A point just inside the right edge may round up to one cell too many.
    const int index = juce::jmin ((int) ((position.x - stepRowArea.getX()) / cw), shownSteps - 1);
    return firstStep + index;
}

} // namespace brausewind
