#include "BrausewindVoice.h"

#include "FilterLanes.h"
#include "WaveLanes.h"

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

void BrausewindVoice::controlUpdate (float bendOffset, double target) noexcept
{
    const auto& p = context.params;
    const auto& t = context.tuning;

    const float dt = (float) controlInterval / sampleRate;

    ampEnvelope.setParameters (p.attack, p.decay, p.sustain, p.release);
    filterEnvelope.setParameters (p.fattack, p.fdecay, p.fsustain, p.frelease);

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

    // With vibrato and LFO filter both at 0 the LFO's value only ever meets a
    // factor 0, which gives the same sums, so its sine is skipped.
    const bool lfoHeard = p.vibrato != 0.0f || p.lfofilter != 0.0f;
    const auto lfo = lfoHeard ? (float) std::sin (twoPi * (double) lfoPhase) : 0.0f;

    const float vib = lfo * p.vibrato;

    const double cents1 = t.centsForFractionalStep (step) + (double) bendOffset + (double) vib;
    const double cents2 = t.centsForFractionalStep ((double) p.osc2steps + step) + (double) p.osc2fine
                          + (double) bendOffset + (double) vib;

    const auto exp2Cents = [] (Memo<double, double>& memo, double cents) noexcept
    {
        if (! (memo.input == cents))
            memo = { cents, std::exp2 (cents / 1200.0) };
        return memo.output;
    };

    const double f1 = finiteFrequency (exp2Cents (frequency1, cents1) * t.rootFrequency);
    const double f2 = finiteFrequency (exp2Cents (frequency2, cents2) * t.rootFrequency);

    const int n = std::clamp (p.unison, 1, maxUnisonVoices);
    const float fmax = 0.45f * sampleRate;

    for (int j = 0; j < n; ++j)
    {
        const float position = n == 1 ? 0.0f : 2.0f * (float) j / (float) (n - 1) - 1.0f;

        driftPhase[j] += dt * driftRate[j];
        if (driftPhase[j] >= 1.0f)
            driftPhase[j] -= 1.0f;

        // At drift 0 the drift term is a zero whatever the sine: skip the sine.
        const float driftTerm = p.drift == 0.0f
                                    ? 0.0f
                                    : (0.4f * (float) std::sin (twoPi * (double) driftPhase[j]) + 0.6f * driftOffset[j]) * p.drift;
        const float offset = driftTerm + position * p.detune;

        auto& ratioMemo = offsetRatio[j];
        if (! (ratioMemo.input == offset))
            ratioMemo = { offset, std::exp2 (offset / 1200.0f) };
        const float ratio = ratioMemo.output;

        increment1[j] = (float) (std::min ((double) fmax, (double) ratio * f1) / (double) sampleRate);
        increment2[j] = (float) (std::min ((double) fmax, (double) ratio * f2) / (double) sampleRate);
    }

    if (n != panCopies || ! (p.spread == panSpread))
    {
        panCopies = n;
        panSpread = p.spread;

        for (int j = 0; j < n; ++j)
        {
            const float position = n == 1 ? 0.0f : 2.0f * (float) j / (float) (n - 1) - 1.0f;
            const float angle = ((n == 1 ? 0.0f : position * p.spread) + 1.0f) * 0.25f * pi;
            panLeft[j] = std::cos (angle) * sqrt2;
            panRight[j] = std::sin (angle) * sqrt2;
        }

        unisonGain = 1.0f / std::sqrt ((float) n);
    }

    // Key tracking follows oscillator 1 with bend and vibrato, relative to middle C.
    if (! (keyTracking.input == f1))
        keyTracking = { f1, std::log2 (std::max (1.0, f1) / middleC) };

    const double octaves = (double) p.keytrack * keyTracking.output
                           + 5.0 * (double) p.fenv * (double) filterEnvelope.level
                           + 2.0 * (double) p.lfofilter * (double) lfo;

    if (! (cutoffScale.input == octaves))
        cutoffScale = { octaves, std::exp2 (octaves) };

    // Clamped before rounding to float, which gives the same value and keeps
    // an overflowing product out of the conversion.
    const auto cutoff = (float) std::clamp ((double) p.cutoff * cutoffScale.output, 16.0, (double) (0.46f * sampleRate));

    const float filterKey[3] { cutoff, sampleRate, p.resonance };
    if (! std::equal (filterKey, filterKey + 3, filterInputs))
    {
        std::copy (filterKey, filterKey + 3, filterInputs);
        const auto coefficients = svfCoefficients (cutoff, sampleRate, p.resonance);
        filterG = coefficients.g;
        filterK = coefficients.k;
        filterFactors = svfFactors (filterG, filterK);
    }

    velocityGain = p.velocity * (velocity * velocity) + (1.0f - p.velocity);
}

