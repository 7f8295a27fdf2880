/*
 * Runs the tool, or only the layers below its driver, over an in-memory platform and reports what
 * is left. For a whole run, run_with turns the exception that ends it into a status, and left_by
 * reads the console and both files back from the platform. The layered helpers need an order:
 * open_files first, then a writer on the result it opened, then end_after_records. The platform is
 * the shared state, so choose_result_writes and use_scan_variant must change it before the run
 * starts.
 */
#include "support/fake_runs.h"

#include <algorithm>
#include <sstream>

#include "driver/command_line.h"
#include "driver/driver.h"
#include "driver/scan_code.h"
#include "driver/statement.h"
#include "files/result_blocks.h"
#include "records/record_writer.h"
#include "support/scan_trace.h"

namespace tolvane::test {

using tolvane::number;
using tolvane::Statement;

int run_with(tolvane::FakePlatform& platform, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "tolvane");
    return exit_status_of(
        [&] { tolvane::run(platform, tolvane::ArgumentList::from_entries(arguments)); });
}

std::ostream& operator<<(std::ostream& out, const FakeRunResult& run) {
    return out << "status " << run.status << ", output " << escaped(run.output) << ", errors "
               << escaped(run.errors) << ", result of " << run.result.size()
               << " bytes, listing of " << run.listing.size() << " bytes";
}

// The scan note is taken off a copy, so platform.errors keeps it; this has to happen before the
// result is built, which stores the shortened text.
FakeRunResult left_by(tolvane::FakePlatform& platform, int status) {
    std::string errors = platform.errors;
    std::optional<std::string> scanned = take_scan_trace(errors);
    return FakeRunResult{status,
                         platform.output,
                         errors,
                         platform.files["ab.fr"].bytes,
                         platform.files["ab.lst"].bytes,
                         scanned};
}

FakeRunResult run_on_ab(tolvane::FakePlatform& platform) {
    int status = run_with(platform, {"ab.x"});
    return left_by(platform, status);
}

std::vector<std::string> reasons_of(const std::vector<tolvane::Failure>& failures) {
    std::vector<std::string> texts;
    texts.reserve(failures.size());
    for (tolvane::Failure failure : failures) texts.emplace_back(tolvane::reason(failure));
    return texts;
}

// With size 1500, every_byte_below 0 and blocks of 1024 bytes this gives 0, 1, 2, 331, 1022 to
// 1026 and 1355. Positions the first loop has covered are dropped by add, so none comes twice.
std::vector<std::size_t> failure_positions(std::size_t size, std::size_t every_byte_below) {
    std::vector<std::size_t> positions;
    for (std::size_t p = 0; p < every_byte_below; ++p) positions.push_back(p);
    auto add = [&](std::size_t p) {
        if (p >= every_byte_below) positions.push_back(p);
    };
    for (std::size_t boundary = 0; boundary < size + 2; boundary += tolvane::k_disk_block) {
        // Positions are unsigned: 0 - 2 would wrap to a huge number and the loop would skip the
        // first boundary.
        for (std::size_t p = boundary < 2 ? 0 : boundary - 2; p <= boundary + 2; ++p) add(p);
        add(boundary + 331);
    }
    return positions;
}

std::string gathered_against_block_writes(const RunWithRoom& run, tolvane::SystemError beyond_room,
                                          std::size_t every_byte_below, bool whole_writes_only) {
    using tolvane::ResultWrites;
    const std::string whole =
        run(ResultWrites::block_by_block, k_room_for_all, tolvane::SystemError::no_room).result;
    // With whole_writes_only, a whole of 2000 bytes and position 1500, 1024 bytes must be left. At
    // or past the end of the whole, substr stops at its end, so all of it is expected.
    for (std::size_t position : failure_positions(whole.size(), every_byte_below)) {
        FakeRunResult gathered = run(ResultWrites::gathered, position, beyond_room);
        FakeRunResult block_by_block = run(ResultWrites::block_by_block, position, beyond_room);
        // Where no part of a write that does not fit is stored, the blocks
        // that fit whole are what 1 KiB writes leave.
        std::size_t left = whole_writes_only && position < whole.size()
                               ? position / tolvane::k_disk_block * tolvane::k_disk_block
                               : position;
        // The order matters: once both runs are known to be equal, looking at the gathered one
        // alone is enough for the length and the status. A position at the whole's size cuts
        // nothing, so the status is not held to 1 there.
        std::ostringstream differs;
        if (gathered != block_by_block) {
            differs << "gathered writes left " << gathered << "; block by block " << block_by_block;
        } else if (gathered.result != whole.substr(0, left)) {
            differs << "the result of " << gathered.result.size()
                    << " bytes is not the whole one cut there, "
                    << escaped(std::string_view(gathered.result).substr(0, 80)) << "...";
        } else if (position < whole.size() && gathered.status != 1) {
            differs << "a result cut short ended with status " << gathered.status;
        }
        if (!differs.str().empty()) {
            std::ostringstream where;
            where << "result of " << whole.size() << " bytes failing at byte " << position
                  << ", error " << static_cast<int>(beyond_room) << ": " << differs.str();
            return where.str();
        }
    }
    return "";
}

