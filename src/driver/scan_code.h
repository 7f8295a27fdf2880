#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "text/line_end.h"
#include "text/piece.h"
#include "text/scan_variant.h"
#include "text/scan_vectors.h"

namespace tolvane {

class Console;
class ListingConnection;
class RecordWriter;

/// Receives each line that read_lines hands over.
using LineSink = void (*)(void* context, Piece line);

/// The scanning code of one variant, as its build built it (scan_code_of.h):
/// the conversion loop, and the parts of it that the tests hold, variant by
/// variant, to one reference.
struct ScanCode {
    /// The variant whose vector type the code is built over.
    ScanVariant variant;
    /// Reads the open listing to its end, converting each line and writing
    /// what it gives to the result (conversion_loop.h).
    void (*convert_listing)(Console& console, ListingConnection& listing, RecordWriter& result);

    /// The LFs of the 64 bytes at `window`, bit i for byte i.
    std::uint64_t (*line_feed_bits)(const char* window);
    /// Writes where each LF of the padded span lies into `positions`, which
    /// has room for all, and returns how many there are.
    std::size_t (*find_line_feeds)(const char* begin, const char* end, std::size_t* positions);
    /// The end of the padded span without a closing run of end filler.
    const char* (*end_of_data)(const char* begin, const char* end);
    /// The first LF of the padded span and the end of the data before it.
    LineEnd (*find_line_end)(const char* begin, const char* end);
    /// The searches of a line's first bytes that its conversion makes
    /// (scan.h): the first byte equal to `c` before `limit`; the bytes equal
    /// to `c` among the first 8, or more; and one past the last byte of
    /// [`from`, `to`) that is not `c`.
    std::size_t (*first_equal)(const char* bytes, char c, std::size_t limit);
    std::uint32_t (*leading_equal_bits)(const char* bytes, char c);
    std::size_t (*end_before_closing_run)(const char* bytes, char c, std::size_t from,
                                          std::size_t to);
    /// The record a line gives, if any (line_conversion.h).
    std::optional<Piece> (*convert_line)(Piece line);
    /// Appends one record of `text` to `result` (record_copy.h).
    void (*write_record)(RecordWriter& result, Piece text);
    /// Reads the open `listing` to its end with a LineReader, as the
    /// conversion loop does (next_line, then the lines in the block), and
    /// once more after it, handing each line to `sink`.
    void (*read_lines)(Console& console, ListingConnection& listing, RecordWriter& result,
                       LineSink sink, void* context);
};

/// The code of `variant`, which the processor must be able to run: the one
/// step from a variant to its code.
const ScanCode& scan_code(ScanVariant variant);

// Each build defines the code of its own variants, and only those
// (scan_code_of.h).
#define TOLVANE_DECLARE_CODE_OF(name, build, ...) \
    namespace build {                             \
    template <class Scan>                         \
    const ScanCode& code_of();                    \
    }
TOLVANE_SCAN_VARIANTS(TOLVANE_DECLARE_CODE_OF)
#undef TOLVANE_DECLARE_CODE_OF

}  // namespace tolvane
