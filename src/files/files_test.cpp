// The file connections' opens over the in-memory system, straight through
// Files: what makes two names one file, an open that has no handle to
// give, a result that is a FIFO or one of the tool's own streams, a result
// name that comes and goes, and a loss of result data that is reported
// once. Where an open succeeds, records are written to the result and the
// run ends as a run does, to show what the open has made of the file.
#include "files/files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/report.h"
#include "files/connection.h"
#include "platform/fake_platform.h"
#include "support/fake_runs.h"
#include "support/reports.h"

namespace tolvane {
namespace {

using tolvane::test::k_not_ended;
using tolvane::test::Layers;
using tolvane::test::open_and_write;
using tolvane::test::open_files;
using tolvane::test::open_report;
using tolvane::test::reasons;
using tolvane::test::reasons_of;
using tolvane::test::report;
using tolvane::test::without_reasons;

// A result that is the listing under another name is refused; the same
// inode number on another device is another file. A device of 0 names
// none (wine's for a handle the host's shell opened): the inode then
// decides only with the rest of the details alike, since inodes repeat
// from one file system to the next.
TEST(Files, TheSameFileIsTheSameDeviceAndInode) {
    const struct {
        std::uint64_t device;
        std::uint64_t details;
        bool same;
    } cases[] = {{7, 0, true}, {8, 0, false}, {0, 3, true}, {0, 4, false}, {7, 4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.device << " " << c.details);
        FakePlatform platform;
        platform.files["ab.lst"] = {
            .bytes = "     1  x\r\n", .inode = 5, .device_number = 7, .details = 3};
        platform.files["ab.fr"] = {
            .bytes = "old\r\n", .inode = 5, .device_number = c.device, .details = c.details};
        bool same = c.same;
        Layers layers(platform);
        EXPECT_EQ(same ? 1 : 0, open_and_write(layers, {"x"}));
        EXPECT_EQ(same ? open_report("20", "6413", "ab.fr") : "", without_reasons(platform.errors));
        EXPECT_EQ(reasons_of(same ? std::vector{Failure::name_in_use} : std::vector<Failure>{}),
                  reasons(platform.errors));
        EXPECT_EQ(same ? "old\r\n" : "x\r\n", platform.files["ab.fr"].bytes);
        EXPECT_EQ("     1  x\r\n", platform.files["ab.lst"].bytes);
    }
}

// Without a free handle no other access can be had: the open ends at its
// first attempt, which may have made the file a further one would meet.
TEST(Files, NoFreeHandleEndsTheOpen) {
    FakePlatform platform;
    platform.faults = {{FakePlatform::Call::open, 0, SystemError::no_handle}};
    Layers layers(platform);
    EXPECT_EQ(1, open_files(layers));
    EXPECT_EQ(open_report("19", "6417", "ab.lst"), without_reasons(platform.errors));
    EXPECT_EQ(reasons_of({Failure::no_handle}), reasons(platform.errors));
    EXPECT_EQ(std::vector<std::string>{"ab.lst"}, platform.opened_names);
}

// A result FIFO is opened for writing only, so that its records go to the
// reader at the other end and not into a pipe of the tool's own. It has no
// length to cut, and its reader sees each block as it is written: the
// blocks are not gathered, as they are for a regular result.
TEST(Files, AResultFifoIsOpenedWriteOnlyAndWrittenBlockByBlock) {
    const std::vector<std::string> records(800, "x");  // 2400 bytes in all
    for (FileKind kind : {FileKind::regular, FileKind::fifo}) {
        SCOPED_TRACE(static_cast<int>(kind));
        bool fifo = kind == FileKind::fifo;
        FakePlatform platform;
        platform.files["ab.lst"].bytes = "     1  x\r\n";
        platform.files["ab.fr"] = {.bytes = "earlier\r\n", .kind = kind};
        Layers layers(platform);
        EXPECT_EQ(0, open_and_write(layers, records));
        EXPECT_EQ("", platform.errors);
        EXPECT_EQ((std::vector<Access>{Access::read_only,
                                       fifo ? Access::write_only : Access::read_write}),
                  platform.opened_accesses);
        EXPECT_EQ((fifo ? "earlier\r\n" : "") + tolvane::test::repeated("x\r\n", records.size()),
                  platform.files["ab.fr"].bytes);
        using Write = FakePlatform::FileWrite;
        const std::vector<Write> writes =
            fifo ? std::vector<Write>{{9, 1024}, {1033, 1024}, {2057, 352}}
                 : std::vector<Write>{{0, 2048}, {2048, 352}};
        EXPECT_EQ(writes, platform.file_writes);
    }
}

enum class StandardStream { none, input, output, errors };

/// Makes `stream` of the tool the file `name` of `platform`.
void make_stream_the_file(FakePlatform& platform, StandardStream stream, const std::string& name) {
    switch (stream) {
        case StandardStream::none: break;
        case StandardStream::input: platform.input_file = name; break;
        case StandardStream::output: platform.output_file = name; break;
        case StandardStream::errors: platform.errors_file = name; break;
    }
}

// A result that is standard output or error would mix the records with the
// console lines or the reports; a result FIFO that is the pipe of standard
// input or standard output would lose them in the tool's own pipe, or mix
// them likewise. Each is refused before anything is written. A regular
// file may be standard input, and a device anything.
TEST(Files, AResultThatIsOneOfTheToolsOwnStreamsIsRefused) {
    struct Case {
        std::string name;
        FileKind kind;
        StandardStream stream;
        std::string result;  // empty: refused, and left as it was
    };
    const Case cases[] = {
        {"a FIFO that is standard input", FileKind::fifo, StandardStream::input, ""},
        {"a FIFO that is standard output", FileKind::fifo, StandardStream::output, ""},
        {"a FIFO that is standard error", FileKind::fifo, StandardStream::errors, ""},
        {"a file that is standard output", FileKind::regular, StandardStream::output, ""},
        {"a file that is standard error", FileKind::regular, StandardStream::errors, ""},
        {"a FIFO of its own", FileKind::fifo, StandardStream::none, "theirs\r\nx\r\n"},
        {"a file that is standard input", FileKind::regular, StandardStream::input, "x\r\n"},
        {"a device that is standard output", FileKind::other, StandardStream::output,
         "x\r\nirs\r\n"},
        {"a device that is standard error", FileKind::other, StandardStream::errors,
         "x\r\nirs\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        platform.files["ab.lst"].bytes = "     1  x\r\n";
        platform.files["ab.fr"] = {.bytes = "theirs\r\n", .kind = c.kind};
        make_stream_the_file(platform, c.stream, "ab.fr");
        bool refused = c.result.empty();
        Layers layers(platform);
        EXPECT_EQ(refused ? 1 : 0, open_and_write(layers, {"x"}));
        EXPECT_EQ(refused ? open_report("20", "6413", "ab.fr") : "",
                  without_reasons(platform.errors));
        EXPECT_EQ(reasons_of(refused ? std::vector{Failure::name_in_use} : std::vector<Failure>{}),
                  reasons(platform.errors));
        EXPECT_EQ(refused ? "theirs\r\n" : c.result, platform.files["ab.fr"].bytes);
        const std::vector<std::string> opened = refused
                                                    ? std::vector<std::string>{"ab.lst"}
                                                    : std::vector<std::string>{"ab.lst", "ab.fr"};
        EXPECT_EQ(opened, platform.opened_names);
    }
}

// A listing that is a FIFO which standard output or error writes into has
// the tool for its writer, and would be read for ever: it is refused
// before anything is opened. A FIFO that is standard input, and a regular
// file that is standard output, are read as usual.
TEST(Files, AListingThatIsAnOutputPipeOfTheToolIsRefused) {
    struct Case {
        std::string name;
        FileKind kind;
        StandardStream stream;
        bool refused;
    };
    const Case cases[] = {
        {"a FIFO that is standard output", FileKind::fifo, StandardStream::output, true},
        {"a FIFO that is standard error", FileKind::fifo, StandardStream::errors, true},
        {"a FIFO that is standard input", FileKind::fifo, StandardStream::input, false},
        {"a file that is standard output", FileKind::regular, StandardStream::output, false},
        {"a device that is standard error", FileKind::other, StandardStream::errors, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        platform.files["ab.lst"] = {.bytes = "     1  x\r\n", .kind = c.kind};
        make_stream_the_file(platform, c.stream, "ab.lst");
        Layers layers(platform);
        EXPECT_EQ(c.refused ? 1 : k_not_ended, open_files(layers));
        EXPECT_EQ(c.refused ? open_report("19", "6413", "ab.lst") : "",
                  without_reasons(platform.errors));
        EXPECT_EQ(
            reasons_of(c.refused ? std::vector{Failure::name_in_use} : std::vector<Failure>{}),
            reasons(platform.errors));
        const std::vector<std::string> opened =
            c.refused ? std::vector<std::string>{} : std::vector<std::string>{"ab.lst", "ab.fr"};
        EXPECT_EQ(opened, platform.opened_names);
        EXPECT_EQ(c.refused ? 0u : 1u, platform.files.count("ab.fr"));
    }
}

// A listing that is a FIFO which a handle of the tool's own may write into
// would never end: standard input opened for writing too (0<>ff), or a
// handle the tool was started with (3<>ff). It is refused once the open has
// shown what the name leads to. Only a FIFO that the existence test saw is
// waited for at its open; any other file's open returns at once.
TEST(Files, AListingFifoThatAHandleOfTheToolWritesIntoIsRefused) {
    struct Case {
        std::string name;
        FileKind kind;
        StandardStream stream;
        Creation creation;
        bool held_for_writing;
        bool refused;
    };
    const Case cases[] = {
        {"standard input, open for writing too", FileKind::fifo, StandardStream::input,
         Creation::existing_fifo, true, true},
        {"a handle the tool was started with", FileKind::fifo, StandardStream::none,
         Creation::existing_fifo, true, true},
        {"standard input, for reading only", FileKind::fifo, StandardStream::input,
         Creation::existing_fifo, false, false},
        {"a regular file written by a handle of the tool's", FileKind::regular,
         StandardStream::none, Creation::existing_only, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        platform.files["ab.lst"] = {.bytes = "     1  x\r\n", .kind = c.kind};
        make_stream_the_file(platform, c.stream, "ab.lst");
        if (c.held_for_writing) platform.held_for_writing_files = {"ab.lst"};
        Layers layers(platform);
        EXPECT_EQ(c.refused ? 1 : k_not_ended, open_files(layers));
        EXPECT_EQ(c.refused ? open_report("19", "6413", "ab.lst") : "",
                  without_reasons(platform.errors));
        ASSERT_FALSE(platform.opened_creations.empty());
        EXPECT_EQ(c.creation, platform.opened_creations.front());
        EXPECT_EQ(c.refused ? 0u : 1u, platform.files.count("ab.fr"));
    }
}

// Another program may change what a name leads to between the existence
// test and the open. Every refusal is decided again on what the open
// found: the listing, or one of the tool's own streams, is refused as it
// would have been (F6413); any other file, or another kind of file, than
// the test found is refused as changed (F6415). Nothing is cut, written or
// read, and no file the test did not see as a FIFO is waited for.
TEST(Files, WhatTheOpenFindsDecidesEveryRefusal) {
    const std::string listing = "     1  x\r\n";
    struct Case {
        std::string name;
        std::string changed;                                    // the name whose file changes
        std::function<FakePlatform::File(FakePlatform&)> file;  // what then stands there
        std::string report;
    };
    auto the_listing = [](FakePlatform& p) { return p.files["ab.lst"]; };
    auto standard_output = [](FakePlatform& p) { return p.files["out"]; };
    auto a_fifo = [](FakePlatform&) { return FakePlatform::File{.kind = FileKind::fifo}; };
    auto another_file = [](FakePlatform&) {
        return FakePlatform::File{.bytes = "     1  theirs\r\n"};
    };
    const Case cases[] = {
        {"the result becomes the listing", "ab.fr", the_listing,
         open_report("20", "6413", "ab.fr")},
        {"the result becomes standard output", "ab.fr", standard_output,
         open_report("20", "6413", "ab.fr")},
        {"the result becomes a FIFO", "ab.fr", a_fifo, open_report("20", "6415", "ab.fr")},
        {"the result becomes another file", "ab.fr", another_file,
         open_report("20", "6415", "ab.fr")},
        {"the listing becomes a FIFO that standard output writes into", "ab.lst",
         [](FakePlatform& p) {
             p.files["out"].kind = FileKind::fifo;
             return p.files["out"];
         },
         open_report("19", "6413", "ab.lst")},
        {"the listing becomes a FIFO", "ab.lst", a_fifo, open_report("19", "6415", "ab.lst")},
        {"the listing becomes another file", "ab.lst", another_file,
         open_report("19", "6415", "ab.lst")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        platform.files["ab.lst"] = {.bytes = listing, .inode = 5, .device_number = 7};
        platform.files["ab.fr"] = {.bytes = "old\r\n", .inode = 6, .device_number = 7};
        platform.files["out"] = {.inode = 9, .device_number = 7};
        platform.output_file = "out";
        bool changed = false;
        platform.before_open = [&](std::string_view name) {
            if (changed || name != c.changed) return;
            changed = true;
            platform.files[c.changed] = c.file(platform);
        };
        Layers layers(platform);
        EXPECT_EQ(1, open_and_write(layers, {"x"}));
        EXPECT_TRUE(changed);
        EXPECT_EQ(c.report, without_reasons(platform.errors));
        // Whatever stands at each name now, the run wrote nothing to it.
        EXPECT_EQ(c.changed == "ab.lst" ? c.file(platform).bytes : listing,
                  platform.files["ab.lst"].bytes);
        EXPECT_EQ(c.changed == "ab.fr" ? c.file(platform).bytes : "old\r\n",
                  platform.files["ab.fr"].bytes);
        EXPECT_TRUE(platform.file_writes.empty());
        for (Creation creation : platform.opened_creations) {
            EXPECT_NE(Creation::existing_fifo, creation);
        }
    }
}

// Another program that creates and removes the result's name while the
// tool creates it: each attempt that may create the result asks for write
// access, so the tool never makes a file it cannot write its records to.
// Whatever the other program does, the run writes its records or reports
// at the result's open.
TEST(Files, AResultNameThatComesAndGoesIsNeverCreatedReadOnly) {
    struct Case {
        std::string name;
        std::vector<bool> there;  // whether the other program's file is there, attempt by attempt
        int status;
        std::string errors;  // as without_reasons gives them
        std::vector<Access> accesses;
    };
    const Case cases[] = {
        {"there at the first attempt, gone at the second",
         {true, false},
         0,
         "",
         {Access::read_only, Access::read_write, Access::write_only}},
        {"there at both",
         {true, true},
         1,
         open_report("20", "6415", "ab.fr"),
         {Access::read_only, Access::read_write, Access::write_only}},
        {"never there", {false}, 0, "", {Access::read_only, Access::read_write}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        platform.files["ab.lst"].bytes = "     1  x\r\n";
        std::size_t attempt = 0;
        platform.before_creation = [&](std::string_view name) {
            if (name != "ab.fr") return;
            bool there = attempt < c.there.size() && c.there[attempt];
            ++attempt;
            if (there) {
                platform.files["ab.fr"].bytes = "theirs";
            } else {
                platform.files.erase("ab.fr");
            }
        };
        Layers layers(platform);
        EXPECT_EQ(c.status, open_and_write(layers, {"x"}));
        EXPECT_EQ(c.errors, without_reasons(platform.errors));
        EXPECT_EQ(
            reasons_of(c.status == 0 ? std::vector<Failure>{} : std::vector{Failure::file_changed}),
            reasons(platform.errors));
        EXPECT_EQ(c.accesses, platform.opened_accesses);
        EXPECT_EQ(c.status == 0 ? "x\r\n" : "theirs", platform.files["ab.fr"].bytes);
    }
}

// A write of result data that fails during the run is reported by its
// WRITE report, which ends the run. The data is lost already, so a close
// of that result that fails as well adds no CLOSE report.
TEST(Files, FailedWriteThenFailedCloseGivesTheWriteReportAlone) {
    FakePlatform platform;
    // Beside a listing that is a device, the result goes out a block at a
    // time: the first block goes out, the second is refused while a record
    // is written.
    tolvane::test::choose_result_writes(platform, ResultWrites::block_by_block);
    platform.faults = {{FakePlatform::Call::write, 2, SystemError::no_room},
                       {FakePlatform::Call::close, 1, SystemError::no_room},
                       {FakePlatform::Call::close, 2, SystemError::no_room}};
    Layers layers(platform);
    // 2400 bytes of records.
    EXPECT_EQ(1, open_and_write(layers, std::vector<std::string>(800, "x")));
    EXPECT_EQ(report("28", "6422", ": WRITE(ab.fr)"), without_reasons(platform.errors));
    EXPECT_EQ(reasons_of({Failure::no_room}), reasons(platform.errors));
    EXPECT_EQ(k_disk_block, platform.files["ab.fr"].bytes.size());
}

}  // namespace
}  // namespace tolvane
