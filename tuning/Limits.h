#pragma once

// The sizes and ranges the synth is built around, in one place. Plain C++:
// the tuning model, the engine and the editor all read them from here.

namespace brausewind
{

/** MIDI keys 0 to 127: the length of a Keymap. */
constexpr int numMidiKeys = 128;

/** Most values a Scale may carry into a Tuning. */
constexpr int maxScaleSteps = 4096;

/** A period must be greater than this, not merely greater than 0. */
constexpr double minPeriodCents = 0.5;

/** Most steps of an equal division (the "divisions" parameter). */
constexpr int maxEqualDivisions = 96;

/** Rows of the tuning-system table, the values 0 to 24 of "system". */
constexpr int numTuningSystems = 25;

/** Voices of the synthesiser, and unison copies within one voice. */
constexpr int numVoices = 16;
constexpr int maxUnisonVoices = 8;

/** A voice renders at most this many samples at once, and updates its
    pitch, filter and envelope rates every controlInterval samples. */
constexpr int maxChunkSamples = 512;
constexpr int controlInterval = 32;

/** Samples in the oscilloscope ring; a power of two, so positions wrap by masking. */
constexpr int scopeBufferSize = 4096;
static_assert ((scopeBufferSize & (scopeBufferSize - 1)) == 0);

} // namespace brausewind
