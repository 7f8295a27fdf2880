#pragma once

// The generic scanning code is written once and built once for each set
// of instructions its variants need (scan_variants.h): `baseline`, what
// every processor of the kind has, and, on x86-64, `avx2`, with the BMI1
// and BMI2 that come with it. A file that builds it defines
// TOLVANE_BUILDING_BASELINE or TOLVANE_BUILDING_AVX2 before its first
// include (scan_code_baseline.cpp, scan_code_avx2.cpp); no other file may
// include it.
//
// Every generic header includes what it uses first and then puts its own
// code between TOLVANE_BEGIN_BUILD_CODE and TOLVANE_END_BUILD_CODE: built
// for the build's instructions, in the build's own namespace,
// tolvane::<build>. So whatever is built for AVX2, templates and inline
// helpers alike, has names that no code built for every processor calls,
// and the linker can never keep an AVX2 copy of a function for such a
// caller, whatever the order of the includes or of the objects it links.
//
// TOLVANE_IF_THIS_BUILD_<build>(...) keeps its arguments in the file that
// builds <build> and drops them elsewhere: each build instantiates only its
// own variants.

// _Pragma takes one string literal, which must not be split.
// clang-format off
#if defined(TOLVANE_BUILDING_AVX2)
#if defined(__clang__)
#define TOLVANE_BEGIN_BUILD_CODE \
    _Pragma("clang attribute push(__attribute__((target(\"avx2,bmi,bmi2\"))), apply_to = function)") \
    namespace tolvane::avx2 {
#define TOLVANE_END_BUILD_CODE } _Pragma("clang attribute pop")
#else
#define TOLVANE_BEGIN_BUILD_CODE \
    _Pragma("GCC push_options") _Pragma("GCC target(\"avx2,bmi,bmi2\")") namespace tolvane::avx2 {
#define TOLVANE_END_BUILD_CODE } _Pragma("GCC pop_options")
#endif
#define TOLVANE_IF_THIS_BUILD_avx2(...) __VA_ARGS__
#define TOLVANE_IF_THIS_BUILD_baseline(...)
#elif defined(TOLVANE_BUILDING_BASELINE)
#define TOLVANE_BEGIN_BUILD_CODE namespace tolvane::baseline {
#define TOLVANE_END_BUILD_CODE }
#define TOLVANE_IF_THIS_BUILD_avx2(...)
#define TOLVANE_IF_THIS_BUILD_baseline(...) __VA_ARGS__
#else
#error "the generic scanning code is built only by the file of a build (scan_build.h)"
#endif
// clang-format on
