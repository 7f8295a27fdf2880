#pragma once

// Marks the code between TOLVANE_BEGIN_AVX2_CODE and TOLVANE_END_TARGET_CODE
// as built for AVX2, as simdjson builds each of its implementations. The
// bit instructions of BMI1 and BMI2, which every processor with AVX2 has,
// come with it.
//
// A file that builds code for AVX2 includes everything that code uses
// first, then begins the region and includes only the generic scanning
// code in it. Functions defined before the region keep the instructions
// every processor has: an inline function built for AVX2 in one file could
// otherwise be the copy the linker keeps for the whole program, and stop
// the tool on a processor without AVX2. Such a file defines
// TOLVANE_BUILDING_FOR_AVX2 before its first include, and
// TOLVANE_INSIDE_THE_AVX2_REGION where the region begins: the scanning
// code refuses to be included between the two.

// _Pragma takes one string literal, which must not be split.
// clang-format off
#if defined(__clang__)
#define TOLVANE_BEGIN_AVX2_CODE \
    _Pragma("clang attribute push(__attribute__((target(\"avx2,bmi,bmi2\"))), apply_to = function)")
#define TOLVANE_END_TARGET_CODE _Pragma("clang attribute pop")
#else
#define TOLVANE_BEGIN_AVX2_CODE _Pragma("GCC push_options") _Pragma("GCC target(\"avx2,bmi,bmi2\")")
#define TOLVANE_END_TARGET_CODE _Pragma("GCC pop_options")
#endif
// clang-format on
