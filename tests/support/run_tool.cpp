#include "support/run_tool.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/child_process.h"
#include "support/scan_trace.h"

namespace tolvane::test {
namespace {

constexpr uid_t k_nobody = 65534;

/// The tool's binary, copied where an unprivileged user can run it: the
/// build tree may sit under a directory only root can enter. The copy is
/// removed when the test program ends.
const std::string& reachable_binary() {
    static const ScratchDirectory place;
    static const std::string path = [] {
        // Only its owner may change what the unprivileged runs execute.
        chmod(place.path().c_str(), 0755);
        place.write("tolvane", read_file(tool_binary()));
        chmod((place / "tolvane").c_str(), 0755);
        return place / "tolvane";
    }();
    return path;
}

void remove_tree(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return;
    if (S_ISDIR(info.st_mode)) {
        chmod(path.c_str(), 0700);
        if (DIR* dir = opendir(path.c_str())) {
            while (dirent* entry = readdir(dir)) {
                std::string name = entry->d_name;
                if (name != "." && name != "..") remove_tree(path + '/' + name);
            }
            closedir(dir);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

void redirect(const std::string& path, int flags, int target) {
    int fd = open(path.c_str(), flags, 0600);
    if (fd < 0) _exit(126);
    if (fd == target) return;
    dup2(fd, target);
    close(fd);
}

void write_all(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put <= 0) return;
        done += static_cast<std::size_t>(put);
    }
}

/// Ends the child with k_setup_refused, once `call` and the error it met
/// are written to `report` (a pipe the runner reads) for the skip message.
[[noreturn]] void refuse_setup(int report, const std::string& call) {
    std::string why = call + ": " + std::strerror(errno);
    write_all(report, why);
    _exit(k_setup_refused);
}

/// A mount namespace of the child's own, whose mounts reach no other
/// namespace (for an ordinary user, in a user namespace of its own). In a plain chroot `/` is no
/// mount point and cannot be made private (EINVAL), and the mount it lies on, which may be shared
/// with the host, cannot be named from inside: the setup is refused there rather than risk a mount
/// that reaches the host's tree. Writes `text` to the file `path` of /proc, whole.
bool write_proc(const char* path, const std::string& text) {
    int fd = open(path, O_WRONLY);
    if (fd < 0) return false;
    bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return written;
}

/// For an ordinary user, a user namespace of the child's own, where it
/// may mount: it keeps its own user and group there, so the tool, once
/// started, has no more rights than the user has.
void own_user_namespace(int report) {
    uid_t user = getuid();
    gid_t group = getgid();
    if (unshare(CLONE_NEWUSER) != 0) refuse_setup(report, "unshare(CLONE_NEWUSER)");
    std::string user_map = std::to_string(user) + " " + std::to_string(user) + " 1";
    std::string group_map = std::to_string(group) + " " + std::to_string(group) + " 1";
    if (!write_proc("/proc/self/uid_map", user_map)) refuse_setup(report, "/proc/self/uid_map");
    if (!write_proc("/proc/self/setgroups", "deny")) refuse_setup(report, "/proc/self/setgroups");
    if (!write_proc("/proc/self/gid_map", group_map)) refuse_setup(report, "/proc/self/gid_map");
}

void private_mount_namespace(int report) {
    if (geteuid() != 0) own_user_namespace(report);
    if (unshare(CLONE_NEWNS) != 0) refuse_setup(report, "unshare(CLONE_NEWNS)");
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        refuse_setup(report, "mount(/, MS_REC | MS_PRIVATE)");
    }
}

/// A fresh mount namespace whose /dev is an empty file system of its own.
void hide_device_files(int report) {
    private_mount_namespace(report);
    if (mount("tmpfs", "/dev", "tmpfs", 0, nullptr) != 0)
        refuse_setup(report, "mount(tmpfs, /dev)");
}

/// A fresh mount namespace where `directory` is an empty tmpfs mounted with `options`.
void mount_fresh_file_system(int report, const std::string& directory, const std::string& options) {
    private_mount_namespace(report);
    if (mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        refuse_setup(report, "mount(tmpfs, " + directory + ", " + options + ")");
    }
}

std::string read_all(int fd) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0)
            bytes.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            return bytes;
    }
}

