#pragma once

namespace tolvane {

/// What a forward search of a span finds (find_line_end): its first LF, and
/// where the data before that LF ends.
struct LineEnd {
    const char* line_feed;  // the first LF, or nullptr when the span holds none
    /// One past the last byte before `line_feed` (or the span's end) that is
    /// not end filler; the span's start when there is none.
    const char* data_end;
};

}  // namespace tolvane
