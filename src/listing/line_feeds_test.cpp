/*
 * Checks the chosen classifier against the byte-by-byte one, then the whole search against a
 * simple scan that collects the expected positions.
 */
#include "listing/line_feeds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane {
namespace {

std::vector<std::size_t> found_in(const std::string& bytes) {
    LineFeeds line_feeds;
    line_feeds.start(bytes);
    std::vector<std::size_t> positions;
    while (const char* line_feed = line_feeds.next()) {
        positions.push_back(static_cast<std::size_t>(line_feed - bytes.data()));
    }
    return positions;
}

std::vector<std::size_t> every_line_feed(const std::string& bytes) {
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') positions.push_back(i);
    }
    return positions;
}

TEST(LineFeeds, TheChosenClassifierAgreesWithThePlainOne) {
    std::uint32_t state = 1;
    for (int round = 0; round < 2000; ++round) {
        char window[64];
        for (char& c : window) {
            state = state * 1103515245u + 12345u;
            // The seven values exclude the literal's closing NUL. 0x8a is an LF with its top bit
            // set, which a comparison of only seven bits would mistake for one.
            c = "\n\n\r a\x8a\xff"[(state >> 16) % 7];
        }
        ASSERT_EQ(line_feeds_plain(window), line_feed_classifier()(window)) << round;
    }
}

TEST(LineFeeds, FindsEveryLineFeedInOrderWhateverTheSpansLength) {
    // Lengths up to 200 cover an empty span, exact multiples of 64 and short tails: 200 is three
    // windows and 8 bytes.
    for (std::size_t size = 0; size <= 200; ++size) {
        std::string bytes(size, 'x');
        EXPECT_EQ(every_line_feed(bytes), found_in(bytes)) << size;
        for (std::size_t at = 0; at < size; ++at) {
            bytes[at] = '\n';
            ASSERT_EQ(every_line_feed(bytes), found_in(bytes)) << size << ", " << at;
            // LFs at multiples of 3 stay, so later rounds mix one moving LF with a growing set of
            // earlier ones.
            if (at % 3 != 0) bytes[at] = 'x';
        }
    }
}

}  // namespace
}  // namespace tolvane
