#pragma once

// The processors the scanning code has vector variants for:
// TOLVANE_X86_64 (SSE2 and AVX2) and TOLVANE_AARCH64 (NEON). Any other
// processor has the plain variant alone.

#if defined(__x86_64__) || defined(_M_X64)
#define TOLVANE_X86_64 1
#elif defined(__aarch64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// The NEON variant builds its masks from the lanes in little-endian order.
#define TOLVANE_AARCH64 1
#endif
