#pragma once

// The vector types the scanning code is written over. Each holds 32 bytes
// (a chunk) and compares all of them with one byte at once, giving a mask
// whose bit i stands for byte i. The scanning code in scan.h is written
// once over this small interface and built for each of them:
//
//     static Chunk load(const char* bytes);            // 32 bytes, unaligned
//     static void store(char* bytes, Chunk);           // 32 bytes, unaligned
//     static std::uint32_t equal_bits(Chunk, char c);  // bit i: byte i == c

#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>
#define TOLVANE_X86_64 1
#endif

namespace tolvane {

/// One byte at a time: the variant for every processor, and the reference.
struct PlainScan {
    struct Chunk {
        unsigned char bytes[32];
    };
    static Chunk load(const char* bytes) {
        Chunk chunk;
        std::memcpy(chunk.bytes, bytes, sizeof chunk.bytes);
        return chunk;
    }
    static void store(char* bytes, const Chunk& chunk) {
        std::memcpy(bytes, chunk.bytes, sizeof chunk.bytes);
    }
    static std::uint32_t equal_bits(const Chunk& chunk, char c) {
        std::uint32_t bits = 0;
        for (unsigned i = 0; i < 32; ++i) {
            bits |= std::uint32_t{chunk.bytes[i] == static_cast<unsigned char>(c)} << i;
        }
        return bits;
    }
};

#if defined(TOLVANE_X86_64)

/// Two 16-byte vectors: SSE2 is part of every x86-64 processor.
struct Sse2Scan {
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

/// One 32-byte vector. Only code built for AVX2 (scan_target.h) may call
/// these, and only once the processor is known to have it.
struct Avx2Scan {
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

#endif

}  // namespace tolvane
