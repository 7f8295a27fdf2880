#include <emscripten.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"

// The tool's system in a web page, where it runs in a Web Worker of the
// page that holds the file the user chose. The page's host object
// (Module.host) keeps every byte: it reads the chosen file in slices,
// without copying it whole into this module's memory, and keeps what the
// tool writes outside it, so that a result is limited only by what the
// browser can hold. Names, handles and every rule of the system stay here.

// The chosen file, read from `position` into the view: the count read,
// or -1 when the browser can no longer read the file.
EM_JS(int, host_read_listing, (double position, char* buffer, std::size_t size),
      { return Module.host.readListing(position, HEAPU8.subarray(buffer, buffer + size)); });

// What standard input delivers next: the chosen file when the tool reads
// the console, else nothing.
EM_JS(int, host_read_input, (char* buffer, std::size_t size),
      { return Module.host.readInput(HEAPU8.subarray(buffer, buffer + size)); });

// A new file of that name: its number, or -1 when the browser has no
// room for another.
EM_JS(int, host_create, (const char* name, std::size_t length),
      { return Module.host.create(HEAPU8.slice(name, name + length)); });

// Appends the bytes to file or stream `sink` (1 standard output,
// 2 standard error, else a created file's number): the count kept, which
// is less where the browser has no room for more.
EM_JS(int, host_write, (int sink, const char* bytes, std::size_t size),
      { return Module.host.write(sink, HEAPU8.subarray(bytes, bytes + size)); });

namespace tolvane {
namespace {

constexpr std::string_view k_null_device = "/dev/null";
constexpr int k_standard_output = 1;
constexpr int k_standard_error = 2;

/// A name of the page's one folder.
struct Entry {
    std::string name;
    int sink;  // the host's number of a created file; the chosen file has none
};
constexpr int k_chosen_file = -1;

/// An open file: an entry, or the null device.
struct OpenFile {
    std::optional<std::size_t> entry;
    Access access;
    std::uint64_t position = 0;
    bool open = true;
};

class WebPlatform final : public Platform {
public:
    /// Offers the file the user chose under `name`, which is the tool's
    /// listing only if the tool asks for that name.
    void offer(std::string name) { entries_.push_back(Entry{std::move(name), k_chosen_file}); }

    Handle standard_input() override { return Handle{0}; }
    Handle standard_output() override { return Handle{k_standard_output}; }
    Handle standard_error() override { return Handle{k_standard_error}; }
    std::string_view null_device_name() override { return k_null_device; }
    FileStatus status(std::string_view name) override;
    FileStatus status(Handle handle) override;
    OpenResult open(std::string_view name, Access access, Creation creation) override;
    TransferResult read(Handle handle, char* buffer, std::size_t size) override;
    SystemError cut_at_position(Handle handle) override;
    SystemError close(Handle handle) override;
    bool is_terminal(Handle) override { return false; }
    bool held_for_writing(Handle) override { return false; }
    void* allocate(std::size_t size) override { return std::malloc(size); }
    void release(void* memory) override { std::free(memory); }
    [[noreturn]] void exit(int status) override { ::_exit(status); }

private:
    TransferResult store(Handle handle, const char* bytes, std::size_t size) override;

    std::optional<std::size_t> find(std::string_view name) const;
    OpenFile* open_file(Handle handle);
    FileStatus entry_status(std::size_t entry) const;

    std::vector<Entry> entries_;
    std::vector<OpenFile> opened_;  // handle 3 is the first
};

constexpr std::intptr_t k_first_opened = 3;

std::optional<std::size_t> WebPlatform::find(std::string_view name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].name == name) return i;
    }
    return std::nullopt;
}

OpenFile* WebPlatform::open_file(Handle handle) {
    std::intptr_t index = handle.value - k_first_opened;
    if (index < 0 || static_cast<std::size_t>(index) >= opened_.size()) return nullptr;
    OpenFile& file = opened_[static_cast<std::size_t>(index)];
    return file.open ? &file : nullptr;
}

FileStatus WebPlatform::entry_status(std::size_t entry) const {
    // Every entry is a file of the page's one folder, known by its place.
    return FileStatus{.exists = true, .kind = FileKind::regular, .device = 1, .inode = entry + 1};
}

FileStatus WebPlatform::status(std::string_view name) {
    if (name == k_null_device) return FileStatus{.exists = true, .kind = FileKind::other};
    std::optional<std::size_t> entry = find(name);
    return entry ? entry_status(*entry) : FileStatus{};
}

