#include "console/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "console/failure_report.h"
#include "console/messages.h"
#include "console/report.h"
#include "platform/fake_platform.h"
#include "support/fake_runs.h"
#include "support/reports.h"

namespace tolvane {
namespace {

using tolvane::test::announced;
using tolvane::test::exit_status_of;
using tolvane::test::k_announced_ab;
using tolvane::test::k_room_for_all;
using tolvane::test::open_report;
using tolvane::test::reasons;
using tolvane::test::reasons_of;
using tolvane::test::report;
using tolvane::test::without_reasons;

// Each layout pinned byte for byte, and the layout the tests build for a
// report, which must agree with the tool's in every form it takes.
TEST(FailureReport, LayoutWithAndWithoutStatementAndName) {
    struct Case {
        std::int16_t statement;
        Failure failure;
        Operation operation;
        Piece name;
        std::string expected;
        std::string layout;  // as without_reasons gives it
    };
    const std::string no_file = std::string(reason(Failure::not_found));
    const std::string no_room = std::string(reason(Failure::no_room));
    const std::string no_memory = std::string(reason(Failure::no_memory));
    const std::string read_failed = std::string(reason(Failure::read_failed));
    const Case cases[] = {
        {19, Failure::not_found, Operation::open, "no/abc.lst",
         "\r\ntolvane(19) : run-time error F6416: OPEN(no/abc.lst)\r\n- " + no_file + "\r\n",
         open_report("19", "6416", "no/abc.lst")},
        {18, Failure::no_room, Operation::write, "CON",
         "\r\ntolvane(18) : run-time error F6422: WRITE(CON)\r\n- " + no_room + "\r\n",
         report("18", "6422", ": WRITE(CON)")},
        {29, Failure::no_room, Operation::close, "abc.fr",
         "\r\ntolvane(29) : run-time error F6422: CLOSE(abc.fr)\r\n- " + no_room + "\r\n",
         report("29", "6422", ": CLOSE(abc.fr)")},
        {30, Failure::read_failed, Operation::read, "abc.lst",
         "\r\ntolvane(30) : run-time error F6500: READ(abc.lst)\r\n- " + read_failed + "\r\n",
         report("30", "6500", ": READ(abc.lst)")},
        {11, Failure::no_memory, Operation::unnamed, "",
         "\r\ntolvane(11) : run-time error F6700\r\n- " + no_memory + "\r\n",
         report("11", "6700", "")},
        {0, Failure::no_memory, Operation::unnamed, "",
         "\r\nrun-time error F6700\r\n- " + no_memory + "\r\n", report("0", "6700", "")},
        {0, Failure::not_found, Operation::open, "x.lst",
         "\r\nrun-time error F6416: OPEN(x.lst)\r\n- " + no_file + "\r\n",
         open_report("0", "6416", "x.lst")},
    };
    for (const Case& c : cases) {
        FakePlatform platform;
        write_report(platform, c.statement, c.failure, c.operation, c.name);
        EXPECT_EQ(c.expected, platform.errors);
        EXPECT_EQ(c.layout, without_reasons(platform.errors));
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
        {Failure::access_denied, 6414}, {Failure::file_changed, 6415},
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
    EXPECT_EQ(report("29", "6422", ": CLOSE(ab.fr)"), without_reasons(platform.errors));
    EXPECT_EQ(reasons_of({Failure::no_room}), reasons(platform.errors));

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

// A failure met while the console owes a line end, or met by the console
// itself, is reported on standard error under the statement that met it,
// and the run ends with 1.
TEST(Console, FailuresWithTheConsoleInTrouble) {
    struct Case {
        std::string name;
        std::size_t output_capacity;     // beyond it, a write finds no room
        std::size_t failing_allocation;  // 0: none fails
        std::int16_t statement;
        std::function<void(Console&)> action;
        std::string output;  // what standard output holds afterwards
        std::string errors;  // as without_reasons gives them
        Failure failure;     // whose reason the report gives
    };
    const Case cases[] = {
        // The announcement's line end is still owed when the report is written.
        {"report comes before the owed line end", k_room_for_all, 0, 19,
         [](Console& console) {
             announce(console, "abc     ");
             report_failure(console, Failure::not_found, Operation::open, "abc.lst");
         },
         announced("abc     "), open_report("19", "6416", "abc.lst"), Failure::not_found},
        // Only what had room of the announcement is stored; nothing follows it.
        {"announcement on a full output reports under CON", 10, 0, 18,
         [](Console& console) { announce(console, "ab"); }, k_announced_ab.substr(0, 10),
         report("18", "6422", ": WRITE(CON)"), Failure::no_room},
        {"stop message without memory reports instead", k_room_for_all, 1, 11,
         [](Console& console) { stop_with_message(console, "usage"); }, "",
         report("11", "6700", ""), Failure::no_memory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        platform.output_capacity = c.output_capacity;
        platform.failing_allocation = c.failing_allocation;
        Console console(platform);
        console.set_statement(c.statement);
        EXPECT_EQ(1, exit_status_of([&] { c.action(console); }));
        EXPECT_EQ(c.output, platform.output);
        EXPECT_EQ(c.errors, without_reasons(platform.errors));
        EXPECT_EQ(reasons_of({c.failure}), reasons(platform.errors));
    }
}

}  // namespace
}  // namespace tolvane
