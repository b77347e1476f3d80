#pragma once

// Settings and tuning shared by the processor and all voices. Written by the
// processor at the start of each block, read by the voices on the same thread.

#include "../tuning/Tuning.h"

#include <cstdint>
#include <limits>

namespace brausewind
{

struct VoiceParams
{
    int wave1 = 2;
    int wave2 = 3;
    int osc2steps = 0;
    float osc2fine = 0.0f;
    float mix = 0.0f;
    float pw = 0.5f;
    float noise = 0.0f;
    int unison = 1;
    float detune = 0.0f;
    float spread = 0.0f;
    float drift = 0.0f;
    int ftype = 0;
    float cutoff = 8000.0f;
    float resonance = 0.1f;
    float fenv = 0.0f;
    float keytrack = 0.5f;
    float attack = 0.01f;
    float decay = 0.2f;
    float sustain = 0.8f;
    float release = 0.3f;
    float fattack = 0.01f;
    float fdecay = 0.4f;
    float fsustain = 0.3f;
    float frelease = 0.4f;
    float lforate = 5.0f;
    float vibrato = 0.0f;
    float lfofilter = 0.0f;
    float glide = 0.0f;
    bool glidemode = false;
    float velocity = 0.7f;
};

struct VoiceContext
{
    VoiceParams params;
    Tuning tuning;
    float bendCents = 200.0f;
    double lastStep = std::numeric_limits<double>::quiet_NaN();
    std::uint32_t randomSeed = 0x1234567u;
};

} // namespace brausewind
