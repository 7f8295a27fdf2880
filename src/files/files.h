#pragma once

#include <cstddef>

#include "console/console.h"
#include "files/connection.h"
#include "files/connections.h"
#include "platform/platform.h"
#include "text/text_field.h"

namespace tolvane {

/// The opens of the two files. A refused open reports and ends the run
/// where it happens. The end of the run then closes `Connections`, which is
/// no part of this, so it never comes back in here.
class Files {
public:
    Files(Console& console, Connections& connections)
        : console_(console), connections_(connections) {}
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;

    /// Connects the listing to the file or device named by stem +
    /// suffix, a fresh text that lives for this open only, creating an
    /// empty file when none exists; a refused open reports and ends the run.
    void open_listing(Piece stem, Piece suffix);
    /// Connects the result likewise, once the listing is open.
    void open_result(Piece stem, Piece suffix);

    /// The listing and the result, which are open.
    ListingConnection& listing() { return connections_.listing.value(); }
    ResultConnection& result() { return connections_.result.value(); }

private:
    Platform& platform() { return console_.platform(); }

    Console& console_;
    Connections& connections_;
};

}  // namespace tolvane
