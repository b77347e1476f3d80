#pragma once

// The 42 parameter ids, declared once. The engine reads them, presets and the
// saved state name them, the editor binds to them.

namespace brausewind::ids
{

inline constexpr const char* system = "system";
inline constexpr const char* divisions = "divisions";
inline constexpr const char* period = "period";
inline constexpr const char* root = "root";
inline constexpr const char* a4 = "a4";
inline constexpr const char* fine = "fine";
inline constexpr const char* stretch = "stretch";
inline constexpr const char* transpose = "transpose";
inline constexpr const char* layout = "layout";
inline constexpr const char* bend = "bend";
inline constexpr const char* drift = "drift";
inline constexpr const char* wave1 = "wave1";
inline constexpr const char* wave2 = "wave2";
inline constexpr const char* osc2steps = "osc2steps";
inline constexpr const char* osc2fine = "osc2fine";
inline constexpr const char* mix = "mix";
inline constexpr const char* pw = "pw";
inline constexpr const char* noise = "noise";
inline constexpr const char* unison = "unison";
inline constexpr const char* detune = "detune";
inline constexpr const char* spread = "spread";
inline constexpr const char* ftype = "ftype";
inline constexpr const char* cutoff = "cutoff";
inline constexpr const char* resonance = "resonance";
inline constexpr const char* fenv = "fenv";
inline constexpr const char* keytrack = "keytrack";
inline constexpr const char* attack = "attack";
inline constexpr const char* decay = "decay";
inline constexpr const char* sustain = "sustain";
inline constexpr const char* release = "release";
inline constexpr const char* fattack = "fattack";
inline constexpr const char* fdecay = "fdecay";
inline constexpr const char* fsustain = "fsustain";
inline constexpr const char* frelease = "frelease";
inline constexpr const char* lforate = "lforate";
inline constexpr const char* vibrato = "vibrato";
inline constexpr const char* lfofilter = "lfofilter";
inline constexpr const char* glide = "glide";
inline constexpr const char* glidemode = "glidemode";
inline constexpr const char* velocity = "velocity";
inline constexpr const char* hall = "hall";
inline constexpr const char* gain = "gain";

/** All ids in layout order (the order the host sees). */
inline constexpr const char* all[] = {
    system, divisions, period, root, a4, fine, stretch, transpose, layout, bend,
    drift, wave1, wave2, osc2steps, osc2fine, mix, pw, noise, unison, detune,
    spread, ftype, cutoff, resonance, fenv, keytrack, attack, decay, sustain, release,
    fattack, fdecay, fsustain, frelease, lforate, vibrato, lfofilter, glide, glidemode, velocity,
    hall, gain
};

inline constexpr int count = (int) (sizeof (all) / sizeof (all[0]));
static_assert (count == 42);

} // namespace brausewind::ids
