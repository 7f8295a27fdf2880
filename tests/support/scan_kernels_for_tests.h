#pragma once

// The scanning code of each processor variant, built as the tool builds it,
// behind plain functions, so that one test can hold every variant the
// processor can run to the same reference.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "support/each_scan_variant.h"
#include "text/piece.h"
#include "text/scan_variant.h"

namespace tolvane {
class Console;
class ListingConnection;
class RecordWriter;
}  // namespace tolvane

namespace tolvane::test {

using tolvane::Piece;

/// Receives each line that a LineReader hands over.
using LineSink = void (*)(void* context, Piece line);

struct ScanKernels {
    std::uint64_t (*line_feed_bits)(const char* window);
    /// Writes where each LF of the padded span lies into `positions`, which
    /// has room for all, and returns how many there are.
    std::size_t (*find_line_feeds)(const char* begin, const char* end, std::size_t* positions);
    const char* (*end_of_data)(const char* begin, const char* end);
    std::optional<Piece> (*convert_line)(Piece line);
    /// Reads the open `listing` to its end with a LineReader, as the
    /// conversion loop does (next_line, then the lines in the block), and
    /// once more after it.
    void (*read_lines)(tolvane::Console& console, tolvane::ListingConnection& listing,
                       tolvane::RecordWriter& result, LineSink sink, void* context);
};

/// The kernels of `variant`, which the processor must be able to run.
ScanKernels scan_kernels(tolvane::ScanVariant variant);

/// Tests that call the kernels of each variant the processor can run.
class EachScanKernels : public EachScanVariant {
protected:
    ScanKernels kernels() const { return scan_kernels(variant()); }
};

}  // namespace tolvane::test
