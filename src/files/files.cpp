#include "files/files.h"

#include "console/failure_report.h"
#include "files/file_opening.h"

namespace tolvane {

namespace {

/// How typed lines are read: with the screen a terminal too, each prompt
/// starts on a line of its own.
ListingSource typed_source(Platform& platform) {
    return platform.is_terminal(platform.standard_output()) ? ListingSource::typed_on_screen
                                                            : ListingSource::typed;
}

}  // namespace

void Files::open_listing(Piece stem, Piece suffix) {
    char storage[k_name_limit];
    OpenName opening = open_name(console_, stem, suffix, storage);
    Piece name = opening.name;
    bool disk = opening.target == Target::disk;
    FileStatus existing = disk ? platform().status(name) : FileStatus{};
    if (existing.exists) refuse_own_output_pipe(console_, existing, name);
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
            handle = open_by_attempts(console_, name, name, creation_for(existing), k_attempts);
            identity = opened_status(platform(), handle.get(), name);
            // What the open found decides, before anything is read.
            refuse_own_pipe_writer(console_, identity, handle.get(), name);
            if (existing.exists) refuse_changed(console_, existing, identity, name);
            if (identity.kind == FileKind::regular) source = ListingSource::regular_file;
            // A terminal that the name leads to (the console that Windows
            // makes of `con.lst`, a link to /dev/tty) is read as typed
            // lines, as the console device is: at a Windows console only
            // the tool can tell that Ctrl-Z then Enter ends the input.
            if (platform().is_terminal(handle.get())) source = typed_source(platform());
            break;
        }
        case Target::null_device:
            handle = open_by_attempts(console_, platform().null_device_name(), name,
                                      Creation::existing_only, k_attempts);
            break;
        case Target::console: {
            Handle input = platform().standard_input();
            handle = ConnectionHandle::borrowed_stream(input);
            if (platform().is_terminal(input)) source = typed_source(platform());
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
    ResultBlocks rule = ResultBlocks::chosen(opening.target, existing,
                                             listing.source() == ListingSource::regular_file);
    OutputBlock block(console_, rule, name);

    ConnectionHandle handle;
    OutputState state = OutputState::as_found;
    switch (opening.target) {
        case Target::disk: {
            if (existing.exists) refuse_same_file(console_, listing.identity(), existing, name);
            Creation creation = creation_for(existing);
            handle = open_by_attempts(console_, name, name, creation, result_attempts(existing));
            if (creation == Creation::exclusive) {
                // A file the open created is empty already, and is not cut.
                state = OutputState::writing;
            } else {
                // What the open found decides, before anything is cut or
                // written.
                FileStatus opened = opened_status(platform(), handle.get(), name);
                refuse_same_file(console_, listing.identity(), opened, name);
                refuse_changed(console_, existing, opened, name);
            }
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
    connections_.result.emplace(Connection(name, std::move(handle)), std::move(block), state);
}

}  // namespace tolvane
