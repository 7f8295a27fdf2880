#include "console/console.h"

#include <cstdlib>
#include <cstring>

namespace tolvane {
namespace {

constexpr Piece k_line_end = "\r\n";

}  // namespace

void Console::announce(Piece stem) {
    end_pending_line();
    // Each piece goes to the system as it is formed, so a full or closed
    // standard output is seen here, under the announcement's own number.
    for (Piece piece : {Piece("Result will be stored in "), stem, Piece(".fr")}) {
        write_checked(piece, "CON");
    }
    line_pending_ = true;
}

void Console::stop_with_message(Piece message) {
    end_pending_line();
    // The message and its line end go out in one write from a buffer of
    // their own, one byte longer for a terminator.
    Allocation buffer(*this, message.size() + 3, Operation::unnamed);
    std::memcpy(buffer.data(), message.data(), message.size());
    std::memcpy(buffer.data() + message.size(), "\r\n", 3);
    write_unchecked(Piece(buffer.data(), message.size() + 2));
    end_run(0);
}

void Console::end_run(int status) {
    // A failure while closing reports and comes back here; the closing step
    // then goes on with the files it has not closed yet.
    if (closing_step_ != nullptr) closing_step_->close_files();
    if (line_pending_) {
        write_unchecked(k_line_end);
        line_pending_ = false;
    }
    platform_.exit(status);
    std::abort();  // exit does not return; this keeps the promise visible to the compiler
}

void Console::write_checked(Piece bytes, Piece name) {
    TransferResult result = platform_.write(platform_.standard_output(), bytes.data(), bytes.size());
    if (result.error != SystemError::none) {
        report_failure(*this, write_failure(result.error), Operation::write, {name});
    }
}

void Console::end_pending_line() {
    if (line_pending_) write_unchecked(k_line_end);
}

void Console::write_unchecked(Piece bytes) {
    platform_.write(platform_.standard_output(), bytes.data(), bytes.size());
}

void* Console::allocate(std::size_t size, Operation operation, std::initializer_list<Piece> name) {
    void* memory = platform_.allocate(size);
    if (memory == nullptr) report_failure(*this, Failure::no_memory, operation, name);
    return memory;
}

}  // namespace tolvane
