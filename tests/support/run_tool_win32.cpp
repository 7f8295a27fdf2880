// Runs the tool on Windows: a scratch folder in the temporary folder, and
// the tool started by CreateProcessW with an exact command line and the
// standard handles the test asks for.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "support/escaping.h"
#include "support/process_start_win32.h"
#include "support/run_tool.h"
#include "support/scan_trace.h"
#include "support/wide_text_win32.h"

namespace tolvane::test {
namespace {

// Empties the folder first, since RemoveDirectoryA takes only an empty one; subfolders go the same
// way by recursion. What cannot be deleted is passed over silently, and the folder then stays.
void remove_tree(const std::string& path) {
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = entry.cFileName;
            // Without this skip the recursion would follow "." back into the same folder without
            // end. The continue still runs FindNextFileA in the loop's condition.
            if (name == "." || name == "..") continue;
            std::string inner = path + "\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                remove_tree(inner);
            } else {
                // DeleteFileA refuses a read-only file, so the attributes are reset first.
                SetFileAttributesA(inner.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(inner.c_str());
            }
        } while (FindNextFileA(search, &entry));
        // An open search can keep the folder from being removed, so it is closed before
        // RemoveDirectoryA.
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

/// The handles the tool inherits as its standard streams, closed after the run.
class InheritedHandles {
public:
    InheritedHandles() = default;
    InheritedHandles(const InheritedHandles&) = delete;
    InheritedHandles& operator=(const InheritedHandles&) = delete;
    ~InheritedHandles() {
        for (HANDLE handle : handles_) CloseHandle(handle);
    }

