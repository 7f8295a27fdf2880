#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tolvane_test {

/// A fresh directory under /tmp (the user's temporary folder on Windows),
/// removed with everything in it at the end. On POSIX it is open to every
/// user, so that the tool can run in it as an unprivileged one.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    void make_directory(const std::string& name) const;
    /// Every entry of the directory (not recursive) with its bytes; a
    /// directory or a link shows as "<dir>" or "-> target".
    std::map<std::string, std::string> contents() const;

private:
    std::string path_;
};

/// How the tool is started. Each system's runner refuses, by throwing,
/// the options it cannot provide.
struct RunOptions {
    std::vector<std::string> arguments;
    /// Windows only: the whole raw command line, the program's name
    /// included, in place of one built by quoting `arguments`.
    std::optional<std::string> command_line;
    std::optional<std::string> input;  // standard input's bytes; none: /dev/null
    bool input_closed = false;         // the tool starts without standard input
    /// POSIX only: standard input is a socket that `input` is written into.
    bool input_through_socket = false;
    /// POSIX only: standard output is appended to `output_path`, not written over it.
    bool output_appends = false;
    std::string output_path;             // standard output goes here when set (/dev/full)
    bool output_to_closed_pipe = false;  // standard output is a pipe nobody reads
    bool output_closed = false;          // the tool starts without standard output
    bool output_read_only = false;       // standard output is open for reading only
    bool errors_closed = false;          // the tool starts without standard error
    bool unprivileged = false;           // run as user and group 65534 when root
    int open_files_limit = -1;           // RLIMIT_NOFILE for the tool when >= 0
    long file_size_limit = -1;           // RLIMIT_FSIZE for the tool when >= 0
    int umask = 022;
    bool measure_memory = false;      // fill in RunResult::peak_memory_kib
    bool input_through_pipe = false;  // standard input is a pipe that `input` is written into
    /// Standard input and output are pipes in non-blocking mode: `input`
    /// arrives in two parts with a pause between them, and the output is
    /// read only after a pause, so that both ends meet a stream not ready.
    bool nonblocking_pipes = false;
    /// The tool runs in a mount namespace of its own whose /dev is empty,
    /// as in a bare chroot or container; needs root.
    bool without_device_files = false;
    /// POSIX only: the tool runs in a mount namespace of its own where its
    /// directory is a fresh tmpfs mounted with these options (none when
    /// empty), such as "nr_inodes=1" for a device with no inode left; needs root.
    std::string fresh_file_system;
    int timeout_seconds = 30;  // a tool that hangs longer is killed
};

/// The status of a run whose setting up the system refused (a namespace, say).
inline constexpr int k_setup_refused = 125;

struct RunResult {
    std::string output;
    std::string errors;
    int status = -1;           // exit status, or -1 when a signal ended the tool
    long peak_memory_kib = 0;  // the tool's peak resident set, when measured
};

/// Runs the tool in `directory` and returns what it wrote and its status.
RunResult run_tool(const std::string& directory, const RunOptions& options);

/// `bytes` with control and non-ASCII bytes escaped, for failure messages.
std::string escaped(const std::string& bytes);

/// Whole contents of the file at `path`.
std::string read_file(const std::string& path);

}  // namespace tolvane_test