namespace
{
    // Steps an envelope through a run of samples on a local copy, so its level
    // stays in a register, and stores each level when asked. Stops after the
    // sample in which the envelope becomes idle; returns the samples stepped.
    int advanceRun (Envelope& envelope, float* levels, int numSamples) noexcept
    {
        Envelope e = envelope;

        // A decay that has reached its float fixed point stays there: every
        // further step would give the same level again.
        if (e.state == Envelope::decay && e.level + (e.sustainLevel - e.level) * e.decayCoefficient == e.level)
        {
            if (levels != nullptr)
                std::fill (levels, levels + numSamples, e.level);
            return numSamples;
        }

        int stepped = numSamples;

        for (int i = 0; i < numSamples; ++i)
        {
            e.advance();

            if (levels != nullptr)
                levels[i] = e.level;

            if (e.state == Envelope::idle)
            {
                stepped = i + 1;
                break;
            }
        }

        envelope.state = e.state;
        envelope.level = e.level;
        return stepped;
    }

    // The phases of both oscillators of one copy over a run: the only part
    // of an oscillator that must go sample by sample.
    void phaseRun (float* phases1, float* phases2, int numSamples, float& phase1, float increment1, float& phase2,
                   float increment2) noexcept
    {
        float a = phase1;
        float b = phase2;

        for (int i = 0; i < numSamples; ++i)
        {
            phases1[i] = a;
            phases2[i] = b;
            a += increment1;
            if (a >= 1.0f)
                a -= 1.0f;
            b += increment2;
            if (b >= 1.0f)
                b -= 1.0f;
        }

        phase1 = a;
        phase2 = b;
    }
} // namespace

int BrausewindVoice::renderSegment (int offset, int numSamples) noexcept
{
    const auto& p = context.params;
    float (*const lr)[2] = chunk + offset;

    // The envelopes first: the amplitude envelope decides how many samples
    // this voice still has, the filter envelope follows for as many.
    const int count = advanceRun (ampEnvelope, amplitude + offset, numSamples);
    advanceRun (filterEnvelope, nullptr, count);

    // Copies are summed in ascending order per sample, as one loop over them would.
    const int n = std::clamp (p.unison, 1, maxUnisonVoices);
    const float mix1 = 1.0f - p.mix;
    const float mix2 = p.mix;
    float phases1[controlInterval], phases2[controlInterval];
    float wave1[controlInterval], wave2[controlInterval];

    for (int j = 0; j < n; ++j)
    {
        phaseRun (phases1, phases2, count, phase1[j], increment1[j], phase2[j], increment2[j]);
        waveformRun (p.wave1, wave1, phases1, count, increment1[j], p.pw, triangle1[j]);
        waveformRun (p.wave2, wave2, phases2, count, increment2[j], p.pw, triangle2[j]);

        const float gainLeft = panLeft[j];
        const float gainRight = panRight[j];

        for (int i = 0; i < count; ++i)
        {
            const float s = mix1 * wave1[i] + mix2 * wave2[i];
            lr[i][0] += s * gainLeft;
            lr[i][1] += s * gainRight;
        }
    }

    if (p.noise > 0.0f)
    {
        for (int i = 0; i < count; ++i)
        {
            const float z = (2.0f * nextRandom (noiseState) - 1.0f) * p.noise * 0.7f;
            lr[i][0] += z;
            lr[i][1] += z;
        }
    }

    for (int i = 0; i < count; ++i)
    {
        lr[i][0] *= unisonGain;
        lr[i][1] *= unisonGain;
    }

    return count;
}

