// A listing past 2 GiB and past 4 GiB on every processor, 32-bit ones
// among them: the system's file offsets have 64 bits everywhere.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "support/escaping.h"
#include "support/reports.h"
#include "support/run_tool.h"

namespace tolvane::test {
namespace {

/// Writes `bytes` at `offset` of the file `path`, which it makes sparse
/// below: the hole costs no disk.
void write_at(const std::string& path, std::uint64_t offset, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0) << path;
    ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    ::close(fd);
    ASSERT_EQ(static_cast<ssize_t>(bytes.size()), written) << path;
}

// One line at the start, five GiB of NUL (the hole, which the listing's
// rules take for filler inside a line and for a line's own bytes), and a
// line past 5 GiB. Reading the hole's NULs is the system's work: 20 to 30
// s under an emulator.
TEST(LargeFiles, AListingPastFiveGibIsConvertedExactly) {
    ScratchDirectory scratch;
    constexpr std::uint64_t k_five_gib = std::uint64_t{5} << 30;
    write_at(scratch / "big.lst", 0, "   101  first\r\n");
    write_at(scratch / "big.lst", k_five_gib, "\n   102  after five GiB\r\n");
    RunResult result = run_tool(scratch.path(), {.arguments = {"big.x"}, .timeout_seconds = 100});
    EXPECT_EQ(escaped(done("big")), escaped(result.output));
    EXPECT_EQ("", escaped(result.errors));
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("first\r\nafter five GiB\r\n", scratch.read("big.fr"));
}

}  // namespace
}  // namespace tolvane::test