constexpr auto k_pause = std::chrono::milliseconds(300);

}  // namespace

ScratchDirectory::ScratchDirectory() {
    char pattern[] = "/tmp/tolvane-test-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    chmod(path_.c_str(), 0777);
}

ScratchDirectory::~ScratchDirectory() {
    remove_tree(path_);
}

bool ScratchDirectory::exists(const std::string& name) const {
    struct stat info {};
    return lstat((*this / name).c_str(), &info) == 0;
}

void ScratchDirectory::make_directory(const std::string& name) const {
    if (mkdir((*this / name).c_str(), 0755) != 0) throw std::runtime_error("mkdir " + name);
}

void ScratchDirectory::link(const std::string& target, const std::string& name) const {
    if (symlink(target.c_str(), (*this / name).c_str()) != 0)
        throw std::runtime_error("symlink " + name);
}

DirectoryContents ScratchDirectory::contents() const {
    DirectoryContents entries;
    if (DIR* dir = opendir(path_.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            struct stat info {};
            lstat((*this / name).c_str(), &info);
            if (S_ISDIR(info.st_mode)) {
                entries[name] = "<dir>";
            } else if (S_ISLNK(info.st_mode)) {
                char target[4096];
                ssize_t length = readlink((*this / name).c_str(), target, sizeof target);
                entries[name] =
                    "-> " + std::string(target, length > 0 ? static_cast<std::size_t>(length) : 0);
            } else {
                entries[name] = read(name);
            }
        }
        closedir(dir);
    }
    return entries;
}

