#include "StepKeyboard.h"

#include "../engine/ParameterIds.h"
#include "../engine/Parameters.h"
#include "ChangeKey.h"
#include "Formatters.h"
#include "KeyRepeat.h"
#include "LookAndFeel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace brausewind
{

namespace
{
    constexpr int allChannels = 0xffff;
    constexpr int playChannel = 1;
    constexpr int maxKeys = 49;
    constexpr int maxShift = 48;
    constexpr int minOffsetLimit = 400;
    constexpr float buttonWidth = 26.0f;
    constexpr float compactWidth = 30.0f;

    // Floor division: step -1 lies in period -1, not period 0.
    int floorDiv (int a, int b)
    {
        return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
    }

    namespace Hash = changekey;
} // namespace

//==============================================================================
StepKeyboard::StepKeyboard (BrausewindProcessor& p)
    : processor (p), downButton (utf8 ("◀")), upButton (utf8 ("▶"))
{
    std::fill (std::begin (letterNotes), std::end (letterNotes), -1);

    for (auto* button : { &downButton, &upButton })
    {
        button->setTooltip (utf8 ("Eine Periode tiefer bzw. höher"));
        button->setWantsKeyboardFocus (false);
        button->setMouseClickGrabsKeyboardFocus (false);
        addAndMakeVisible (button);
    }

    downButton.onClick = [this] { shiftPeriod (-1); };
    upButton.onClick = [this] { shiftPeriod (+1); };

    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);
    setTooltip (utf8 ("Eine Taste je Stufe. Klicken spielt, ziehen gleitet über die Stufen, Doppelklick ändert "
                      "die Stufe (in Hz oder Cent). Tastatur: A W S E D F T G Z H U J K O L P"));

    rebuildKeys();
    returnToRootOnNewScale (tuning);
}

StepKeyboard::~StepKeyboard()
{
    // A window closed in the middle of a press gets no mouse-up or focus loss.
    stopMouseNote();
    stopLetterNotes();
}

//==============================================================================
void StepKeyboard::resized()
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float left = std::min (w, buttonWidth);
    const float rest = w - left;
    const float right = std::min (rest, buttonWidth);
    const int buttonHeight = std::max (getHeight() - 4, 0);

    downButton.setBounds (0, 2, (int) left, buttonHeight);
    upButton.setBounds ((int) (w - right), 2, (int) right, buttonHeight);
    keyArea = { left + 6.0f, 0.0f, std::max (rest - right - 12.0f, 0.0f), std::max (h, 0.0f) };

    rebuildKeys();
}

void StepKeyboard::rebuildKeys()
{
    tuning = processor.getCurrentTuning();

    const int n = tuning.numSteps();
    int shown = n;

    // At least twelve steps, in whole periods.
    if (shown < 12)
        shown *= (int) std::ceil (12.0 / shown);

    const int count = juce::jlimit (2, maxKeys, shown + 1);
    const float slot = keyArea.getWidth() / (float) count;

    keys.clear();

    for (int i = 0; i < count; ++i)
    {
        Key key;
        key.step = periodOffset + i;
        key.midiNote = tuning.keyForStep (key.step);
        key.x = keyArea.getX() + (float) i * slot + 1.5f;
        key.y = keyArea.getY();
        key.w = std::max (slot - 3.0f, 0.0f);
        key.h = std::max (keyArea.getHeight(), 0.0f);
        keys.push_back (key);
    }
}

//==============================================================================
std::int64_t StepKeyboard::changeKey (const Tuning& t, const std::bitset<128>& held) const
{
    // Everything the keys show goes in: every step (not one sample of them),
    // the period, the key map, root, stretch, transposition, layout, the
    // offset and the held notes.
    const size_t n = t.steps.size();
    std::uint64_t key = Hash::ofSteps (t.steps);

    for (const auto v : { Hash::bits ((int) n), Hash::bits (t.period), Hash::bits (t.rootFrequency),
                          Hash::bits (t.stretchCents), Hash::bits (t.transposeSteps), Hash::bits (t.rootNote),
                          Hash::bits (t.layout), Hash::bits (periodOffset) })
        key = Hash::mix (key, v);

    for (const int step : t.keymap)
        key = Hash::mix (key, Hash::bits (step));

    for (int note = 0; note < 128; ++note)
        if (held[(size_t) note])
            key = Hash::mix (key, (std::uint64_t) note + 1);

    return (std::int64_t) key;
}

