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

#include "files/connection.h"
#include "platform/fake_platform.h"
#include "support/fake_runs.h"
#include "support/plain_reading.h"
#include "support/reports.h"
#include "text/scan_variant.h"

namespace {

using tolvane::ResultWrites;
using tolvane::test::FakeRunResult;
using tolvane::test::Reads;

/// One run over `listing` with the scanning code of `variant`, its reads
/// cut as `reads` says at places chosen from `seed`, its result written as
/// `writes` says, with room for `room` bytes.
FakeRunResult convert(const std::string& listing, tolvane::ScanVariant variant, Reads reads,
                      std::uint32_t seed, ResultWrites writes, std::size_t room) {
    tolvane::FakePlatform platform;
    tolvane::test::use_scan_variant(platform, variant);
    platform.files["ab.lst"].bytes = listing;
    tolvane::test::choose_result_writes(platform, writes);
    platform.files["ab.fr"].capacity = room;
    platform.read_limit = tolvane::test::read_sizes(reads, seed);
    return tolvane::test::run_on_ab(platform);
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
    Reads reads = tolvane::test::k_all_reads[data[0] % 3];
    bool runs_out_of_room = (data[0] / 3) % 2 == 1;
    tolvane::ScanVariant variant =
        tolvane::k_scan_variants[(data[0] / 6) % std::size(tolvane::k_scan_variants)];
    std::uint32_t seed = data[1];
    std::string listing(reinterpret_cast<const char*>(data + 3), size - 3);
    std::string expected = tolvane::test::plain_reading(listing);
    // The code that runs: the variant's, where the processor has it.
    std::string scanned(tolvane::scan_variant_name(tolvane::choose_scan_variant(
        tolvane::scan_variant_name(variant), tolvane::this_processor())));

    if (!runs_out_of_room) {
        FakeRunResult run = convert(listing, variant, reads, seed, ResultWrites::gathered,
                                    static_cast<std::size_t>(-1));
        if (run.status != 0) std::abort();
        if (run.scanned != scanned) std::abort();
        if (run.output != tolvane::test::k_announced_ab + tolvane::test::k_ok) std::abort();
        if (!run.errors.empty()) std::abort();
        if (run.result != expected) std::abort();
        if (run.listing != listing) std::abort();
        return 0;
    }
    std::size_t room = expected.empty() ? 0 : data[2] * expected.size() / 256;
    FakeRunResult gathered = convert(listing, variant, reads, seed, ResultWrites::gathered, room);
    FakeRunResult block_by_block =
        convert(listing, variant, reads, seed, ResultWrites::block_by_block, room);
    if (!(gathered == block_by_block)) std::abort();
    if (gathered.result != expected.substr(0, room)) std::abort();
    return 0;
}
