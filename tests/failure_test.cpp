// Failures provoked for real: each run ends with its report on standard
// error and exit status 1, and the announcement still gets its line end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

#include "reports.h"
#include "run_tool.h"

namespace tolvane_test {
namespace {

using Files = std::map<std::string, std::string>;

using Case = FailureCase;

const std::string k_announced_ab = "Result will be stored in ab.fr\r\n";

void make_directory(const ScratchDirectory& scratch, const std::string& name, mode_t mode = 0755) {
    mkdir((scratch / name).c_str(), mode);
    chmod((scratch / name).c_str(), mode);
}

void link_to(const ScratchDirectory& scratch, const std::string& target, const std::string& name) {
    if (symlink(target.c_str(), (scratch / name).c_str()) != 0) ADD_FAILURE() << "symlink " << name;
}

TEST(Failures, OpensThatAreRefused) {
    const Case cases[] = {
        {"listing may not be created",
         [](auto& s) { make_directory(s, "ro", 0555); },
         {.arguments = {"ro/ab.x"}, .unprivileged = true},
         "Result will be stored in ro/ab.fr\r\n",
         open_report("19", "6414", "ro/ab.lst"),
         {{"ro", "<dir>"}}},
        // Names that lead nowhere: no file is ever created through a link.
        {"listing is a link to no file",
         [](auto& s) { link_to(s, "missing", "ab.lst"); },
         {.arguments = {"ab.x"}},
         k_announced_ab,
         open_report("19", "6416", "ab.lst"),
         {{"ab.lst", "-> missing"}}},
        {"result is a link to no file",
         [](auto& s) {
             s.write("ab.lst", "     1  x\r\n");
             link_to(s, "missing", "ab.fr");
         },
         {.arguments = {"ab.x"}},
         k_announced_ab,
         open_report("20", "6416", "ab.fr"),
         {{"ab.lst", "     1  x\r\n"}, {"ab.fr", "-> missing"}}},
        {"listing is a loop of links",
         [](auto& s) { link_to(s, "ab.lst", "ab.lst"); },
         {.arguments = {"ab.x"}},
         k_announced_ab,
         open_report("19", "6412", "ab.lst"),
         {{"ab.lst", "-> ab.lst"}}},
        {"directory is a loop of links",
         [](auto& s) { link_to(s, "d", "d"); },
         {.arguments = {"d/ab.x"}},
         "Result will be stored in d/ab.fr\r\n",
         open_report("19", "6412", "d/ab.lst"),
         {{"d", "-> d"}}},
    };
    for (const Case& c : cases) check_failure(c);
}

// A low limit on open files leaves the tool no handle for the listing, or
// none for the result. This needs the static tool: a dynamically linked one
// takes a handle to load its libraries, and the sanitizers' runtimes take
// handles of their own, so the sanitizer build leaves these cases to the
// release build.
TEST(Failures, NoFreeHandle) {
    if (!TOLVANE_STATIC_BINARY) GTEST_SKIP() << "the tool is linked dynamically in this build";
    const Case cases[] = {
        {"no handle for the listing",
         nullptr,
         {.arguments = {"ab.x"}, .open_files_limit = 3},
         k_announced_ab,
         open_report("19", "6417", "ab.lst"),
         {}},
        {"no handle for the result",
         nullptr,
         {.arguments = {"ab.x"}, .open_files_limit = 4},
         k_announced_ab,
         open_report("20", "6417", "ab.fr"),
         {{"ab.lst", ""}}},
    };
    for (const Case& c : cases) check_failure(c);
}

TEST(Failures, ReadAndAnnouncementWrites) {
    const Case cases[] = {
        {"listing read fails",
         [](auto& s) { symlink("/proc/self/mem", (s / "ab.lst").c_str()); },
         {.arguments = {"ab.x"}},
         k_announced_ab,
         report("22", "6500", ": READ(ab.lst)"),
         {{"ab.lst", "-> /proc/self/mem"}, {"ab.fr", ""}}},
        {"standard output full",
         nullptr,
         {.arguments = {"ab.x"}, .output_path = "/dev/full"},
         "",
         report("18", "6422", ": WRITE(CON)"),
         {}},
    };
    for (const Case& c : cases) check_failure(c);
}

/// The result file of listing_of(selected_lines).
std::string records_of(int selected_lines) {
    std::string records;
    for (int i = 1; i <= selected_lines; ++i) records += "0123456789\r\n";
    return records;
}

/// Gives `name` to the unprivileged user the tool runs as, so that its own
/// permission bits, not ownership, decide what the tool may do with it.
void give_to_nobody(const ScratchDirectory& scratch, const std::string& name) {
    if (geteuid() == 0) {
        if (chown((scratch / name).c_str(), 65534, 65534) != 0) ADD_FAILURE() << "chown " << name;
    }
}

std::string listing_of(int selected_lines) {
    std::string listing = "\fPAGE 1\r\n";
    for (int i = 1; i <= selected_lines; ++i)
        listing += "     " + std::to_string(i % 10) + "  0123456789\r\n";
    return listing;
}

TEST(Failures, ResultWritesThatAreRefused) {
    const std::string small = listing_of(3);           // 36 bytes of results: written at the end
    const std::string under_a_block = listing_of(80);  // 960 bytes
    const std::string large = listing_of(200);         // 2400 bytes: a full block goes out at once
    const std::string old_result = "old result\r\n";
    auto with_files = [](const std::map<std::string, std::string>& files,
                         const std::string& mode_name = "", mode_t mode = 0444) {
        return [files, mode_name, mode](const ScratchDirectory& s) {
            for (const auto& [name, bytes] : files) s.write(name, bytes);
            if (!mode_name.empty()) {
                chmod((s / mode_name).c_str(), mode);
                give_to_nobody(s, mode_name);
            }
        };
    };
    auto full_result = [](const std::string& listing) {
        return [listing](const ScratchDirectory& s) {
            s.write("ab.lst", listing);
            symlink("/dev/full", (s / "ab.fr").c_str());
        };
    };
    auto linked_result = [](bool hard) {
        return [hard](const ScratchDirectory& s) {
            s.write("ab.lst", "     1  keep me\r\n");
            if (hard)
                link((s / "ab.lst").c_str(), (s / "ab.fr").c_str());
            else
                symlink("ab.lst", (s / "ab.fr").c_str());
        };
    };
    // 85 records of 12 bytes and one of 4 or 5: exactly one block, or one byte more.
    const std::string one_block = listing_of(85) + "     1  ab\r\n";
    const std::string one_block_and_a_byte = listing_of(85) + "     1  abc\r\n";
    const Case cases[] = {
        {"exactly one block on a full device goes out at the end",
         full_result(one_block),
         {.arguments = {"ab.x"}},
         "Result will be stored in ab.fr\r\nOk.\r\n\r\n",
         report("29", "6422", ": CLOSE(ab.fr)"),
         {{"ab.lst", one_block}, {"ab.fr", "-> /dev/full"}}},
        {"one byte more than a block on a full device",
         full_result(one_block_and_a_byte),
         {.arguments = {"ab.x"}},
         k_announced_ab,
         report("28", "6422", ": WRITE(ab.fr)"),
         {{"ab.lst", one_block_and_a_byte}, {"ab.fr", "-> /dev/full"}}},
        {"file size limit",
         with_files({{"ab.lst", under_a_block}}),
         {.arguments = {"ab.x"}, .file_size_limit = 500},
         "Result will be stored in ab.fr\r\nOk.\r\n\r\n",
         report("29", "6422", ": CLOSE(ab.fr)"),
         {{"ab.lst", under_a_block}, {"ab.fr", records_of(80).substr(0, 500)}}},
        {"write-only listing",
         with_files({{"ab.lst", small}}, "ab.lst", 0200),
         {.arguments = {"ab.x"}, .unprivileged = true},
         k_announced_ab,
         report("22", "6500", ": READ(ab.lst)"),
         {{"ab.lst", small}, {"ab.fr", ""}}},
        {"read-only result",
         with_files({{"ab.lst", small}, {"ab.fr", old_result}}, "ab.fr"),
         {.arguments = {"ab.x"}, .unprivileged = true},
         k_announced_ab,
         report("28", "6421", ": WRITE(ab.fr)"),
         {{"ab.lst", small}, {"ab.fr", old_result}}},
        {"full device while writing",
         full_result(large),
         {.arguments = {"ab.x"}},
         k_announced_ab,
         report("28", "6422", ": WRITE(ab.fr)"),
         {{"ab.lst", large}, {"ab.fr", "-> /dev/full"}}},
        {"full device at the end",
         full_result(small),
         {.arguments = {"ab.x"}},
         "Result will be stored in ab.fr\r\nOk.\r\n\r\n",
         report("29", "6422", ": CLOSE(ab.fr)"),
         {{"ab.lst", small}, {"ab.fr", "-> /dev/full"}}},
        {"result is a link to the listing",
         linked_result(false),
         {.arguments = {"ab.x"}},
         k_announced_ab,
         open_report("20", "6413", "ab.fr"),
         {{"ab.lst", "     1  keep me\r\n"}, {"ab.fr", "-> ab.lst"}}},
        {"result is a hard link to the listing",
         linked_result(true),
         {.arguments = {"ab.x"}},
         k_announced_ab,
         open_report("20", "6413", "ab.fr"),
         {{"ab.lst", "     1  keep me\r\n"}, {"ab.fr", "     1  keep me\r\n"}}},
    };
    for (const Case& c : cases) check_failure(c);
}

// Permission bits that leave the run something it may do: it succeeds.
TEST(Failures, RestrictedFilesThatStillServe) {
    struct Permitted {
        std::string name;
        std::string listing;
        mode_t listing_mode;
        std::string old_result;  // none when empty
        mode_t result_mode;
        std::string result;
    };
    const Permitted cases[] = {
        {"read-only result without selected lines", "no source lines\r\n", 0644, "old\r\n", 0444,
         "old\r\n"},
        {"write-only result is cut and written", "     1  new\r\n", 0644,
         "old result, longer than the new one\r\n", 0200, "new\r\n"},
        {"read-only listing", "     1  x\r\n", 0444, "", 0, "x\r\n"},
    };
    for (const Permitted& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory scratch;
        scratch.write("ab.lst", c.listing);
        chmod((scratch / "ab.lst").c_str(), c.listing_mode);
        if (!c.old_result.empty()) {
            scratch.write("ab.fr", c.old_result);
            chmod((scratch / "ab.fr").c_str(), c.result_mode);
            give_to_nobody(scratch, "ab.fr");
        }
        RunResult result = run_tool(scratch.path(), {.arguments = {"ab.x"}, .unprivileged = true});
        EXPECT_EQ("Result will be stored in ab.fr\r\nOk.\r\n\r\n", result.output);
        EXPECT_EQ("", result.errors);
        EXPECT_EQ(0, result.status);
        // A write-only result is made readable, for a test run as its owner.
        chmod((scratch / "ab.fr").c_str(), 0644);
        EXPECT_EQ(escaped(c.result), escaped(scratch.read("ab.fr")));
        EXPECT_EQ(c.listing, scratch.read("ab.lst"));
    }
}

}  // namespace
}  // namespace tolvane_test