void StepKeyboard::refresh()
{
    endReleasedLetters();

    const auto t = processor.getCurrentTuning();
    returnToRootOnNewScale (t);
    const auto held = Hash::heldKeys (processor.keyboardState);
    const auto key = changeKey (t, held);

    if (key == lastChangeKey)
    {
        if (! drawn.differsFrom (key))
            return;

        // Only the screen is behind, unless a resize or a period button gave
        // the keys a snapshot other than the one the key was made from.
        if (changeKey (tuning, held) == key)
        {
            drawn.repaintWhole();
            return;
        }
    }

    lastChangeKey = key;
    rebuildKeys();
    drawn.repaintWhole();
}

void StepKeyboard::returnToRootOnNewScale (const Tuning& t)
{
    const int system = juce::roundToInt (processor.apvts.getRawParameterValue (ids::system)->load());
    const int n = t.numSteps();

    // Another scale leaves the old offset on keys that may play nothing. A
    // step edit (which switches to the edited scale) keeps the player's place.
    if (n != shownNumSteps || (system != shownSystem && system != customSystem))
        periodOffset = 0;

    shownNumSteps = n;
    shownSystem = system;
}

int StepKeyboard::offsetLimit() const
{
    // Every step of a large scale, and at least the range of MIDI keys.
    return std::max (minOffsetLimit, tuning.numSteps());
}

void StepKeyboard::shiftPeriod (int direction)
{
    const int step = std::min (tuning.numSteps(), maxShift);
    // Whole moves from the root, so that stepping back from the limit brings
    // the root to the left edge again.
    const int moves = direction > 0 ? floorDiv (periodOffset, step) + 1 : -floorDiv (-periodOffset, step) - 1;
    const int limit = offsetLimit();
    periodOffset = (int) juce::jlimit<std::int64_t> (-limit, limit, (std::int64_t) moves * step);
    rebuildKeys();
    repaint();
}

//==============================================================================
void StepKeyboard::paint (juce::Graphics& g)
{
    const int n = tuning.numSteps();

    std::vector<int> sounding;
    const auto held = Hash::heldKeys (processor.keyboardState);
    drawn.painted (g, changeKey (tuning, held));

    for (int note = 0; note < 128; ++note)
    {
        if (! held[(size_t) note])
            continue;

        if (! tuning.isMuted (note))
            sounding.push_back (tuning.stepForKey (note)); // a muted key sounds nothing
    }

    const bool compact = ! keys.empty() && keys.front().w < compactWidth;

    for (size_t index = 0; index < keys.size(); ++index)
    {
        const auto& key = keys[index];
        const auto pitch = pitchOfStep (tuning, key.step);
        const bool far = pitch.farFromPiano();
        const int pitchClass = pitch.nearestNote % 12; // negative counts as white
        const bool nearBlack = ! far && (pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10);

        juce::Colour fill, text;

        if (std::find (sounding.begin(), sounding.end(), key.step) != sounding.end())
            fill = Palette::yellow, text = Palette::black;
        else if (far)
            fill = Palette::red, text = Palette::white;
        else if (nearBlack)
            fill = Palette::black, text = Palette::cream;
        else
            fill = Palette::cream, text = Palette::black;

        // A step no MIDI key plays is shown faint.
        if (key.midiNote < 0)
            fill = fill.withAlpha ((juce::uint8) juce::roundToInt (fill.getAlpha() * 0.35f));

        g.setColour (fill);
        g.fillRoundedRectangle (key.x, key.y, key.w, key.h, 5.0f);

        const bool root = key.step - n * floorDiv (key.step, n) == 0;
        const juce::Rectangle<float> outline (key.x + 0.5f, key.y + 0.5f, std::max (key.w - 1.0f, 0.0f), std::max (key.h - 1.0f, 0.0f));

        if (key.midiNote < 0)
        {
            // Faint alone leaves a black key black on the dark panel; a dashed
            // outline in its text colour marks every key that plays nothing.
            juce::Path shape, dashes;
            shape.addRoundedRectangle (outline, 5.0f);
            const float pattern[] = { 4.0f, 3.0f };
            juce::PathStrokeType (root ? 2.5f : 1.5f).createDashedStroke (dashes, shape, pattern, 2);
            g.setColour (root ? Palette::red : text.withAlpha ((juce::uint8) 0xb3));
            g.fillPath (dashes);
        }
        else
        {
            g.setColour (root ? Palette::red : juce::Colour (0x50000000));
            g.drawRoundedRectangle (outline, 5.0f, root ? 2.5f : 1.0f);
        }

        g.setColour (text.withAlpha ((juce::uint8) 0xe6));
        g.fillEllipse (key.x + key.w / 2.0f - 3.5f, key.y + key.h - 12.0f - 3.5f, 7.0f, 7.0f);

        juce::Rectangle<float> area (key.x + 2.0f, key.y + 6.0f, std::max (key.w - 4.0f, 0.0f), std::max (key.h - 12.0f, 0.0f));
        const float numberHeight = std::min (area.getHeight(), 16.0f);

        g.setColour (text);
        g.setFont (uiFont (compact ? 10.0f : 13.0f, juce::Font::bold));
        drawWholeText (g, juce::String (key.step), area.withHeight (numberHeight), juce::Justification::centredTop, 0.7f);

        if (! compact)
        {
            area.removeFromTop (numberHeight);
            g.setFont (uiFont (10.0f, juce::Font::plain));
            g.setColour (text.withAlpha ((juce::uint8) 0xcc));

            const int rounded = juce::roundToInt (pitch.deviation);
            const juce::String deviationText = ! pitch.withinNoteNumbers() ? juce::String()
                                               : rounded > 0 ? "+" + juce::String (rounded)
                                               : rounded == 0 ? utf8 ("±0")
                                                              : juce::String (rounded);

            for (const auto& line : { formatDecimalComma (pitch.cents, 1), formatDecimalComma (pitch.hz, 1), deviationText })
            {
                const auto lineArea = area.removeFromTop (std::min (area.getHeight(), 14.0f)).toNearestInt();
                drawWholeText (g, line, lineArea.toFloat(), juce::Justification::centredTop, 0.7f);
            }
        }

        if (index < (size_t) numLetters)
        {
            // The letters play only while the keyboard has the focus.
            g.setColour (text.withAlpha ((juce::uint8) (showsFocus ? 0x8c : 0x40)));
            g.setFont (uiFont (9.5f, juce::Font::bold));
            g.drawText (juce::String::charToString ((juce::juce_wchar) juce::CharacterFunctions::toUpperCase (
                            (juce::juce_wchar) playingLetters[index])),
                        juce::Rectangle<float> (key.x + 3.0f, key.y + key.h - 18.0f, std::max (key.w * 0.5f - 8.0f, 0.0f), 12.0f),
                        juce::Justification::topLeft, true);
        }
    }
}

