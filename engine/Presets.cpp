#include "Presets.h"
#include "PluginProcessor.h"

namespace brausewind
{

const std::vector<Preset>& getFactoryPresets()
{
    // Function-local static: the host and the editor may ask for it first, from different threads.
    static const std::vector<Preset> presets {
        { "Grundklang", {} },
        { "Vierteltöne – Fläche",
          { { "divisions", 24.0f }, { "wave1", 2.0f }, { "wave2", 2.0f }, { "osc2fine", 9.0f }, { "mix", 0.5f },
            { "unison", 4.0f }, { "detune", 14.0f }, { "spread", 0.8f }, { "cutoff", 2500.0f }, { "resonance", 0.2f },
            { "fenv", 0.25f }, { "attack", 0.6f }, { "decay", 1.0f }, { "sustain", 0.8f }, { "release", 1.5f },
            { "hall", 0.45f }, { "vibrato", 6.0f }, { "lforate", 4.5f } } },
        { "19-TET – Orgel",
          { { "divisions", 19.0f }, { "wave1", 0.0f }, { "wave2", 3.0f }, { "osc2steps", 19.0f }, { "osc2fine", 0.0f },
            { "mix", 0.3f }, { "cutoff", 5000.0f }, { "attack", 0.01f }, { "decay", 0.2f }, { "sustain", 1.0f },
            { "release", 0.15f }, { "hall", 0.3f } } },
        { "31-TET – Huygens-Chor",
          { { "divisions", 31.0f }, { "wave1", 2.0f }, { "wave2", 1.0f }, { "osc2steps", 0.0f }, { "mix", 0.4f },
            { "unison", 6.0f }, { "detune", 10.0f }, { "spread", 1.0f }, { "cutoff", 1800.0f }, { "fenv", 0.2f },
            { "attack", 0.4f }, { "release", 1.2f }, { "hall", 0.55f } } },
        { "Bohlen-Pierce – Glocke",
          { { "system", 11.0f }, { "wave1", 0.0f }, { "wave2", 0.0f }, { "osc2steps", 13.0f }, { "osc2fine", 0.0f },
            { "mix", 0.3f }, { "attack", 0.001f }, { "decay", 1.8f }, { "sustain", 0.0f }, { "release", 1.6f },
            { "cutoff", 9000.0f }, { "hall", 0.5f } } },
        { "Gamelan Pelog",
          { { "system", 17.0f }, { "wave1", 1.0f }, { "wave2", 0.0f }, { "osc2steps", 7.0f }, { "osc2fine", 14.0f },
            { "mix", 0.45f }, { "attack", 0.001f }, { "decay", 1.2f }, { "sustain", 0.0f }, { "release", 1.2f },
            { "cutoff", 8000.0f }, { "hall", 0.4f } } },
        { "Slendro – Gong",
          { { "system", 16.0f }, { "wave1", 0.0f }, { "wave2", 0.0f }, { "osc2steps", 5.0f }, { "osc2fine", 7.0f },
            { "mix", 0.4f }, { "attack", 0.002f }, { "decay", 2.5f }, { "sustain", 0.0f }, { "release", 2.0f },
            { "hall", 0.5f }, { "vibrato", 3.0f }, { "lforate", 0.7f } } },
        { "Partch – Chromelodeon",
          { { "system", 10.0f }, { "wave1", 2.0f }, { "wave2", 4.0f }, { "pw", 0.3f }, { "mix", 0.4f },
            { "cutoff", 3000.0f }, { "fenv", 0.1f }, { "attack", 0.02f }, { "sustain", 0.9f }, { "release", 0.3f },
            { "hall", 0.3f } } },
        { "Naturtonreihe – Bordun",
          { { "system", 8.0f }, { "wave1", 2.0f }, { "unison", 3.0f }, { "detune", 4.0f }, { "spread", 0.6f },
            { "cutoff", 1800.0f }, { "resonance", 0.35f }, { "lfofilter", 0.15f }, { "lforate", 0.2f },
            { "attack", 1.5f }, { "release", 2.5f }, { "hall", 0.5f } } },
        { "Carlos Alpha – Streicher",
          { { "system", 13.0f }, { "wave1", 2.0f }, { "wave2", 2.0f }, { "osc2fine", -8.0f }, { "mix", 0.5f },
            { "unison", 5.0f }, { "detune", 18.0f }, { "spread", 1.0f }, { "attack", 0.35f }, { "release", 0.8f },
            { "cutoff", 4000.0f }, { "vibrato", 8.0f } } },
        { "Maqam Rast – Ney",
          { { "system", 18.0f }, { "wave1", 1.0f }, { "noise", 0.12f }, { "cutoff", 3500.0f }, { "resonance", 0.25f },
            { "vibrato", 12.0f }, { "lforate", 5.5f }, { "attack", 0.08f }, { "release", 0.3f }, { "glide", 0.08f },
            { "hall", 0.35f } } },
        { "Werckmeister – Cembalo",
          { { "system", 4.0f }, { "layout", 1.0f }, { "wave1", 4.0f }, { "pw", 0.2f }, { "wave2", 2.0f },
            { "osc2steps", 12.0f }, { "mix", 0.3f }, { "attack", 0.001f }, { "decay", 0.9f }, { "sustain", 0.0f },
            { "release", 0.5f }, { "cutoff", 7000.0f }, { "fenv", 0.3f }, { "keytrack", 0.8f }, { "hall", 0.25f } } },
        { "Reine Stimmung – Orgel",
          { { "system", 1.0f }, { "layout", 1.0f }, { "wave1", 0.0f }, { "wave2", 1.0f }, { "osc2steps", 12.0f },
            { "mix", 0.35f }, { "attack", 0.02f }, { "sustain", 1.0f }, { "release", 0.2f }, { "hall", 0.35f } } },
        { "5-TET – Makro-Bass",
          { { "divisions", 5.0f }, { "root", 12.0f }, { "wave1", 2.0f }, { "wave2", 3.0f }, { "osc2steps", -5.0f },
            { "mix", 0.5f }, { "cutoff", 600.0f }, { "resonance", 0.45f }, { "fenv", 0.45f }, { "fattack", 0.001f },
            { "fdecay", 0.25f }, { "fsustain", 0.0f }, { "attack", 0.002f }, { "decay", 0.3f }, { "sustain", 0.8f },
            { "release", 0.12f }, { "hall", 0.05f }, { "glide", 0.06f } } },
        { "Goldene Stufen – Treppe",
          { { "system", 22.0f }, { "wave1", 3.0f }, { "cutoff", 3000.0f }, { "glide", 0.6f }, { "glidemode", 1.0f },
            { "hall", 0.5f }, { "release", 0.8f } } },
        { "Gespreizte Oktave – E-Piano",
          { { "stretch", 12.0f }, { "wave1", 0.0f }, { "wave2", 0.0f }, { "osc2steps", 24.0f }, { "mix", 0.2f },
            { "attack", 0.002f }, { "decay", 1.5f }, { "sustain", 0.2f }, { "release", 0.6f }, { "velocity", 0.9f },
            { "hall", 0.25f } } },
        { "Carlos Gamma – Schwebung",
          { { "system", 15.0f }, { "wave1", 0.0f }, { "wave2", 2.0f }, { "osc2steps", 1.0f }, { "mix", 0.5f },
            { "cutoff", 2500.0f }, { "attack", 0.2f }, { "release", 1.0f }, { "hall", 0.4f } } },
        { "72-TET – Mikro-Glissando",
          { { "divisions", 72.0f }, { "wave1", 2.0f }, { "unison", 2.0f }, { "detune", 5.0f }, { "glide", 0.4f },
            { "glidemode", 1.0f }, { "cutoff", 4000.0f }, { "release", 0.5f } } },
    };

    return presets;
}

//==============================================================================
int BrausewindProcessor::getNumPrograms()
{
    return (int) getFactoryPresets().size();
}

int BrausewindProcessor::getCurrentProgram()
{
    return currentProgram;
}

void BrausewindProcessor::setCurrentProgram (int index)
{
    const auto& presets = getFactoryPresets();

    if (index < 0 || index >= (int) presets.size())
        return;

    currentProgram = index;

    // Reset first, so a preset sounds the same whatever was set before it.
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            ranged->setValueNotifyingHost (ranged->getDefaultValue());

    for (const auto& value : presets[(size_t) index].values)
        setParameterValue (value.parameterId, value.value);
}

const juce::String BrausewindProcessor::getProgramName (int index)
{
    const auto& presets = getFactoryPresets();

    if (index < 0 || index >= (int) presets.size())
        return {};

    return juce::String::fromUTF8 (presets[(size_t) index].name);
}

void BrausewindProcessor::changeProgramName (int, const juce::String&)
{
    // Factory presets keep their names.
}

void BrausewindProcessor::setParameterValue (const juce::String& parameterId, float plainValue)
{
    if (auto* parameter = apvts.getParameter (parameterId))
    {
        const auto& range = parameter->getNormalisableRange();
        parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (plainValue)));
    }
}

} // namespace brausewind
