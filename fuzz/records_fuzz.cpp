// Differential fuzzing of a whole conversion: arbitrary listing bytes go
// through the tool against the in-memory system, with reads cut at random
// block boundaries, and the result must match a deliberately plain reading
// of the same rules. A result that runs out of room at some byte must leave
// the same file and the same report whether its blocks were gathered into
// one write or written one by one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

#include "../tests/plain_reading.h"
#include "driver/driver.h"
#include "platform/fake_platform.h"
#include "text/scan_variant.h"

namespace {

enum class Reads { whole, cut_anywhere, a_few_bytes };

struct Run {
    int status = -1;
    std::string output, errors, result, listing;
    bool operator==(const Run&) const = default;
};

/// One run over `listing` with the scanning code of `variant`, read as `reads` says, from a regular
/// file or, with `listing_is_device`, from a device, whose result is written block by block; the
/// result has room for `room` bytes.
Run convert(const std::string& listing, tolvane::ScanVariant variant, Reads reads,
            std::uint32_t seed, bool listing_is_device, std::size_t room) {
    tolvane::FakePlatform platform;
    platform.variables["TOLVANE_SCAN"] = tolvane::scan_variant_name(variant);
    platform.files["ab.lst"].bytes = listing;
    platform.files["ab.lst"].kind =
        listing_is_device ? tolvane::FileKind::other : tolvane::FileKind::regular;
    platform.files["ab.fr"].capacity = room;
    std::uint32_t state = seed;
    platform.read_limit = [&state, reads](std::size_t asked) {
        state = state * 1103515245u + 12345u;
        switch (reads) {
            case Reads::whole: return asked;
            case Reads::cut_anywhere: return (state & 3) == 0 ? asked : 1 + (state >> 16) % asked;
            case Reads::a_few_bytes: return std::size_t{1} + (state >> 16) % 16;
        }
        return asked;
    };
    Run run;
    try {
        tolvane::run(platform, tolvane::ArgumentList::from_entries({"tolvane", "ab.x"}));
    } catch (const tolvane::FakeExit& exit) {
        run.status = exit.status;
    }
    run.output = platform.output;
    run.errors = platform.errors;
    run.result = platform.files["ab.fr"].bytes;
    run.listing = platform.files["ab.lst"].bytes;
    return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    // The first byte chooses how reads are cut, whether the result runs out
    // of room, and the variant of the scanning code (one the processor can
    // run, else the widest it has); the second seeds the read sizes, the
    // third the room; the rest is the listing. Whole reads leave most lines
    // whole in the block; reads of a few bytes leave almost every line to
    // be gathered.
    Reads reads = static_cast<Reads>(data[0] % 3);
    bool runs_out_of_room = (data[0] / 3) % 2 == 1;
    tolvane::ScanVariant variant =
        tolvane::k_scan_variants[(data[0] / 6) % std::size(tolvane::k_scan_variants)];
    std::uint32_t seed = data[1];
    std::string listing(reinterpret_cast<const char*>(data + 3), size - 3);
    std::string expected = tolvane_test::plain_reading(listing);

    if (!runs_out_of_room) {
        Run run = convert(listing, variant, reads, seed, false, static_cast<std::size_t>(-1));
        if (run.status != 0) std::abort();
        if (run.output != "Result will be stored in ab.fr\r\nOk.\r\n\r\n") std::abort();
        if (!run.errors.empty()) std::abort();
        if (run.result != expected) std::abort();
        if (run.listing != listing) std::abort();
        return 0;
    }
    std::size_t room = expected.empty() ? 0 : data[2] * expected.size() / 256;
    Run gathered = convert(listing, variant, reads, seed, false, room);
    Run block_by_block = convert(listing, variant, reads, seed, true, room);
    if (!(gathered == block_by_block)) std::abort();
    if (gathered.result != expected.substr(0, room)) std::abort();
    return 0;
}