void StepKeyboard::paintOverChildren (juce::Graphics& g)
{
    // The letters play only now, so the whole strip says so.
    if (showsFocus)
    {
        g.setColour (Palette::red);
        g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), 6.0f, 2.0f);
    }
}

//==============================================================================
int StepKeyboard::keyAt (juce::Point<float> p) const
{
    for (size_t i = 0; i < keys.size(); ++i)
        if (juce::Rectangle<float> (keys[i].x, keys[i].y, keys[i].w, keys[i].h).contains (p))
            return (int) i;

    return -1;
}

void StepKeyboard::playKey (int index, float velocity)
{
    if (index < 0 || index >= (int) keys.size())
        return;

    const int note = keys[(size_t) index].midiNote;

    if (note < 0 || note == mouseNote)
        return;

    stopMouseNote();
    mouseNote = note;
    processor.keyboardState.noteOn (playChannel, note, velocity);
}

void StepKeyboard::endNote (int note)
{
    const bool heldElsewhere = note == mouseNote
                               || std::find (std::begin (letterNotes), std::end (letterNotes), note) != std::end (letterNotes);

    if (! heldElsewhere)
        processor.keyboardState.noteOff (playChannel, note, 0.0f);
}

void StepKeyboard::stopMouseNote()
{
    const int note = mouseNote;
    mouseNote = -1;

    if (note >= 0)
        endNote (note);
}

void StepKeyboard::stopLetterNotes()
{
    releasedLetters.reset();

    for (auto& slot : letterNotes)
    {
        const int note = slot;
        slot = -1;

        if (note >= 0)
            endNote (note);
    }
}

void StepKeyboard::mouseDown (const juce::MouseEvent& e)
{
    const int i = keyAt (e.position);

    if (i < 0)
        return;

    const auto& key = keys[(size_t) i];
    // The lower on the key, the louder.
    const float velocity = juce::jlimit (0.3f, 1.0f, (e.position.y - key.y) / key.h + 0.2f);
    playKey (i, velocity);
}

void StepKeyboard::mouseDrag (const juce::MouseEvent& e)
{
    const int i = keyAt (e.position);

    if (i >= 0)
        playKey (i, 0.8f);
}

void StepKeyboard::mouseUp (const juce::MouseEvent&)
{
    stopMouseNote();
}

void StepKeyboard::mouseDoubleClick (const juce::MouseEvent& e)
{
    stopMouseNote();

    const int i = keyAt (e.position);

    if (i >= 0)
        editStep (keys[(size_t) i].step);
}

