#include "BrausewindVoice.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace brausewind
{
namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double middleC = 261.6255653;
constexpr float sqrt2 = 1.41421356237f;
constexpr float pi = 3.14159265358979f;

// Absurd edited steps (say 1e300 cents, or a period that overflows when
// stretched) give cents of +-inf or NaN, hence frequencies of inf or NaN.
// Those must not reach the phase increments or the key tracking, where
// 0 x inf turns the cutoff, and with it the filter state, into NaN for good.
// Finite, non-negative frequencies pass unchanged.
double finiteFrequency (double hz) noexcept
{
    if (std::isnan (hz))
        return 0.0;
    return std::clamp (hz, 0.0, DBL_MAX);
}
} // namespace

BrausewindVoice::BrausewindVoice (VoiceContext& sharedContext) noexcept
    : context (sharedContext)
{
}

bool BrausewindVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    return dynamic_cast<BrausewindSound*> (sound) != nullptr;
}

void BrausewindVoice::startNote (int midiNoteNumber, float noteVelocity, juce::SynthesiserSound*, int currentPitchWheelPosition) noexcept
{
    const auto& p = context.params;
    const auto& t = context.tuning;

    pitchWheel = currentPitchWheelPosition;

    context.randomSeed = context.randomSeed * 1664525u + 1013904223u;
    noiseState = context.randomSeed | 1u; // xorshift must never see 0

    velocity = noteVelocity;
    note = midiNoteNumber;

    // Glide from the previous note-on of any voice, not from where its glide got to.
    const auto target = (double) t.stepForKey (note);
    currentStep = (p.glide > 0.0005f && std::isfinite (context.lastStep)) ? context.lastStep : target;

    for (int j = 0; j < maxUnisonVoices; ++j)
    {
        phase1[j] = nextRandom (noiseState);
        phase2[j] = nextRandom (noiseState);
        driftOffset[j] = 2.0f * nextRandom (noiseState) - 1.0f;
        driftPhase[j] = nextRandom (noiseState);
        driftRate[j] = 0.08f + 0.25f * nextRandom (noiseState);
        triangle1[j] = 0.0f;
        triangle2[j] = 0.0f;
    }

    lfoPhase = 0.0f;
    filterLeft = {};
    filterRight = {};

    for (auto* envelope : { &ampEnvelope, &filterEnvelope })
    {
        envelope->state = Envelope::idle;
        envelope->level = 0.0f;
    }
    ampEnvelope.setParameters (p.attack, p.decay, p.sustain, p.release);
    filterEnvelope.setParameters (p.fattack, p.fdecay, p.fsustain, p.frelease);
    ampEnvelope.state = Envelope::attack;
    filterEnvelope.state = Envelope::attack;

    // The first sample sets increments, pans, filter and velocity gain.
    controlCounter = 0;

    context.lastStep = target;
}

void BrausewindVoice::stopNote (float, bool allowTailOff) noexcept
{
    if (allowTailOff)
    {
        for (auto* envelope : { &ampEnvelope, &filterEnvelope })
            if (envelope->state != Envelope::idle)
                envelope->state = Envelope::release;
        return;
    }

    for (auto* envelope : { &ampEnvelope, &filterEnvelope })
    {
        envelope->state = Envelope::idle;
        envelope->level = 0.0f;
    }
    clearCurrentNote();
}

void BrausewindVoice::pitchWheelMoved (int newPitchWheelValue) noexcept
{
    pitchWheel = newPitchWheelValue;
}

void BrausewindVoice::controllerMoved (int, int) noexcept
{
    // The synthesiser handles the pedals itself; the voice ignores controllers.
}

void BrausewindVoice::setCurrentPlaybackSampleRate (double newRate)
{
    juce::SynthesiserVoice::setCurrentPlaybackSampleRate (newRate);

    if (newRate > 0.0)
    {
        sampleRate = (float) newRate;
        ampEnvelope.sampleRate = sampleRate;
        filterEnvelope.sampleRate = sampleRate;
    }
}

