#pragma once

// Runs of the tool over the in-memory platform, for the unit tests, the
// conversion test and the fuzz harnesses: a whole run and what it leaves,
// the layers below the driver put together as a run puts them, the reasons
// the tool gives its failures, gathered writes held to block-by-block ones
// wherever a write fails, and the ways the listing's reads are cut. Every
// test that runs the tool over the fake takes these from here; the layout
// of a report is built in reports.h, for these tests and the whole-binary
// ones alike. Nothing here needs GoogleTest, so that the fuzzer can use it
// too.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/report.h"
#include "files/connection.h"
#include "files/connections.h"
#include "files/files.h"
#include "platform/fake_platform.h"
#include "records/record_writer.h"
#include "support/escaping.h"
#include "text/scan_variant.h"
#include "text/text_field.h"

namespace tolvane::test {

/// What exit_status_of gives for an action that returned without ending
/// the run.
inline constexpr int k_not_ended = -1;

/// The room of a file of the fake system that never fills.
inline constexpr std::size_t k_room_for_all = static_cast<std::size_t>(-1);

/// The status that `action` ended the run with, or k_not_ended.
template <class Action>
int exit_status_of(Action&& action) {
    try {
        action();
    } catch (const tolvane::FakeExit& exit) {
        return exit.status;
    }
    return k_not_ended;
}

/// Runs the tool over `platform` with `arguments` after the program's
/// name; the status it ended with.
int run_with(tolvane::FakePlatform& platform, std::vector<std::string> arguments);

/// What a run leaves behind: its status, its console, and the result and
/// the listing of the stem ab.
struct FakeRunResult {
    int status = k_not_ended;
    std::string output, errors, result, listing;
    /// With TOLVANE_SCAN_TRACE set (use_scan_variant): the variant whose
    /// code ran, whose note left_by takes off `errors`.
    std::optional<std::string> scanned;
    bool operator==(const FakeRunResult&) const = default;
};
/// The status and the console escaped, and the sizes of the files.
std::ostream& operator<<(std::ostream& out, const FakeRunResult& run);

/// What a run that ended with `status` left on `platform`.
FakeRunResult left_by(tolvane::FakePlatform& platform, int status);

/// Runs the tool on ab.x over `platform`; what the run left.
FakeRunResult run_on_ab(tolvane::FakePlatform& platform);

/// The reasons the tool gives for `failures`, in order: what reasons()
/// finds in the errors of a run that reports them, each report laid out
/// as report() in reports.h builds it.
std::vector<std::string> reasons_of(const std::vector<tolvane::Failure>& failures);

/// Makes ab.lst a regular file or a device, so that the open of ab.fr
/// chooses `writes`: only between two regular files does the result gather
/// its blocks.
void choose_result_writes(tolvane::FakePlatform& platform, tolvane::ResultWrites writes);

/// A run whose result's blocks go out as `writes` says and whose result has
/// room for `room` bytes, beyond which a write meets `beyond_room`; what it
/// left.
using RunWithRoom = std::function<FakeRunResult(tolvane::ResultWrites writes, std::size_t room,
                                                tolvane::SystemError beyond_room)>;

/// The bytes of a result of `size` bytes at which the writes are made to
/// fail: every byte below `every_byte_below`, then each 1 KiB block
/// boundary with the two bytes either side of it, and one byte between
/// boundaries, to the end and past it.
std::vector<std::size_t> failure_positions(std::size_t size, std::size_t every_byte_below);

/// Runs `run` with gathered writes and with block-by-block writes, the
/// result's room ending at each of failure_positions(whole, every_byte_below)
/// in turn, where `whole` is the result `run` leaves with room for all, and
/// the write beyond the room meeting `beyond_room`. "" when at every
/// position both leave the same, the result is `whole` cut at the position
/// (at the last whole 1024-byte block before it, on a device that stores a
/// write whole or not at all: `whole_writes_only`), and a run that stored
/// less than `whole` ends with status 1; else what differs at the first
/// position where something does.
std::string gathered_against_block_writes(const RunWithRoom& run, tolvane::SystemError beyond_room,
                                          std::size_t every_byte_below = 0,
                                          bool whole_writes_only = false);

/// Makes the run take the scanning code of `variant`, and say which code it
/// ran (FakeRunResult::scanned), where the processor
/// can run it.
void use_scan_variant(tolvane::FakePlatform& platform, tolvane::ScanVariant variant);

/// The layers below the driver over one platform, put together as a run
/// puts them: the console, the two connections, which the end of the run
/// closes, and the operations on the files.
struct Layers {
    explicit Layers(tolvane::FakePlatform& platform);
    Layers(const Layers&) = delete;
    Layers& operator=(const Layers&) = delete;

    tolvane::Console console;
    tolvane::Connections connections;
    tolvane::Files files;
};

/// Opens `stem`.lst and then `stem`.fr as a run does, under the statements
/// of their opens; the status a refused open ended the run with, or
/// k_not_ended when both are open.
int open_files(Layers& layers, tolvane::Piece stem = "ab");

/// Appends the record `text`, 1 to 72 characters, to the writer's result.
void write_record(tolvane::RecordWriter& writer, std::string_view text);

/// Ends as a run ends after its last record: the blocks a further byte
/// follows go out, and the end of the run closes the files.
[[noreturn]] void end_after_records(Layers& layers, tolvane::RecordWriter& writer);

/// Writes `records` to the open result under the statement of a record's
/// write, and ends as a run ends after its last record; the status.
int write_and_end(Layers& layers, const std::vector<std::string>& records);

/// Opens both files as open_files does and, when both are open, writes
/// `records` as write_and_end does; the status the run ended with.
int open_and_write(Layers& layers, const std::vector<std::string>& records);

/// A small generator of our own, so that every machine makes the same
/// choices from the same seed.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15u + 1) {}
    /// A number from 0 to n - 1.
    std::uint32_t below(std::uint32_t n) {
        state_ = state_ * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::uint32_t>(state_ >> 33) % n;
    }
    bool one_in(std::uint32_t n) { return below(n) == 0; }

private:
    std::uint64_t state_;
};

/// How the listing's reads are cut: each brings all it asks for; or, three
/// times in four, a random part of it; or 1 to 16 bytes.
enum class Reads { whole_blocks, cut_anywhere, a_few_bytes };
inline constexpr Reads k_all_reads[] = {Reads::whole_blocks, Reads::cut_anywhere,
                                        Reads::a_few_bytes};

/// A FakePlatform::read_limit that cuts the reads as `reads` says, at
/// places chosen from `seed`.
std::function<std::size_t(std::size_t asked)> read_sizes(Reads reads, std::uint64_t seed);

/// A FakePlatform::read_limit under which no read brings more than `size`
/// bytes.
std::function<std::size_t(std::size_t asked)> reads_of_at_most(std::size_t size);

/// `text` written `times` times over.
std::string repeated(std::string_view text, std::size_t times);

}  // namespace tolvane::test
