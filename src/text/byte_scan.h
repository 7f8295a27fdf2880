#pragma once

// Searches of short texts, sixteen bytes compared at once where the
// processor has vectors (every x86-64 has SSE2), with the plain loops that
// they must agree with kept beside them as the reference.

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolvane {

/// The position of the first `c` among the `size` bytes at `bytes`, or
/// `size` when there is none; one byte at a time.
inline std::size_t find_byte_plain(const char* bytes, std::size_t size, char c) {
    std::size_t i = 0;
    while (i < size && bytes[i] != c) ++i;
    return i;
}

/// How many of the `size` bytes at `bytes` remain without their trailing
/// blanks (0x20); one byte at a time.
inline std::size_t without_trailing_blanks_plain(const char* bytes, std::size_t size) {
    while (size > 0 && bytes[size - 1] == ' ') --size;
    return size;
}

#if defined(__SSE2__)

namespace byte_scan_detail {

/// Bit i set where byte i of the 16 at `bytes` equals `c`.
inline unsigned equal_bits(const char* bytes, char c) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(c))));
}

}  // namespace byte_scan_detail

/// As find_byte_plain, sixteen bytes at a time.
inline std::size_t find_byte(const char* bytes, std::size_t size, char c) {
    using byte_scan_detail::equal_bits;
    if (size < 16) return find_byte_plain(bytes, size, c);
    std::size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        if (unsigned hits = equal_bits(bytes + i, c)) {
            return i + static_cast<std::size_t>(std::countr_zero(hits));
        }
    }
    if (i == size) return size;
    // The last sixteen bytes, less those already compared.
    std::size_t last = size - 16;
    unsigned hits = equal_bits(bytes + last, c) & (0xFFFFu << (i - last));
    return hits ? last + static_cast<std::size_t>(std::countr_zero(hits)) : size;
}

/// As without_trailing_blanks_plain, sixteen bytes at a time.
inline std::size_t without_trailing_blanks(const char* bytes, std::size_t size) {
    using byte_scan_detail::equal_bits;
    while (size >= 16) {
        if (unsigned others = ~equal_bits(bytes + size - 16, ' ') & 0xFFFFu) {
            return size - 16 + static_cast<std::size_t>(std::bit_width(others));
        }
        size -= 16;
    }
    return without_trailing_blanks_plain(bytes, size);
}

#else

inline std::size_t find_byte(const char* bytes, std::size_t size, char c) {
    return find_byte_plain(bytes, size, c);
}

inline std::size_t without_trailing_blanks(const char* bytes, std::size_t size) {
    return without_trailing_blanks_plain(bytes, size);
}

#endif

}  // namespace tolvane
