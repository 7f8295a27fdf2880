#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::test {

/// The entries of a directory, each name with its bytes.
using DirectoryContents = std::map<std::string, std::string>;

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

    /// Creates or replaces the file `name` with `bytes`; throws when it cannot.
    void write(const std::string& name, const std::string& bytes) const;
    /// The bytes of the file `name`, made readable for the moment when the
    /// test took that away; throws when it still cannot be read.
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    void make_directory(const std::string& name) const;
    /// POSIX only: makes `name` a symbolic link to `target`; throws when it cannot.
    void link(const std::string& target, const std::string& name) const;
    /// Every entry of the directory (not recursive) with its bytes; a
    /// directory or a link shows as "<dir>" or "-> target".
    DirectoryContents contents() const;

private:
    std::string path_;
};

/// Where the tool's standard input comes from.
enum class StandardInput {
    file,  // a file holding RunOptions::input, or the null device without one
    pipe,  // a pipe that RunOptions::input is written into
    /// A pipe in non-blocking mode; RunOptions::input arrives in two parts
    /// with a pause between them, so that the tool meets a stream not ready.
    nonblocking_pipe,
    socket,  // POSIX only: a socket that RunOptions::input is written into
    closed,  // the tool starts without standard input
    /// POSIX only: the file at RunOptions::input_path, open for reading and
    /// writing (0<>path).
    read_write_path,
    /// POSIX only: the write end of a pipe whose read end the runner holds
    /// until the tool ends.
    pipe_write_end,
};

/// Where the tool's standard output goes.
enum class StandardOutput {
    captured,  // a file of the runner's, read back into RunResult::output
    to_path,   // the file at RunOptions::output_path (/dev/full, say), not read back
    /// POSIX only: appended to the file at RunOptions::output_path, not read back.
    appended_to_path,
    closed_pipe,  // a pipe whose reader has gone
    closed,       // the tool starts without standard output
    read_only,    // a file open for reading only
    /// A pipe in non-blocking mode, read into RunResult::output only after
    /// a pause, so that the tool meets a stream that takes no more.
    nonblocking_pipe,
    pipe,  // POSIX only: a pipe, read into RunResult::output as it comes
};

/// POSIX only, but for `captured` and `closed`: where the tool's standard error goes.
enum class StandardError {
    captured,  // a file of the runner's, read back into RunResult::errors
    pipe,      // a pipe, read into RunResult::errors
    to_path,   // the file at RunOptions::errors_path, truncated first as `2>` does; not read back
    closed,    // the tool starts without standard error
};

/// How the tool is started. Each system's runner refuses, by throwing,
/// the options it cannot provide.
struct RunOptions {
    std::vector<std::string> arguments;
    /// Windows only: the whole raw command line, the program's name
    /// included, in place of one built by quoting `arguments`.
    std::optional<std::string> command_line;
    /// Windows only: the whole command line in UTF-8, handed over as the
    /// UTF-16 text it stands for (CreateProcessW), so that it may hold
    /// characters that the ANSI code page has no form for; in place of
    /// `command_line`.
    std::optional<std::string> wide_command_line;
    std::optional<std::string> input;  // standard input's bytes
    StandardInput input_from = StandardInput::file;
    std::string input_path;  // for StandardInput::read_write_path
    /// POSIX only: a file the tool starts with as handle 3, open for
    /// reading and writing (3<>path); none when empty.
    std::string inherited_path;
    StandardOutput output_to = StandardOutput::captured;
    std::string output_path;  // for StandardOutput::to_path and appended_to_path
    StandardError errors_to = StandardError::captured;
    std::string errors_path;    // for StandardError::to_path
    bool unprivileged = false;  // run as user and group 65534 when root
    int open_files_limit = -1;  // RLIMIT_NOFILE for the tool when >= 0
    long file_size_limit = -1;  // RLIMIT_FSIZE for the tool when >= 0
    int umask = 022;
    bool measure_memory = false;  // fill in RunResult::peak_memory_kib
    /// POSIX only: a result of the system that the tool meets for its own
    /// descriptors, as the seccomp launcher gives it
    /// (tests/support/seccomp_launcher.cpp): "write-stores-nothing" or
    /// "close-interrupted". A run whose filter cannot be installed ends with
    /// k_setup_refused.
    std::optional<std::string> system_result;
    /// TOLVANE_SCAN for the tool: the variant of its scanning code. The
    /// tool then says which code ran (TOLVANE_SCAN_TRACE), into
    /// RunResult::scanned.
    std::optional<std::string> scan_variant;
    /// The tool runs in a mount namespace of its own whose /dev is empty,
    /// as in a bare chroot or container. Root makes one; an ordinary user
    /// makes it in a user namespace of the run's own, where the system lets
    /// it (`unshare -Urm`).
    bool without_device_files = false;
    /// POSIX only: the tool runs in a mount namespace of its own, made as
    /// for `without_device_files`, where its directory is a fresh tmpfs
    /// mounted with these options (none when empty), such as "nr_inodes=1"
    /// for a device with no inode left.
    std::string fresh_file_system;
    /// A tool still running after this long is killed, with everything it
    /// started, and the test fails.
    int timeout_seconds = 20;
};

/// The status of a run whose setting up the system refused (a namespace, say).
inline constexpr int k_setup_refused = 125;

struct RunResult {
    std::string output;
    std::string errors;
    int status = -1;           // exit status, or -1 when a signal or the time limit ended the tool
    long peak_memory_kib = 0;  // the tool's peak resident set, when measured
    /// With RunOptions::scan_variant: the variant whose code ran, as the
    /// tool's note at the start of `errors` said; the note is not in `errors`.
    std::optional<std::string> scanned;
    /// With the status k_setup_refused: the call that refused the run's
    /// setup, and its error.
    std::string setup_refusal;
};

/// Runs the tool in `directory` and returns what it wrote and its status.
RunResult run_tool(const std::string& directory, const RunOptions& options);

/// The built tool that run_tool starts.
std::string tool_binary();

/// POSIX only: whether this build's programs, the tool among them, run
/// under an emulator: they are built for another processor, which the
/// system cannot start by itself.
bool under_emulator();

/// POSIX only: what starts `program`, one of this build's programs, as
/// `name`, up to the arguments it is given: the program itself, or the
/// emulator given the program.
struct Command {
    std::string executable;         // what to execute
    std::vector<std::string> argv;  // its argv before the program's arguments
};
Command command_of(const std::string& program, const std::string& name);

/// The argv, ending in nullptr, that execv takes to start `command` with
/// `arguments`; it points into both, which must outlive it.
std::vector<char*> argv_of(Command& command, const std::vector<std::string>& arguments);

/// Whole contents of the file at `path`; throws when it cannot be read.
std::string read_file(const std::string& path);

}  // namespace tolvane::test
