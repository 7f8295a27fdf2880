#include "console/console.h"

#include <cstdlib>
#include <utility>

namespace tolvane {
namespace {

constexpr Piece k_line_end = "\r\n";

}  // namespace

void Console::end_run(int status, std::int16_t statement) {
    // The closing step runs once. What it could not store is reported
    // here, as the one further report a run may make after its first.
    if (ClosingStep* step = std::exchange(closing_step_, nullptr)) {
        if (std::optional<ClosingFailure> failed = step->close_files()) {
            write_report(platform_, statement, failed->failure, Operation::close, failed->name);
            status = 1;
        }
    }
    if (line_pending_) {
        write_unchecked(k_line_end);
        line_pending_ = false;
    }
    platform_.exit(status);
    std::abort();  // exit does not return; this keeps the promise visible to the compiler
}

void Console::end_pending_line() {
    if (line_pending_) write_unchecked(k_line_end);
}

void Console::write_unchecked(Piece bytes) {
    platform_.write(platform_.standard_output(), bytes.data(), bytes.size());
}

void Console::note_unchecked(std::initializer_list<Piece> parts) {
    for (Piece part : parts) platform_.write(platform_.standard_error(), part.data(), part.size());
    platform_.write(platform_.standard_error(), k_line_end.data(), k_line_end.size());
}

}  // namespace tolvane
