#include "files/file_opening.h"

#include <algorithm>
#include <span>

#include "console/failure_report.h"

namespace tolvane {
namespace {

bool same_file(const FileStatus& a, const FileStatus& b) {
    // Two devices without an identity, such as Windows' NUL, are no one file.
    bool known = a.inode != 0;
    // A device (volume) of 0 is one the system did not name: wine gives it
    // for a standard handle it inherited from the host's shell, and for a
    // file system it knows no volume of. File numbers repeat from one file
    // system to the next, so the number decides only with all else the
    // system tells of the two files alike; a hard link of the same file
    // has the same size, times and links.
    bool unnamed = a.device == 0 || b.device == 0;
    bool same_device = unnamed ? a.details == b.details : a.device == b.device;
    return known && a.exists && b.exists && same_device && a.inode == b.inode;
}

/// The fresh text stem + suffix that names a file for one open.
Allocation fresh_name(Console& console, Piece stem, Piece suffix) {
    std::size_t length = concatenated_length({stem, suffix});
    Allocation text = Allocation::try_obtain(console.platform(), length);
    if (text.empty()) {
        // The report still shows the name as the open would have used it,
        // which depends on the first k_name_limit characters only.
        char joined[k_name_limit];
        std::size_t head = std::min(stem.size(), k_name_limit);
        std::size_t tail = std::min(suffix.size(), k_name_limit - head);
        stem.copy(joined, head);
        suffix.copy(joined + head, tail);
        char shown[k_name_limit];
        Piece name = connection_name(Piece(joined, head + tail), shown);
        report_failure(console, Failure::no_memory, Operation::open, name);
    }
    concatenate({stem, suffix}, std::span<char>(text.data(), length));
    return text;
}

/// Whether `file` is the one the tool's standard output or error is.
bool is_own_output(Platform& system, const FileStatus& file) {
    return same_file(system.status(system.standard_output()), file) ||
           same_file(system.status(system.standard_error()), file);
}

/// A result FIFO is opened for writing only, so that its records go to the
/// reader at the other end and not into a pipe of the tool's own.
constexpr Access k_result_fifo_attempts[] = {Access::write_only};
/// A result the open creates is created with write access: created for
/// reading only, it could take none of its records. An attempt for reading
/// only opens an existing file, and where the result was missing the file
/// it would open now is another program's.
constexpr Access k_result_creation_attempts[] = {Access::read_write, Access::write_only};

}  // namespace

OpenName open_name(Console& console, Piece stem, Piece suffix, char* storage) {
    Allocation text = fresh_name(console, stem, suffix);
    Piece full_name(text.data(), text.size());
    Target target = target_named(prepare_name(full_name));
    Piece name = connection_name(full_name, storage);
    return OpenName{std::move(text), name, target};
}

ConnectionHandle open_by_attempts(Console& console, Piece system_name, Piece name,
                                  Creation creation, std::span<const Access> attempts) {
    Platform& platform = console.platform();
    SystemError last = SystemError::none;
    for (Access access : attempts) {
        OpenResult opened = platform.open(system_name, access, creation);
        if (opened.error == SystemError::none) {
            return ConnectionHandle::owned_file(platform, opened.handle);
        }
        last = opened.error;
        // Without a free handle no other access can be had either, and a
        // further attempt would meet whatever this one made.
        if (last == SystemError::no_handle) break;
        // An existing file that is gone ends the attempts too: a further one
        // would open whatever another program has put there since, perhaps
        // for reading only, which no record could be written to.
        if (last == SystemError::not_found && creation != Creation::exclusive) break;
    }
    report_failure(console, open_failure(last), Operation::open, name);
}

std::span<const Access> result_attempts(const FileStatus& existing) {
    if (!existing.exists) return k_result_creation_attempts;
    if (existing.kind == FileKind::fifo) return k_result_fifo_attempts;
    return k_result_attempts;
}

void refuse_same_file(Console& console, const FileStatus& listing, const FileStatus& existing,
                      Piece name) {
    // Writing the result over the listing would destroy the listing while
    // it is read: a link to the connected listing is a name already in use.
    if (same_file(listing, existing)) {
        report_failure(console, Failure::name_in_use, Operation::open, name);
    }
    // Standard output redirected into the result file would mix the console
    // lines with the records, and a result FIFO that is the pipe of the
    // tool's own standard input or output would take the records where
    // they are lost or mixed with the console lines (and a writer of the
    // input that never ends would keep the run waiting); standard error
    // redirected into it would write a report over the records. A device
    // such as the null device can take anything without harm, so only a
    // regular file and a FIFO count.
    bool fifo = existing.kind == FileKind::fifo;
    if (existing.kind != FileKind::regular && !fifo) return;
    Platform& system = console.platform();
    if (is_own_output(system, existing) ||
        (fifo && same_file(system.status(system.standard_input()), existing))) {
        report_failure(console, Failure::name_in_use, Operation::open, name);
    }
}

Creation creation_for(const FileStatus& existing) {
    if (!existing.exists) return Creation::exclusive;
    return existing.kind == FileKind::fifo ? Creation::existing_fifo : Creation::existing_only;
}

FileStatus opened_status(Platform& platform, Handle handle, Piece name) {
    FileStatus opened = platform.status(handle);
    if (opened.device == 0 && opened.inode == 0) return platform.status(name);
    return opened;
}

void refuse_own_pipe_writer(Console& console, const FileStatus& opened, Handle handle, Piece name) {
    // Decided again on what was opened, which another program may have put
    // in the name's place since the existence test. Any writer of the tool's
    // own keeps a FIFO from ever ending: standard input that may write into
    // it (0<>ff) as much as standard output.
    refuse_own_output_pipe(console, opened, name);
    if (opened.kind == FileKind::fifo && console.platform().held_for_writing(handle)) {
        report_failure(console, Failure::name_in_use, Operation::open, name);
    }
}

void refuse_changed(Console& console, const FileStatus& tested, const FileStatus& opened,
                    Piece name) {
    // The refusals were decided on the file the existence test found; any
    // other would be written, cut or read unchecked.
    bool identified = tested.inode != 0 && opened.inode != 0;
    bool kind_known = tested.kind != FileKind::unknown;
    if ((kind_known && opened.kind != tested.kind) || (identified && !same_file(tested, opened))) {
        report_failure(console, Failure::file_changed, Operation::open, name);
    }
}

void refuse_own_output_pipe(Console& console, const FileStatus& existing, Piece name) {
    // A pipe or FIFO that the tool's own standard output or error writes
    // into has the tool for its writer: read as the listing, it would end
    // only when the tool does, which waits for it, and what it gave would
    // be the tool's own console lines. A regular file that standard output
    // is appended to is read as any file is.
    if (existing.kind == FileKind::fifo && is_own_output(console.platform(), existing)) {
        report_failure(console, Failure::name_in_use, Operation::open, name);
    }
}

}  // namespace tolvane
