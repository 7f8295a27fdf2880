// The parts of the runner that every system shares: the scratch
// directory's file contents.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "support/run_tool.h"

namespace tolvane::test {
namespace {

std::runtime_error file_error(const std::string& what, const std::string& path,
                              const std::string& reason) {
    return std::runtime_error(what + " " + path + ": " + reason);
}

std::runtime_error file_error(const std::string& what, const std::string& path, int error) {
    return file_error(what, path, std::strerror(error));
}

/// The bytes of the file at `path`, or the error that stopped the reading.
std::optional<std::string> try_read(const std::string& path, int& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = errno;
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    error = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (error != 0) return std::nullopt;
    return bytes;
}

}  // namespace

void ScratchDirectory::write(const std::string& name, const std::string& bytes) const {
    const std::string path = *this / name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw file_error("cannot create", path, errno);
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    int error = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) throw file_error("cannot write", path, error);
}

std::string ScratchDirectory::read(const std::string& name) const {
    const std::string path = *this / name;
    int error = 0;
    if (std::optional<std::string> bytes = try_read(path, error)) return *bytes;
    if (error != EACCES) throw file_error("cannot read", path, error);
    // The test took the read permission away to make the tool fail; the
    // test itself still needs the bytes, and the file keeps its mode.
    namespace fs = std::filesystem;
    std::error_code refused;
    const fs::perms mode = fs::status(path, refused).permissions();
    if (!refused) fs::permissions(path, fs::perms::owner_read, fs::perm_options::add, refused);
    if (refused) throw file_error("cannot make readable", path, refused.message());
    std::optional<std::string> bytes = try_read(path, error);
    fs::permissions(path, mode, fs::perm_options::replace, refused);
    if (!bytes) throw file_error("cannot read", path, error);
    if (refused) throw file_error("cannot restore the mode of", path, refused.message());
    return *bytes;
}

std::string read_file(const std::string& path) {
    int error = 0;
    std::optional<std::string> bytes = try_read(path, error);
    if (!bytes) throw file_error("cannot read", path, error);
    return *bytes;
}

}  // namespace tolvane::test
