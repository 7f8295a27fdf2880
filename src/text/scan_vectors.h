#pragma once

// The vector types the scanning code is written over. Each holds 32 bytes
// (a chunk) and compares all of them with one byte at once, giving a mask
// whose bit i stands for byte i. The scanning code in scan.h is written
// once over this small interface and built for each of them:
//
//     static constexpr ScanVariant k_variant;          // the variant built over it
//     static Chunk load(const char* bytes);            // 32 bytes, unaligned
//     static void store(char* bytes, Chunk);           // 32 bytes, unaligned
//     static std::uint32_t equal_bits(Chunk, char c);  // bit i: byte i == c
//
// A type may also offer searches of scan.h (first_equal,
// leading_equal_bits, end_before_closing_run) in a shape of its own, which
// that code then calls in place of its own over chunks, with the same
// results.
//
// Each lies in the namespace of the build its variant is built in
// (scan_variants.h). The word variant's type, which every processor runs,
// has a file of its own (scan_words.h).

#include <cstdint>

#include "text/scan_variant.h"
#include "text/scan_variants.h"
#include "text/scan_words.h"

#if defined(TOLVANE_X86_64)
#include <immintrin.h>
#elif defined(TOLVANE_AARCH64)
#include <arm_neon.h>
#endif

#if defined(TOLVANE_X86_64)

namespace tolvane::baseline {

/// Two 16-byte vectors: SSE2 is part of every x86-64 processor.
struct Sse2Scan {
    static constexpr ScanVariant k_variant = ScanVariant::sse2;
    struct Chunk {
        __m128i low, high;
    };
    static Chunk load(const char* bytes) {
        return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16))};
    }
    static void store(char* bytes, const Chunk& chunk) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), chunk.low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + 16), chunk.high);
    }
    static std::uint32_t equal_bits(const Chunk& chunk, char c) {
        __m128i wanted = _mm_set1_epi8(c);
        // Kept in a register across the loop; see Avx2Scan::equal_bits.
        asm("" : "+x"(wanted));
        auto low = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk.low, wanted)));
        auto high =
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk.high, wanted)));
        return low | high << 16;
    }
};

}  // namespace tolvane::baseline

namespace tolvane::avx2 {

/// One 32-byte vector. Only code built for AVX2 (scan_build.h) may call
/// these, and only once the processor is known to have it.
struct Avx2Scan {
    static constexpr ScanVariant k_variant = ScanVariant::avx2;
    struct Chunk {
        __m256i bytes;
    };
    [[gnu::target("avx2")]] static Chunk load(const char* bytes) {
        return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes))};
    }
    [[gnu::target("avx2")]] static void store(char* bytes, const Chunk& chunk) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes), chunk.bytes);
    }
    [[gnu::target("avx2")]] static std::uint32_t equal_bits(const Chunk& chunk, char c) {
        __m256i wanted = _mm256_set1_epi8(c);
        // An empty asm makes the vector of `c` opaque, so that the
        // compiler builds it once outside the loop and keeps it in a
        // register: taken as a constant, it would build it anew for every
        // line, with a few instructions each time.
        asm("" : "+x"(wanted));
        return static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(chunk.bytes, wanted)));
    }
};

}  // namespace tolvane::avx2

#elif defined(TOLVANE_AARCH64)

namespace tolvane::baseline {

/// Two 16-byte vectors: NEON is part of every AArch64 processor.
struct NeonScan {
    static constexpr ScanVariant k_variant = ScanVariant::neon;
    struct Chunk {
        uint8x16_t low, high;
    };
    static Chunk load(const char* bytes) {
        const auto* at = reinterpret_cast<const std::uint8_t*>(bytes);
        return {vld1q_u8(at), vld1q_u8(at + 16)};
    }
    static void store(char* bytes, const Chunk& chunk) {
        auto* at = reinterpret_cast<std::uint8_t*>(bytes);
        vst1q_u8(at, chunk.low);
        vst1q_u8(at + 16, chunk.high);
    }
    static std::uint32_t equal_bits(const Chunk& chunk, char c) {
        // NEON has no instruction that gathers one bit of each byte. Each
        // byte that matches keeps the bit of its place among 8, and three
        // pairwise additions sum each 8 bytes into one: byte k of the
        // result holds the bits of bytes 8k to 8k + 7. Both vectors are
        // made once outside the loops that call this, with no empty asm
        // as in the x86 variants.
        const uint8x16_t place = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
        const uint8x16_t wanted = vdupq_n_u8(static_cast<std::uint8_t>(c));
        uint8x16_t low = vandq_u8(vceqq_u8(chunk.low, wanted), place);
        uint8x16_t high = vandq_u8(vceqq_u8(chunk.high, wanted), place);
        uint8x16_t sums = vpaddq_u8(low, high);
        sums = vpaddq_u8(sums, sums);
        sums = vpaddq_u8(sums, sums);
        return vgetq_lane_u32(vreinterpretq_u32_u8(sums), 0);
    }
};

}  // namespace tolvane::baseline

#endif