void BrausewindVoice::controlUpdate (float bendOffset) noexcept
{
    const auto& p = context.params;
    const auto& t = context.tuning;

    const float dt = (float) controlInterval / sampleRate;

    ampEnvelope.setParameters (p.attack, p.decay, p.sustain, p.release);
    filterEnvelope.setParameters (p.fattack, p.fdecay, p.fsustain, p.frelease);

    // Recomputed every time, so a held note follows tuning changes.
    const auto target = (double) t.stepForKey (note);

    if (p.glide > 0.0005f)
    {
        currentStep += (1.0 - std::exp (-4.0 * (double) dt / (double) p.glide)) * (target - currentStep);
        if (std::abs (target - currentStep) < 0.0001)
            currentStep = target;
    }
    else
    {
        currentStep = target;
    }

    // "In Stufen": the hidden position glides smoothly, the pitch jumps by steps.
    const double step = p.glidemode ? std::round (currentStep) : currentStep;

    lfoPhase += dt * p.lforate;
    if (lfoPhase >= 1.0f)
        lfoPhase -= std::floor (lfoPhase);
    const auto lfo = (float) std::sin (twoPi * (double) lfoPhase);

    const float vib = lfo * p.vibrato;

    const double cents1 = t.centsForFractionalStep (step) + (double) bendOffset + (double) vib;
    const double cents2 = t.centsForFractionalStep ((double) p.osc2steps + step) + (double) p.osc2fine
                          + (double) bendOffset + (double) vib;

    const double f1 = finiteFrequency (std::exp2 (cents1 / 1200.0) * t.rootFrequency);
    const double f2 = finiteFrequency (std::exp2 (cents2 / 1200.0) * t.rootFrequency);

    const int n = std::clamp (p.unison, 1, maxUnisonVoices);
    const float fmax = 0.45f * sampleRate;

    for (int j = 0; j < n; ++j)
    {
        const float position = n == 1 ? 0.0f : 2.0f * (float) j / (float) (n - 1) - 1.0f;

        driftPhase[j] += dt * driftRate[j];
        if (driftPhase[j] >= 1.0f)
            driftPhase[j] -= 1.0f;

        const auto driftSine = (float) std::sin (twoPi * (double) driftPhase[j]);
        const float offset = (0.4f * driftSine + 0.6f * driftOffset[j]) * p.drift + position * p.detune;
        const float ratio = std::exp2 (offset / 1200.0f);

        increment1[j] = (float) (std::min ((double) fmax, (double) ratio * f1) / (double) sampleRate);
        increment2[j] = (float) (std::min ((double) fmax, (double) ratio * f2) / (double) sampleRate);

        const float angle = ((n == 1 ? 0.0f : position * p.spread) + 1.0f) * 0.25f * pi;
        panLeft[j] = std::cos (angle) * sqrt2;
        panRight[j] = std::sin (angle) * sqrt2;
    }

    unisonGain = 1.0f / std::sqrt ((float) n);

    // Key tracking follows oscillator 1 with bend and vibrato, relative to middle C.
    const double octaves = (double) p.keytrack * std::log2 (std::max (1.0, f1) / middleC)
                           + 5.0 * (double) p.fenv * (double) filterEnvelope.level
                           + 2.0 * (double) p.lfofilter * (double) lfo;
    // Clamped before rounding to float, which gives the same value and keeps
    // an overflowing product out of the conversion.
    const auto cutoff = (float) std::clamp ((double) p.cutoff * std::exp2 (octaves), 16.0, (double) (0.46f * sampleRate));

    const auto coefficients = svfCoefficients (cutoff, sampleRate, p.resonance);
    filterG = coefficients.g;
    filterK = coefficients.k;

    velocityGain = p.velocity * (velocity * velocity) + (1.0f - p.velocity);
}

void BrausewindVoice::renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) noexcept
{
    if (ampEnvelope.state == Envelope::idle || numSamples <= 0)
        return;

    const auto& p = context.params;
    const float bendOffset = (float) (pitchWheel - 8192) / 8192.0f * context.bendCents;

    while (numSamples > 0)
    {
        const int length = std::min (numSamples, maxChunkSamples);
        float left[maxChunkSamples];
        float right[maxChunkSamples];
        std::fill (left, left + length, 0.0f);
        std::fill (right, right + length, 0.0f);

        for (int i = 0; i < length; ++i)
        {
            if (ampEnvelope.state == Envelope::idle)
                break;

            if (controlCounter == 0)
                controlUpdate (bendOffset);

            if (++controlCounter == controlInterval)
                controlCounter = 0;

            ampEnvelope.advance();
            filterEnvelope.advance();
            const float a = ampEnvelope.level;

            const int n = std::clamp (p.unison, 1, maxUnisonVoices);
            float l = 0.0f;
            float r = 0.0f;

            for (int j = 0; j < n; ++j)
            {
                const float w1 = waveSample (p.wave1, phase1[j], increment1[j], p.pw, triangle1[j]);
                const float w2 = waveSample (p.wave2, phase2[j], increment2[j], p.pw, triangle2[j]);

                phase1[j] += increment1[j];
                if (phase1[j] >= 1.0f)
                    phase1[j] -= 1.0f;
                phase2[j] += increment2[j];
                if (phase2[j] >= 1.0f)
                    phase2[j] -= 1.0f;

                const float s = (1.0f - p.mix) * w1 + p.mix * w2;
                l += s * panLeft[j];
                r += s * panRight[j];
            }

            if (p.noise > 0.0f)
            {
                const float z = (2.0f * nextRandom (noiseState) - 1.0f) * p.noise * 0.7f;
                l += z;
                r += z;
            }

            l *= unisonGain;
            r *= unisonGain;

            l = svfProcess (filterLeft, l, filterG, filterK, p.ftype);
            r = svfProcess (filterRight, r, filterG, filterK, p.ftype);

            left[i] = l * a * velocityGain;
            right[i] = r * a * velocityGain;
        }

        const int channels = outputBuffer.getNumChannels();
        if (channels >= 2)
        {
            float* out0 = outputBuffer.getWritePointer (0, startSample);
            float* out1 = outputBuffer.getWritePointer (1, startSample);
            for (int i = 0; i < length; ++i)
            {
                out0[i] += voiceOutputScale * left[i];
                out1[i] += voiceOutputScale * right[i];
            }
        }
        else if (channels == 1)
        {
            float* out = outputBuffer.getWritePointer (0, startSample);
            for (int i = 0; i < length; ++i)
                out[i] += voiceOutputScale * 0.5f * (left[i] + right[i]);
        }

        if (ampEnvelope.state == Envelope::idle)
        {
            clearCurrentNote();
            return;
        }

        startSample += length;
        numSamples -= length;
    }
}

} // namespace brausewind
