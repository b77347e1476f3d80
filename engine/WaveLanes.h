#pragma once

// An oscillator's waveform over a run of known phases. Saw, square and pulse
// are computed four samples at a time where SSE2 is at hand; every lane does
// the very operations waveSample does, so the samples are the same. Sine and
// triangle, and every waveform elsewhere, go through waveSample itself.

#include "Simd.h"
#include "VoiceBlocks.h"

namespace brausewind
{

namespace detail
{
#if BRAUSEWIND_SSE_LANES
    inline __m128 polyBlepLanes (__m128 t, __m128 dt) noexcept
    {
        const __m128 one = _mm_set1_ps (1.0f);
        const __m128 two = _mm_set1_ps (2.0f);

        const __m128 early = _mm_cmplt_ps (t, dt);
        const __m128 late = _mm_cmpgt_ps (t, _mm_sub_ps (one, dt));

        // Most samples are nowhere near an edge: no divisions for them.
        if (_mm_movemask_ps (_mm_or_ps (early, late)) == 0)
            return _mm_setzero_ps();

        const __m128 u = _mm_div_ps (t, dt);
        const __m128 rising = _mm_sub_ps (_mm_sub_ps (_mm_mul_ps (two, u), _mm_mul_ps (u, u)), one);
        const __m128 v = _mm_div_ps (_mm_sub_ps (t, one), dt);
        const __m128 falling = _mm_add_ps (_mm_add_ps (_mm_mul_ps (v, v), _mm_mul_ps (two, v)), one);

        return _mm_or_ps (_mm_and_ps (early, rising), _mm_andnot_ps (early, _mm_and_ps (late, falling)));
    }

    inline __m128 sawLanes (__m128 phase, __m128 dt) noexcept
    {
        const __m128 ramp = _mm_sub_ps (_mm_mul_ps (_mm_set1_ps (2.0f), phase), _mm_set1_ps (1.0f));
        return _mm_sub_ps (ramp, polyBlepLanes (phase, dt));
    }

    inline __m128 pulseLanes (__m128 phase, __m128 dt, __m128 width) noexcept
    {
        const __m128 one = _mm_set1_ps (1.0f);
        __m128 p2 = _mm_sub_ps (phase, width);
        p2 = _mm_add_ps (p2, _mm_and_ps (_mm_cmplt_ps (p2, _mm_setzero_ps()), one));

        const __m128 high = _mm_cmplt_ps (phase, width);
        const __m128 level = _mm_or_ps (_mm_and_ps (high, one), _mm_andnot_ps (high, _mm_set1_ps (-1.0f)));
        return _mm_sub_ps (_mm_add_ps (level, polyBlepLanes (phase, dt)), polyBlepLanes (p2, dt));
    }
#endif
} // namespace detail

inline void waveformRun (int wave, float* out, const float* phases, int numSamples, float increment, float pulseWidth,
                         float& triangleState) noexcept
{
    int i = 0;

#if BRAUSEWIND_SSE_LANES
    if (wave == Waveform::saw || wave == Waveform::square || wave == Waveform::pulse)
    {
        const __m128 dt = _mm_set1_ps (increment);
        const __m128 width = _mm_set1_ps (wave == Waveform::square ? 0.5f : pulseWidth);

        for (; i + 4 <= numSamples; i += 4)
        {
            const __m128 phase = _mm_loadu_ps (phases + i);
            _mm_storeu_ps (out + i, wave == Waveform::saw ? detail::sawLanes (phase, dt) : detail::pulseLanes (phase, dt, width));
        }
    }
#endif

    for (; i < numSamples; ++i)
        out[i] = waveSample (wave, phases[i], increment, pulseWidth, triangleState);
}

} // namespace brausewind
