/*
 * Builds Tuning objects from the processor's parameters and from its scale lists and key map,
 * which tuningLock guards, and edits that shared data. buildTuning takes steps from an equal
 * division, a built-in table or the Scala and custom lists, then copies the key map and applies
 * the parameter-derived fields. The editing methods write the shared data under the lock, raise
 * tuningVersion, then switch the system or layout parameter to match. Parsing and tuning builds
 * happen before the lock is taken.
 */
#include "PluginProcessor.h"

#include "ParameterIds.h"
#include "StateText.h"
#include "../tuning/PianoKeys.h"

#include <cmath>

namespace brausewind
{

namespace
{
    // Serves both the shared Scala and custom lists, called inside underLock, and the fixed
    // systemSteps table, which is read without the lock.
    void setStepsFrom (Tuning& target, const Scale& scale) noexcept
    {
        target.setSteps (scale.data(), (int) scale.size());
    }
} // namespace

int BrausewindProcessor::getSystem() const noexcept
{
    // Rounds the raw parameter and clamps it into 0..numTuningSystems-1, so the comparisons and
    // table lookups below see only valid indices.
    return juce::jlimit (0, numTuningSystems - 1, juce::roundToInt (rawValue (ids::index::system)));
}

int BrausewindProcessor::getLayout() const noexcept
{
    return juce::jlimit (0, 2, juce::roundToInt (rawValue (ids::index::layout)));
}

// Returns false only when the audio thread found the lock busy for either copy. That part of
// target then keeps its previous contents, while the parameter-derived fields are still updated.
bool BrausewindProcessor::buildTuning (Tuning& target, bool fromAudioThread)
{
    bool complete = true;

    // The audio thread makes one attempt and keeps what it had when the lock is busy.
    const auto underLock = [this, fromAudioThread, &complete] (auto&& copy)
    {
        if (fromAudioThread)
        {
            const juce::SpinLock::ScopedTryLockType lock (tuningLock);

            if (lock.isLocked())
                copy();
            else
                complete = false;
        }
        else
        {
            const juce::SpinLock::ScopedLockType lock (tuningLock);
            copy();
        }
    };

    const int system = getSystem();

    if (system == equalDivisionSystem)
    {
        double values[maxEqualDivisions];
        // Example: 12 divisions of 1200 cents gives steps 100, 200 … 1200, so the last step is the
        // period itself. The clamp keeps n inside the values array.
        const int n = juce::jlimit (1, maxEqualDivisions, juce::roundToInt (rawValue (ids::index::divisions)));
        const double period = rawValue (ids::index::period);

        for (int i = 1; i <= n; ++i)
            values[i - 1] = i * period / n;

        target.setSteps (values, n);
    }
    else if (system < scalaFileSystem)
    {
        setStepsFrom (target, systemSteps[(size_t) system]);
    }
    else
    {
        const auto& source = system == scalaFileSystem ? scalaSteps : customSteps;
        underLock ([&] { setStepsFrom (target, source); });
    }

    // A second, separate lock attempt: on the audio thread it can fail while the steps copy
    // succeeded, leaving new steps with the old key map.
    underLock ([&] { target.keymap = keymap; });

    applyTuningParameters (target);
    return complete;
}

void BrausewindProcessor::applyTuningParameters (Tuning& target) const noexcept
{
    // "root" choice 0 is MIDI note 24.
    target.rootNote = juce::roundToInt (rawValue (ids::index::root)) + 24;
    // Example: root choice 9 is note 33. With a4 at 440 and fine at 0 this gives 440 ·
    // 2^((33−69)/12) = 55 Hz, and fine then adds its cents on top.
    target.rootFrequency = (double) rawValue (ids::index::a4)
                           * std::pow (2.0, (target.rootNote - 69) / 12.0 + (double) rawValue (ids::index::fine) / 1200.0);
    target.stretchCents = rawValue (ids::index::stretch);
    target.transposeSteps = juce::roundToInt (rawValue (ids::index::transpose));
    target.layout = getLayout();
}

Tuning BrausewindProcessor::getCurrentTuning()
{
    Tuning tuning;
    buildTuning (tuning, false);
    return tuning;
}

juce::String BrausewindProcessor::getTuningName()
{
    const int system = getSystem();

    if (system == equalDivisionSystem)
    {
        const int divisions = juce::roundToInt (rawValue (ids::index::divisions));
        const float period = rawValue (ids::index::period);

        // Any period within 0.05 cents of an octave is labelled as an ordinary n-TET.
        if (std::abs (period - 1200.0f) < 0.05f)
            return juce::String (divisions) + "-TET";

        // Other periods get a one-decimal label, e.g. 13 divisions of 1901.96 cents reads "13
        // gleiche Stufen in 1902.0 ct".
        return juce::String (divisions) + " gleiche Stufen in " + juce::String ((double) period, 1) + " ct";
    }

    if (system < scalaFileSystem)
        return juce::String::fromUTF8 (tuningSystemTable[system].name);

    juce::String name;

    {
        const juce::SpinLock::ScopedLockType lock (tuningLock);
        name = system == scalaFileSystem ? scalaName : customName;
    }

    // Only the custom system has a fallback; a Scala system with no name returns an empty string.
    if (system == customSystem && name.isEmpty())
        return "Eigene Stimmung";

    return name;
}

juce::String BrausewindProcessor::loadScala (const juce::String& text, const juce::String& fileName)
{
    const auto result = parseScala (text.toStdString());

    // A parse failure returns the error text and leaves steps, name and system untouched. An empty
    // return means success.
    if (! result.ok)
        return decodeUtf8 (result.error.data(), result.error.size());

    // The description comes from the user's file, in whatever bytes it holds.
    const auto description = decodeUtf8 (result.description.data(), result.description.size()).trim();

    // With both a file name and a description the name becomes "file – description"; otherwise it
    // is whichever of the two is not empty.
    juce::String name = fileName.isNotEmpty() ? fileName : description;

    if (fileName.isNotEmpty() && description.isNotEmpty())
        name = fileName + juce::String::fromUTF8 (" \xe2\x80\x93 ") + description;

    // Truncates to maxScaleSteps, the same limit stepsFromText applies when the state is read
    // back.
    const auto count = std::min (result.cents.size(), (size_t) maxScaleSteps);

    {
        const juce::SpinLock::ScopedLockType lock (tuningLock);
        scalaSteps.assign (result.cents.begin(), result.cents.begin() + (std::ptrdiff_t) count);
        scalaName = name;
    }

    ++tuningVersion;
    setParameterValue (ids::system, (float) scalaFileSystem);
    return {};
}

juce::String BrausewindProcessor::exportScala()
{
    const auto scale = getCurrentTuning().stepsWithPeriod();
    const auto text = writeScala (getTuningName().toStdString(), scale);
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

void BrausewindProcessor::editStep (int stepNumber, double cents)
{
    // A step that is not a finite number has no pitch; keep the scale as it is.
    if (! std::isfinite (cents))
        return;

    // stepNumber counts from 1 over this list; numbers outside it change nothing.
    auto scale = getCurrentTuning().stepsWithPeriod();

    if (stepNumber < 1 || stepNumber > (int) scale.size())
        return;

    scale[(size_t) stepNumber - 1] = cents;

    // Uses the raw system value. A tuning already past the Scala file keeps its custom name, while
    // any other has its name carried over with ", bearbeitet" appended.
    const auto newName = juce::roundToInt (rawValue (ids::index::system)) > scalaFileSystem
                             ? juce::String()
                             : getTuningName() + ", bearbeitet";

    {
        const juce::SpinLock::ScopedLockType lock (tuningLock);
        customSteps.assign (scale.begin(), scale.end());

        if (newName.isNotEmpty())
            customName = newName;
    }

    ++tuningVersion;
    setParameterValue (ids::system, (float) customSystem);
}

void BrausewindProcessor::setKeymap (const Keymap& map)
{
    {
        const juce::SpinLock::ScopedLockType lock (tuningLock);
        keymap = map;
    }

    ++tuningVersion;

    // Switching to the mapping layout makes the new map take effect; the parameter is only set
    // when it differs.
    if (getLayout() != KeyLayout::mapping)
        setParameterValue (ids::layout, (float) KeyLayout::mapping);
}

void BrausewindProcessor::setKeymapEntry (int key, int step)
{
    if (key < 0 || key >= numMidiKeys)
        return;

    // Starts from the map the current layout actually plays, so editing one key under another
    // layout keeps every other key where it sounded.
    auto map = getEffectiveKeymap();
    map[(size_t) key] = step;
    setKeymap (map);
}

Keymap BrausewindProcessor::getEffectiveKeymap()
{
    const auto tuning = getCurrentTuning();

    if (tuning.layout == KeyLayout::mapping)
        return tuning.keymap;

    auto map = tuning.stepsForAllKeys();

    for (auto& step : map)
        step -= tuning.transposeSteps;

    return map;
}

void BrausewindProcessor::resetKeymap (int kind)
{
    Tuning tuning;
    buildTuning (tuning, false);

    Keymap map {};

    switch (kind)
    {
        case 0:
            // Kind 0: the identity map placed on the root note.
            identityKeymap (map, tuning.rootNote);
            break;

        case 1:
            // Kind 1: the piano-fingering layout, computed with the transpose set to 0.
            tuning.layout = KeyLayout::pianoFingering;
            tuning.transposeSteps = 0;
            map = tuning.stepsForAllKeys();
            break;

        case 2:
        {
            // Step 0 sits on the root, or on the next white key when the root is black.
            int first = tuning.rootNote;

            while (! isWhiteKey (first))
                ++first;

            const auto whiteKeysIn = [] (int from, int to)
            {
                int count = 0;

                for (int k = from; k <= to; ++k)
                    if (isWhiteKey (k))
                        ++count;

                return count;
            };

            // Example: root 61 (C♯) gives first = 62 (D). E (64) maps to whiteKeysIn(62, 63) = 1
            // and C (60) maps to −whiteKeysIn(60, 61) = −1. Black keys stay unmapped.
            for (int key = 0; key < numMidiKeys; ++key)
            {
                if (! isWhiteKey (key))
                    map[(size_t) key] = unmappedKey;
                else if (key >= first)
                    map[(size_t) key] = whiteKeysIn (first, key - 1);
                else
                    map[(size_t) key] = -whiteKeysIn (key, first - 1);
            }
            break;
        }

        case 3:
            map.fill (unmappedKey);
            break;

        // An unknown kind leaves the zero-initialised map, so every key plays step 0.
        default:
            break;
    }

    setKeymap (map);
}

juce::String BrausewindProcessor::getScalaName()
{
    const juce::SpinLock::ScopedLockType lock (tuningLock);
    return scalaName;
}

} // namespace brausewind
