#pragma once

// The scanning code of the tool, written once over a vector type of
// scan_vectors.h (`Scan`) and built for each variant (scan_build.h):
// finding the LFs of a span, where a closing run of end filler begins, and
// the searches of a line's first bytes that its conversion makes.
// The spans they search lie in padded storage: loads may reach up to
// k_padding_before bytes before a span and k_padding_after bytes past its
// end, and whatever those bytes hold is masked off, so no load needs a
// byte-by-byte tail.

#include <bit>
#include <cstddef>
#include <cstdint>

#include "text/bytes.h"
#include "text/line_end.h"
#include "text/scan_build.h"
#include "text/scan_padding.h"

TOLVANE_BEGIN_BUILD_CODE

/// The bits 0 to `count` - 1 of a mask, all of them when `count` reaches
/// its width.
template <class Mask>
constexpr Mask low_bits(std::size_t count) {
    return count >= sizeof(Mask) * 8 ? ~Mask{0} : static_cast<Mask>(~(~Mask{0} << count));
}

/// The bytes equal to `c` among the 64 of two chunks, bit i for byte i.
template <class Scan>
inline std::uint64_t window_bits(const typename Scan::Chunk& first,
                                 const typename Scan::Chunk& second, char c) {
    return Scan::equal_bits(first, c) | std::uint64_t{Scan::equal_bits(second, c)} << 32;
}

/// The LFs of the 64 bytes at `bytes`, bit i for byte i.
template <class Scan>
inline std::uint64_t line_feed_bits(const char* bytes) {
    return window_bits<Scan>(Scan::load(bytes), Scan::load(bytes + 32), k_line_feed);
}

/// The place of the first byte equal to `c` among the `limit` bytes at
/// `bytes`, or `limit` when none is. It may read the bytes up to the limit
/// and on to a multiple of 32, and the first 64 always, and masks off what
/// lies past the limit.
template <class Scan>
inline std::size_t first_equal(const char* bytes, char c, std::size_t limit) {
    if constexpr (requires { Scan::first_equal(bytes, c, limit); }) {
        return Scan::first_equal(bytes, c, limit);
    } else {
        // The first match, or the limit itself when that comes first.
        std::uint64_t stops = window_bits<Scan>(Scan::load(bytes), Scan::load(bytes + 32), c) |
                              (limit < 64 ? std::uint64_t{1} << limit : 0);
        auto at = static_cast<std::size_t>(std::countr_zero(stops));
        if (at < 64 || limit <= 64) return at;
        for (std::size_t chunk = 64; chunk < limit; chunk += 32) {
            std::uint32_t found = Scan::equal_bits(Scan::load(bytes + chunk), c) &
                                  low_bits<std::uint32_t>(limit - chunk);
            if (found != 0) return chunk + static_cast<std::size_t>(std::countr_zero(found));
        }
        return limit;
    }
}

/// The bytes equal to `c` among the first 8 at `bytes`, or more of them,
/// bit i for byte i: as many as the vector type compares at once, up to 32.
/// It may read the 32 bytes at `bytes`.
template <class Scan>
inline std::uint32_t leading_equal_bits(const char* bytes, char c) {
    if constexpr (requires { Scan::leading_equal_bits(bytes, c); }) {
        return Scan::leading_equal_bits(bytes, c);
    } else {
        return Scan::equal_bits(Scan::load(bytes), c);
    }
}

/// One past the last byte of [`from`, `to`) at `bytes` that is not `c`, or
/// `from` when there is none (as when `to` <= `from`): where a closing run
/// of `c` begins. `to` <= 96; it may read the 96 bytes at `bytes`, and
/// masks off what lies outside the span.
template <class Scan>
inline std::size_t end_before_closing_run(const char* bytes, char c, std::size_t from,
                                          std::size_t to) {
    if constexpr (requires { Scan::end_before_closing_run(bytes, c, from, to); }) {
        return Scan::end_before_closing_run(bytes, c, from, to);
    } else {
        if (to > 64) {
            std::uint32_t others = ~Scan::equal_bits(Scan::load(bytes + 64), c) &
                                   low_bits<std::uint32_t>(to - 64) &
                                   ~low_bits<std::uint32_t>(from > 64 ? from - 64 : 0);
            if (others != 0) return 64 + static_cast<std::size_t>(std::bit_width(others));
        }
        // The rest of the span lies in the first 64 bytes, if any of it does.
        if (from >= 64) return from;
        std::uint64_t others = ~window_bits<Scan>(Scan::load(bytes), Scan::load(bytes + 32), c) &
                               low_bits<std::uint64_t>(to);
        return from + static_cast<std::size_t>(std::bit_width(others >> from));
    }
}

