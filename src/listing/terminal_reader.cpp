#include "listing/terminal_reader.h"

#include <algorithm>

#include "listing/end_filler.h"

namespace tolvane {
namespace {

/// The most a terminal keeps of one typed line: Linux holds 4096 bytes, the
/// line end included, and drops whatever is typed beyond them.
constexpr std::size_t k_terminal_line = 4096;

bool only_filler(Piece bytes) {
    return std::all_of(bytes.begin(), bytes.end(), is_filler);
}

}  // namespace

std::optional<Piece> read_terminal_line(Files& files, ListingConnection& listing,
                                        std::span<char, k_record_columns> columns) {
    Console& console = files.console();
    bool on_screen = listing.source() == ListingSource::typed_on_screen;
    // The prompt for a line starts on a line of its own.
    if (on_screen) console.end_pending_line();
    // A terminal hands over at most one line a read, so a read as large as
    // the longest line it keeps takes the whole line, however Enter or
    // Ctrl-D ended it, and never runs on into a line typed ahead.
    char line_bytes[k_terminal_line];
    Piece line = files.read_into(line_bytes, sizeof line_bytes);
    if (line.empty()) {
        listing.end_input();
        return std::nullopt;
    }
    Piece body = line;
    if (body.ends_with('\n')) body.remove_suffix(1);
    if (body.ends_with('\r')) body.remove_suffix(1);
    if (only_filler(line) || body.ends_with('\x1a')) {
        listing.end_input();
        return std::nullopt;
    }
    // The record comes from the line's first delivery; the rest is dropped.
    Piece delivery = line.substr(0, listing.block().capacity());
    delivery = delivery.substr(0, std::min(delivery.find('\n'), delivery.size()));
    std::size_t kept = delivery.copy(columns.data(), columns.size());
    // Enter has ended the line on the screen.
    if (on_screen) console.set_line_pending(false);
    return Piece(columns.data(), kept);
}

}  // namespace tolvane
