#pragma once

// The vector type of the word variant: a chunk of the scanning code held in
// machine words, whose bytes are compared all at once with integer
// arithmetic. Every processor runs it, and it is the only variant of those
// without a vector one. Its masks are exact whatever the processor's byte
// order and word width: bit i always stands for byte i in memory.
//
// Besides the interface of scan_vectors.h it offers the searches of scan.h
// in the shape that suits words: the first byte of a kind found a word at
// a time from the start, and the end of a closing run a word at a time
// from the end, each stopping at the first word that holds what it seeks;
// and the bytes of a kind among a line's first 8 from the one word (or two)
// that holds them, where the masks over chunks would compare 32.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "text/scan_variant.h"

namespace tolvane::baseline {

/// Bytes compared a `Word` at a time, as a processor of byte order `Order`
/// loads them. The tool builds it over its own processor's words
/// (WordScan); the tests also build it over the other shapes, which this
/// processor's loads give with their bytes swapped.
template <class Word, std::endian Order>
struct WordScanOf {
    static_assert(std::is_unsigned_v<Word> && (sizeof(Word) == 4 || sizeof(Word) == 8));
    static_assert(Order == std::endian::little || Order == std::endian::big);

    static constexpr ScanVariant k_variant = ScanVariant::plain;
    static constexpr std::size_t k_word_bytes = sizeof(Word);
    struct Chunk {
        Word words[32 / sizeof(Word)];
    };

    static Chunk load(const char* bytes) {
        Chunk chunk;
        for (std::size_t i = 0; i < std::size(chunk.words); ++i) {
            chunk.words[i] = load_word(bytes + i * k_word_bytes);
        }
        return chunk;
    }
    static void store(char* bytes, const Chunk& chunk) {
        for (std::size_t i = 0; i < std::size(chunk.words); ++i) {
            Word word = reordered(chunk.words[i]);
            std::memcpy(bytes + i * k_word_bytes, &word, k_word_bytes);
        }
    }
    static std::uint32_t equal_bits(const Chunk& chunk, char c) {
        std::uint32_t bits = 0;
        for (std::size_t i = 0; i < std::size(chunk.words); ++i) {
            bits |= gathered(equal_flags(chunk.words[i], c)) << (i * k_word_bytes);
        }
        return bits;
    }

    /// The place of the first byte equal to `c` among the `limit` bytes at
    /// `bytes`, or `limit` when none is; it reads pairs of whole words, up
    /// to the first pair that reaches the limit.
    static std::size_t first_equal(const char* bytes, char c, std::size_t limit) {
        // Two words a step, each with its own test: half the tests of the
        // limit.
        for (std::size_t at = 0; at < limit; at += 2 * k_word_bytes) {
            Word first = load_word(bytes + at);
            if (Word flags = rough_flags(first, c); flags != 0) {
                return std::min(at + first_match(first, flags, c), limit);
            }
            Word second = load_word(bytes + at + k_word_bytes);
            if (Word flags = rough_flags(second, c); flags != 0) {
                return std::min(at + k_word_bytes + first_match(second, flags, c), limit);
            }
        }
        return limit;
    }

    /// The bytes equal to `c` among the first 8 at `bytes`, bit i for byte i.
    static std::uint32_t leading_equal_bits(const char* bytes, char c) {
        std::uint32_t bits = 0;
        for (std::size_t at = 0; at < 8; at += k_word_bytes) {
            bits |= gathered(equal_flags(load_word(bytes + at), c)) << at;
        }
        return bits;
    }

    /// One past the last byte of [`from`, `to`) at `bytes` that is not `c`,
    /// or `from` when there is none (as when `to` <= `from`), searched
    /// backwards a word at a time. It reads whole words, from `from` up to
    /// `to`, or to the first whole word from `from` when `to` is nearer.
    static std::size_t end_before_closing_run(const char* bytes, char c, std::size_t from,
                                              std::size_t to) {
        std::size_t end = to;
        for (; end >= from + k_word_bytes; end -= k_word_bytes) {
            std::size_t start = end - k_word_bytes;
            Word flags = unequal_flags(load_word(bytes + start), c);
            if (flags != 0) return start + end_of_flagged(flags);
        }
        if (end <= from) return from;
        // Less than a word is left: the word from `from` on, whose bytes
        // from `end` on were searched already or lie past `to`.
        std::uint32_t others = gathered(unequal_flags(load_word(bytes + from), c)) &
                               ((std::uint32_t{1} << (end - from)) - 1);
        return from + static_cast<std::size_t>(std::bit_width(others));
    }

private:
    /// High bits of bytes of `word`, some for the bytes that equal `c` and
    /// none when none does: a test of fewer steps than equal_flags, for the
    /// words that a search passes over. Only where a byte matches can the
    /// subtraction borrow, and the borrow may flag the next more significant
    /// byte too: which bytes are flagged is exact only up to the least
    /// significant match, but whether any is flagged is exact.
    static constexpr Word rough_flags(Word word, char c) {
        Word differences = word ^ every_byte(static_cast<unsigned char>(c));
        return (differences - every_byte(1)) & ~differences & ~k_low_seven_bits;
    }