//==============================================================================
bool StepKeyboard::keyPressed (const juce::KeyPress& key)
{
    const auto c = juce::CharacterFunctions::toLowerCase (key.getTextCharacter());
    return c != 0 && juce::String (playingLetters).containsChar (c);
}

bool StepKeyboard::keyStateChanged (bool)
{
    bool changed = false, released = false;

    for (int i = 0; i < numLetters; ++i)
    {
        const bool down = isKeyDown (playingLetters[i]);
        auto& held = letterNotes[i];

        if (down)
        {
            // A repeat's press: the note that sounds goes on.
            releasedLetters.reset ((size_t) i);

            if (held < 0 && i < (int) keys.size() && keys[(size_t) i].midiNote >= 0)
            {
                held = keys[(size_t) i].midiNote;
                processor.keyboardState.noteOn (playChannel, held, 0.8f);
                changed = true;
            }
        }
        else if (held >= 0 && ! releasedLetters[(size_t) i])
        {
            releasedLetters.set ((size_t) i);
            releasedAt[i] = clock();
            released = true;
            changed = true;
        }
    }

    // Ends the note soon after the grace, not only at a later tick.
    if (released)
        juce::Timer::callAfterDelay ((int) letterReleaseGraceMs + 2, [safe = juce::Component::SafePointer<StepKeyboard> (this)]
        {
            if (safe != nullptr)
                safe->endReleasedLetters();
        });

    return changed;
}

void StepKeyboard::endReleasedLetters()
{
    for (int i = 0; i < numLetters; ++i)
    {
        // A tick may come between a repeat's release and its press.
        if (! releasedLetters[(size_t) i] || clock() - releasedAt[i] < letterReleaseGraceMs)
            continue;

        releasedLetters.reset ((size_t) i);
        const int note = letterNotes[i];

        if (note >= 0 && ! isKeyDown (playingLetters[i]))
        {
            letterNotes[i] = -1;
            endNote (note);
        }
    }
}

void StepKeyboard::focusGained (FocusChangeType)
{
    askForKeyRepeatsWithoutReleases();
    showsFocus = true;
    repaint();
}

void StepKeyboard::focusLost (FocusChangeType)
{
    stopLetterNotes();
    showsFocus = false;
    repaint();
}

//==============================================================================
StepEditForm::StepEditForm (const juce::String& currentText)
    : juce::Component ("Wert"), okButton ("OK"), cancelButton ("Abbrechen")
{
    // JUCE's alert window puts its buttons first in the focus order, so the
    // typing went to "OK"; here the field comes first and the buttons after.
    value.setText (currentText, false);
    value.setSelectAllWhenFocused (true);
    value.setExplicitFocusOrder (1);
    value.onReturnKey = [this] { finish (1); };
    value.onEscapeKey = [this] { finish (0); };
    addAndMakeVisible (value);

    for (auto* button : { &okButton, &cancelButton })
    {
        button->setExplicitFocusOrder (2);
        button->setMouseClickGrabsKeyboardFocus (false);
        addAndMakeVisible (button);
    }

    okButton.onClick = [this] { finish (1); };
    cancelButton.onClick = [this] { finish (0); };
    setSize (280, 66);
}

void StepEditForm::finish (int result)
{
    // A second Return queued before the window closed finishes nothing.
    if (finished || onFinish == nullptr)
        return;

    finished = true;
    onFinish (result);
}

void StepEditForm::resized()
{
    auto area = getLocalBounds();
    value.setBounds (area.removeFromTop (22));

    auto buttons = area.removeFromBottom (28);
    const int w = 100, gap = 16;
    const int x = buttons.getCentreX() - w - gap / 2;
    okButton.setBounds (x, buttons.getY(), w, buttons.getHeight());
    cancelButton.setBounds (x + w + gap, buttons.getY(), w, buttons.getHeight());
}

void StepEditForm::parentHierarchyChanged()
{
    // Styled like the text fields of the alert window it sits in.
    value.setColour (juce::TextEditor::outlineColourId, findColour (juce::ComboBox::outlineColourId));
    value.applyFontToAllText (getLookAndFeel().getAlertWindowMessageFont());
}

namespace
{
    // The alert window's title, message and icon around the form it owns.
    struct StepEditWindow final : juce::AlertWindow
    {
        StepEditWindow (const juce::String& title, const juce::String& message, juce::Component* associated,
                        const juce::String& currentText)
            : juce::AlertWindow (title, message, juce::MessageBoxIconType::QuestionIcon, associated),
              form (currentText)
        {
            addCustomComponent (&form);
        }

