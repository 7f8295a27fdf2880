// Each variant of the scanning code held to one-byte-at-a-time loops, over
// spans of every length and position in padded storage whose padding is
// full of the bytes sought; and the word variant's vector type so held on
// every shape of machine word, 32 and 64 bits in either byte order.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "driver/scan_code.h"
#include "support/each_scan_variant.h"
#include "support/plain_reading.h"
#include "text/scan_padding.h"
#include "text/scan_words.h"

namespace tolvane::test {
namespace {

using Scanning = EachScanVariant;

/// A span of `bytes` in padded storage, whose padding holds `padding`.
class Padded {
public:
    Padded(const std::string& bytes, char padding)
        : storage_(tolvane::k_padding_before + bytes.size() + tolvane::k_padding_after, padding) {
        bytes.copy(storage_.data() + tolvane::k_padding_before, bytes.size());
    }
    const char* begin() const { return storage_.data() + tolvane::k_padding_before; }
    const char* end() const { return storage_.data() + storage_.size() - tolvane::k_padding_after; }

private:
    std::string storage_;
};

std::vector<std::size_t> every_line_feed(const std::string& bytes) {
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') positions.push_back(i);
    }
    return positions;
}

TEST_P(Scanning, ClassifiesEveryByteOfAWindow) {
    std::uint32_t state = 1;
    for (int round = 0; round < 3000; ++round) {
        char window[64];
        std::uint64_t expected = 0;
        for (std::size_t i = 0; i < 64; ++i) {
            state = state * 1103515245u + 12345u;
            window[i] = "\n\n\r a\x8a\xff\x0b\x09"[(state >> 16) % 9];
            if (window[i] == '\n') expected |= std::uint64_t{1} << i;
        }
        ASSERT_EQ(expected, code().line_feed_bits(window)) << round;
    }
    // Each byte alone, so that no lane of any vector goes unseen.
    for (std::size_t i = 0; i < 64; ++i) {
        char window[64] = {};
        window[i] = '\n';
        ASSERT_EQ(std::uint64_t{1} << i, code().line_feed_bits(window)) << i;
    }
}

TEST_P(Scanning, FindsEveryLineFeedInOrderWhateverTheSpansLength) {
    std::vector<std::size_t> found(300);
    for (std::size_t size = 0; size <= 200; ++size) {
        std::string bytes(size, 'x');
        for (std::size_t at = 0; at <= size; ++at) {
            if (at < size) bytes[at] = '\n';
            Padded span(bytes, '\n');
            std::size_t count = code().find_line_feeds(span.begin(), span.end(), found.data());
            ASSERT_EQ(every_line_feed(bytes),
                      std::vector<std::size_t>(found.begin(), found.begin() + count))
                << size << ", " << at;
            if (at < size && at % 3 != 0) bytes[at] = 'x';
        }
    }
}

TEST_P(Scanning, FindsWhereTheEndFillerBegins) {
    for (std::size_t size = 0; size <= 150; ++size) {
        for (char filler : {'\x1a', '\0'}) {
            for (std::size_t data = 0; data <= size; ++data) {
                // `data` bytes of text with filler among them, then filler.
                std::string bytes(size, filler);
                for (std::size_t i = 0; i < data; i += 5) bytes[i] = 'd';
                if (data > 0) bytes[data - 1] = data % 2 ? 'e' : '\r';
                for (char padding : {'x', filler}) {
                    Padded span(bytes, padding);
                    ASSERT_EQ(tolvane::test::plain_data_size(bytes),
                              static_cast<std::size_t>(
                                  code().end_of_data(span.begin(), span.end()) - span.begin()))
                        << "size " << size << ", data " << data;
                }
            }
        }
    }
}

TEST_P(Scanning, FindsTheFirstLineFeedAndWhereTheDataBeforeItEnds) {
    std::uint32_t state = 7;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % 256;
    };
    for (std::size_t size = 0; size <= 200; ++size) {
        // Filler, NUL above all, with bytes of data and LFs among it: one
        // byte in 2, in 16 and in 128, so that many windows hold nothing
        // but NUL, and some LFs lie in them.
        for (unsigned other : {128u, 16u, 2u}) {
            for (int round = 0; round < 4; ++round) {
                std::string bytes(size, '\0');
                for (char& byte : bytes) {
                    if (next() % other != 0) continue;
                    byte = "\n\x1a\rd\xff"[next() % 5];
                }
                std::size_t line_feed = bytes.find('\n');
                std::size_t data = tolvane::test::plain_data_size(bytes.substr(0, line_feed));
                for (char padding : {'\n', 'x', '\0'}) {
                    Padded span(bytes, padding);
                    tolvane::LineEnd found = code().find_line_end(span.begin(), span.end());
                    ASSERT_EQ(line_feed == std::string::npos ? nullptr : span.begin() + line_feed,
                              found.line_feed)
                        << "size " << size << ", one byte in " << other << ", round " << round;
                    ASSERT_EQ(data, static_cast<std::size_t>(found.data_end - span.begin()))
                        << "size " << size << ", one byte in " << other << ", round " << round;
                }
            }
        }
    }
}

