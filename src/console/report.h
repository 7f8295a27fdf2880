#pragma once

#include <charconv>
#include <cstdint>

#include "platform/platform.h"
#include "text/text_field.h"

namespace tolvane {

/// The run-time failures the tool reports, by the number shown after "F".
enum class Failure : int {
    invalid_open = 6412,
    name_in_use = 6413,
    access_denied = 6414,
    file_changed = 6415,
    not_found = 6416,
    no_handle = 6417,
    write_refused = 6421,
    no_room = 6422,
    write_failed = 6423,
    read_failed = 6500,
    no_memory = 6700,
};

/// What was running when the failure happened; chooses the report's frame.
enum class Operation { open, read, write, close, unnamed };

/// One short phrase stating the cause of `failure`.
Piece reason(Failure failure);

/// The failure that a refused write (announcement, result data) reports.
Failure write_failure(SystemError error);

/// The failure that an open refused for `error` on all its attempts reports.
Failure open_failure(SystemError error);

/// Hands the pieces of a report, in order, to `emit`: the leading line end,
/// the "tolvane(N) : " prefix unless `statement` is 0, the failure number,
/// the frame of `operation`, the name text and the reason.
template <class Emit>
void lay_out_report(std::int16_t statement, Failure failure, Operation operation, Piece name,
                    Emit&& emit) {
    emit(Piece("\r\n"));
    if (statement != 0) {
        char digits[8];
        auto end = std::to_chars(digits, digits + sizeof digits, static_cast<int>(statement)).ptr;
        emit(Piece("tolvane("));
        emit(Piece(digits, static_cast<std::size_t>(end - digits)));
        emit(Piece(") : "));
    }
    emit(Piece("run-time error F"));
    char number[8];
    auto number_end = std::to_chars(number, number + sizeof number, static_cast<int>(failure)).ptr;
    emit(Piece(number, static_cast<std::size_t>(number_end - number)));
    Piece why = reason(failure);
    switch (operation) {
        case Operation::open: emit(Piece(": OPEN(")); break;
        case Operation::read: emit(Piece(": READ(")); break;
        case Operation::write: emit(Piece(": WRITE(")); break;
        case Operation::close: emit(Piece(": CLOSE(")); break;
        case Operation::unnamed: emit(Piece("\r\n- ")); break;
    }
    if (operation != Operation::unnamed) {
        emit(name);
        emit(why.empty() ? Piece(")\r\n") : Piece(")\r\n- "));
    }
    emit(why);
    emit(Piece("\r\n"));
}

/// Writes the report to standard error, each piece as soon as it is formed;
/// a piece that cannot be written is dropped.
void write_report(Platform& platform, std::int16_t statement, Failure failure, Operation operation,
                  Piece name);

/// A failure met by the closing step, which hands it back to the end of the
/// run to be reported there.
struct ClosingFailure {
    Failure failure;
    Piece name;
};

}  // namespace tolvane