FileStatus WebPlatform::status(Handle handle) {
    // The standard streams are the page's console, no file of the folder:
    // without an identity, they are never taken for one.
    if (handle.value >= 0 && handle.value < k_first_opened) {
        return FileStatus{.exists = true, .kind = FileKind::other};
    }
    OpenFile* file = open_file(handle);
    if (file == nullptr) return FileStatus{};
    if (!file->entry) return FileStatus{.exists = true, .kind = FileKind::other};
    return entry_status(*file->entry);
}

OpenResult WebPlatform::open(std::string_view name, Access access, Creation creation) {
    std::optional<std::size_t> entry = find(name);
    bool null_device = name == k_null_device;
    if (creation == Creation::exclusive) {
        if (entry || null_device) return OpenResult{Handle{}, SystemError::already_exists};
        // The folder has no folders in it, and a name that none of the
        // page's names is cannot be made.
        if (name.empty() || name.find('/') != std::string_view::npos) {
            return OpenResult{Handle{}, SystemError::not_found};
        }
        int sink = host_create(name.data(), name.size());
        if (sink < 0) return OpenResult{Handle{}, SystemError::no_room};
        entries_.push_back(Entry{std::string(name), sink});
        entry = entries_.size() - 1;
    } else if (!entry && !null_device) {
        return OpenResult{Handle{}, SystemError::not_found};
    } else if (entry && entries_[*entry].sink == k_chosen_file && access != Access::read_only) {
        // The page only ever reads the file the user chose.
        return OpenResult{Handle{}, SystemError::access_denied};
    }
    opened_.push_back(OpenFile{.entry = entry, .access = access});
    return OpenResult{Handle{k_first_opened + static_cast<std::intptr_t>(opened_.size()) - 1},
                      SystemError::none};
}

TransferResult WebPlatform::read(Handle handle, char* buffer, std::size_t size) {
    if (handle == standard_input()) {
        int got = host_read_input(buffer, size);
        if (got < 0) return TransferResult{0, SystemError::other};
        return TransferResult{static_cast<std::size_t>(got), SystemError::none};
    }
    OpenFile* file = open_file(handle);
    if (file == nullptr || file->access == Access::write_only) {
        return TransferResult{0, SystemError::other};
    }
    if (!file->entry) return TransferResult{};  // the null device is always at its end
    const Entry& entry = entries_[*file->entry];
    // A file the run created holds only what the tool wrote, and the tool
    // never reads it.
    if (entry.sink != k_chosen_file) return TransferResult{0, SystemError::other};
    int got = host_read_listing(static_cast<double>(file->position), buffer, size);
    if (got < 0) return TransferResult{0, SystemError::other};
    file->position += static_cast<std::uint64_t>(got);
    return TransferResult{static_cast<std::size_t>(got), SystemError::none};
}

TransferResult WebPlatform::store(Handle handle, const char* bytes, std::size_t size) {
    int sink;
    OpenFile* file = nullptr;
    if (handle == standard_output() || handle == standard_error()) {
        sink = static_cast<int>(handle.value);
    } else {
        file = open_file(handle);
        if (file == nullptr || file->access == Access::read_only) {
            return TransferResult{0, SystemError::other};
        }
        if (!file->entry) return TransferResult{size, SystemError::none};  // the null device
        sink = entries_[*file->entry].sink;
    }
    int kept = host_write(sink, bytes, size);
    std::size_t count = kept < 0 ? 0 : static_cast<std::size_t>(kept);
    if (file != nullptr) file->position += count;
    // The browser's room is the device's: a write it keeps less of has
    // found the device full, and the caller says so.
    return TransferResult{count, SystemError::none};
}

SystemError WebPlatform::cut_at_position(Handle handle) {
    OpenFile* file = open_file(handle);
    if (file == nullptr || !file->entry) return SystemError::none;
    if (entries_[*file->entry].sink == k_chosen_file) return SystemError::access_denied;
    // A file the run created has only ever been written from its start, so
    // it ends where its writes do: nothing follows the position to cut.
    return SystemError::none;
}

SystemError WebPlatform::close(Handle handle) {
    OpenFile* file = open_file(handle);
    if (file == nullptr) return SystemError::other;
    file->open = false;
    return SystemError::none;
}

WebPlatform& web_platform() {
    static WebPlatform platform;
    return platform;
}

}  // namespace

Platform& system_platform() {
    return web_platform();
}

std::optional<RawCommandLine> system_command_line() {
    // The page hands the tool its argument as an entry of its own.
    return std::nullopt;
}

}  // namespace tolvane

/// Called by the page before the run: the file the user chose is in the
/// page's folder under these `length` bytes of `name`.
extern "C" EMSCRIPTEN_KEEPALIVE void tolvane_offer_listing(const char* name, std::size_t length) {
    tolvane::web_platform().offer(std::string(name, length));
}