RunResult run_tool(const std::string& directory, const RunOptions& options) {
    if (options.command_line || options.wide_command_line) {
        throw std::logic_error("a POSIX tool takes its arguments separated, not as one line");
    }
    ScratchDirectory capture;
    const bool input_from_file = options.input_from == StandardInput::file;
    std::string input_path = options.input && input_from_file ? capture / "stdin" : "/dev/null";
    if (options.input && input_from_file) capture.write("stdin", *options.input);
    if (options.output_to == StandardOutput::read_only) capture.write("stdout", "");
    const bool output_to_path = options.output_to == StandardOutput::to_path ||
                                options.output_to == StandardOutput::appended_to_path;
    std::string output_path = output_to_path ? options.output_path : capture / "stdout";
    std::string errors_path = capture / "stderr";
    Command command =
        command_of(options.unprivileged ? reachable_binary() : tool_binary(), "tolvane");
    std::string memory_report = capture / "peak";
    if (options.system_result) {
        // seccomp_launcher RESULT PROGRAM ARGUMENT... executes PROGRAM with
        // the argv PROGRAM ARGUMENT...
        Command tool = command;
        command = command_of(TOLVANE_SECCOMP_LAUNCHER, "seccomp_launcher");
        command.argv.push_back(*options.system_result);
        command.argv.push_back(tool.executable);
        command.argv.insert(command.argv.end(), tool.argv.begin() + 1, tool.argv.end());
    }
    if (options.measure_memory) {
        // peak_memory REPORT PROGRAM ARGUMENT... executes PROGRAM with the
        // argv PROGRAM ARGUMENT...
        Command tool = command;
        command = command_of(TOLVANE_PEAK_MEMORY, "peak_memory");
        command.argv.push_back(memory_report);
        command.argv.push_back(tool.executable);
        command.argv.insert(command.argv.end(), tool.argv.begin() + 1, tool.argv.end());
    }

    // A writer whose reader has gone fails its write instead of ending the tests.
    std::signal(SIGPIPE, SIG_IGN);
    int input_pipe[2] = {-1, -1};
    if (options.input_from == StandardInput::socket) {
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, input_pipe) != 0) {
            throw std::runtime_error("socketpair failed");
        }
    } else if (options.input_from == StandardInput::pipe ||
               options.input_from == StandardInput::nonblocking_pipe) {
        if (pipe(input_pipe) != 0) throw std::runtime_error("pipe failed");
    }
    if (options.input_from == StandardInput::nonblocking_pipe) {
        fcntl(input_pipe[0], F_SETFL, O_NONBLOCK);
    }
    int held_pipe[2] = {-1, -1};  // for StandardInput::pipe_write_end
    if (options.input_from == StandardInput::pipe_write_end && pipe(held_pipe) != 0) {
        throw std::runtime_error("pipe failed");
    }
    int errors_pipe[2] = {-1, -1};
    if (options.errors_to == StandardError::pipe && pipe(errors_pipe) != 0) {
        throw std::runtime_error("pipe failed");
    }
    int output_pipe[2] = {-1, -1};
    if (options.output_to == StandardOutput::closed_pipe ||
        options.output_to == StandardOutput::nonblocking_pipe ||
        options.output_to == StandardOutput::pipe) {
        if (pipe(output_pipe) != 0) throw std::runtime_error("pipe failed");
    }
    if (options.output_to == StandardOutput::closed_pipe) {
        close(output_pipe[0]);
        output_pipe[0] = -1;
    } else if (options.output_to == StandardOutput::nonblocking_pipe) {
        fcntl(output_pipe[1], F_SETFL, O_NONBLOCK);
    }

    // What refused the setup of a run, if anything did.
    int setup_pipe[2] = {-1, -1};
    if (pipe(setup_pipe) != 0) throw std::runtime_error("pipe failed");

    const Deadline deadline = deadline_in(options.timeout_seconds);
    pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        // The tool starts with the signals a shell would give it, not with
        // this process's SIGPIPE ignored: what it does with a closed pipe
        // or a file-size limit must be its own.
        reset_signals();
        // A group of its own, so that a tool that hangs is killed with
        // anything it started.
        setpgid(0, 0);
        if (input_pipe[0] >= 0) {
            dup2(input_pipe[0], 0);
        } else if (options.input_from == StandardInput::closed) {
            close(0);
        } else if (options.input_from == StandardInput::read_write_path) {
            redirect(options.input_path, O_RDWR, 0);
        } else if (options.input_from == StandardInput::pipe_write_end) {
            dup2(held_pipe[1], 0);
        } else {
            redirect(input_path, O_RDONLY, 0);
        }
        switch (options.output_to) {
            case StandardOutput::captured:
            case StandardOutput::to_path:
                redirect(output_path, O_WRONLY | O_CREAT | O_TRUNC, 1);
                break;
            case StandardOutput::appended_to_path:
                redirect(output_path, O_WRONLY | O_APPEND, 1);
                break;
            case StandardOutput::closed_pipe:
            case StandardOutput::nonblocking_pipe:
            case StandardOutput::pipe: dup2(output_pipe[1], 1); break;
            case StandardOutput::closed: close(1); break;
            case StandardOutput::read_only: redirect(output_path, O_RDONLY, 1); break;
        }
        switch (options.errors_to) {
            case StandardError::captured:
                redirect(errors_path, O_WRONLY | O_CREAT | O_TRUNC, 2);
                break;
            case StandardError::pipe: dup2(errors_pipe[1], 2); break;
            case StandardError::to_path:
                redirect(options.errors_path, O_WRONLY | O_CREAT | O_TRUNC, 2);
                break;
            case StandardError::closed: close(2); break;
        }
        if (options.without_device_files) hide_device_files(setup_pipe[1]);
        if (!options.fresh_file_system.empty()) {
            mount_fresh_file_system(setup_pipe[1], directory, options.fresh_file_system);
        }
        // The tool gets the three standard streams and nothing else, whatever
        // the test runner left open.
        for (int fd = 3; fd < 1024; ++fd) close(fd);
        if (!options.inherited_path.empty()) redirect(options.inherited_path, O_RDWR, 3);
        if (chdir(directory.c_str()) != 0) _exit(126);
        if (options.unprivileged && geteuid() == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(k_nobody) != 0 || setuid(k_nobody) != 0)
                _exit(126);
        }
        if (options.open_files_limit >= 0) {
            rlimit limit{static_cast<rlim_t>(options.open_files_limit),
                         static_cast<rlim_t>(options.open_files_limit)};
            if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(126);
        }
        if (options.file_size_limit >= 0) {
            rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                         static_cast<rlim_t>(options.file_size_limit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        }
        ::umask(static_cast<mode_t>(options.umask));
        if (options.scan_variant &&
            (setenv("TOLVANE_SCAN", options.scan_variant->c_str(), 1) != 0 ||
             setenv("TOLVANE_SCAN_TRACE", "1", 1) != 0))
            _exit(126);
        std::vector<char*> argv = argv_of(command, options.arguments);
        execv(command.executable.c_str(), argv.data());
        _exit(127);
    }
    // Set from both sides, so that the group exists before either goes on.
    setpgid(child, child);
    close(setup_pipe[1]);
    if (held_pipe[1] >= 0) close(held_pipe[1]);
    if (output_pipe[1] >= 0) close(output_pipe[1]);
    if (errors_pipe[1] >= 0) close(errors_pipe[1]);
    std::thread feeder;
    if (input_pipe[1] >= 0) {
        close(input_pipe[0]);
        feeder = std::thread([&options, fd = input_pipe[1]] {
            const std::string& input = options.input.value_or("");
            const bool in_two_parts = options.input_from == StandardInput::nonblocking_pipe;
            std::size_t first = in_two_parts ? input.size() / 2 : input.size();
            write_all(fd, input.substr(0, first));
            if (in_two_parts) std::this_thread::sleep_for(k_pause);
            write_all(fd, input.substr(first));
            close(fd);
        });
    }
    std::string piped_output;
    std::thread drainer;
    if (output_pipe[0] >= 0) {
        bool pause = options.output_to == StandardOutput::nonblocking_pipe;
        drainer = std::thread([&piped_output, fd = output_pipe[0], pause] {
            if (pause) std::this_thread::sleep_for(k_pause);
            piped_output = read_all(fd);
            close(fd);
        });
    }
    std::string piped_errors;
    std::thread errors_drainer;
    if (errors_pipe[0] >= 0) {
        errors_drainer = std::thread([&piped_errors, fd = errors_pipe[0]] {
            piped_errors = read_all(fd);
            close(fd);
        });
    }
    RunResult result;
    result.status = wait_or_kill(child, deadline);
    // Every writer of the pipe has gone with the child and the tool.
    result.setup_refusal = read_all(setup_pipe[0]);
    close(setup_pipe[0]);
    if (feeder.joinable()) feeder.join();
    if (drainer.joinable()) drainer.join();
    if (errors_drainer.joinable()) errors_drainer.join();
    if (options.measure_memory) result.peak_memory_kib = std::atol(capture.read("peak").c_str());
    if (options.output_to == StandardOutput::nonblocking_pipe ||
        options.output_to == StandardOutput::pipe) {
        result.output = piped_output;
    } else if (options.output_to == StandardOutput::captured) {
        result.output = capture.read("stdout");
    }
    if (options.errors_to == StandardError::pipe) {
        result.errors = piped_errors;
    } else if (options.errors_to == StandardError::captured) {
        result.errors = capture.read("stderr");
    }
    if (options.scan_variant) result.scanned = take_scan_trace(result.errors);
    if (held_pipe[0] >= 0) close(held_pipe[0]);
    return result;
}

std::string tool_binary() {
    return TOLVANE_BINARY;
}

bool under_emulator() {
#if defined(TOLVANE_EMULATOR)
    return true;
#else
    return false;
#endif
}

Command command_of(const std::string& program, [[maybe_unused]] const std::string& name) {
#if defined(TOLVANE_EMULATOR)
    // The tests themselves run under the emulator, which hands an exec to
    // the system: a program of this build is started through it by name.
    const std::vector<std::string> emulator = {TOLVANE_EMULATOR};
    // The program's argv[0] is its path; no program of this build reads it.
    std::vector<std::string> argv = emulator;
    argv.push_back(program);
    return Command{emulator.front(), argv};
#else
    return Command{program, {name}};
#endif
}

std::vector<char*> argv_of(Command& command, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (std::string& entry : command.argv) argv.push_back(entry.data());
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

}  // namespace tolvane::test
