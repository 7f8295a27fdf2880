#include <cstddef>
#include <string>
#include <vector>

#include "driver/listing_name.h"

// What the web page asks of the tool before a run, in the tool's own
// rules: the page chooses the argument, and puts the chosen file where the
// run will look for its listing.

namespace {

// The page names the targets by these numbers, in this order
// (web/worker.js, k_target_names).
using tolvane::Target;
static_assert(static_cast<int>(Target::disk) == 0 && static_cast<int>(Target::console) == 1 &&
              static_cast<int>(Target::error_stream) == 2 &&
              static_cast<int>(Target::printer) == 3 &&
              static_cast<int>(Target::null_device) == 4 &&
              static_cast<int>(Target::serial_port) == 5);

/// The page's numbers of what a run reads its listing from.
int target_number(const tolvane::ListingName& listing) {
    if (listing.usage) return -1;
    return static_cast<int>(listing.target);
}

}  // namespace

/// What `tolvane ARGUMENT` reads, ARGUMENT being the `length` bytes at
/// `argument`: -1 when the run only prints its usage, else the target's
/// place in tolvane::Target (0, a file), with the file's name in `name`
/// (at most `capacity` bytes) and its length in `name_length`.
extern "C" int tolvane_listing_name(const char* argument, std::size_t length, char* name,
                                    std::size_t capacity, std::size_t* name_length) {
    tolvane::ListingName listing = tolvane::listing_name(tolvane::ArgumentList::from_entries(
        std::vector<std::string>{"tolvane", std::string(argument, length)}));
    std::size_t kept = listing.name.copy(name, capacity);
    *name_length = kept;
    return target_number(listing);
}