/// Finds the LFs of a padded span in order, 64 bytes at a time, and hands
/// them out one by one, so that finding the end of a short line costs a few
/// instructions.
template <class Scan>
class LineFeeds {
public:
    LineFeeds() = default;
    /// Searches [begin, end), which stays in place while it is searched.
    LineFeeds(const char* begin, const char* end) : next_window_(begin), end_(end) {}

    /// The next LF of the span, or nullptr when it holds no more.
    const char* next() {
        while (found_ == 0) {
            if (next_window_ >= end_) return nullptr;
            window_ = next_window_;
            next_window_ += 64;
            found_ = line_feed_bits<Scan>(window_);
            // The bytes past the span are padding.
            auto left = static_cast<std::size_t>(end_ - window_);
            if (left < 64) found_ &= (std::uint64_t{1} << left) - 1;
        }
        const char* line_feed = window_ + static_cast<unsigned>(__builtin_ctzll(found_));
        found_ &= found_ - 1;
        return line_feed;
    }

private:
    const char* window_ = nullptr;  // the 64 bytes that `found_` describes
    const char* next_window_ = nullptr;
    const char* end_ = nullptr;
    std::uint64_t found_ = 0;  // LFs of the window not yet handed out
};

/// The end of the padded span [begin, end) without a closing run of end
/// filler: `begin` when it is all filler. It searches backwards, 32 bytes
/// at a time, so a long run of filler costs no more than reading it.
template <class Scan>
inline const char* end_of_data(const char* begin, const char* end) {
    for (const char* at = end; at > begin; at -= 32) {
        typename Scan::Chunk chunk = Scan::load(at - 32);
        std::uint32_t data = ~(Scan::equal_bits(chunk, k_ctrl_z) | Scan::equal_bits(chunk, k_nul));
        // The bytes before the span are padding.
        auto left = static_cast<std::size_t>(at - begin);
        if (left < 32) data &= ~std::uint32_t{0} << (32 - left);
        if (data != 0) return at - 32 + static_cast<std::uint32_t>(std::bit_width(data));
    }
    return begin;
}

/// The first LF of the padded span [begin, end) and the end of the data
/// before it, in one pass over each byte: a line that crosses reads, and a
/// run of filler that may close the listing, are searched once. 64 bytes of
/// nothing but NUL, as a sparse tail holds, cost one test.
template <class Scan>
inline LineEnd find_line_end(const char* begin, const char* end) {
    const char* data_end = begin;
    for (const char* window = begin; window < end; window += 64) {
        auto first = Scan::load(window);
        auto second = Scan::load(window + 32);
        std::uint64_t nuls = window_bits<Scan>(first, second, k_nul);
        // Padding read as NUL hides nothing either.
        if (nuls == ~std::uint64_t{0}) continue;
        auto left = static_cast<std::size_t>(end - window);
        std::uint64_t line_feeds = window_bits<Scan>(first, second, k_line_feed);
        std::uint64_t ctrl_zs = window_bits<Scan>(first, second, k_ctrl_z);
        // The bytes past the span are padding.
        std::uint64_t within = left < 64 ? (std::uint64_t{1} << left) - 1 : ~std::uint64_t{0};
        std::uint64_t data = ~(nuls | ctrl_zs) & within;
        line_feeds &= within;
        if (line_feeds != 0) {
            // Only the bytes before the first LF; the LF itself is data.
            data &= (line_feeds & -line_feeds) - 1;
            if (data != 0) data_end = window + std::bit_width(data);
            return LineEnd{window + static_cast<unsigned>(__builtin_ctzll(line_feeds)), data_end};
        }
        if (data != 0) data_end = window + std::bit_width(data);
    }
    return LineEnd{nullptr, data_end};
}

TOLVANE_END_BUILD_CODE
