/*
 * Each window of 64 bytes becomes a mask with one bit per LF, computed by a routine picked once
 * for the processor. `next()` drains that mask bit by bit and calls `classify_next()` only when it
 * is empty, so a window's address must stay paired with its mask.
 */
#include "listing/line_feeds.h"

#include <cstring>

#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>
#endif

namespace tolvane {
namespace {

constexpr std::size_t k_window = 64;

#if defined(__x86_64__) || defined(_M_X64)

// SSE2 is part of every x86-64 processor.
std::uint64_t line_feeds_sse2(const char* bytes) {
    const __m128i line_feed = _mm_set1_epi8('\n');
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * i));
        auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, line_feed)));
        // An LF at byte 37 is bit 5 of the third chunk; shifted by 32 it becomes bit 37.
        mask |= std::uint64_t{bits} << (16 * i);
    }
    return mask;
}

// The attribute allows AVX2 instructions in this function alone, so it may run only after the
// processor check.
__attribute__((target("avx2"))) std::uint64_t line_feeds_avx2(const char* bytes) {
    const __m256i line_feed = _mm256_set1_epi8('\n');
    __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32));
    // Without the unsigned cast, an LF at byte 31 would make the value negative, and widening it
    // would set bits 32 to 63 as well.
    auto low_bits =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, line_feed)));
    auto high_bits =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, line_feed)));
    return std::uint64_t{low_bits} | std::uint64_t{high_bits} << 32;
}

LineFeedClassifier choose_classifier() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? line_feeds_avx2 : line_feeds_sse2;
}

#else

LineFeedClassifier choose_classifier() {
    return line_feeds_plain;
}

#endif

}  // namespace

std::uint64_t line_feeds_plain(const char* bytes) {
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < k_window; ++i) {
        if (bytes[i] == '\n') mask |= std::uint64_t{1} << i;
    }
    return mask;
}

LineFeedClassifier line_feed_classifier() {
    static const LineFeedClassifier k_chosen = choose_classifier();
    return k_chosen;
}

void LineFeeds::start(Piece bytes) {
    next_window_ = bytes.data();
    end_ = bytes.data() + bytes.size();
    // Bits left over from an earlier span would otherwise be handed out as positions in its
    // window.
    found_ = 0;
}

bool LineFeeds::classify_next() {
    if (next_window_ == end_) return false;
    window_ = next_window_;
    auto left = static_cast<std::size_t>(end_ - window_);
    if (left >= k_window) {
        found_ = classify_(window_);
        next_window_ = window_ + k_window;
    } else {
        // The last bytes of the span: classified from a copy, so that
        // nothing past the span is read.
        char tail[k_window] = {};
        std::memcpy(tail, window_, left);
        // `window_` still points into the span, so positions found in the copy map back to the
        // real bytes, and the zero padding matches no LF.
        found_ = classify_(tail);
        next_window_ = end_;
    }
    return true;
}

}  // namespace tolvane
