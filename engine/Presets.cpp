/*
 * Holds the factory sound list and serves it to hosts as programs; each preset names only the
 * parameters it moves away from their defaults, in plain units. Selecting a program stores its
 * index, resets every parameter to its default, then applies the listed values. soundIsProgram
 * checks the current parameters against that same result. Every write in setCurrentProgram goes
 * through setNotifyingHost, which records writes made off the message thread in
 * heldBackNotifications.
 */
#include "Presets.h"

#include "ParameterIds.h"
#include "PluginProcessor.h"

#include <cmath>

namespace brausewind
{

// The list holds 18 presets, the figure factoryPresetCount gives. Values are plain and are snapped
// into each parameter's range when applied. The first preset lists nothing, so it is the set of
// all defaults. Reordering the list changes which index each preset answers to in getProgramName
// and setCurrentProgram.
const std::vector<Preset>& getFactoryPresets()
{
    // Function-local static: the host and the editor may ask for it first, from different threads.
    static const std::vector<Preset> presets {
        { "Grundklang", {} },
        { "Vierteltöne – Fläche",
          { { ids::divisions, 24.0f }, { ids::wave1, 2.0f }, { ids::wave2, 2.0f }, { ids::osc2fine, 9.0f },
            { ids::mix, 0.5f }, { ids::unison, 4.0f }, { ids::detune, 14.0f }, { ids::spread, 0.8f },
            { ids::cutoff, 2500.0f }, { ids::resonance, 0.2f }, { ids::fenv, 0.25f }, { ids::attack, 0.6f },
            { ids::decay, 1.0f }, { ids::sustain, 0.8f }, { ids::release, 1.5f }, { ids::hall, 0.45f },
            { ids::vibrato, 6.0f }, { ids::lforate, 4.5f } } },
        { "19-TET – Orgel",
          { { ids::divisions, 19.0f }, { ids::wave1, 0.0f }, { ids::wave2, 3.0f }, { ids::osc2steps, 19.0f },
            { ids::osc2fine, 0.0f }, { ids::mix, 0.3f }, { ids::cutoff, 5000.0f }, { ids::attack, 0.01f },
            { ids::decay, 0.2f }, { ids::sustain, 1.0f }, { ids::release, 0.15f }, { ids::hall, 0.3f } } },
        { "31-TET – Huygens-Chor",
          { { ids::divisions, 31.0f }, { ids::wave1, 2.0f }, { ids::wave2, 1.0f }, { ids::osc2steps, 0.0f },
            { ids::mix, 0.4f }, { ids::unison, 6.0f }, { ids::detune, 10.0f }, { ids::spread, 1.0f },
            { ids::cutoff, 1800.0f }, { ids::fenv, 0.2f }, { ids::attack, 0.4f }, { ids::release, 1.2f },
            { ids::hall, 0.55f } } },
        { "Bohlen-Pierce – Glocke",
          { { ids::system, 11.0f }, { ids::wave1, 0.0f }, { ids::wave2, 0.0f }, { ids::osc2steps, 13.0f },
            { ids::osc2fine, 0.0f }, { ids::mix, 0.3f }, { ids::attack, 0.001f }, { ids::decay, 1.8f },
            { ids::sustain, 0.0f }, { ids::release, 1.6f }, { ids::cutoff, 9000.0f }, { ids::hall, 0.5f } } },
        { "Gamelan Pelog",
          { { ids::system, 17.0f }, { ids::wave1, 1.0f }, { ids::wave2, 0.0f }, { ids::osc2steps, 7.0f },
            { ids::osc2fine, 14.0f }, { ids::mix, 0.45f }, { ids::attack, 0.001f }, { ids::decay, 1.2f },
            { ids::sustain, 0.0f }, { ids::release, 1.2f }, { ids::cutoff, 8000.0f }, { ids::hall, 0.4f } } },
        { "Slendro – Gong",
          { { ids::system, 16.0f }, { ids::wave1, 0.0f }, { ids::wave2, 0.0f }, { ids::osc2steps, 5.0f },
            { ids::osc2fine, 7.0f }, { ids::mix, 0.4f }, { ids::attack, 0.002f }, { ids::decay, 2.5f },
            { ids::sustain, 0.0f }, { ids::release, 2.0f }, { ids::hall, 0.5f }, { ids::vibrato, 3.0f },
            { ids::lforate, 0.7f } } },
        { "Partch – Chromelodeon",
          { { ids::system, 10.0f }, { ids::wave1, 2.0f }, { ids::wave2, 4.0f }, { ids::pw, 0.3f },
            { ids::mix, 0.4f }, { ids::cutoff, 3000.0f }, { ids::fenv, 0.1f }, { ids::attack, 0.02f },
            { ids::sustain, 0.9f }, { ids::release, 0.3f }, { ids::hall, 0.3f } } },
        { "Naturtonreihe – Bordun",
          { { ids::system, 8.0f }, { ids::wave1, 2.0f }, { ids::unison, 3.0f }, { ids::detune, 4.0f },
            { ids::spread, 0.6f }, { ids::cutoff, 1800.0f }, { ids::resonance, 0.35f }, { ids::lfofilter, 0.15f },
            { ids::lforate, 0.2f }, { ids::attack, 1.5f }, { ids::release, 2.5f }, { ids::hall, 0.5f } } },
        { "Carlos Alpha – Streicher",
          { { ids::system, 13.0f }, { ids::wave1, 2.0f }, { ids::wave2, 2.0f }, { ids::osc2fine, -8.0f },
            { ids::mix, 0.5f }, { ids::unison, 5.0f }, { ids::detune, 18.0f }, { ids::spread, 1.0f },
            { ids::attack, 0.35f }, { ids::release, 0.8f }, { ids::cutoff, 4000.0f }, { ids::vibrato, 8.0f } } },
        { "Maqam Rast – Ney",
          { { ids::system, 18.0f }, { ids::wave1, 1.0f }, { ids::noise, 0.12f }, { ids::cutoff, 3500.0f },
            { ids::resonance, 0.25f }, { ids::vibrato, 12.0f }, { ids::lforate, 5.5f }, { ids::attack, 0.08f },
            { ids::release, 0.3f }, { ids::glide, 0.08f }, { ids::hall, 0.35f } } },
        { "Werckmeister – Cembalo",
          { { ids::system, 4.0f }, { ids::layout, 1.0f }, { ids::wave1, 4.0f }, { ids::pw, 0.2f },
            { ids::wave2, 2.0f }, { ids::osc2steps, 12.0f }, { ids::mix, 0.3f }, { ids::attack, 0.001f },
            { ids::decay, 0.9f }, { ids::sustain, 0.0f }, { ids::release, 0.5f }, { ids::cutoff, 7000.0f },
            { ids::fenv, 0.3f }, { ids::keytrack, 0.8f }, { ids::hall, 0.25f } } },
        { "Reine Stimmung – Orgel",
          { { ids::system, 1.0f }, { ids::layout, 1.0f }, { ids::wave1, 0.0f }, { ids::wave2, 1.0f },
            { ids::osc2steps, 12.0f }, { ids::mix, 0.35f }, { ids::attack, 0.02f }, { ids::sustain, 1.0f },
            { ids::release, 0.2f }, { ids::hall, 0.35f } } },
        { "5-TET – Makro-Bass",
          { { ids::divisions, 5.0f }, { ids::root, 12.0f }, { ids::wave1, 2.0f }, { ids::wave2, 3.0f },
            { ids::osc2steps, -5.0f }, { ids::mix, 0.5f }, { ids::cutoff, 600.0f }, { ids::resonance, 0.45f },
            { ids::fenv, 0.45f }, { ids::fattack, 0.001f }, { ids::fdecay, 0.25f }, { ids::fsustain, 0.0f },
            { ids::attack, 0.002f }, { ids::decay, 0.3f }, { ids::sustain, 0.8f }, { ids::release, 0.12f },
            { ids::hall, 0.05f }, { ids::glide, 0.06f } } },
        { "Goldene Stufen – Treppe",
          { { ids::system, 22.0f }, { ids::wave1, 3.0f }, { ids::cutoff, 3000.0f }, { ids::glide, 0.6f },
            { ids::glidemode, 1.0f }, { ids::hall, 0.5f }, { ids::release, 0.8f } } },
        { "Gespreizte Oktave – E-Piano",
          { { ids::stretch, 12.0f }, { ids::wave1, 0.0f }, { ids::wave2, 0.0f }, { ids::osc2steps, 24.0f },
            { ids::mix, 0.2f }, { ids::attack, 0.002f }, { ids::decay, 1.5f }, { ids::sustain, 0.2f },
            { ids::release, 0.6f }, { ids::velocity, 0.9f }, { ids::hall, 0.25f } } },
        { "Carlos Gamma – Schwebung",
          { { ids::system, 15.0f }, { ids::wave1, 0.0f }, { ids::wave2, 2.0f }, { ids::osc2steps, 1.0f },
            { ids::mix, 0.5f }, { ids::cutoff, 2500.0f }, { ids::attack, 0.2f }, { ids::release, 1.0f },
            { ids::hall, 0.4f } } },
        { "72-TET – Mikro-Glissando",
          { { ids::divisions, 72.0f }, { ids::wave1, 2.0f }, { ids::unison, 2.0f }, { ids::detune, 5.0f },
            { ids::glide, 0.4f }, { ids::glidemode, 1.0f }, { ids::cutoff, 4000.0f }, { ids::release, 0.5f } } },
    };

    return presets;
}

//==============================================================================
int BrausewindProcessor::getNumPrograms()
{
    // Programs are the factory presets by list position, so this is 18.
    return (int) getFactoryPresets().size();
}

int BrausewindProcessor::getCurrentProgram()
{
    // An atomic read, because a host may set the program from a different thread than the one
    // asking.
    return currentProgram;
}

void BrausewindProcessor::setCurrentProgram (int index)
{
    const auto& presets = getFactoryPresets();

    // An index outside the list is ignored: neither currentProgram nor any parameter changes.
    if (index < 0 || index >= (int) presets.size())
        return;

    // Stored before any value is written, so the editor polling currentProgram may see the new
    // index while the parameters still hold older values.
    currentProgram = index;

    // Reset first, so a preset sounds the same whatever was set before it.
    for (auto* parameter : parameters)
        setNotifyingHost (*parameter, parameter->getDefaultValue());

    // The listed values are applied by id after the reset. For "Vierteltöne – Fläche", divisions
    // becomes 24, and every parameter the preset does not list keeps the default just set. An id
    // listed twice ends at its later value.
    for (const auto& value : presets[(size_t) index].values)
        setParameterValue (value.parameterId, value.value);
}

const juce::String BrausewindProcessor::getProgramName (int index)
{
    const auto& presets = getFactoryPresets();

    if (index < 0 || index >= (int) presets.size())
        return {};

    // Names are stored as UTF-8 bytes, so decoding them as UTF-8 keeps the umlauts and dashes
    // intact.
    return juce::String::fromUTF8 (presets[(size_t) index].name);
}

void BrausewindProcessor::changeProgramName (int, const juce::String&)
{
    // Factory presets keep their names.
}

void BrausewindProcessor::setParameterValue (const juce::String& parameterId, float plainValue)
{
    // An id with no parameter in the tree is skipped without effect.
    if (auto* parameter = apvts.getParameter (parameterId))
    {
        const auto& range = parameter->getNormalisableRange();
        // snapToLegalValue clamps the plain value into the range, and onto its interval if it has
        // one, before it becomes the 0 to 1 value the parameter stores. A value above the maximum
        // therefore lands on 1.
        setNotifyingHost (*parameter, range.convertTo0to1 (range.snapToLegalValue (plainValue)));
    }
}

bool BrausewindProcessor::soundIsProgram (int index) const
{
    const auto& presets = getFactoryPresets();

    if (index < 0 || index >= (int) presets.size())
        return false;

    const auto& values = presets[(size_t) index].values;

    // Each parameter's expected value starts as its normalised default. Every matching preset
    // entry replaces it in turn, so the last entry for an id wins, just as it does when
    // setCurrentProgram applies the entries in order.
    for (auto* parameter : parameters)
    {
        float expected = parameter->getDefaultValue();

        for (const auto& value : values)
        {
            if (parameter->getParameterID() == value.parameterId)
            {
                const auto& range = parameter->getNormalisableRange();
                // Converted exactly as setParameterValue converts it, so a preset that was just
                // applied compares equal.
                expected = range.convertTo0to1 (range.snapToLegalValue (value.value));
            }
        }

        // Stored values pass through the plain range once, so allow its rounding.
        if (std::abs (parameter->getValue() - expected) > 1.0e-5f)
            return false;
    }

    // Reached only when every parameter matched within the tolerance.
    return true;
}

// Both the reset and the preset values reach the parameters through this method. The bit is the
// parameter's host index, which the constructor asserts equals its position and the header's
// static_assert keeps below 64, so the shift stays inside the word.
void BrausewindProcessor::setNotifyingHost (juce::RangedAudioParameter& parameter, float normalisedValue)
{
    // setValueNotifyingHost takes a normalised value, so callers convert plain values first.
    parameter.setValueNotifyingHost (normalisedValue);

    // Off the message thread a wrapper holds this notification back until the
    // end of the next block (see heldBackNotifications).
    if (! juce::MessageManager::existsAndIsCurrentThread())
        heldBackNotifications.fetch_or (std::uint64_t { 1 } << parameter.getParameterIndex());
}

} // namespace brausewind