void BrausewindVoice::renderFilterInput (int numSamples) noexcept
{
    jassert (numSamples > 0 && numSamples <= maxChunkSamples);

    const float bendOffset = (float) (pitchWheel - 8192) / 8192.0f * context.bendCents;

    // The step the key plays now: the tuning changes between render calls,
    // never during one, so a held note follows every change at its next
    // control update without a lookup at each of them.
    double target = 0.0;
    bool targetKnown = false;

    std::fill (&chunk[0][0], &chunk[0][0] + 2 * numSamples, 0.0f);
    std::fill (amplitude, amplitude + numSamples, 0.0f);
    numSegments = 0;

    // In runs between control updates; a run stops early at the sample in
    // which the amplitude envelope ends.
    int i = 0;

    while (i < numSamples && ampEnvelope.state != Envelope::idle)
    {
        if (controlCounter == 0)
        {
            if (! targetKnown)
            {
                target = (double) context.tuning.stepForKey (note);
                targetKnown = true;
            }

            controlUpdate (bendOffset, target);
        }

        const int run = std::min (numSamples - i, controlInterval - controlCounter);
        const int rendered = renderSegment (i, run);

        controlCounter = (controlCounter + rendered) % controlInterval;
        i += rendered;
        segments[numSegments++] = { i, filterFactors, velocityGain };
    }

    chunkLength = i;
}

namespace
{
    // One voice as the group filter sees it, or a silent stand-in.
    struct LaneVoice
    {
        float (*io)[2];
        const float* amplitude;
        const FilterSegment* segments;
        int numSegments;
        SvfState* left;
        SvfState* right;
    };

    // Lanes 0 and 1 of register r carry voice 2r (left, right), lanes 2 and 3
    // voice 2r + 1. Runs between the voices' segment ends use constant factors.
    template <int type, int registers>
    void filterLanes (LaneVoice* v, int numSamples) noexcept
    {
        using L = FilterLanes;
        constexpr int lanesVoices = 2 * registers;

        const auto statePairs = [v] (int r, float SvfState::*member) noexcept
        {
            const float first[2] { v[2 * r].left->*member, v[2 * r].right->*member };
            const float second[2] { v[2 * r + 1].left->*member, v[2 * r + 1].right->*member };
            return L::loadPairs (first, second);
        };

        const L two = L::broadcast (2.0f);
        L ic1[registers], ic2[registers];

        for (int r = 0; r < registers; ++r)
        {
            ic1[r] = statePairs (r, &SvfState::ic1);
            ic2[r] = statePairs (r, &SvfState::ic2);
        }

        int cursor[lanesVoices] {};

        for (int i = 0; i < numSamples;)
        {
            // A voice's last segment reaches to the end of the chunk: past the
            // sample where a voice ended, its lanes filter silence unheard.
            int end = numSamples;
            for (int s = 0; s < lanesVoices; ++s)
                if (cursor[s] + 1 < v[s].numSegments)
                    end = std::min (end, v[s].segments[cursor[s]].end);

            L a1[registers], a2[registers], a3[registers], k[registers], gain[registers];

            for (int r = 0; r < registers; ++r)
            {
                const auto& first = v[2 * r].segments[cursor[2 * r]];
                const auto& second = v[2 * r + 1].segments[cursor[2 * r + 1]];
                a1[r] = L::pairs (first.factors.a1, second.factors.a1);
                a2[r] = L::pairs (first.factors.a2, second.factors.a2);
                a3[r] = L::pairs (first.factors.a3, second.factors.a3);
                k[r] = L::pairs (first.factors.k, second.factors.k);
                gain[r] = L::pairs (first.velocityGain, second.velocityGain);
            }

            for (; i < end; ++i)
            {
                for (int r = 0; r < registers; ++r)
                {
                    float* const first = v[2 * r].io[i];
                    float* const second = v[2 * r + 1].io[i];
                    const L x = L::loadPairs (first, second);
                    const L y = svfStep<type> (ic1[r], ic2[r], x, a1[r], a2[r], a3[r], k[r], two);
                    const L level = L::pairs (v[2 * r].amplitude[i], v[2 * r + 1].amplitude[i]);
                    (y * level * gain[r]).storePairs (first, second);
                }
            }

            for (int s = 0; s < lanesVoices; ++s)
                if (cursor[s] + 1 < v[s].numSegments && v[s].segments[cursor[s]].end == end)
                    ++cursor[s];
        }

        for (int r = 0; r < registers; ++r)
        {
            float first[2], second[2];
            ic1[r].storePairs (first, second);
            v[2 * r].left->ic1 = first[0];
            v[2 * r].right->ic1 = first[1];
            v[2 * r + 1].left->ic1 = second[0];
            v[2 * r + 1].right->ic1 = second[1];
            ic2[r].storePairs (first, second);
            v[2 * r].left->ic2 = first[0];
            v[2 * r].right->ic2 = first[1];
            v[2 * r + 1].left->ic2 = second[0];
            v[2 * r + 1].right->ic2 = second[1];
        }
    }

