// Each variant of the scanning code held to one-byte-at-a-time loops, over
// spans of every length and position in padded storage whose padding is
// full of the bytes sought.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/scan_code.h"
#include "support/each_scan_variant.h"
#include "support/plain_reading.h"
#include "text/scan_padding.h"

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

TOLVANE_FOR_EACH_SCAN_VARIANT(Scanning);

}  // namespace
}  // namespace tolvane::test