        ~StepEditWindow() override { removeCustomComponent (0); }

        StepEditForm form;
    };
} // namespace

//==============================================================================
std::optional<StepKeyboard::StepEdit> StepKeyboard::stepEditFor (int step) const
{
    const int n = tuning.numSteps();
    const int b = floorDiv (step, n);
    const int k = step - b * n;

    if (k == 0 && b <= 0)
        return std::nullopt;

    StepEdit edit;
    edit.step = step;
    edit.periodIndex = b;
    edit.stepInPeriod = k;
    edit.numSteps = n;
    edit.stretchFactor = (tuning.period + tuning.stretchCents) / tuning.period;
    edit.rootFrequency = tuning.rootFrequency;
    edit.period = tuning.period;
    edit.currentCents = tuning.centsForStep (step);
    edit.currentText = formatDecimalComma (edit.currentCents, 3);
    return edit;
}

StepKeyboard::Dialog StepKeyboard::dialogFor (int step) const
{
    Dialog dialog;

    if (const auto edit = stepEditFor (step))
    {
        dialog.icon = juce::MessageBoxIconType::QuestionIcon;
        dialog.title = utf8 ("Stufe ") + juce::String (step) + utf8 (" ändern");
        dialog.message = utf8 ("Neuer Wert in Cent über dem Grundton oder in Hertz (z. B. „701,96“ oder „392 Hz“).\n"
                               "Die Stimmung wird dabei zu „Eigene (bearbeitet)“.");
        dialog.valueText = edit->currentText;
    }
    else
    {
        dialog.icon = juce::MessageBoxIconType::InfoIcon;
        dialog.title = "Brausewind";
        dialog.message = utf8 ("Der Grundton selbst bleibt bei 0 ct. Verschiebe ihn mit Kammerton, Feinstimmung oder Grundton.\n"
                               "Die Taste eine Periode höher ändert die Periode.");
    }

    return dialog;
}

void StepKeyboard::editStep (int step)
{
    const auto edit = stepEditFor (step);
    const auto dialog = dialogFor (step);

    if (dialogPresenter != nullptr)
    {
        dialogPresenter (dialog);
        return;
    }

    if (! edit.has_value())
    {
        juce::AlertWindow::showMessageBoxAsync (dialog.icon, dialog.title, dialog.message);
        return;
    }

    auto* window = new StepEditWindow (dialog.title, dialog.message, this, dialog.valueText);

    // The modal manager deletes the window once it is dismissed; the dialog
    // may outlive the keyboard (the editor closed meanwhile).
    connectStepEditForm (window->form, *edit, [window] (int result) { window->exitModalState (result); });
    window->enterModalState (true, nullptr, true);
}

void StepKeyboard::connectStepEditForm (StepEditForm& form, const StepEdit& edit, std::function<void (int)> close)
{
    juce::Component::SafePointer<StepKeyboard> keyboard (this);

    form.onFinish = [keyboard, &form, edit, close] (int result)
    {
        const auto text = form.valueField().getText();
        close (result);

        if (keyboard != nullptr)
            keyboard->applyStepEdit (result, text, edit);
    };
}

void StepKeyboard::applyStepEdit (int result, const juce::String& input, const StepEdit& edit)
{
    if (result != 1)
        return;

    // Read as the knobs' value boxes read: a number, then nothing, cents or
    // hertz. Anything else is no value, never 0 ct.
    const auto typed = readTypedNumber (input);

    if (! typed.has_value())
        return;

    double cents = 0.0;

    if (typed->unit.equalsIgnoreCase ("hz"))
    {
        if (! (typed->value > 0.0))
            return;

        cents = 1200.0 * std::log2 (typed->value / edit.rootFrequency);
    }
    else if (const auto read = readTypedCents (input))
    {
        cents = *read;
    }
    else
    {
        return;
    }

    // Confirming the value shown is no edit: the tuning stays what it is.
    if (std::abs (cents - edit.currentCents) < 0.0005)
        return;

    // The user sees stretched pitches; the scale holds unstretched ones.
    cents /= edit.stretchFactor;

    // Text too large for a double, or a stretch that cancels the period, has no pitch.
    if (! std::isfinite (cents))
        return;

    if (edit.stepInPeriod != 0)
    {
        processor.editStep (edit.stepInPeriod, cents - edit.periodIndex * edit.period);
    }
    else
    {
        // A key b periods above the root sets the period to a b-th of its pitch.
        const double newPeriod = cents / edit.periodIndex;

        if (newPeriod > 1.0)
            processor.editStep (edit.numSteps, newPeriod);
    }

    refresh();
}

} // namespace brausewind
