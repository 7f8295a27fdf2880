// The file connections, through whole runs against the in-memory system:
// what makes two names one file, an open that has no handle to give, and
// a loss of result data that is reported once.
#include "listing/files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/report.h"
#include "driver/driver.h"
#include "platform/fake_platform.h"

namespace tolvane {
namespace {

int run_with(FakePlatform& platform, const std::string& argument) {
    try {
        run(platform, ArgumentList::from_entries({"tolvane", argument}));
    } catch (const FakeExit& exit) {
        return exit.status;
    }
    return -1;
}

std::string report(std::int16_t statement, Failure failure, Operation operation, Piece name) {
    std::string text;
    lay_out_report(statement, failure, operation, {name}, [&](Piece piece) { text += piece; });
    return text;
}

const std::string k_done = "Result will be stored in ab.fr\r\nOk.\r\n\r\n";

// A result that is the listing under another name is refused; the same
// inode number on another device is another file.
TEST(Files, TheSameFileIsTheSameDeviceAndInode) {
    for (std::uint64_t result_device : {7, 8}) {
        SCOPED_TRACE(result_device);
        FakePlatform platform;
        platform.files["ab.lst"] = {.bytes = "     1  x\r\n", .inode = 5, .device_number = 7};
        platform.files["ab.fr"] = {.bytes = "old\r\n", .inode = 5, .device_number = result_device};
        bool same = result_device == 7;
        EXPECT_EQ(same ? 1 : 0, run_with(platform, "ab.x"));
        EXPECT_EQ(same ? report(20, Failure::name_in_use, Operation::open, "ab.fr") : "",
                  platform.errors);
        EXPECT_EQ(same ? "old\r\n" : "x\r\n", platform.files["ab.fr"].bytes);
        EXPECT_EQ("     1  x\r\n", platform.files["ab.lst"].bytes);
    }
}

// Without a free handle no other access can be had: the open ends at its
// first attempt, which may have made the file a further one would meet.
TEST(Files, NoFreeHandleEndsTheOpen) {
    FakePlatform platform;
    platform.faults = {{FakePlatform::Call::open, 0, SystemError::no_handle}};
    EXPECT_EQ(1, run_with(platform, "ab.x"));
    EXPECT_EQ(report(19, Failure::no_handle, Operation::open, "ab.lst"), platform.errors);
    EXPECT_EQ(std::vector<std::string>{"ab.lst"}, platform.opened_names);
}

// A write of result data that fails during the run is reported by its
// WRITE report, which ends the run. The data is lost already, so a close
// of that result that fails as well adds no CLOSE report.
TEST(Files, FailedWriteThenFailedCloseGivesTheWriteReportAlone) {
    FakePlatform platform;
    std::string listing;
    for (int i = 0; i < 800; ++i) listing += "     1  x\r\n";  // 2400 bytes of records
    platform.files["ab.lst"].bytes = listing;
    // Read from a device, the result goes out a block at a time: the first
    // block goes out, the second is refused while a record is written.
    platform.files["ab.lst"].device = true;
    platform.faults = {{FakePlatform::Call::write, 2, SystemError::no_room},
                       {FakePlatform::Call::close, 1, SystemError::no_room},
                       {FakePlatform::Call::close, 2, SystemError::no_room}};
    EXPECT_EQ(1, run_with(platform, "ab.x"));
    EXPECT_EQ(report(28, Failure::no_room, Operation::write, "ab.fr"), platform.errors);
    EXPECT_EQ(k_disk_block, platform.files["ab.fr"].bytes.size());
}

}  // namespace
}  // namespace tolvane
