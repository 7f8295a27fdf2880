/*
 * Turns system errors into numbered failures and failures into a report on standard error. The
 * same system error can map to different failures, depending on whether a write or an open met it.
 * Nothing here ends the run; that is left to the caller.
 */
#include "console/report.h"

namespace tolvane {

// Each text must be nonempty and differ from the others; the tests compare them pairwise.
Piece reason(Failure failure) {
    switch (failure) {
        case Failure::invalid_open:
            return "the system rejects the name or the open, "
                   "for instance as invalid or for want of room";
        case Failure::name_in_use:
            return "the name is already in use: it names the listing's file or device, or a "
                   "stream or pipe of the tool's own";
        case Failure::access_denied:
            return "access denied: the name is a directory, or may not be opened or created";
        case Failure::file_changed:
            return "the file changed while it was being opened: a file of that name appeared, "
                   "or another took its place";
        case Failure::not_found:
            return "no such file or directory, or a link that leads to no file";
        case Failure::no_handle: return "too many open files";
        case Failure::write_refused:
            return "writing refused: the file could only be opened for reading, or the system "
                   "refuses the write";
        case Failure::no_room:
            return "no room for the data: the device is full, or a quota or a file-size limit is "
                   "reached";
        case Failure::write_failed:
            return "the system could not write the data, for instance the reader of the output "
                   "has gone away";
        case Failure::read_failed: return "the system could not read the file";
        case Failure::no_memory: return "not enough memory";
    }
    // Reached only by a value that matches no case. With no default above, a compiler can warn
    // when a new Failure lacks its text.
    return "";
}

// Call this only once an error is known: SystemError::none would come back as write_failed. A
// denied write gives write_refused (6421), where a denied open gives access_denied (6414).
Failure write_failure(SystemError error) {
    switch (error) {
        case SystemError::no_room: return Failure::no_room;
        case SystemError::access_denied: return Failure::write_refused;
        default: return Failure::write_failed;
    }
}

Failure open_failure(SystemError error) {
    switch (error) {
        case SystemError::not_found: return Failure::not_found;
        case SystemError::access_denied: return Failure::access_denied;
        case SystemError::already_exists: return Failure::file_changed;
        case SystemError::no_handle: return Failure::no_handle;
        case SystemError::no_memory: return Failure::no_memory;
        // An open that meets no_room also ends here, which is why the text of invalid_open
        // mentions want of room.
        default: return Failure::invalid_open;
    }
}

void write_report(Platform& platform, std::int16_t statement, Failure failure, Operation operation,
                  Piece name) {
    // Pieces are written as they are laid out, with no buffer here, so reporting no_memory does
    // not itself need an allocation.
    Handle error_stream = platform.standard_error();
    // A report that cannot be written changes nothing: the run ends with 1 anyway.
    lay_out_report(statement, failure, operation, name,
                   [&](Piece piece) { platform.write(error_stream, piece.data(), piece.size()); });
}

}  // namespace tolvane
