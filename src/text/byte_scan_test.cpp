#include "text/byte_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvane {
namespace {

// Every length up to past a few vectors, with the byte sought or the last
// non-blank at every position, and in texts of blanks, of others, and mixed.
TEST(ByteScan, VectorSearchesAgreeWithThePlainLoops) {
    for (std::size_t size = 0; size <= 100; ++size) {
        for (char background : {' ', 'a', '\r'}) {
            std::string text(size, background);
            for (std::size_t at = 0; at <= size; ++at) {
                std::string probe = text;
                if (at < size) probe[at] = background == '\r' ? ' ' : '\r';
                for (std::size_t second = at; second <= size; second += 7) {
                    if (second < size && second != at) probe[second] = '\r';
                    SCOPED_TRACE(testing::Message() << "size " << size << ", byte at " << at);
                    ASSERT_EQ(find_byte_plain(probe.data(), size, '\r'),
                              find_byte(probe.data(), size, '\r'));
                    ASSERT_EQ(without_trailing_blanks_plain(probe.data(), size),
                              without_trailing_blanks(probe.data(), size));
                }
            }
        }
    }
}

}  // namespace
}  // namespace tolvane
