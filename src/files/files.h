#pragma once

#include <cstddef>

#include "console/console.h"
#include "files/connection.h"
#include "files/connections.h"
#include "platform/platform.h"
#include "records/record_writer.h"
#include "text/text_field.h"

namespace tolvane {

/// The operations on the two files that can fail but the writes of the
/// result, which are RecordWriter's: the opens and the reads of the
/// listing. A failure reports and ends the run where it happens. The end of the run then closes
/// `Connections`, which is no part of this, so it never comes back in here.
class Files {
public:
    Files(Console& console, Connections& connections)
        : console_(console), connections_(connections) {}
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;

    Console& console() { return console_; }

    /// Connects the listing (unit 11) to the file or device named by stem +
    /// suffix, a fresh text that lives for this open only, creating an
    /// empty file when none exists; a refused open reports and ends the run.
    void open_listing(Piece stem, Piece suffix);
    /// Connects the result (unit 12) likewise, once the listing is open.
    void open_result(Piece stem, Piece suffix);

    /// The listing and the result, which are open.
    ListingConnection& listing() { return connections_.listing.value(); }
    ResultConnection& result() { return connections_.result.value(); }

    /// One read of the listing into `buffer`, returning what arrived
    /// (nothing at the end of the data). A refused read reports, once
    /// `result` has sent what 1 KiB writes would have sent by then, so that
    /// a write failure is never overtaken by a read failure after it.
    Piece read_into(char* buffer, std::size_t size, RecordWriter& result);

private:
    Platform& platform() { return console_.platform(); }

    Console& console_;
    Connections& connections_;
};

}  // namespace tolvane
