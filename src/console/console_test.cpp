#include "console/console.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/failure_report.h"
#include "console/messages.h"
#include "platform/fake_platform.h"
#include "support/fake_runs.h"
#include "support/reports.h"

namespace tolvane {
namespace {

using tolvane_test::exit_status_of;
using tolvane_test::k_announced_ab;
using tolvane_test::laid_out_report;

TEST(FailureReport, LayoutWithAndWithoutStatementAndName) {
    struct Case {
        std::int16_t statement;
        Failure failure;
        Operation operation;
        Piece name;
        std::string expected;
    };
    const std::string no_file = std::string(reason(Failure::not_found));
    const std::string no_room = std::string(reason(Failure::no_room));
    const std::string no_memory = std::string(reason(Failure::no_memory));
    const std::string read_failed = std::string(reason(Failure::read_failed));
    const Case cases[] = {
        {19, Failure::not_found, Operation::open, "no/abc.lst",
         "\r\ntolvane(19) : run-time error F6416: OPEN(no/abc.lst)\r\n- " + no_file + "\r\n"},
        {18, Failure::no_room, Operation::write, "CON",
         "\r\ntolvane(18) : run-time error F6422: WRITE(CON)\r\n- " + no_room + "\r\n"},
        {29, Failure::no_room, Operation::close, "abc.fr",
         "\r\ntolvane(29) : run-time error F6422: CLOSE(abc.fr)\r\n- " + no_room + "\r\n"},
        {30, Failure::read_failed, Operation::read, "abc.lst",
         "\r\ntolvane(30) : run-time error F6500: READ(abc.lst)\r\n- " + read_failed + "\r\n"},
        {11, Failure::no_memory, Operation::unnamed, "",
         "\r\ntolvane(11) : run-time error F6700\r\n- " + no_memory + "\r\n"},
        {0, Failure::no_memory, Operation::unnamed, "",
         "\r\nrun-time error F6700\r\n- " + no_memory + "\r\n"},
        {0, Failure::not_found, Operation::open, "x.lst",
         "\r\nrun-time error F6416: OPEN(x.lst)\r\n- " + no_file + "\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, laid_out_report(c.statement, c.failure, c.operation, c.name));
    }
}

// Each failure has its number, and a reason of its own: not empty, and
// not the reason of any other failure.
TEST(FailureReport, EachFailureNumberStatesItsOwnReason) {
    struct Case {
        Failure failure;
        int number;
    };
    const Case cases[] = {
        {Failure::invalid_open, 6412},  {Failure::name_in_use, 6413},
        {Failure::access_denied, 6414}, {Failure::file_appeared, 6415},
        {Failure::not_found, 6416},     {Failure::no_handle, 6417},
        {Failure::write_refused, 6421}, {Failure::no_room, 6422},
        {Failure::write_failed, 6423},  {Failure::read_failed, 6500},
        {Failure::no_memory, 6700},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.number, static_cast<int>(c.failure));
        EXPECT_FALSE(reason(c.failure).empty()) << c.number;
        for (const Case& other : cases) {
            if (other.number == c.number) continue;
            EXPECT_NE(reason(c.failure), reason(other.failure))
                << c.number << " and " << other.number;
        }
    }
}

struct RecordingStep : ClosingStep {
    explicit RecordingStep(FakePlatform& platform) : platform(platform) {}
    std::optional<ClosingFailure> close_files() override {
        platform.output += "<closed>";
        return failure;
    }
    FakePlatform& platform;
    std::optional<ClosingFailure> failure;
};

TEST(Console, StopAfterAnnouncementEndsBothLines) {
    FakePlatform platform;
    Console console(platform);
    RecordingStep step(platform);
    console.register_closing_step(step);
    announce(console, "ab");
    // The announcement owes its line end.
    EXPECT_EQ(k_announced_ab, platform.output + "\r\n");
    EXPECT_EQ(0, exit_status_of([&] { stop_with_message(console, "Ok."); }));
    EXPECT_EQ(k_announced_ab + "Ok.\r\n<closed>\r\n", platform.output);
}

// The closing step hands back what it could not store; the end of the run
// reports it once, in the close frame, and the status turns to 1.
TEST(Console, ClosingFailureIsReportedOnceByTheEndOfTheRun) {
    FakePlatform platform;
    Console console(platform);
    RecordingStep step(platform);
    step.failure = ClosingFailure{Failure::no_room, "ab.fr"};
    console.register_closing_step(step);
    console.set_statement(29);
    EXPECT_EQ(1, exit_status_of([&] { stop_with_message(console, "Ok."); }));
    EXPECT_EQ("Ok.\r\n<closed>", platform.output);
    EXPECT_EQ(laid_out_report(29, Failure::no_room, Operation::close, "ab.fr"), platform.errors);

    // A report after a failure ends the run again: the step does not run twice.
    platform.errors.clear();
    EXPECT_EQ(1, exit_status_of([&] { console.end_run(1); }));
    EXPECT_EQ("Ok.\r\n<closed>", platform.output);
    EXPECT_EQ("", platform.errors);
}

TEST(Console, StopBeforeAnnouncementWritesOneLineEnd) {
    FakePlatform platform;
    Console console(platform);
    EXPECT_EQ(0, exit_status_of([&] { stop_with_message(console, "usage"); }));
    EXPECT_EQ("usage\r\n", platform.output);
}

TEST(Console, ReportComesBeforeTheOwedLineEnd) {
    FakePlatform platform;
    Console console(platform);
    announce(console, "abc     ");
    console.set_statement(19);
    EXPECT_EQ(1, exit_status_of([&] {
                  report_failure(console, Failure::not_found, Operation::open, "abc.lst");
              }));
    EXPECT_EQ(tolvane_test::announced("abc     "), platform.output);
    EXPECT_EQ(laid_out_report(19, Failure::not_found, Operation::open, "abc.lst"), platform.errors);
}

TEST(Console, AnnouncementOnAFullOutputReportsUnderCon) {
    FakePlatform platform;
    platform.output_capacity = 10;
    Console console(platform);
    console.set_statement(18);
    EXPECT_EQ(1, exit_status_of([&] { announce(console, "ab"); }));
    EXPECT_EQ(laid_out_report(18, Failure::no_room, Operation::write, "CON"), platform.errors);
}

TEST(Console, StopMessageWithoutMemoryReportsInstead) {
    FakePlatform platform;
    platform.failing_allocation = 1;
    Console console(platform);
    console.set_statement(11);
    EXPECT_EQ(1, exit_status_of([&] { stop_with_message(console, "usage"); }));
    EXPECT_EQ("", platform.output);
    EXPECT_EQ(laid_out_report(11, Failure::no_memory, Operation::unnamed, {}), platform.errors);
}

}  // namespace
}  // namespace tolvane
