/*
 * Plays the operating system for tests, in memory: files are entries of a map, the standard
 * streams are strings, and handles index a list of opened files. A test fills the public fields
 * first, then runs the code under test and reads back what was stored and recorded. Calls that can
 * be made to fail pass through `fault_for`, which counts them by kind and picks the planned fault.
 * Each open has a position of its own, while the bytes belong to the shared map entry. Misuse,
 * such as a closed handle, throws instead of returning an error.
 */
#include "platform/fake_platform.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace tolvane {
namespace {

// Values 0 to 2 are the standard streams, so handle 3 is entry 0 of `handles_`.
constexpr std::intptr_t k_first_file_handle = 3;

}  // namespace

FakePlatform::FakePlatform() = default;

// Each call advances the count, so an operation must ask just once. Counting starts at 1: a fault
// with `nth` 2 strikes the second call of its kind, one with `nth` 0 strikes them all, and the
// first match in the list wins.
const FakePlatform::Fault* FakePlatform::fault_for(Call call) {
    std::size_t nth = ++call_counts_[static_cast<std::size_t>(call)];
    for (const Fault& fault : faults) {
        if (fault.call == call && (fault.nth == 0 || fault.nth == nth)) return &fault;
    }
    return nullptr;
}

// Closed entries stay in the list, so a stale handle is recognised and never reaches a later file.
// A standard stream's handle gives a huge index here, and `at` throws.
FakePlatform::OpenFile& FakePlatform::open_file(Handle handle) {
    OpenFile& file = handles_.at(static_cast<std::size_t>(handle.value - k_first_file_handle));
    if (!file.open) throw std::logic_error("a handle used after its close: " + file.name);
    return file;
}

FakePlatform::~FakePlatform() {
    for (void* memory : live_) std::free(memory);
}

FileStatus FakePlatform::status(std::string_view name) {
    auto found = files.find(name);
    if (found == files.end()) return FileStatus{};
    File& file = found->second;
    // Every file a real system shows has an identity.
    if (file.inode == 0) file.inode = next_inode_++;
    return FileStatus{.exists = true,
                      .kind = file.kind,
                      .device = file.device_number,
                      .inode = file.inode,
                      .details = file.details};
}

FileStatus FakePlatform::status(Handle handle) {
    // The standard streams are no file of the map unless a test makes them one.
    if (handle.value < k_first_file_handle) {
        const std::string& file = handle.value == 0   ? input_file
                                  : handle.value == 1 ? output_file
                                                      : errors_file;
        return file.empty() ? FileStatus{} : status(file);
    }
    return status(open_file(handle).name);
}

OpenResult FakePlatform::open(std::string_view name, Access access, Creation creation) {
    // Recorded ahead of the fault check, so failed attempts show up too.
    opened_names.emplace_back(name);
    opened_accesses.push_back(access);
    opened_creations.push_back(creation);
    if (const Fault* fault = fault_for(Call::open)) return OpenResult{Handle{}, fault->error};
    // The hooks run before the lookup, so a test can add or remove the file at the last moment; a
    // file added by `before_creation` makes the exclusive open fail with `already_exists`.
    if (creation != Creation::exclusive && before_open) before_open(name);
    if (creation == Creation::exclusive) {
        if (before_creation) before_creation(name);
        if (files.count(name) != 0) return OpenResult{Handle{}, SystemError::already_exists};
        // A name with a slash needs an entry for what precedes the last one: "out/a" can be
        // created only if "out" is in the map.
        std::size_t slash = name.rfind('/');
        if (slash != std::string_view::npos && files.count(name.substr(0, slash)) == 0) {
            return OpenResult{Handle{}, SystemError::not_found};
        }
        File created;
        files.emplace(std::string(name), created);
    }
    auto found = files.find(name);
    if (found == files.end()) return OpenResult{Handle{}, SystemError::not_found};
    File& file = found->second;
    if (file.inode == 0) file.inode = next_inode_++;
    if (file.kind == FileKind::directory) return OpenResult{Handle{}, SystemError::access_denied};
    if (file.read_only && access != Access::read_only) {
        return OpenResult{Handle{}, SystemError::access_denied};
    }
    handles_.push_back(OpenFile{std::string(name), access});
    return OpenResult{Handle{k_first_file_handle + static_cast<std::intptr_t>(handles_.size()) - 1},
                      SystemError::none};
}

TransferResult FakePlatform::read_typed(char* buffer, std::size_t size) {
    // A real terminal blocks here until the user types on; a test that got
    // this far expected the tool to have stopped reading.
    if (typed.empty()) {
        throw std::logic_error("read past the end of typed input: a terminal would wait");
    }
    // Notes how much output stood there at this read, which lets a test tell whether a prompt came
    // before it.
    output_at_typed_reads.push_back(output.size());
    std::string& delivery = typed.front();
    std::size_t count = std::min(size, delivery.size());
    delivery.copy(buffer, count);
    // What the read had no room for stays for the next one, as on a
    // terminal; a delivery read whole is gone.
    if (count == delivery.size()) {
        // An empty delivery also ends up here after a read of zero bytes, which is how a test
        // types Ctrl-D at the start of a line.
        typed.erase(typed.begin());
    } else {
        delivery.erase(0, count);
    }
    return TransferResult{count, SystemError::none};
}

