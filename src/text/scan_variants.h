#pragma once

// The one place that says, for each processor, which variants of the
// scanning code it has and how a run tells which of them the processor can
// run. Everything else (the names, the choice, the builds, the dispatch to
// each variant's code) follows from it.
//
// TOLVANE_SCAN_VARIANTS(V, ...) calls V(name, build, vectors, runs, ...) for
// each variant, plainest first:
//   - name: the ScanVariant enumerator, and how TOLVANE_SCAN spells it;
//     `plain` is the word variant (scan_words.h), which every processor
//     has;
//   - build: the instructions its code is built for, which is also the
//     namespace that code has to itself, tolvane::<build> (scan_build.h):
//     `baseline`, what every processor of the kind has, or `avx2`;
//   - vectors: the vector type of scan_vectors.h its code is written over,
//     in the build's namespace;
//   - runs: whether the processor of ProcessorFeatures `features` runs it.
// Whatever follows `V` is handed to each call of V after these four.

#if defined(__x86_64__) || defined(_M_X64)

#define TOLVANE_X86_64 1
// The processor has a build for AVX2 (scan_code_avx2.cpp).
#define TOLVANE_HAS_AVX2_BUILD 1

// SSE2 is part of every x86-64 processor; AVX2 is not.
#define TOLVANE_SCAN_VARIANTS(V, ...)               \
    V(plain, baseline, WordScan, true, __VA_ARGS__) \
    V(sse2, baseline, Sse2Scan, true, __VA_ARGS__)  \
    V(avx2, avx2, Avx2Scan, features.avx2, __VA_ARGS__)

namespace tolvane {

/// What an x86-64 processor offers beyond what all of them have.
struct ProcessorFeatures {
    /// AVX2 with the system's saving of its registers, and the bit
    /// instructions of BMI1 and BMI2 that its variant uses and that every
    /// processor with AVX2 has.
    bool avx2 = false;
};

inline ProcessorFeatures features_of_this_processor() {
    __builtin_cpu_init();
    return ProcessorFeatures{.avx2 = __builtin_cpu_supports("avx2") &&
                                     __builtin_cpu_supports("bmi") &&
                                     __builtin_cpu_supports("bmi2")};
}

}  // namespace tolvane

#elif defined(__aarch64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__

// The NEON variant builds its masks from the lanes in little-endian order.
#define TOLVANE_AARCH64 1

// NEON is part of every AArch64 processor: the system's calling convention
// itself passes values in its registers.
#define TOLVANE_SCAN_VARIANTS(V, ...)               \
    V(plain, baseline, WordScan, true, __VA_ARGS__) \
    V(neon, baseline, NeonScan, true, __VA_ARGS__)

#else

// Every other processor has the word variant, over words of its own width
// and byte order.
#define TOLVANE_SCAN_VARIANTS(V, ...) V(plain, baseline, WordScan, true, __VA_ARGS__)

#endif

#if !defined(TOLVANE_X86_64)
namespace tolvane {

/// Every processor of the kind runs every variant it has.
struct ProcessorFeatures {};

inline ProcessorFeatures features_of_this_processor() {
    return ProcessorFeatures{};
}

}  // namespace tolvane
#endif
