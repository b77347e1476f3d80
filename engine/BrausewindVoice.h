#pragma once

// The synthesiser's voice and its only sound. Engine-internal: the processor
// and the engine tests use them, nothing else.

#include "VoiceBlocks.h"
#include "VoiceContext.h"
#include "../tuning/Limits.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <limits>

namespace brausewind
{

constexpr float voiceOutputScale = 0.28f;
constexpr int maxFilterGroup = 4; // voices whose filters run side by side

class BrausewindVoice;

// The filter settings of one run of a voice's chunk between control updates.
struct FilterSegment
{
    int end;
    SvfFactors factors;
    float velocityGain;
};

/** Runs the filters of 1 to maxFilterGroup voices over the chunk each of them
    has just prepared with renderFilterInput. The voices' filters step in
    lock-step, two voices per register: the result is exactly that of each
    voice alone, but the filter's long chain of dependent operations per
    sample is paid once per group instead of once per voice. */
void filterVoices (BrausewindVoice* const* voices, int count, int numSamples) noexcept;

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

    // renderNextBlock in its three stages, for a synthesiser that filters
    // several voices together: renderFilterInput, filterVoices, mixChunk.
    // A chunk is at most maxChunkSamples long.
    bool isSounding() const noexcept { return ampEnvelope.state != Envelope::idle; }
    void renderFilterInput (int numSamples) noexcept;
    void mixChunk (juce::AudioBuffer<float>& outputBuffer, int startSample) noexcept;

private:
    friend void filterVoices (BrausewindVoice* const*, int, int) noexcept;

    void controlUpdate (float bendOffset, double target) noexcept;
    int renderSegment (int offset, int numSamples) noexcept;

    // A remembered result of an expensive function together with the input
    // it was computed from. Held notes repeat the same inputs at every
    // control update; the results stay exactly those of computing anew.
    template <typename Input, typename Output>
    struct Memo
    {
        Input input = std::numeric_limits<Input>::quiet_NaN();
        Output output {};
    };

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
    SvfFactors filterFactors = svfFactors (0.5f, 1.4f);
    Memo<double, double> frequency1, frequency2, keyTracking, cutoffScale;
    Memo<float, float> offsetRatio[maxUnisonVoices];
    float filterInputs[3] { Envelope::nanInput, Envelope::nanInput, Envelope::nanInput };
    int panCopies = 0;
    float panSpread = Envelope::nanInput;
    Envelope ampEnvelope;
    Envelope filterEnvelope;
    SvfState filterLeft, filterRight;
    int pitchWheel = 8192;

    // The chunk being rendered: left and right per sample, first the filter's
    // input, then the voice's output; the amplitude envelope's level per
    // sample; and the filter settings of each run between control updates.
    float chunk[maxChunkSamples][2] {};
    float amplitude[maxChunkSamples] {};
    FilterSegment segments[maxChunkSamples / controlInterval + 2] {};
    int numSegments = 0;
    int chunkLength = 0; // samples of the chunk with sound
};

} // namespace brausewind
