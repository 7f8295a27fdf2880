/*
 * Makes one platform read of the listing and returns the bytes as a view of the caller's buffer,
 * or reports the failure.
 */
#include "records/listing_read.h"

#include "console/failure_report.h"

namespace tolvane {

Piece read_listing(Console& console, ListingConnection& listing, RecordWriter& result, char* buffer,
                   std::size_t size) {
    TransferResult got = console.platform().read(listing.handle(), buffer, size);
    if (got.error != SystemError::none) {
        // A write that fails here reports and ends the run itself, so the read failure is then
        // never reported.
        result.send_blocks_due();
        report_failure(console, Failure::read_failed, Operation::read, listing.name());
    }
    return Piece(buffer, got.count);
}

}  // namespace tolvane
