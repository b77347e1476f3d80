#pragma once

// The synthesiser's voice and its only sound. Engine-internal: the processor
// and the engine tests use them, nothing else.

#include "VoiceBlocks.h"
#include "VoiceContext.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace brausewind
{

constexpr int maxUnisonVoices = 8;
constexpr int controlInterval = 32;
constexpr int maxChunkSamples = 512;
constexpr float voiceOutputScale = 0.28f;

class BrausewindSound final : public juce::SynthesiserSound
{
public:
    bool appliesToNote (int) override { return true; }
    bool appliesToChannel (int) override { return true; }
};

class BrausewindVoice final : public juce::SynthesiserVoice
{
public:
    explicit BrausewindVoice (VoiceContext& sharedContext) noexcept;

    bool canPlaySound (juce::SynthesiserSound*) override;
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int currentPitchWheelPosition) noexcept override;
    void stopNote (float velocity, bool allowTailOff) noexcept override;
    void pitchWheelMoved (int newPitchWheelValue) noexcept override;
    void controllerMoved (int controllerNumber, int newControllerValue) noexcept override;
    void renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) noexcept override;
    using juce::SynthesiserVoice::renderNextBlock;
    void setCurrentPlaybackSampleRate (double newRate) override;

private:
    void controlUpdate (float bendOffset) noexcept;

    VoiceContext& context;
    float sampleRate = 48000.0f;
    int note = 60;
    float velocity = 1.0f;
    float velocityGain = 1.0f;
    double currentStep = 0.0;
    std::uint32_t noiseState = 1;
    int controlCounter = 0;
    float phase1[maxUnisonVoices] {}, phase2[maxUnisonVoices] {};
    float increment1[maxUnisonVoices] {}, increment2[maxUnisonVoices] {};
    float triangle1[maxUnisonVoices] {}, triangle2[maxUnisonVoices] {};
    float panLeft[maxUnisonVoices] {}, panRight[maxUnisonVoices] {};
    float driftOffset[maxUnisonVoices] {};
    float driftPhase[maxUnisonVoices] {};
    float driftRate[maxUnisonVoices] {};
    float unisonGain = 1.0f;
    float lfoPhase = 0.0f;
    float filterG = 0.5f;
    float filterK = 1.4f;
    Envelope ampEnvelope;
    Envelope filterEnvelope;
    SvfState filterLeft, filterRight;
    int pitchWheel = 8192;
};

} // namespace brausewind
