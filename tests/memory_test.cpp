// Lines of any length cost time, not memory: the tool's peak resident set
// for huge lines stays where it is for a tiny listing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/escaping.h"
#include "support/run_tool.h"

namespace tolvane::test {
namespace {

constexpr std::size_t k_mib = std::size_t{1024} * 1024;
constexpr long k_allowance_kib = 2048;

/// Writes `head`, `count` copies of `fill`, then `tail` to `path`, a MiB at a time.
void write_listing(const std::string& path, const std::string& head, char fill, std::size_t count,
                   const std::string& tail) {
    std::ofstream out(path, std::ios::binary);
    out << head;
    const std::string chunk(k_mib, fill);
    for (std::size_t done = 0; done < count; done += k_mib)
        out.write(chunk.data(), static_cast<std::streamsize>(std::min(k_mib, count - done)));
    out << tail;
}

TEST(Memory, HugeLinesNeedNoMoreMemoryThanATinyListing) {
    ScratchDirectory scratch;
    scratch.write("small.lst", "     1  x\r\n");
    RunResult small = run_tool(scratch.path(), {.arguments = {"small.x"}, .measure_memory = true});
    ASSERT_EQ(0, small.status);

    struct Case {
        std::string name;
        std::string head;
        char fill;
        std::string tail;
        std::string result;
    };
    const Case cases[] = {
        {"one line of 64 MiB", "     1  ", 'x', "\r\n     2  end\r\n",
         std::string(72, 'x') + "\r\nend\r\n"},
        {"64 MiB of NUL inside a line", "     1  a", '\0', "b\r\n",
         "a" + std::string(71, '\0') + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_listing(scratch / "big.lst", c.head, c.fill, 64 * k_mib, c.tail);
        RunResult big = run_tool(scratch.path(), {.arguments = {"big.x"}, .measure_memory = true});
        EXPECT_EQ(0, big.status);
        EXPECT_EQ(escaped(c.result), escaped(scratch.read("big.fr")));
        EXPECT_GT(small.peak_memory_kib, 0);
        EXPECT_LE(big.peak_memory_kib, small.peak_memory_kib + k_allowance_kib)
            << "tiny listing: " << small.peak_memory_kib << " KiB";
    }
}

}  // namespace
}  // namespace tolvane::test