void choose_result_writes(tolvane::FakePlatform& platform, tolvane::ResultWrites writes) {
    platform.files["ab.lst"].kind = writes == tolvane::ResultWrites::gathered
                                        ? tolvane::FileKind::regular
                                        : tolvane::FileKind::other;
}

void use_scan_variant(tolvane::FakePlatform& platform, tolvane::ScanVariant variant) {
    platform.variables["TOLVANE_SCAN"] = tolvane::scan_variant_name(variant);
    platform.variables["TOLVANE_SCAN_TRACE"] = "1";
}

Layers::Layers(tolvane::FakePlatform& platform)
    : console(platform), connections(platform), files(console, connections) {
    // Registered in the body, when all three members exist; end_run closes the files through this
    // step.
    console.register_closing_step(connections);
}

// The listing opens first because its kind helps decide how the result's blocks go out. Each
// statement number is set before its open, so that a refusal falls under the right one.
int open_files(Layers& layers, tolvane::Piece stem) {
    return exit_status_of([&] {
        layers.console.set_statement(number(Statement::open_listing));
        layers.files.open_listing(stem, ".lst");
        layers.console.set_statement(number(Statement::open_result));
        layers.files.open_result(stem, ".fr");
    });
}

void write_record(tolvane::RecordWriter& writer, std::string_view text) {
    // The writer copies a fixed number of bytes of the text's storage.
    char storage[tolvane::k_record_copy] = {};
    // The text must fit in storage: the copy is bounded, but the Piece below keeps the text's full
    // length.
    text.copy(storage, std::min(text.size(), sizeof storage));
    tolvane::scan_code(tolvane::ScanVariant::plain)
        .write_record(writer, tolvane::Piece(storage, text.size()));
}

void end_after_records(Layers& layers, tolvane::RecordWriter& writer) {
    writer.finish();
    layers.console.set_statement(number(Statement::after_record));
    layers.console.end_run(0);
}

// A write that ends the run leaves the loop by the exception, so later records are not written and
// its status is the one returned.
int write_and_end(Layers& layers, const std::vector<std::string>& records) {
    return exit_status_of([&] {
        tolvane::RecordWriter writer(layers.console, layers.files.result(),
                                     number(Statement::write_record));
        for (const std::string& record : records) write_record(writer, record);
        end_after_records(layers, writer);
    });
}

int open_and_write(Layers& layers, const std::vector<std::string>& records) {
    int status = open_files(layers);
    return status != k_not_ended ? status : write_and_end(layers, records);
}

// The generator lives in the returned function and moves on with each call, so a copy of the
// function repeats the same cuts from there. For cut_anywhere, asked must be above 0, since below
// takes a remainder by it. The a_few_bytes limit does not depend on asked: it may be 16 for a read
// of 10.
std::function<std::size_t(std::size_t asked)> read_sizes(Reads reads, std::uint64_t seed) {
    return [reads, random = Random(seed)](std::size_t asked) mutable -> std::size_t {
        switch (reads) {
            case Reads::whole_blocks: return asked;
            case Reads::cut_anywhere:
                return random.one_in(4) ? asked
                                        : 1 + random.below(static_cast<std::uint32_t>(asked));
            case Reads::a_few_bytes: return 1 + random.below(16);
        }
        return asked;
    };
}

// Keeps no state: with size 100, a read of 512 gets 100 and a read of 40 gets 40.
std::function<std::size_t(std::size_t asked)> reads_of_at_most(std::size_t size) {
    return [size](std::size_t asked) { return std::min(asked, size); };
}

std::string repeated(std::string_view text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

}  // namespace tolvane::test
