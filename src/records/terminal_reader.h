#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "console/console.h"
#include "files/connection.h"
#include "records/line_conversion.h"
#include "records/line_layout.h"
#include "records/listing_read.h"
#include "records/record_writer.h"
#include "text/scan.h"
#include "text/scan_build.h"

TOLVANE_BEGIN_BUILD_CODE

/// The next listing line from the console when standard input is a
/// terminal: one typed line as the terminal hands it over. What its delivery holds
/// before its LF, as far as the conversion looks (80 bytes), is copied into
/// `columns` and handed back. Ctrl-Z as the line's last character before
/// its line end, a line of nothing but Ctrl-Z and NUL bytes, or an empty
/// read (Ctrl-D at the start of a line) ends the input. With the screen a
/// terminal too, a pending console line is ended first. A refused read
/// reports as read_listing does.
template <class Scan>
std::optional<Piece> read_terminal_line(Console& console, ListingConnection& listing,
                                        RecordWriter& result,
                                        std::span<char, k_line_window> columns) {
    bool on_screen = listing.source() == ListingSource::typed_on_screen;
    // The prompt for a line starts on a line of its own.
    if (on_screen) console.end_pending_line();
    // A terminal hands over at most one line a read, so a read as large as
    // the longest line it keeps takes the whole line, however Enter or
    // Ctrl-D ended it, and never runs on into a line typed ahead.
    char storage[k_padding_before + k_terminal_line + k_padding_after] = {};
    Piece line =
        read_listing(console, listing, result, storage + k_padding_before, k_terminal_line);
    const char* end = line.data() + line.size();
    if (line.empty()) {
        listing.end_input();
        return std::nullopt;
    }
    Piece body = line;
    if (body.ends_with(k_line_feed)) body.remove_suffix(1);
    if (body.ends_with(k_carriage_return)) body.remove_suffix(1);
    if (end_of_data<Scan>(line.data(), end) == line.data() || body.ends_with(k_ctrl_z)) {
        listing.end_input();
        return std::nullopt;
    }
    Piece delivery = line.substr(0, k_terminal_delivery);
    LineFeeds<Scan> line_feeds(delivery.data(), delivery.data() + delivery.size());
    if (const char* line_feed = line_feeds.next()) {
        delivery = delivery.substr(0, static_cast<std::size_t>(line_feed - delivery.data()));
    }
    std::size_t kept = delivery.copy(columns.data(), k_record_columns);
    // Enter has ended the line on the screen.
    if (on_screen) console.set_line_pending(false);
    return Piece(columns.data(), kept);
}

TOLVANE_END_BUILD_CODE
