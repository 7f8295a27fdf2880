#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "text/text_field.h"

namespace tolvane {

/// The LFs of 64 bytes at `bytes`, as a mask whose bit i stands for byte i.
using LineFeedClassifier = std::uint64_t (*)(const char* bytes);

/// The reference classifier: one byte at a time.
std::uint64_t line_feeds_plain(const char* bytes);

/// The classifier for this processor, chosen once: whole vectors of bytes
/// at a time where the processor has them, otherwise the reference.
LineFeedClassifier line_feed_classifier();

/// Finds the LFs of a span of bytes in order, classifying 64 bytes at a time
/// and then handing out the LFs found one by one, so that finding the end
/// of a short line costs a few instructions.
class LineFeeds {
public:
    /// Starts over on `bytes`, which stay in place while they are searched.
    void start(Piece bytes);
    /// The next LF of the span, or nullptr when the span holds no more.
    const char* next() {
        while (found_ == 0) {
            if (!classify_next()) return nullptr;
        }
        const char* line_feed = window_ + std::countr_zero(found_);
        found_ &= found_ - 1;
        return line_feed;
    }

private:
    /// Moves on to the next 64 bytes; false at the end of the span.
    bool classify_next();

    LineFeedClassifier classify_ = line_feed_classifier();
    const char* window_ = nullptr;  // the 64 bytes that `found_` describes
    const char* next_window_ = nullptr;
    const char* end_ = nullptr;
    std::uint64_t found_ = 0;  // LFs of the window not yet handed out
};

}  // namespace tolvane