/// The searches of a line's first bytes, as one vector type makes them.
struct LineSearches {
    std::size_t (*first_equal)(const char* bytes, char c, std::size_t limit);
    std::uint32_t (*leading_equal_bits)(const char* bytes, char c);
    std::size_t (*end_before_closing_run)(const char* bytes, char c, std::size_t from,
                                          std::size_t to);
};

/// Bytes that differ from `c` where word arithmetic goes wrong most easily:
/// in the lowest bit, which borrows; in the highest, which carries; in all
/// bits but those; and not at all. `in` of each 8 are `c` itself.
class NearBytes {
public:
    NearBytes(char c, std::uint32_t seed) : c_(static_cast<unsigned char>(c)), state_(seed) {}
    char next(unsigned in = 1) {
        static constexpr unsigned char k_differences[] = {0x01, 0x80, 0x81, 0x7F,
                                                          0xFF, 0xFE, 0x02, 0x40};
        state_ = state_ * 1103515245u + 12345u;
        unsigned pick = (state_ >> 16) % 8;
        return static_cast<char>(pick < in ? c_ : c_ ^ k_differences[pick]);
    }

private:
    unsigned char c_;
    std::uint32_t state_;
};

/// The bytes the searches look for in a line.
constexpr char k_sought[] = {'\n', '\r', ' '};

// Storage as long as the longest reach of any search: 128 bytes of line
// searched for its LF, and a word past the 96 of a closing run.
constexpr std::size_t k_reach = 136;

void expect_first_equal_finds_the_first(const LineSearches& searches) {
    for (char c : k_sought) {
        for (std::uint32_t round = 0; round < 300; ++round) {
            NearBytes near(c, round);
            std::array<char, k_reach> bytes;
            // Now many bytes sought, now few, now none at all.
            for (char& byte : bytes) byte = near.next(round % 3);
            for (std::size_t limit = 0; limit <= 128; ++limit) {
                std::size_t expected = 0;
                while (expected < limit && bytes[expected] != c) ++expected;
                ASSERT_EQ(expected, searches.first_equal(bytes.data(), c, limit))
                    << "byte " << int{c} << ", round " << round << ", limit " << limit;
            }
        }
        // One byte sought alone, at each place, the others next to it.
        for (std::size_t at = 0; at < 128; ++at) {
            NearBytes near(c, static_cast<std::uint32_t>(at));
            std::array<char, k_reach> bytes;
            for (char& byte : bytes) byte = near.next(0);
            bytes[at] = c;
            for (std::size_t limit : {at, at + 1, std::size_t{128}}) {
                ASSERT_EQ(std::min(at, limit), searches.first_equal(bytes.data(), c, limit))
                    << "byte " << int{c} << " at " << at << ", limit " << limit;
            }
        }
    }
}

void expect_leading_bits_mark_the_first_eight(const LineSearches& searches) {
    for (char c : k_sought) {
        for (std::uint32_t round = 0; round < 2000; ++round) {
            NearBytes near(c, round);
            std::array<char, k_reach> bytes;
            for (char& byte : bytes) byte = near.next(4);
            std::uint32_t expected = 0;
            for (unsigned i = 0; i < 8; ++i) expected |= std::uint32_t{bytes[i] == c} << i;
            ASSERT_EQ(expected, searches.leading_equal_bits(bytes.data(), c) & 0xFF)
                << "byte " << int{c} << ", round " << round;
        }
    }
}

void expect_closing_runs_found_from_their_end(const LineSearches& searches) {
    for (char c : k_sought) {
        for (std::uint32_t round = 0; round < 24; ++round) {
            // Mostly the byte of the run, and outside every span, bytes
            // that must not count.
            NearBytes near(c, round);
            std::array<char, k_reach> bytes;
            for (char& byte : bytes) byte = near.next(round % 2 ? 7 : 5);
            for (std::size_t from = 0; from <= 96; ++from) {
                for (std::size_t to = 0; to <= 96; ++to) {
                    std::size_t expected = std::max(from, to);
                    while (expected > from && bytes[expected - 1] == c) --expected;
                    ASSERT_EQ(expected, searches.end_before_closing_run(bytes.data(), c, from, to))
                        << "byte " << int{c} << ", round " << round << ", [" << from << ", " << to
                        << ")";
                }
            }
        }
    }
}

