#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace tolvane {

/// Thrown by FakePlatform::exit so that a test sees how the run ended.
struct FakeExit {
    int status;
};

/// An in-memory system for tests: files in a map, captured standard
/// streams, and seams that make any operation fail on request.
class FakePlatform final : public Platform {
public:
    struct File {
        std::string bytes;
        // A FIFO keeps what was written to it, as its reader got it, and
        // takes each write after that; a device of kind `other` is written
        // at its position, as a file is. Neither can be cut.
        FileKind kind = FileKind::regular;
        bool read_only = false;                               // refuses write access
        std::size_t capacity = static_cast<std::size_t>(-1);  // a full device beyond this
        SystemError beyond_capacity = SystemError::no_room;   // what a write past it meets
        /// As on ext2, 3 and 4: a write that does not fit whole in the room
        /// left stores nothing at all.
        bool stores_whole_writes_only = false;
        std::uint64_t inode = 0;
        std::uint64_t device_number = 0;  // with `inode`, the file's identity
        /// What else the system tells of it: where the device is 0, files
        /// whose details differ are two.
        std::uint64_t details = 0;
        /// Not 0 for a file too long to keep, written from its start on:
        /// only its last `kept_tail` bytes (at least) stay in `bytes`, and
        /// `length` counts them all.
        std::size_t kept_tail = 0;
        std::uint64_t length = 0;
    };

    FakePlatform();
    ~FakePlatform() override;

    std::map<std::string, File, std::less<>> files;
    std::string input;   // what standard input delivers, unless it is a terminal
    std::string output;  // what was written to standard output
    std::string errors;  // what was written to standard error
    std::size_t output_capacity = static_cast<std::size_t>(-1);
    /// The file of the map that standard input, output or error is:
    /// its status is that file's. Empty: a stream that is no file.
    std::string input_file;
    std::string output_file;
    std::string errors_file;
    /// Standard input or output is a terminal (is_terminal says so).
    bool input_is_terminal = false;
    bool output_is_terminal = false;
    /// With standard input a terminal, what the user types, one delivery a
    /// read, as a terminal hands lines over: a line up to and including its
    /// LF, a line that Ctrl-D ended without one, or "" for Ctrl-D at the start
    /// of a line. A read smaller than the delivery leaves its rest for the
    /// next read; read_limit does not cut them. A read past the last
    /// delivery throws std::logic_error: a terminal would wait for more
    /// typing, and the tool would hang.
    std::vector<std::string> typed;
    /// How many bytes standard output held at each read of typed input, so
    /// that a test sees what reached the screen before the tool waited.
    std::vector<std::size_t> output_at_typed_reads;
    /// The environment the run sees.
    std::map<std::string, std::string, std::less<>> variables;

    /// The n-th allocation (counting from 1) finds no memory; 0: none fails.
    std::size_t failing_allocation = 0;
    /// Runs just before an exclusive creation, to let a file appear.
    std::function<void(std::string_view name)> before_creation;
    /// Runs just before the open of an existing file, to let another file
    /// take the name's place after the existence test.
    std::function<void(std::string_view name)> before_open;
    /// The files of the map that a handle of the tool's own may write into
    /// (held_for_writing): standard input opened for writing too, or a
    /// handle it was started with.
    std::vector<std::string> held_for_writing_files;
    /// The creation each open was asked for, in order.
    std::vector<Creation> opened_creations;
    /// How many bytes the next read of a file may deliver at most, given
    /// what was asked for; lets a test cut the data at any boundary.
    std::function<std::size_t(std::size_t asked)> read_limit;
    /// The calls on files of the map that a fault can hit.
    enum class Call { open, read, write, cut, close };
    /// The `nth` call of its kind (counting from 1; 0: every one) fails with
    /// `error`, having moved `count` bytes first: a read or write cut short;
    /// a write fault without an error is one the system stores nothing more of.
    struct Fault {
        Call call;
        std::size_t nth;
        SystemError error;
        std::size_t count = 0;
    };
    std::vector<Fault> faults;

    std::size_t allocations_live() const { return live_.size(); }
    std::vector<std::string> opened_names;  // every name given to open, in order
    std::vector<Access> opened_accesses;    // the access each of those opens asked for
    /// Every write to a file of the map: where it began, and how many bytes
    /// it was given.
    struct FileWrite {
        std::uint64_t offset;
        std::size_t size;
        bool operator==(const FileWrite&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const FileWrite& write) {
            return out << write.size << " bytes at " << write.offset;
        }
    };
    std::vector<FileWrite> file_writes;

    Handle standard_input() override { return Handle{0}; }
    Handle standard_output() override { return Handle{1}; }
    Handle standard_error() override { return Handle{2}; }
    std::string_view null_device_name() override { return "/dev/null"; }
    FileStatus status(std::string_view name) override;
    FileStatus status(Handle handle) override;
    OpenResult open(std::string_view name, Access access, Creation creation) override;
    TransferResult read(Handle handle, char* buffer, std::size_t size) override;
    SystemError cut_at_position(Handle handle) override;
    SystemError close(Handle handle) override;
    bool is_terminal(Handle handle) override;
    bool held_for_writing(Handle handle) override;
    std::optional<std::string_view> environment(const char* name) override;
    void* allocate(std::size_t size) override;
    void release(void* memory) override;
    [[noreturn]] void exit(int status) override;

private:
    TransferResult store(Handle handle, const char* bytes, std::size_t size) override;

    struct OpenFile {
        std::string name;
        Access access;
        std::size_t position = 0;
        bool open = true;
    };

    /// A read of standard input as a terminal: the next typed delivery.
    TransferResult read_typed(char* buffer, std::size_t size);

    /// The open file behind `handle`; a handle used after its close is a
    /// fault of the tool, thrown as std::logic_error.
    OpenFile& open_file(Handle handle);

    std::vector<OpenFile> handles_;
    std::vector<void*> live_;
    std::size_t allocation_count_ = 0;
    /// The fault planned for this call of `call`, if any.
    const Fault* fault_for(Call call);

    std::size_t call_counts_[static_cast<std::size_t>(Call::close) + 1] = {};  // by Call
    std::uint64_t next_inode_ = 1;
};

}  // namespace tolvane
