#pragma once

#include "platform/platform.h"

namespace tolvane {

/// The tool's system on Linux and other POSIX systems.
class PosixPlatform final : public Platform {
public:
    /// Makes a write to a closed pipe or past the file-size limit an error of
    /// that write rather than a signal that kills the process.
    PosixPlatform();

    Handle standard_input() override;
    Handle standard_output() override;
    Handle standard_error() override;
    std::string_view null_device_name() override;
    FileStatus status(std::string_view name) override;
    FileStatus status(Handle handle) override;
    OpenResult open(std::string_view name, Access access, Creation creation) override;
    TransferResult read(Handle handle, char* buffer, std::size_t size) override;
    TransferResult write(Handle handle, const char* bytes, std::size_t size) override;
    SystemError cut_at_position(Handle handle) override;
    SystemError close(Handle handle) override;
    bool is_terminal(Handle handle) override;
    void* allocate(std::size_t size) override;
    void release(void* memory) override;
    [[noreturn]] void exit(int status) override;
};

}  // namespace tolvane