    /// `handle`, made inheritable and kept until the end of the run.
    HANDLE add(HANDLE handle) {
        // CreateFileA reports failure by this value, not by null. The throw unwinds run_tool,
        // which closes the handles added before.
        if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open a stream");
        SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
        handles_.push_back(handle);
        return handle;
    }

private:
    std::vector<HANDLE> handles_;
};

// Full sharing lets run_tool read the capture files back while its own handles to them are still
// open.
constexpr DWORD k_share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE open_stream(const std::string& path, DWORD access, DWORD disposition) {
    return CreateFileA(path.c_str(), access, k_share_all, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

/// Refuses what only a POSIX system can set up.
void check_supported(const RunOptions& options) {
    // What passes is input from a file or closed, errors captured or closed, and output that is
    // captured, closed, read-only, sent to a path or to a pipe without a reader.
    if (options.unprivileged || options.open_files_limit >= 0 || options.file_size_limit >= 0 ||
        options.umask != 022 || options.measure_memory ||
        (options.input_from != StandardInput::file &&
         options.input_from != StandardInput::closed) ||
        options.output_to == StandardOutput::nonblocking_pipe ||
        options.output_to == StandardOutput::pipe ||
        options.output_to == StandardOutput::appended_to_path || options.without_device_files ||
        !options.inherited_path.empty() || options.system_result ||
        (options.errors_to != StandardError::captured &&
         options.errors_to != StandardError::closed) ||
        !options.fresh_file_system.empty()) {
        throw std::logic_error("the run needs a POSIX system");
    }
}

}  // namespace

std::string tool_binary() {
    // Found beside the test program, so that the tests need no path in the
    // host system's form.
    char own[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, own, sizeof own);
    std::string path(own, length);
    // Keeps the folder with its separator: in C:\t\tests.exe the last one is at index 4, so the
    // first 5 characters stay. With no separator, npos + 1 wraps to 0 and the bare name is left.
    return path.substr(0, path.find_last_of("\\/") + 1) + TOLVANE_BINARY_NAME;
}

ScratchDirectory::ScratchDirectory() {
    static std::atomic<int> counter{0};
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    for (;;) {
        // The process id keeps test programs that run at once apart, and the counter the
        // directories within one program. The folder from GetTempPathA already ends in a
        // backslash.
        path_ = std::string(folder) + "tolvane-test-" + std::to_string(GetCurrentProcessId()) +
                "-" + std::to_string(counter++);
        if (CreateDirectoryA(path_.c_str(), nullptr)) return;
        // A leftover folder of that name only moves the loop on to the next counter value; a
        // different error ends it.
        if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("no scratch folder");
    }
}

ScratchDirectory::~ScratchDirectory() {
    remove_tree(path_);
}

bool ScratchDirectory::exists(const std::string& name) const {
    return GetFileAttributesA((*this / name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void ScratchDirectory::make_directory(const std::string& name) const {
    if (!CreateDirectoryA((*this / name).c_str(), nullptr)) {
        throw std::runtime_error("cannot make " + name);
    }
}

// Pairs each entry's name with its bytes, or with "<dir>" for a folder, whose own contents are not
// listed. A folder that cannot be searched gives an empty result.
DirectoryContents ScratchDirectory::contents() const {
    DirectoryContents entries;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((path_ + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return entries;
    do {
        std::string name = entry.cFileName;
        if (name == "." || name == "..") continue;
        entries[name] = entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? "<dir>" : read(name);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return entries;
}

RunResult run_tool(const std::string& directory, const RunOptions& options) {
    check_supported(options);
    // Keeps the run's stream files out of the test's own directory. Declared before the inherited
    // handles, it is destroyed after them, so this process has closed the files by the time they
    // are deleted.
    ScratchDirectory capture;
    const std::string binary = tool_binary();
    // A given command line stands as it is, and the arguments are then ignored; a wide one, chosen
    // below, overrides both.
    std::string command_line = options.command_line.value_or(quoted(binary));
    if (!options.command_line) {
        for (const std::string& argument : options.arguments)
            command_line += " " + quoted(argument);
    }

    InheritedHandles inherited;
    capture.write("stdin", options.input.value_or(""));
    HANDLE input = nullptr;  // none: the tool starts with standard input closed
    if (options.input_from != StandardInput::closed) {
        input = inherited.add(
            open_stream(options.input ? capture / "stdin" : "NUL", GENERIC_READ, OPEN_EXISTING));
    }
    std::string output_path =
        options.output_to == StandardOutput::to_path ? options.output_path : capture / "stdout";
    HANDLE output = nullptr;  // none: the tool starts with standard output closed
    switch (options.output_to) {
        case StandardOutput::captured:
        case StandardOutput::to_path:
            output = inherited.add(open_stream(output_path, GENERIC_WRITE, CREATE_ALWAYS));
            break;
        case StandardOutput::closed_pipe: {
            HANDLE reader = nullptr;
            HANDLE writer = nullptr;
            if (!CreatePipe(&reader, &writer, nullptr, 0)) throw std::runtime_error("no pipe");
            // With the reading end gone before the tool starts, the tool's writes to the pipe
            // fail. Neither end is inheritable until add marks the writer.
            CloseHandle(reader);
            output = inherited.add(writer);
            break;
        }
        case StandardOutput::closed:
        case StandardOutput::pipe: break;  // refused by check_supported
        case StandardOutput::read_only:
            // OPEN_EXISTING needs the file to be there. The handle has read access only, so the
            // tool's writes to it fail.
            capture.write("stdout", "");
            output = inherited.add(open_stream(output_path, GENERIC_READ, OPEN_EXISTING));
            break;
        case StandardOutput::nonblocking_pipe:
        case StandardOutput::appended_to_path: break;  // refused by check_supported
    }
    HANDLE errors = nullptr;  // none: the tool starts with standard error closed
    if (options.errors_to == StandardError::captured) {
        errors = inherited.add(open_stream(capture / "stderr", GENERIC_WRITE, CREATE_ALWAYS));
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Without this flag the three handles below would be ignored.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = errors;
    PROCESS_INFORMATION process{};
    // The tool inherits this process's environment, which holds the
    // variant only while it starts.
    if (options.scan_variant) {
        SetEnvironmentVariableA("TOLVANE_SCAN", options.scan_variant->c_str());
        SetEnvironmentVariableA("TOLVANE_SCAN_TRACE", "1");
    }
    // The wide form comes as UTF-8, so it can carry characters that the ANSI code page lacks.
    // CreateProcessW may write into its command line, hence the mutable buffer.
    std::wstring wide_line = options.wide_command_line
                                 ? wide_text(*options.wide_command_line, CP_UTF8)
                                 : wide_text(command_line, CP_ACP);
    DWORD start_error = start_process(wide_text(binary, CP_ACP).c_str(), wide_line.data(), TRUE,
                                      wide_text(directory, CP_ACP).c_str(), startup, process);
    // Removed before the start is checked, so that a failed start does not leave the variables set
    // for later runs.
    if (options.scan_variant) {
        SetEnvironmentVariableA("TOLVANE_SCAN", nullptr);
        SetEnvironmentVariableA("TOLVANE_SCAN_TRACE", nullptr);
    }
    if (start_error != 0) {
        throw std::runtime_error("cannot start " + binary + ": error " +
                                 std::to_string(start_error));
    }
    CloseHandle(process.hThread);
    RunResult result;
    DWORD waited =
        WaitForSingleObject(process.hProcess, static_cast<DWORD>(options.timeout_seconds) * 1000);
    if (waited == WAIT_OBJECT_0) {
        DWORD status = 0;
        GetExitCodeProcess(process.hProcess, &status);
        // The unsigned code keeps its bits: 0xC0000005, an access violation, becomes -1073741819.
        result.status = static_cast<int>(status);
    } else {
        // A tool that hangs is ended, and its run counts as killed.
        TerminateProcess(process.hProcess, 255);
        // TerminateProcess can return before the process has ended; after this wait the tool
        // writes no more while its output is read.
        WaitForSingleObject(process.hProcess, INFINITE);
        ADD_FAILURE() << "the tool was still running after " << options.timeout_seconds
                      << " s; it was killed";
    }
    CloseHandle(process.hProcess);
    if (options.output_to == StandardOutput::captured) {
        result.output = capture.read("stdout");
    }
    if (options.errors_to == StandardError::captured) result.errors = capture.read("stderr");
    // Must follow the reading of the errors, since it cuts the note off their start: "tolvane:
    // scanning code sse2" and its line end go, and "sse2" becomes the scanned variant.
    if (options.scan_variant) result.scanned = take_scan_trace(result.errors);
    return result;
}

}  // namespace tolvane::test