LineSearches line_searches(const tolvane::ScanCode& code) {
    return {.first_equal = code.first_equal,
            .leading_equal_bits = code.leading_equal_bits,
            .end_before_closing_run = code.end_before_closing_run};
}

TEST_P(Scanning, FindsTheFirstByteOfAKindBeforeALimit) {
    expect_first_equal_finds_the_first(line_searches(code()));
}

TEST_P(Scanning, MarksTheBytesOfAKindAmongTheFirstEight) {
    expect_leading_bits_mark_the_first_eight(line_searches(code()));
}

TEST_P(Scanning, FindsWhereAClosingRunBeginsFromTheEnd) {
    expect_closing_runs_found_from_their_end(line_searches(code()));
}

TOLVANE_FOR_EACH_SCAN_VARIANT(Scanning);

// The word variant's vector type over every shape of word. This processor
// runs them all: a shape of the other byte order sees each word with its
// bytes swapped, as that processor's loads would give it.
struct WordShape {
    const char* name;
    LineSearches searches;
    /// The bytes equal to `c` among the 32 at `bytes`, through one chunk.
    std::uint32_t (*equal_bits)(const char* bytes, char c);
    /// The 32 bytes at `from` loaded as a chunk and stored at `to`.
    void (*copy)(char* to, const char* from);
};

void PrintTo(const WordShape& shape, std::ostream* out) {
    *out << shape.name;
}

template <class Scan>
constexpr WordShape word_shape(const char* name) {
    return {.name = name,
            .searches = {.first_equal = &Scan::first_equal,
                         .leading_equal_bits = &Scan::leading_equal_bits,
                         .end_before_closing_run = &Scan::end_before_closing_run},
            .equal_bits = [](const char* bytes,
                             char c) { return Scan::equal_bits(Scan::load(bytes), c); },
            .copy = [](char* to, const char* from) { Scan::store(to, Scan::load(from)); }};
}

using tolvane::baseline::WordScanOf;
const WordShape k_word_shapes[] = {
    word_shape<WordScanOf<std::uint32_t, std::endian::little>>("Word32LittleEndian"),
    word_shape<WordScanOf<std::uint32_t, std::endian::big>>("Word32BigEndian"),
    word_shape<WordScanOf<std::uint64_t, std::endian::little>>("Word64LittleEndian"),
    word_shape<WordScanOf<std::uint64_t, std::endian::big>>("Word64BigEndian"),
};

using WordShapes = testing::TestWithParam<WordShape>;

TEST_P(WordShapes, MarksEveryByteOfAChunkInMemoryOrder) {
    for (char c : {'\n', '\r', ' ', '\0', '\x1a', '\x80', '\xff'}) {
        // Every value at every place, among bytes near `c`.
        for (unsigned value = 0; value < 256; ++value) {
            for (std::size_t phase = 0; phase < 3; ++phase) {
                NearBytes near(c, value * 3 + static_cast<std::uint32_t>(phase));
                char bytes[32];
                std::uint32_t expected = 0;
                for (std::size_t i = 0; i < 32; ++i) {
                    bytes[i] = i % 3 == phase ? static_cast<char>(value) : near.next(2);
                    expected |= std::uint32_t{bytes[i] == c} << i;
                }
                ASSERT_EQ(expected, GetParam().equal_bits(bytes, c))
                    << "byte " << int{c} << ", value " << value << ", phase " << phase;
                char copied[32];
                GetParam().copy(copied, bytes);
                ASSERT_EQ(std::string(bytes, 32), std::string(copied, 32)) << "copied";
            }
        }
    }
}

TEST_P(WordShapes, FindsTheFirstByteOfAKindBeforeALimit) {
    expect_first_equal_finds_the_first(GetParam().searches);
}

TEST_P(WordShapes, MarksTheBytesOfAKindAmongTheFirstEight) {
    expect_leading_bits_mark_the_first_eight(GetParam().searches);
}

TEST_P(WordShapes, FindsWhereAClosingRunBeginsFromTheEnd) {
    expect_closing_runs_found_from_their_end(GetParam().searches);
}

INSTANTIATE_TEST_SUITE_P(, WordShapes, testing::ValuesIn(k_word_shapes),
                         [](const testing::TestParamInfo<WordShape>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tolvane::test
