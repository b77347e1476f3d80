#pragma once

// Whether SSE2 is at hand, decided once for every part of the engine that
// computes four lanes at a time (filters, waveforms). Elsewhere those parts
// fall back to their portable forms, which give the same samples.

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
    #include <emmintrin.h>
    #define BRAUSEWIND_SSE_LANES 1
#else
    #define BRAUSEWIND_SSE_LANES 0
#endif
