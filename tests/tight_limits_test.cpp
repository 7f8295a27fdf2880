// Runs under tight limits, with standard streams closed and on devices
// that are full: each report states what happened, and a run leaves no
// file behind that it did not report.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "support/escaping.h"
#include "support/reports.h"
#include "support/run_cases.h"
#include "support/run_tool.h"

namespace tolvane::test {
namespace {

// Started without standard input, an open gets handle 0 and must move it
// above 2. Under a limit of 3 or 4 handles no number above is left: the
// open fails for want of a handle, tries nothing more, and a file that it
// created for the handle is removed again. This needs the static tool, as
// the other cases of no free handle do.
TEST(TightLimits, NoHandleAboveTheStandardStreams) {
    if (!TOLVANE_STATIC_BINARY) GTEST_SKIP() << "the tool is linked dynamically in this build";
    auto with_listing = [](const ScratchDirectory& s) { s.write("ab.lst", "H\n"); };
    const RunCase cases[] = {
        {"existing listing, three handles",
         with_listing,
         {.arguments = {"ab.x"}, .input_from = StandardInput::closed, .open_files_limit = 3},
         k_announced_ab,
         open_report("19", "6417", "ab.lst"),
         1,
         {{"ab.lst", "H\n"}}},
        {"listing created, three handles",
         nullptr,
         {.arguments = {"ab.x"}, .input_from = StandardInput::closed, .open_files_limit = 3},
         k_announced_ab,
         open_report("19", "6417", "ab.lst"),
         1,
         {}},
        {"result created, four handles",
         with_listing,
         {.arguments = {"ab.x"}, .input_from = StandardInput::closed, .open_files_limit = 4},
         k_announced_ab,
         open_report("20", "6417", "ab.fr"),
         1,
         {{"ab.lst", "H\n"}}},
    };
    for (const RunCase& c : cases) check_run(c);
}

// Started without standard error, and without standard input too, a
// listing that may only be written is opened for writing, and its read
// fails. A file of the tool's own on handle 0 or 2, or moved from 0 onto
// 2, would take the report meant for standard error.
TEST(TightLimits, FilesStayAboveTheStandardStreams) {
    for (StandardInput input : {StandardInput::file, StandardInput::closed}) {
        SCOPED_TRACE(input == StandardInput::closed ? "standard input and error closed"
                                                    : "standard error closed");
        ScratchDirectory scratch;
        scratch.write("ab.lst", "old\n");
        chmod((scratch / "ab.lst").c_str(), 0200);
        if (geteuid() == 0 && chown((scratch / "ab.lst").c_str(), 65534, 65534) != 0) {
            FAIL() << "chown ab.lst";
        }
        RunResult result = run_tool(scratch.path(), {.arguments = {"ab.x"},
                                                     .input_from = input,
                                                     .errors_to = StandardError::closed,
                                                     .unprivileged = true});
        EXPECT_EQ(k_announced_ab, result.output);
        EXPECT_EQ(1, result.status);
        // Readable again, for a test run as the listing's owner.
        chmod((scratch / "ab.lst").c_str(), 0600);
        EXPECT_EQ("old\n", scratch.read("ab.lst"));
        EXPECT_EQ("", escaped(scratch.read("ab.fr")));
    }
}

// Creating the listing on a device with no inode left (ENOSPC) falls to
// the open's catch-all number, whose reason holds for a full device too.
TEST(TightLimits, CreationOnAFullDevice) {
    ScratchDirectory scratch;
    RunResult result =
        run_tool(scratch.path(), {.arguments = {"ab.x"}, .fresh_file_system = "nr_inodes=1"});
    if (result.status == k_setup_refused) GTEST_SKIP() << "setup refused: " << result.setup_refusal;
    EXPECT_EQ(k_announced_ab, result.output);
    EXPECT_EQ(escaped(open_report("19", "6412", "ab.lst")),
              escaped(without_reasons(result.errors)));
    // The reason names the want of room, as a creation that finds no inode meets it.
    std::vector<std::string> given = reasons(result.errors);
    ASSERT_EQ(1u, given.size());
    EXPECT_NE(std::string::npos, given[0].find("want of room")) << given[0];
    EXPECT_EQ(1, result.status);
}

// A file-size limit (EFBIG) is no full device, and the reason says so too.
TEST(TightLimits, FileSizeLimitIsNamedInTheReport) {
    std::string listing;
    for (int i = 0; i < 80; ++i) listing += "     1  0123456789\r\n";
    ScratchDirectory scratch;
    scratch.write("ab.lst", listing);
    RunResult result = run_tool(scratch.path(), {.arguments = {"ab.x"}, .file_size_limit = 500});
    EXPECT_EQ(done("ab"), result.output);
    EXPECT_EQ(escaped(report("29", "6422", ": CLOSE(ab.fr)")),
              escaped(without_reasons(result.errors)));
    std::vector<std::string> given = reasons(result.errors);
    ASSERT_EQ(1u, given.size());
    EXPECT_NE(std::string::npos, given[0].find("file-size limit")) << given[0];
    EXPECT_EQ(1, result.status);
    EXPECT_EQ(500u, scratch.read("ab.fr").size());
}

/// The status and the output of `command`, run by the shell.
std::pair<int, std::string> shell(const std::string& command) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return {-1, "popen failed"};
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    return {pclose(pipe), output};
}

/// An ext4 file system of 3 MiB with 4 KiB blocks and no journal, in an
/// image file of `scratch`, mounted on a loop device at `mount_point()` for
/// as long as it lives. `refusal()` says why there is none.
class Ext4Image {
public:
    explicit Ext4Image(const ScratchDirectory& scratch)
        : image_(scratch / "e.img"), mount_point_(scratch / "mnt") {
        scratch.make_directory("mnt");
        auto [made, made_output] = shell("truncate -s 3M '" + image_ +
                                         "' && mkfs.ext4 -F -q -b 4096 -m 0 '" + image_ + "'");
        if (made != 0) {
            refusal_ = "mkfs.ext4 failed: " + made_output;
            return;
        }
        auto [mounted, mount_output] =
            shell("mount -o loop '" + image_ + "' '" + mount_point_ + "'");
        if (mounted != 0) {
            refusal_ = "no loop mount: " + mount_output;
            return;
        }
        mounted_ = true;
    }
    ~Ext4Image() {
        if (mounted_ && shell("umount '" + mount_point_ + "'").first != 0) {
            shell("umount -l '" + mount_point_ + "'");
        }
    }
    Ext4Image(const Ext4Image&) = delete;
    Ext4Image& operator=(const Ext4Image&) = delete;

