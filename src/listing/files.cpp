#include "listing/files.h"

#include <algorithm>
#include <span>

#include "console/failure_report.h"
#include "console/memory.h"

namespace tolvane {
namespace {

bool same_file(const FileStatus& a, const FileStatus& b) {
    // Two devices without an identity, such as Windows' NUL, are no one file.
    bool known = a.inode != 0;
    // A device (volume) of 0 is one the system did not name: wine gives it
    // for a standard handle it inherited from the host's shell. The file's
    // number alone then decides.
    bool same_device = a.device == b.device || a.device == 0 || b.device == 0;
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

/// What an open makes of stem + suffix before it connects anything.
struct OpenName {
    Allocation text;  // the fresh text, which `name` may lie in
    Piece name;       // as the connection keeps it and the reports show it
    Target target;
};

/// `storage` holds the name when it is not the fresh text cut short.
OpenName open_name(Console& console, Piece stem, Piece suffix, char* storage) {
    Allocation text = fresh_name(console, stem, suffix);
    Piece full_name(text.data(), text.size());
    Target target = target_named(prepare_name(full_name));
    Piece name = connection_name(full_name, storage);
    return OpenName{std::move(text), name, target};
}

/// Opens `system_name` by the first of `attempts` that succeeds; when all
/// are refused, the reason the last one was refused chooses the report,
/// which shows `name`.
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
        if (last == SystemError::not_found && creation == Creation::existing_only) break;
    }
    report_failure(console, open_failure(last), Operation::open, name);
}

/// The access attempts of a result's open, in the order they are tried.
/// A result FIFO is opened for writing only, so that its records go to the
/// reader at the other end and not into a pipe of the tool's own.
constexpr Access k_result_attempts[] = {Access::read_write, Access::read_only, Access::write_only};
constexpr Access k_result_fifo_attempts[] = {Access::write_only};
/// A result the open creates is created with write access: created for
/// reading only, it could take none of its records. An attempt for reading
/// only opens an existing file, and where the result was missing the file
/// it would open now is another program's.
constexpr Access k_result_creation_attempts[] = {Access::read_write, Access::write_only};

/// The attempts that open the result, as the existence test found it.
std::span<const Access> result_attempts(const FileStatus& existing) {
    if (!existing.exists) return k_result_creation_attempts;
    if (existing.kind == FileKind::fifo) return k_result_fifo_attempts;
    return k_result_attempts;
}

}  // namespace

void Files::open_listing(Piece stem, Piece suffix) {
    char storage[k_name_limit];
    OpenName opening = open_name(console_, stem, suffix, storage);
    Piece name = opening.name;
    bool disk = opening.target == Target::disk;
    FileStatus existing = disk ? platform().status(name) : FileStatus{};
    if (existing.exists) refuse_own_output_pipe(existing, name);
    std::size_t block_size = !disk                                ? k_device_block
                             : existing.kind == FileKind::regular ? k_listing_file_block
                                                                  : k_disk_block;
    InputBlock block(console_, block_size, name);

    // The listing is only ever read: opening it for writing first would
    // make the tool a writer of a FIFO it reads, which then never sees the
    // end of its input.
    static constexpr Access k_attempts[] = {Access::read_only, Access::read_write,
                                            Access::write_only};
    ConnectionHandle handle;
    ListingSource source = ListingSource::stream;
    FileStatus identity;
    switch (opening.target) {
        case Target::disk: {
            Creation creation = existing.exists ? Creation::existing_only : Creation::exclusive;
            handle = open_by_attempts(console_, name, name, creation, k_attempts);
            identity = platform().status(handle.get());
            // A device that the system knows only by its name (a Windows
            // serial port, say) has no identity but the name's.
            if (identity.device == 0 && identity.inode == 0) identity = platform().status(name);
            if (identity.kind == FileKind::regular) source = ListingSource::regular_file;
            break;
        }
        case Target::null_device:
            handle = open_by_attempts(console_, platform().null_device_name(), name,
                                      Creation::existing_only, k_attempts);
            break;
        case Target::console: {
            Handle input = platform().standard_input();
            handle = ConnectionHandle::borrowed_stream(input);
            if (platform().is_terminal(input)) {
                source = platform().is_terminal(platform().standard_output())
                             ? ListingSource::typed_on_screen
                             : ListingSource::typed;
            }
            break;
        }
        case Target::error_stream:
        case Target::printer:
        case Target::serial_port:
            // Standard streams are open already, and the serial port is
            // never read or written: the result's open of the same device
            // word is refused before any record could reach it.
            break;
    }
    connections_.listing.emplace(Connection(name, std::move(handle)), std::move(block), source,
                                 identity);
}

