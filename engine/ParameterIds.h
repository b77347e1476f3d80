/*
 * Declares each parameter's id text once, lists all of them in the order the host sees, and works
 * out each id's position in that list at compile time. indexOf searches the list by content, and
 * ids::index stores its results so the audio thread never compares strings. The index constants
 * only name layout positions while createLayout in Parameters.cpp adds its parameters in the same
 * order as all, which it does. Reordering either one without the other shifts the meaning of every
 * index after the change.
 */
#pragma once

// The 42 parameter ids, declared once. The engine reads them, presets and the
// saved state name them, the editor binds to them.

#include <string_view>

namespace brausewind::ids
{

// The string's text, not the constant's name, is what presets and saved state see. If two
// constants had equal text, indexOf would return the first position for both.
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

// Counted from the array itself, so it follows any id added to all. The static_assert below then
// stops the build until the 42 there is updated too.
inline constexpr int count = (int) (sizeof (all) / sizeof (all[0]));
// Ties the array to the 42 stated in the comment above and to the 42 index constants below.
static_assert (count == 42);

/** Position of an id in the layout; -1 when it names no parameter. */
constexpr int indexOf (std::string_view id) noexcept
{
    // A linear search that compares contents through string_view, so a different pointer to the
    // same text still matches; it makes at most 42 comparisons. Because it is constexpr, it runs
    // during compilation for the index constants.
    for (int i = 0; i < count; ++i)
        if (id == all[i])
            return i;

    // Also returned for the empty text. A caller that uses the result as an array position has to
    // check for it.
    return -1;
}

} // namespace brausewind::ids

/** Layout positions of the parameters, fixed when the program is compiled:
    the audio thread reads parameters by these, never by comparing ids. */
namespace brausewind::ids::index
{

// Each constant is evaluated at compile time from the same id constant that all contains, so none
// can be -1. For example, system is 0, bend is 9 and gain is 41.
inline constexpr int system = indexOf (ids::system);
inline constexpr int divisions = indexOf (ids::divisions);
inline constexpr int period = indexOf (ids::period);
inline constexpr int root = indexOf (ids::root);
inline constexpr int a4 = indexOf (ids::a4);
inline constexpr int fine = indexOf (ids::fine);
inline constexpr int stretch = indexOf (ids::stretch);
inline constexpr int transpose = indexOf (ids::transpose);
inline constexpr int layout = indexOf (ids::layout);
inline constexpr int bend = indexOf (ids::bend);
inline constexpr int drift = indexOf (ids::drift);
inline constexpr int wave1 = indexOf (ids::wave1);
inline constexpr int wave2 = indexOf (ids::wave2);
inline constexpr int osc2steps = indexOf (ids::osc2steps);
inline constexpr int osc2fine = indexOf (ids::osc2fine);
inline constexpr int mix = indexOf (ids::mix);
inline constexpr int pw = indexOf (ids::pw);
inline constexpr int noise = indexOf (ids::noise);
inline constexpr int unison = indexOf (ids::unison);
inline constexpr int detune = indexOf (ids::detune);
inline constexpr int spread = indexOf (ids::spread);
inline constexpr int ftype = indexOf (ids::ftype);
inline constexpr int cutoff = indexOf (ids::cutoff);
inline constexpr int resonance = indexOf (ids::resonance);
inline constexpr int fenv = indexOf (ids::fenv);
inline constexpr int keytrack = indexOf (ids::keytrack);
inline constexpr int attack = indexOf (ids::attack);
inline constexpr int decay = indexOf (ids::decay);
inline constexpr int sustain = indexOf (ids::sustain);
inline constexpr int release = indexOf (ids::release);
inline constexpr int fattack = indexOf (ids::fattack);
inline constexpr int fdecay = indexOf (ids::fdecay);
inline constexpr int fsustain = indexOf (ids::fsustain);
inline constexpr int frelease = indexOf (ids::frelease);
inline constexpr int lforate = indexOf (ids::lforate);
inline constexpr int vibrato = indexOf (ids::vibrato);
inline constexpr int lfofilter = indexOf (ids::lfofilter);
inline constexpr int glide = indexOf (ids::glide);
inline constexpr int glidemode = indexOf (ids::glidemode);
inline constexpr int velocity = indexOf (ids::velocity);
inline constexpr int hall = indexOf (ids::hall);
inline constexpr int gain = indexOf (ids::gain);

} // namespace brausewind::ids::index
