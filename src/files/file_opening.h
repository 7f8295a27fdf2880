#pragma once

// How the opens find their files: the name an open uses, the access
// attempts it makes, and the files it refuses to connect. Each refusal
// reports and ends the run.

#include <span>

#include "console/console.h"
#include "console/memory.h"
#include "files/connection.h"
#include "files/file_name.h"
#include "platform/platform.h"
#include "text/text_field.h"

namespace tolvane {

/// What an open makes of stem + suffix before it connects anything.
struct OpenName {
    Allocation text;  // the fresh text, which `name` may lie in
    Piece name;       // as the connection keeps it and the reports show it
    Target target;
};

/// The name stem + suffix names, in a fresh text that lives for this open
/// only; `storage` (k_name_limit characters) holds the name when it is not
/// that text cut short. Without memory for the text the run ends.
OpenName open_name(Console& console, Piece stem, Piece suffix, char* storage);

/// Opens `system_name` by the first of `attempts` that succeeds; when all
/// are refused, the reason the last one was refused chooses the report,
/// which shows `name`.
ConnectionHandle open_by_attempts(Console& console, Piece system_name, Piece name,
                                  Creation creation, std::span<const Access> attempts);

/// The access attempts of a result's open of an existing file, in the
/// order they are tried.
inline constexpr Access k_result_attempts[] = {Access::read_write, Access::read_only,
                                               Access::write_only};

/// The attempts that open the result, as the existence test found it.
std::span<const Access> result_attempts(const FileStatus& existing);

/// Refuses an existing result that is the connected `listing` under another
/// name, or standard output or error, or a pipe of the tool's own standard
/// streams.
void refuse_same_file(Console& console, const FileStatus& listing, const FileStatus& existing,
                      Piece name);

/// Refuses an existing listing that is a pipe or FIFO the tool's own
/// standard output or error writes into.
void refuse_own_output_pipe(Console& console, const FileStatus& existing, Piece name);

/// How the open of a file that the existence test found as `existing`
/// creates it, or waits for it: only a FIFO it saw is waited for.
Creation creation_for(const FileStatus& existing);

/// The status of the open `handle` of `name`: of the name, for a device
/// that the system knows only by its name (a Windows serial port, say).
FileStatus opened_status(Platform& platform, Handle handle, Piece name);

/// Refuses a listing that `opened` (the status of its open `handle`) shows
/// to be a pipe or FIFO that a handle of the tool's own writes into: its
/// standard output or error, standard input opened for writing too, or a
/// handle it was started with.
void refuse_own_pipe_writer(Console& console, const FileStatus& opened, Handle handle, Piece name);

/// Refuses a file whose open found another file, or another kind of file,
/// than the existence test (`tested`): another program changed the name in
/// between.
void refuse_changed(Console& console, const FileStatus& tested, const FileStatus& opened,
                    Piece name);

}  // namespace tolvane
