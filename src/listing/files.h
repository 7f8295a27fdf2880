#pragma once

#include <cstddef>

#include "console/console.h"
#include "listing/connection.h"
#include "listing/connections.h"
#include "platform/platform.h"
#include "text/text_field.h"

namespace tolvane {

/// The operations on the two files that can fail: the opens, the reads of
/// the listing and the writes of the result. A failure reports and ends the
/// run where it happens. The end of the run then closes `Connections`, which
/// is no part of this, so it never comes back in here.
class Files {
public:
    Files(Console& console, Connections& connections)
        : console_(console), connections_(connections) {}
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;

    Console& console() { return console_; }
    Platform& platform() { return console_.platform(); }

    /// Connects the listing (unit 11) to the file or device named by stem +
    /// suffix, a fresh text that lives for this open only, creating an
    /// empty file when none exists; a refused open reports and ends the run.
    void open_listing(Piece stem, Piece suffix);
    /// Connects the result (unit 12) likewise, once the listing is open.
    void open_result(Piece stem, Piece suffix);

    /// The listing and the result, which are open.
    ListingConnection& listing() { return connections_.listing.value(); }
    ResultConnection& result() { return connections_.result.value(); }

    /// Before the result's first record: cuts an existing file at its position.
    void prepare_to_write();

    /// One read of the listing into its block, returning what arrived
    /// (nothing at the end of the data); a refused read reports. The full
    /// blocks waiting in the result's output block go out first, so a write
    /// failure is met before the read that follows it.
    Piece read_block();

    /// One read of the listing into `buffer`, as read_block.
    Piece read_into(char* buffer, std::size_t size);

    /// Writes the bytes the result's output block holds and empties it; a
    /// refused write reports. The bytes are never written twice.
    void write_out();

    /// Writes the full 1024-byte blocks of the result's output block that a
    /// further byte follows, and keeps the rest; a refused write reports,
    /// under the statement of the record that completed them. Blocks wait
    /// only where the result gathers them, and go out before the listing is
    /// read again and before the end of input is given.
    void write_waiting_blocks();

private:
    /// Refuses an existing result that is the listing under another name,
    /// or standard output, or a pipe of the tool's own standard streams.
    void refuse_same_file(const FileStatus& existing, Piece name);
    [[noreturn]] void report_write_failure(SystemError error);

    Console& console_;
    Connections& connections_;
};

}  // namespace tolvane