    template <int registers>
    void filterLanes (int type, LaneVoice* v, int numSamples) noexcept
    {
        switch (type)
        {
            case FilterType::bandpass: filterLanes<FilterType::bandpass, registers> (v, numSamples); break;
            case FilterType::highpass: filterLanes<FilterType::highpass, registers> (v, numSamples); break;
            case FilterType::notch: filterLanes<FilterType::notch, registers> (v, numSamples); break;
            case FilterType::lowpass:
            default: filterLanes<FilterType::lowpass, registers> (v, numSamples); break;
        }
    }
} // namespace

void filterVoices (BrausewindVoice* const* voices, int count, int numSamples) noexcept
{
    jassert (count >= 1 && count <= maxFilterGroup && numSamples <= maxChunkSamples);
    count = std::clamp (count, 1, maxFilterGroup);

    LaneVoice lanes[maxFilterGroup];

    for (int s = 0; s < count; ++s)
    {
        auto& voice = *voices[s];
        jassert (voice.numSegments > 0);
        lanes[s] = { voice.chunk, voice.amplitude, voice.segments, voice.numSegments, &voice.filterLeft, &voice.filterRight };
    }

    // An odd voice out shares its register with silence.
    float silence[maxChunkSamples][2];
    float silentLevel[maxChunkSamples];
    const FilterSegment silentSegment { numSamples, {}, 0.0f };
    SvfState silentLeft, silentRight;

    if ((count & 1) != 0)
    {
        std::fill (&silence[0][0], &silence[0][0] + 2 * numSamples, 0.0f);
        std::fill (silentLevel, silentLevel + numSamples, 0.0f);
        lanes[count] = { silence, silentLevel, &silentSegment, 1, &silentLeft, &silentRight };
    }

    const int type = voices[0]->context.params.ftype;

    if (count <= 2)
        filterLanes<1> (type, lanes, numSamples);
    else
        filterLanes<2> (type, lanes, numSamples);
}

void BrausewindVoice::mixChunk (juce::AudioBuffer<float>& outputBuffer, int startSample) noexcept
{
    const int channels = outputBuffer.getNumChannels();

    if (channels >= 2)
    {
        float* out0 = outputBuffer.getWritePointer (0, startSample);
        float* out1 = outputBuffer.getWritePointer (1, startSample);
        for (int i = 0; i < chunkLength; ++i)
        {
            out0[i] += voiceOutputScale * chunk[i][0];
            out1[i] += voiceOutputScale * chunk[i][1];
        }
    }
    else if (channels == 1)
    {
        float* out = outputBuffer.getWritePointer (0, startSample);
        for (int i = 0; i < chunkLength; ++i)
            out[i] += voiceOutputScale * 0.5f * (chunk[i][0] + chunk[i][1]);
    }

    if (ampEnvelope.state == Envelope::idle)
        clearCurrentNote();
}

void BrausewindVoice::renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) noexcept
{
    while (numSamples > 0 && ampEnvelope.state != Envelope::idle)
    {
        const int length = std::min (numSamples, maxChunkSamples);
        BrausewindVoice* const self = this;

        renderFilterInput (length);
        filterVoices (&self, 1, length);
        mixChunk (outputBuffer, startSample);

        startSample += length;
        numSamples -= length;
    }
}

} // namespace brausewind