    /// The place in memory of the first byte of `word` that equals `c`,
    /// where its rough flags, `flags`, say that one does.
    static std::size_t first_match(Word word, Word flags, char c) {
        if constexpr (Order == std::endian::little) {
            // The first byte in memory is the least significant, whose
            // flag is exact.
            return static_cast<unsigned>(std::countr_zero(flags)) / 8;
        } else {
            // The first is the most significant: the exact flags.
            return static_cast<unsigned>(std::countl_zero(equal_flags(word, c))) / 8;
        }
    }

    /// One past the place in memory of the last byte whose high bit
    /// `flags`, which has one, holds.
    static std::size_t end_of_flagged(Word flags) {
        if constexpr (Order == std::endian::little) {
            // The last byte in memory is the most significant.
            return static_cast<unsigned>(std::bit_width(flags)) / 8;
        } else {
            return k_word_bytes - static_cast<unsigned>(std::countr_zero(flags)) / 8;
        }
    }

    /// The high bit of each byte of `word` that equals `c`, and no other
    /// bit. It is exact: no borrow or carry crosses from one byte to the
    /// next, so a byte's bit says nothing but that byte's match.
    static constexpr Word equal_flags(Word word, char c) {
        Word differences = word ^ every_byte(static_cast<unsigned char>(c));
        // In each byte, the high bit is set when any bit of the difference
        // is: the low seven bits carry into it, at most 0x7F + 0x7F, and
        // the high bit counts for itself. The low seven bits end up set.
        Word any =
            ((differences & k_low_seven_bits) + k_low_seven_bits) | differences | k_low_seven_bits;
        return ~any;
    }
    /// The high bit of each byte of `word` that does not equal `c`.
    static constexpr Word unequal_flags(Word word, char c) {
        return ~equal_flags(word, c) & ~k_low_seven_bits;
    }

    /// The high bits of a word's bytes (equal_flags) gathered into its
    /// lowest bits, bit i for byte i in memory. One multiplication moves
    /// each byte's bit to its place in the highest byte: the partial products
    /// all fall on different bits, so none carries into another.
    static constexpr std::uint32_t gathered(Word flags) {
        return static_cast<std::uint32_t>(((flags >> 7) * k_gathering) >> (7 * k_word_bytes));
    }

    /// A word of `bytes` as the processor loads it, its byte order Order's.
    static Word load_word(const char* bytes) {
        Word word;
        std::memcpy(&word, bytes, k_word_bytes);
        return reordered(word);
    }

    static constexpr Word every_byte(unsigned char byte) {
        return static_cast<Word>(~Word{0} / 0xFF * byte);
    }
    static constexpr Word k_low_seven_bits = every_byte(0x7F);

    /// The factor that moves the flag of byte i in memory, at bit 8j + 7
    /// where j is its place from the least significant end, to bit
    /// 7 n + i of the product (n bytes a word): bit i of the top n bits.
    static constexpr Word gathering() {
        Word factor = 0;
        for (std::size_t i = 0; i < k_word_bytes; ++i) {
            std::size_t place = Order == std::endian::little ? i : k_word_bytes - 1 - i;
            factor |= Word{1} << (7 * k_word_bytes + i - 8 * place);
        }
        return factor;
    }
    static constexpr Word k_gathering = gathering();

    /// `word` as this processor loads it turned into the word a processor
    /// of byte order Order loads from the same bytes, and back: the same
    /// word on such a processor, its bytes swapped in the tests' other
    /// shapes.
    static Word reordered(Word word) {
        if constexpr (Order == std::endian::native) {
            return word;
        } else if constexpr (sizeof(Word) == 8) {
            return __builtin_bswap64(word);
        } else {
            return __builtin_bswap32(word);
        }
    }
};

/// The word variant over this processor's own words: 64 bits on a 64-bit
/// processor, 32 on a 32-bit one.
using WordScan = WordScanOf<std::uintptr_t, std::endian::native>;

}  // namespace tolvane::baseline
