// Failures provoked for real: each run ends with its report on standard
// error and exit status 1, and the announcement still gets its line end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/reports.h"
#include "support/run_cases.h"
#include "support/run_tool.h"

namespace tolvane::test {
namespace {

void make_directory(const ScratchDirectory& scratch, const std::string& name, mode_t mode = 0755) {
    mkdir((scratch / name).c_str(), mode);
    chmod((scratch / name).c_str(), mode);
}

TEST(Failures, OpensThatAreRefused) {
    const RunCase cases[] = {
        {"listing may not be created",
         [](auto& s) { make_directory(s, "ro", 0555); },
         {.arguments = {"ro/ab.x"}, .unprivileged = true},
         announced("ro/ab"),
         open_report("19", "6414", "ro/ab.lst"),
         1,
         {{"ro", "<dir>"}}},
        // Names that lead nowhere: no file is ever created through a link.
        {"listing is a link to no file",
         [](auto& s) { s.link("missing", "ab.lst"); },
         {.arguments = {"ab.x"}},
         k_announced_ab,
         open_report("19", "6416", "ab.lst"),
         1,
         {{"ab.lst", "-> missing"}}},
        {"result is a link to no file",
         [](auto& s) {
             s.write("ab.lst", "     1  x\r\n");
             s.link("missing", "ab.fr");
         },
         {.arguments = {"ab.x"}},
         k_announced_ab,
         open_report("20", "6416", "ab.fr"),
         1,
         {{"ab.lst", "     1  x\r\n"}, {"ab.fr", "-> missing"}}},
        {"listing is a loop of links",
         [](auto& s) { s.link("ab.lst", "ab.lst"); },
         {.arguments = {"ab.x"}},
         k_announced_ab,
         open_report("19", "6412", "ab.lst"),
         1,
         {{"ab.lst", "-> ab.lst"}}},
        {"directory is a loop of links",
         [](auto& s) { s.link("d", "d"); },
         {.arguments = {"d/ab.x"}},
         announced("d/ab"),
         open_report("19", "6412", "d/ab.lst"),
         1,
         {{"d", "-> d"}}},
    };
    for (const RunCase& c : cases) check_run(c);
}

// A low limit on open files leaves the tool no handle for the listing, or
// none for the result. This needs the static tool: a dynamically linked one
// takes a handle to load its libraries, and the sanitizers' runtimes take
// handles of their own, so the sanitizer build leaves these cases to the
// release build. An emulator opens the tool's binary to load it: with the
// three standard streams open, a limit of 3 leaves it no handle, and the
// tool never starts. It closes the binary before the tool runs, so the
// other case holds there as well.
TEST(Failures, NoFreeHandle) {
    if (!TOLVANE_STATIC_BINARY) GTEST_SKIP() << "the tool is linked dynamically in this build";
    const RunCase cases[] = {
        {"no handle for the listing",
         nullptr,
         {.arguments = {"ab.x"}, .open_files_limit = 3},
         k_announced_ab,
         open_report("19", "6417", "ab.lst"),
         1,
         {}},
        {"no handle for the result",
         nullptr,
         {.arguments = {"ab.x"}, .open_files_limit = 4},
         k_announced_ab,
         open_report("20", "6417", "ab.fr"),
         1,
         {{"ab.lst", ""}}},
    };
    std::string not_run;
    for (const RunCase& c : cases) {
        if (under_emulator() && c.options.open_files_limit == 3) {
            not_run = c.name;
            continue;
        }
        check_run(c);
    }
    if (!not_run.empty()) {
        GTEST_SKIP() << "\"" << not_run
                     << "\" cannot run: the emulator needs a handle above the standard streams "
                        "to load the tool";
    }
}

TEST(Failures, ReadAndAnnouncementWrites) {
    const RunCase cases[] = {
        {"listing read fails",
         [](auto& s) { s.link("/proc/self/mem", "ab.lst"); },
         {.arguments = {"ab.x"}},
         k_announced_ab,
         report("22", "6500", ": READ(ab.lst)"),
         1,
         {{"ab.lst", "-> /proc/self/mem"}, {"ab.fr", ""}}},
        {"standard output full",
         nullptr,
         {.arguments = {"ab.x"}, .output_to = StandardOutput::to_path, .output_path = "/dev/full"},
         "",
         report("18", "6422", ": WRITE(CON)"),
         1,
         {}},
    };
    for (const RunCase& c : cases) check_run(c);
}

/// The result file of listing_of(selected_lines).
std::string records_of(int selected_lines) {
    std::string records;
    for (int i = 1; i <= selected_lines; ++i) records += "0123456789\r\n";
    return records;
}

/// A setup that writes `files`, then gives `name` the permission bits
/// `mode` and, when the tests run as root, to the unprivileged user the
/// tool runs as, so that its bits, not its owner, decide what the tool may
/// do with it.
auto restricted(const DirectoryContents& files, const std::string& name, mode_t mode) {
    return [files, name, mode](const ScratchDirectory& s) {
        with_files(files)(s);
        if (chmod((s / name).c_str(), mode) != 0) ADD_FAILURE() << "chmod " << name;
        if (geteuid() == 0 && chown((s / name).c_str(), 65534, 65534) != 0) {
            ADD_FAILURE() << "chown " << name;
        }
    };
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
    auto full_result = [](const std::string& listing) {
        return [listing](const ScratchDirectory& s) {
            s.write("ab.lst", listing);
            s.link("/dev/full", "ab.fr");
        };
    };
    auto result_linked_to_listing = [](const ScratchDirectory& s) {
        s.write("ab.lst", "     1  keep me\r\n");
        s.link("ab.lst", "ab.fr");
    };
    auto result_hard_linked_to_listing = [](const ScratchDirectory& s) {
        s.write("ab.lst", "     1  keep me\r\n");
        if (link((s / "ab.lst").c_str(), (s / "ab.fr").c_str()) != 0) ADD_FAILURE() << "link ab.fr";
    };
    // 85 records of 12 bytes and one of 4 or 5: exactly one block, or one byte more.
    const std::string one_block = listing_of(85) + "     1  ab\r\n";
    const std::string one_block_and_a_byte = listing_of(85) + "     1  abc\r\n";
    const RunCase cases[] = {
        {"exactly one block on a full device goes out at the end",
         full_result(one_block),
         {.arguments = {"ab.x"}},
         done("ab"),
         report("29", "6422", ": CLOSE(ab.fr)"),
         1,
         {{"ab.lst", one_block}, {"ab.fr", "-> /dev/full"}}},
        {"one byte more than a block on a full device",
         full_result(one_block_and_a_byte),
         {.arguments = {"ab.x"}},
         k_announced_ab,
         report("28", "6422", ": WRITE(ab.fr)"),
         1,
         {{"ab.lst", one_block_and_a_byte}, {"ab.fr", "-> /dev/full"}}},
        {"file size limit",
         with_files({{"ab.lst", under_a_block}}),
         {.arguments = {"ab.x"}, .file_size_limit = 500},
         done("ab"),
         report("29", "6422", ": CLOSE(ab.fr)"),
         1,
         {{"ab.lst", under_a_block}, {"ab.fr", records_of(80).substr(0, 500)}}},
        {"write-only listing",
         restricted({{"ab.lst", small}}, "ab.lst", 0200),
         {.arguments = {"ab.x"}, .unprivileged = true},
         k_announced_ab,
         report("22", "6500", ": READ(ab.lst)"),
         1,
         {{"ab.lst", small}, {"ab.fr", ""}}},
        {"read-only result",
         restricted({{"ab.lst", small}, {"ab.fr", old_result}}, "ab.fr", 0444),
         {.arguments = {"ab.x"}, .unprivileged = true},
         k_announced_ab,
         report("28", "6421", ": WRITE(ab.fr)"),
         1,
         {{"ab.lst", small}, {"ab.fr", old_result}}},
        {"full device while writing",
         full_result(large),
         {.arguments = {"ab.x"}},
         k_announced_ab,
         report("28", "6422", ": WRITE(ab.fr)"),
         1,
         {{"ab.lst", large}, {"ab.fr", "-> /dev/full"}}},
        {"full device at the end",
         full_result(small),
         {.arguments = {"ab.x"}},
         done("ab"),
         report("29", "6422", ": CLOSE(ab.fr)"),
         1,
         {{"ab.lst", small}, {"ab.fr", "-> /dev/full"}}},
        {"result is a link to the listing",
         result_linked_to_listing,
         {.arguments = {"ab.x"}},
         k_announced_ab,
         open_report("20", "6413", "ab.fr"),
         1,
         {{"ab.lst", "     1  keep me\r\n"}, {"ab.fr", "-> ab.lst"}}},
        {"result is a hard link to the listing",
         result_hard_linked_to_listing,
         {.arguments = {"ab.x"}},
         k_announced_ab,
         open_report("20", "6413", "ab.fr"),
         1,
         {{"ab.lst", "     1  keep me\r\n"}, {"ab.fr", "     1  keep me\r\n"}}},
    };
    for (const RunCase& c : cases) check_run(c);
}

// Permission bits that leave the run something it may do: it succeeds.
TEST(Failures, RestrictedFilesThatStillServe) {
    const std::string old_result = "old result, longer than the new one\r\n";
    const RunCase cases[] = {
        {"read-only result without selected lines",
         restricted({{"ab.lst", "no source lines\r\n"}, {"ab.fr", old_result}}, "ab.fr", 0444),
         {.arguments = {"ab.x"}, .unprivileged = true},
         done("ab"),
         "",
         0,
         {{"ab.lst", "no source lines\r\n"}, {"ab.fr", old_result}}},
        {"write-only result is cut and written",
         restricted({{"ab.lst", "     1  new\r\n"}, {"ab.fr", old_result}}, "ab.fr", 0200),
         {.arguments = {"ab.x"}, .unprivileged = true},
         done("ab"),
         "",
         0,
         {{"ab.lst", "     1  new\r\n"}, {"ab.fr", "new\r\n"}}},
        {"read-only listing",
         restricted({{"ab.lst", "     1  x\r\n"}}, "ab.lst", 0444),
         {.arguments = {"ab.x"}, .unprivileged = true},
         done("ab"),
         "",
         0,
         {{"ab.lst", "     1  x\r\n"}, {"ab.fr", "x\r\n"}}},
    };
    for (const RunCase& c : cases) check_run(c);
}

}  // namespace
}  // namespace tolvane::test