    const std::string& refusal() const { return refusal_; }
    const std::string& mount_point() const { return mount_point_; }

    /// Fills the file system, then frees `kib` KiB of it again.
    void leave_free(std::size_t kib) const {
        std::string name = mount_point_ + "/filler";
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        static const std::string k_block(4096, 'f');
        off_t size = 0;
        while (::write(fd, k_block.data(), k_block.size()) ==
               static_cast<ssize_t>(k_block.size())) {
            size += static_cast<off_t>(k_block.size());
        }
        ASSERT_EQ(0, fsync(fd));
        ASSERT_EQ(0, ftruncate(fd, size - static_cast<off_t>(kib * 1024)));
        ASSERT_EQ(0, fsync(fd));
        close(fd);
    }

private:
    std::string image_, mount_point_, refusal_;
    bool mounted_ = false;
};

/// Writes `bytes` to the new file `name` of `directory` in 1 KiB blocks, up
/// to the first write that fails, as `dd bs=1024` does; what that left,
/// which it then removes.
std::string left_by_one_kib_writes(const ScratchDirectory& directory, const std::string& name,
                                   const std::string& bytes) {
    int fd = open((directory / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return "cannot create " + name;
    for (std::size_t at = 0; at < bytes.size(); at += 1024) {
        std::size_t size = std::min<std::size_t>(1024, bytes.size() - at);
        if (::write(fd, bytes.data() + at, size) != static_cast<ssize_t>(size)) break;
    }
    fsync(fd);
    close(fd);
    std::string left = directory.read(name);
    unlink((directory / name).c_str());
    return left;
}

// ext2, 3 and 4 store nothing of a write that does not fit whole. With room
// for a few blocks around a gather of 128 KiB, the result holds what 1 KiB
// writes leave, and the report names the write.
TEST(TightLimits, AFullExt4DiskKeepsWhatOneKibWritesKeep) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a file system needs root";
    if (shell("command -v mkfs.ext4").first != 0) GTEST_SKIP() << "no mkfs.ext4 here";
    std::string listing;
    for (int line = 0; line < 20000; ++line) {
        listing += "     1  record " + std::to_string(line) + " of the listing\r\n";
    }
    ScratchDirectory plain;
    plain.write("ab.lst", listing);
    ASSERT_EQ(0, run_tool(plain.path(), {.arguments = {"ab.x"}}).status);
    const std::string whole = plain.read("ab.fr");
    for (std::size_t free_kib : {124, 128, 132, 200, 260}) {
        SCOPED_TRACE(testing::Message() << free_kib << " KiB free");
        ScratchDirectory scratch;
        Ext4Image disk(scratch);
        if (!disk.refusal().empty()) GTEST_SKIP() << disk.refusal();
        scratch.write("mnt/ab.lst", listing);
        disk.leave_free(free_kib);
        // Without a journal, the blocks of the removed file are free again at once.
        const std::string expected = left_by_one_kib_writes(scratch, "mnt/ab.fr", whole);
        ASSERT_LT(expected.size(), whole.size());
        RunResult result = run_tool(disk.mount_point(), {.arguments = {"ab.x"}});
        EXPECT_EQ(k_announced_ab, result.output);
        EXPECT_EQ(escaped(report("28", "6422", ": WRITE(ab.fr)")),
                  escaped(without_reasons(result.errors)));
        EXPECT_EQ(1, result.status);
        const std::string kept = scratch.read("mnt/ab.fr");
        EXPECT_EQ(expected.size(), kept.size());
        EXPECT_TRUE(expected == kept);
    }
}

}  // namespace
}  // namespace tolvane::test
