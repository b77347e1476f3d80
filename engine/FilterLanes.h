#pragma once

// Four float channels side by side, for running the filters of two voices
// (left and right each) in one register. Every lane computes exactly what a
// float would: IEEE single precision, one rounding per operation.

#include "Simd.h"

namespace brausewind
{

// The portable form; also the reference the SSE form is tested against.
struct ScalarLanes
{
    float v[4];

    static ScalarLanes broadcast (float x) noexcept { return { { x, x, x, x } }; }
    static ScalarLanes pairs (float first, float second) noexcept { return { { first, first, second, second } }; }

    // Lanes 0 and 1 from first[0..1], lanes 2 and 3 from second[0..1].
    static ScalarLanes loadPairs (const float* first, const float* second) noexcept
    {
        return { { first[0], first[1], second[0], second[1] } };
    }

    void storePairs (float* first, float* second) const noexcept
    {
        first[0] = v[0];
        first[1] = v[1];
        second[0] = v[2];
        second[1] = v[3];
    }

    friend ScalarLanes operator+ (ScalarLanes a, ScalarLanes b) noexcept
    {
        return { { a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3] } };
    }

    friend ScalarLanes operator- (ScalarLanes a, ScalarLanes b) noexcept
    {
        return { { a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2], a.v[3] - b.v[3] } };
    }

    friend ScalarLanes operator* (ScalarLanes a, ScalarLanes b) noexcept
    {
        return { { a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3] } };
    }
};

#if BRAUSEWIND_SSE_LANES
struct SseLanes
{
    __m128 v;

    static SseLanes broadcast (float x) noexcept { return { _mm_set1_ps (x) }; }
    static SseLanes pairs (float first, float second) noexcept { return { _mm_set_ps (second, second, first, first) }; }

    static SseLanes loadPairs (const float* first, const float* second) noexcept
    {
        const __m128 low = _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (first)));
        return { _mm_loadh_pi (low, reinterpret_cast<const __m64*> (second)) };
    }

    void storePairs (float* first, float* second) const noexcept
    {
        _mm_storel_pi (reinterpret_cast<__m64*> (first), v);
        _mm_storeh_pi (reinterpret_cast<__m64*> (second), v);
    }

    friend SseLanes operator+ (SseLanes a, SseLanes b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
    friend SseLanes operator- (SseLanes a, SseLanes b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
    friend SseLanes operator* (SseLanes a, SseLanes b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
};

using FilterLanes = SseLanes;
#else
using FilterLanes = ScalarLanes;
#endif

} // namespace brausewind