void Files::open_result(Piece stem, Piece suffix) {
    char storage[k_name_limit];
    OpenName opening = open_name(console_, stem, suffix, storage);
    Piece name = opening.name;
    const ListingConnection& listing = this->listing();
    // Both units may be on the console or the null device at once.
    bool shared_device = same_name(name, "CON") || same_name(name, "NUL");
    if (!shared_device && same_name(listing.name(), name)) {
        report_failure(console_, Failure::name_in_use, Operation::open, name);
    }

    bool disk = opening.target == Target::disk;
    FileStatus existing = disk ? platform().status(name) : FileStatus{};
    // Only between two regular files can nobody see how the result grows
    // while the run goes on; a missing result is created as a regular file.
    ResultWrites writes = disk && listing.source() == ListingSource::regular_file &&
                                  (!existing.exists || existing.kind == FileKind::regular)
                              ? ResultWrites::gathered
                              : ResultWrites::block_by_block;
    // The console takes each record as a line of its own.
    static_assert(k_device_block >= RecordWriter::k_record_copy);
    std::size_t block_size =
        opening.target == Target::console ? k_device_block : RecordWriter::block_size(writes);
    OutputBlock block(console_, block_size, name);

    ConnectionHandle handle;
    OutputState state = OutputState::as_found;
    switch (opening.target) {
        case Target::disk: {
            if (existing.exists) refuse_same_file(existing, name);
            Creation creation = existing.exists ? Creation::existing_only : Creation::exclusive;
            handle = open_by_attempts(console_, name, name, creation, result_attempts(existing));
            // A file the open created is empty already, and is not cut.
            if (creation == Creation::exclusive) state = OutputState::writing;
            break;
        }
        case Target::null_device:
            handle = open_by_attempts(console_, platform().null_device_name(), name,
                                      Creation::existing_only, k_result_attempts);
            break;
        case Target::console:
            handle = ConnectionHandle::borrowed_stream(platform().standard_output());
            break;
        case Target::error_stream:
        case Target::printer:
        case Target::serial_port:
            // The listing's open took the same device word, so the name is
            // in use, and this is never reached.
            break;
    }
    connections_.result.emplace(Connection(name, std::move(handle)), std::move(block),
                                opening.target, state, writes);
}

void Files::refuse_same_file(const FileStatus& existing, Piece name) {
    // Writing the result over the listing would destroy the listing while
    // it is read: a link to the connected listing is a name already in use.
    if (same_file(listing().identity(), existing)) {
        report_failure(console_, Failure::name_in_use, Operation::open, name);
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
    Platform& system = platform();
    if (is_own_output(existing) ||
        (fifo && same_file(system.status(system.standard_input()), existing))) {
        report_failure(console_, Failure::name_in_use, Operation::open, name);
    }
}

void Files::refuse_own_output_pipe(const FileStatus& existing, Piece name) {
    // A pipe or FIFO that the tool's own standard output or error writes
    // into has the tool for its writer: read as the listing, it would end
    // only when the tool does, which waits for it, and what it gave would
    // be the tool's own console lines. A regular file that standard output
    // is appended to is read as any file is.
    if (existing.kind == FileKind::fifo && is_own_output(existing)) {
        report_failure(console_, Failure::name_in_use, Operation::open, name);
    }
}

bool Files::is_own_output(const FileStatus& file) {
    Platform& system = platform();
    return same_file(system.status(system.standard_output()), file) ||
           same_file(system.status(system.standard_error()), file);
}

Piece Files::read_into(char* buffer, std::size_t size, RecordWriter& result) {
    TransferResult got = platform().read(listing().handle(), buffer, size);
    if (got.error != SystemError::none) {
        result.send_followed_blocks();
        report_failure(console_, Failure::read_failed, Operation::read, listing().name());
    }
    return Piece(buffer, got.count);
}

}  // namespace tolvane