TransferResult FakePlatform::read(Handle handle, char* buffer, std::size_t size) {
    if (handle.value == 0 && input_is_terminal) return read_typed(buffer, size);
    // Redirected input is used up from the front and takes no part in the fault counts.
    if (handle.value == 0) {
        std::size_t count = std::min(size, input.size());
        if (read_limit) count = std::min(count, read_limit(size));
        input.copy(buffer, count);
        input.erase(0, count);
        return TransferResult{count, SystemError::none};
    }
    const Fault* fault = fault_for(Call::read);
    OpenFile& file = open_file(handle);
    if (file.access == Access::write_only) return TransferResult{0, SystemError::other};
    const std::string& bytes = files[file.name].bytes;
    std::size_t count = std::min(size, bytes.size() - std::min(file.position, bytes.size()));
    if (read_limit) count = std::min(count, read_limit(size));
    // A failing read may still deliver bytes: up to the fault's `count` go out together with the
    // error, and the position moves past them.
    if (fault) count = std::min(count, fault->count);
    bytes.copy(buffer, count, file.position);
    file.position += count;
    return TransferResult{count, fault ? fault->error : SystemError::none};
}

TransferResult FakePlatform::store(Handle handle, const char* bytes, std::size_t size) {
    if (handle.value == 1 || handle.value == 2) {
        std::string& stream = handle.value == 1 ? output : errors;
        // The smaller value is subtracted so that the unsigned room cannot wrap below zero. With a
        // capacity of 10 and 8 bytes held, a write of 5 stores 2 and reports `no_room`.
        std::size_t room =
            handle.value == 1 ? output_capacity - std::min(output_capacity, stream.size()) : size;
        std::size_t count = std::min(room, size);
        stream.append(bytes, count);
        return TransferResult{count, count < size ? SystemError::no_room : SystemError::none};
    }
    const Fault* fault = fault_for(Call::write);
    OpenFile& opened = open_file(handle);
    if (opened.access == Access::read_only) return TransferResult{0, SystemError::access_denied};
    File& file = files[opened.name];
    // For very long results only the end is kept, while `length` counts everything. With a
    // `kept_tail` of 100 the bytes grow to 200 and are cut back to 100 once they pass that, so not
    // every write has to shift them. Capacity does not limit this path.
    if (file.kept_tail != 0) {
        file_writes.push_back(FileWrite{file.length, size});
        file.length += size;
        file.bytes.append(bytes, size);
        if (file.bytes.size() > 2 * file.kept_tail) {
            file.bytes.erase(0, file.bytes.size() - file.kept_tail);
        }
        return TransferResult{size, SystemError::none};
    }
    // A FIFO has no position: each write follows what went before.
    if (file.kind == FileKind::fifo) opened.position = file.bytes.size();
    // Records the size asked for, even if less is stored below.
    file_writes.push_back(FileWrite{opened.position, size});
    std::size_t room = file.capacity - std::min(file.capacity, opened.position);
    std::size_t count = std::min(room, size);
    // With a capacity of 10 and a position of 8, a write of 5 would store 2; such a file stores
    // none of it.
    if (file.stores_whole_writes_only && count < size) count = 0;
    if (fault) count = std::min(count, fault->count);
    if (file.bytes.size() < opened.position + count) file.bytes.resize(opened.position + count);
    file.bytes.replace(opened.position, count, bytes, count);
    opened.position += count;
    // A planned fault's error takes precedence over the one for a full file.
    if (fault) return TransferResult{count, fault->error};
    return TransferResult{count, count < size ? file.beyond_capacity : SystemError::none};
}

bool FakePlatform::held_for_writing(Handle handle) {
    const std::string& name = open_file(handle).name;
    return std::find(held_for_writing_files.begin(), held_for_writing_files.end(), name) !=
           held_for_writing_files.end();
}

bool FakePlatform::is_terminal(Handle handle) {
    if (handle.value == 0) return input_is_terminal;
    if (handle.value == 1) return output_is_terminal;
    return false;
}

SystemError FakePlatform::cut_at_position(Handle handle) {
    if (const Fault* fault = fault_for(Call::cut)) return fault->error;
    OpenFile& opened = open_file(handle);
    if (opened.access == Access::read_only) return SystemError::access_denied;
    File& file = files[opened.name];
    // A device or a pipe has no length to cut.
    if (file.kind != FileKind::regular) return SystemError::none;
    // The smaller value is taken because `resize` would otherwise lengthen a file that ends before
    // the position.
    file.bytes.resize(std::min(file.bytes.size(), opened.position));
    file.length = std::min<std::uint64_t>(file.length, opened.position);
    return SystemError::none;
}

SystemError FakePlatform::close(Handle handle) {
    // The handle is closed even when a fault is reported, so closing it again throws.
    open_file(handle).open = false;
    const Fault* fault = fault_for(Call::close);
    return fault ? fault->error : SystemError::none;
}

std::optional<std::string_view> FakePlatform::environment(const char* name) {
    auto found = variables.find(std::string_view(name));
    if (found == variables.end()) return std::nullopt;
    // The view points into `variables` and holds only while that entry is unchanged.
    return std::string_view(found->second);
}

void* FakePlatform::allocate(std::size_t size) {
    if (++allocation_count_ == failing_allocation) return nullptr;
    // `malloc(0)` may return null, which a caller would take for a failure, so one byte is
    // requested instead.
    void* memory = std::malloc(size == 0 ? 1 : size);
    live_.push_back(memory);
    return memory;
}

void FakePlatform::release(void* memory) {
    if (memory == nullptr) return;
    // Taken off the list first, or the destructor would free the block a second time.
    auto found = std::find(live_.begin(), live_.end(), memory);
    if (found != live_.end()) live_.erase(found);
    std::free(memory);
}

void FakePlatform::exit(int status) {
    // Throwing leaves the caller for good, as a real exit does, but lets the test catch the status
    // and go on.
    throw FakeExit{status};
}

}  // namespace tolvane
