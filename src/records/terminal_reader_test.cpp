#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "driver/scan_code.h"
#include "platform/fake_platform.h"
#include "records/line_layout.h"
#include "records/record_writer.h"
#include "support/each_scan_variant.h"
#include "support/escaping.h"
#include "support/fake_runs.h"
#include "support/reports.h"

namespace tolvane {
namespace {

using tolvane::test::k_not_ended;
using Lines = std::vector<std::string>;
using Typed = std::vector<std::string>;
using TerminalReading = tolvane::test::EachScanVariant;

/// Whether standard output, as well as standard input, is a terminal.
enum class Screen { terminal, elsewhere };

/// What reading typed lines with the tool's LineReader gave.
struct TypedReading {
    Lines lines;
    std::string waited;  // why the fake refused a read, when the tool read past the typing
    Typed unread;        // the deliveries the tool never asked for
};

/// Reads `typed` as the listing of con.x with the variant's LineReader,
/// once more after the end as read_lines does.
TypedReading read_typed(const tolvane::ScanCode& code, Typed typed,
                        Screen screen = Screen::elsewhere) {
    FakePlatform platform;
    platform.input_is_terminal = true;
    platform.output_is_terminal = screen == Screen::terminal;
    platform.typed = std::move(typed);
    tolvane::test::Layers layers(platform);
    EXPECT_EQ(k_not_ended, tolvane::test::open_files(layers, "con"));
    RecordWriter result(layers.console, layers.files.result(), 28);
    TypedReading reading;
    try {
        code.read_lines(
            layers.console, layers.files.listing(), result,
            [](void* context, Piece line) { static_cast<Lines*>(context)->emplace_back(line); },
            &reading.lines);
    } catch (const std::logic_error& waited) {
        reading.waited = waited.what();
    }
    reading.unread = platform.typed;
    return reading;
}

/// Each of `texts` escaped, so that a mismatch shows every byte.
std::vector<std::string> escaped_all(const std::vector<std::string>& texts) {
    std::vector<std::string> escaped;
    escaped.reserve(texts.size());
    for (const std::string& text : texts) escaped.push_back(tolvane::test::escaped(text));
    return escaped;
}

TEST(TerminalSource, ConsoleListingIsTypedOnlyFromATerminal) {
    struct Case {
        std::string name;
        Piece stem;
        bool input_is_terminal;
        bool output_is_terminal;
        ListingSource source;
    };
    const Case cases[] = {
        {"piped input", "con", false, false, ListingSource::stream},
        {"piped input, terminal screen", "con", false, true, ListingSource::stream},
        {"keyboard, output elsewhere", "con", true, false, ListingSource::typed},
        {"keyboard and screen", "con", true, true, ListingSource::typed_on_screen},
        {"a file with a terminal at hand", "ab", true, true, ListingSource::regular_file},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        platform.files["ab.lst"].bytes = "     1  a\n";
        platform.input_is_terminal = c.input_is_terminal;
        platform.output_is_terminal = c.output_is_terminal;
        tolvane::test::Layers layers(platform);
        ASSERT_EQ(k_not_ended, tolvane::test::open_files(layers, c.stem));
        EXPECT_EQ(c.source, layers.files.listing().source());
    }
}

TEST_P(TerminalReading, EachDeliveryGivesOneLineUpToTheEndSignal) {
    struct Case {
        std::string name;
        Typed typed;  // each ends with exactly one end signal, so a read after it would hang
        Lines lines;
        Typed unread = {};
    };
    const std::string z = "\x1a";
    const std::string nul(1, '\0');
    const std::string a80(80, 'a');
    const Case cases[] = {
        {"enter ends each line",
         {"     1  one\n", "     2  two\n", ""},
         {"     1  one", "     2  two"}},
        {"an empty line", {"\n", ""}, {""}},
        {"ctrl-d ends a line without lf", {"abc", "def\n", ""}, {"abc", "def"}},
        {"a cr before the lf is the conversion's business",
         {"AB\r\n", "CD\r\n", ""},
         {"AB\r", "CD\r"}},
        {"a line longer than a delivery keeps 80 columns, and the next line is its own",
         {a80 + std::string(120, 'b') + "\n", "next\n", ""},
         {a80, "next"}},
        {"a cr past column 80 is dropped with the rest", {a80 + "bb\r\n", ""}, {a80}},
        {"the longest line a terminal keeps is one read",
         {a80 + std::string(k_terminal_line - 81, 'c') + "\n", "next\n", ""},
         {a80, "next"}},
        {"ctrl-z and nul inside a line are data",
         {"a" + z + nul + "b\n", z + "a\n", ""},
         {"a" + z + nul + "b", z + "a"}},
        {"a nul line with enter is a line", {nul + nul + "\n", ""}, {nul + nul}},
        {"filler in the delivery, data after it",
         {std::string(140, '\0') + "x\n", ""},
         {std::string(80, '\0')}},
        {"ctrl-z at a delivery's end inside a long line",
         {std::string(131, 'x') + z + "yyy\n", "second\n", ""},
         {std::string(80, 'x'), "second"}},
        {"ctrl-d at the start of a line", {""}, {}},
        {"ctrl-d at the start of a later line", {"one\n", "", "unread\n"}, {"one"}, {"unread\n"}},
        {"ctrl-z then enter", {"one\n", z + "\n", "unread\n"}, {"one"}, {"unread\n"}},
        {"text then ctrl-z gives no line", {"lost" + z + "\n", "unread\n"}, {}, {"unread\n"}},
        {"ctrl-z before a cr lf", {"AB" + z + "\r\n", "unread\n"}, {}, {"unread\n"}},
        {"ctrl-z then ctrl-d", {"AB" + z, "unread\n"}, {}, {"unread\n"}},
        {"a long line ending in ctrl-z",
         {std::string(200, 'y') + z + "\n", "unread\n"},
         {},
         {"unread\n"}},
        {"nul and ctrl-z only, then ctrl-d", {nul + z + nul, "unread\n"}, {}, {"unread\n"}},
        {"nul only, then ctrl-d", {nul + nul, "unread\n"}, {}, {"unread\n"}},
        {"a long line of filler, then ctrl-d",
         {"one\n", std::string(300, '\0') + z, "unread\n"},
         {"one"},
         {"unread\n"}},
    };
    for (Screen screen : {Screen::elsewhere, Screen::terminal}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + (screen == Screen::terminal ? ", on a screen" : ""));
            TypedReading reading = read_typed(code(), c.typed, screen);
            EXPECT_EQ("", reading.waited) << "the tool read on after the end of its input";
            EXPECT_EQ(escaped_all(c.lines), escaped_all(reading.lines));
            EXPECT_EQ(c.unread, reading.unread);
        }
    }
}

TEST_P(TerminalReading, ReadingPastTheTypingFailsInsteadOfWaiting) {
    // The fake stands in for a terminal that would wait for ever; the tests
    // above rely on it failing loudly instead.
    FakePlatform platform;
    platform.input_is_terminal = true;
    platform.typed = {"one\n"};
    char buffer[16];
    EXPECT_EQ(4u, platform.read(platform.standard_input(), buffer, sizeof buffer).count);
    EXPECT_THROW(platform.read(platform.standard_input(), buffer, sizeof buffer), std::logic_error);
    // And so it does under the tool's reader, when the typing has no end signal.
    TypedReading reading = read_typed(code(), {"     1  one\n"});
    EXPECT_EQ("read past the end of typed input: a terminal would wait", reading.waited);
    EXPECT_EQ(Lines{"     1  one"}, reading.lines);
}

TEST(TerminalFake, SmallReadsOfADeliveryLeaveTheRestForTheNext) {
    FakePlatform platform;
    platform.input_is_terminal = true;
    platform.typed = {"abcdef\n", ""};
    char buffer[4];
    Handle input = platform.standard_input();
    EXPECT_EQ(4u, platform.read(input, buffer, sizeof buffer).count);
    EXPECT_EQ("abcd", std::string(buffer, 4));
    EXPECT_EQ(3u, platform.read(input, buffer, sizeof buffer).count);
    EXPECT_EQ("ef\n", std::string(buffer, 3));
    EXPECT_EQ(0u, platform.read(input, buffer, sizeof buffer).count);
    EXPECT_TRUE(platform.typed.empty());
}

/// What a whole run of `stem`.x, a console word, over `platform` left on the
/// console; a read past the typing shows as its message on standard error.
tolvane::test::FakeRunResult run_on_con(FakePlatform& platform, const std::string& stem = "con") {
    int status = k_not_ended;
    try {
        status = tolvane::test::run_with(platform, {stem + ".x"});
    } catch (const std::logic_error& waited) {
        platform.errors += waited.what();
    }
    return tolvane::test::left_by(platform, status);
}

using TypedRun = tolvane::test::EachScanVariant;

TEST_P(TypedRun, ConsoleLinesOnTheScreenEndBeforeEachRead) {
    struct Case {
        std::string name;
        Typed typed;
        Screen screen;
        std::string output;
        // What standard output held each time the tool waited for typing.
        std::vector<std::string> output_at_reads;
    };
    const std::string announcement = "Result will be stored in con.fr";
    const Case cases[] = {
        // The announcement's owed line end, and each record's, goes out
        // before the tool waits, so the user types on a line of their own.
        {"on the screen",
         {"     1  hello\n", "     2  0world\n", ""},
         Screen::terminal,
         announcement + "\r\nello\r\n\r\nworld\r\n\r\nOk.\r\n\r\n",
         {announcement + "\r\n", announcement + "\r\nello\r\n",
          announcement + "\r\nello\r\n\r\nworld\r\n"}},
        // Enter ended the typed line on the screen, so a line not selected
        // leaves nothing owed.
        {"a line not selected, on the screen",
         {"title\n", "     2  0x\n", ""},
         Screen::terminal,
         announcement + "\r\n\r\nx\r\n\r\nOk.\r\n\r\n",
         {announcement + "\r\n", announcement + "\r\n", announcement + "\r\n\r\nx\r\n"}},
        {"ctrl-z ends it on the screen",
         {"     1  hello\n", "\x1a\n"},
         Screen::terminal,
         announcement + "\r\nello\r\n\r\nOk.\r\n\r\n",
         {announcement + "\r\n", announcement + "\r\nello\r\n"}},
        // Nobody sees the typing: console lines end only when the next
        // one starts.
        {"output elsewhere",
         {"     1  hello\n", "     2  0world\n", ""},
         Screen::elsewhere,
         announcement + "\r\nello\r\n\r\nworld\r\nOk.\r\n\r\n",
         {announcement, announcement + "\r\nello", announcement + "\r\nello\r\n\r\nworld"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        tolvane::test::use_scan_variant(platform, variant());
        platform.input_is_terminal = true;
        platform.output_is_terminal = c.screen == Screen::terminal;
        platform.typed = c.typed;
        tolvane::test::FakeRunResult run = run_on_con(platform);
        EXPECT_EQ(std::string(tolvane::scan_variant_name(variant())), run.scanned);
        EXPECT_EQ(tolvane::test::escaped(c.output), tolvane::test::escaped(run.output));
        EXPECT_EQ("", run.errors);
        EXPECT_EQ(0, run.status);
        std::vector<std::string> output_at_reads;
        for (std::size_t size : platform.output_at_typed_reads) {
            output_at_reads.push_back(platform.output.substr(0, size));
        }
        EXPECT_EQ(escaped_all(c.output_at_reads), escaped_all(output_at_reads));
        EXPECT_TRUE(platform.typed.empty());
    }
}

// This belongs with the console records of record_writer_test.cpp; it
// stands here beside the typed runs, which write to the console the same way.
TEST(ConsoleRecordWrites, AFullConsoleReportsUnderTheRecordsStatement) {
    // Records reach the console while the step running is a read (22 or 30);
    // their writes still fail under the number of writing a record. The
    // report names the result by its device word as it was given; only the
    // announcement, which is no file's, is written to "CON".
    struct Case {
        std::string name;
        std::string stem;
        std::string input;  // piped in, when nothing is typed
        Typed typed;
        Screen screen;
        std::string records;  // what the records put on the console, with room for all
        std::string rest;     // what the end of the run adds to it
    };
    const Typed typed = {"     1  hello\n", "     2  world\n", ""};
    const Case cases[] = {
        {"piped input",
         "con",
         "     1  hello\n     2  world\n",
         {},
         Screen::elsewhere,
         "\r\nello\r\norld",
         "\r\nOk.\r\n\r\n"},
        {"piped input, the word in capitals",
         "CON",
         "     1  hello\n     2  world\n",
         {},
         Screen::elsewhere,
         "\r\nello\r\norld",
         "\r\nOk.\r\n\r\n"},
        {"typed, output elsewhere", "con", "", typed, Screen::elsewhere, "\r\nello\r\norld",
         "\r\nOk.\r\n\r\n"},
        // The line ends owed before each read are not checked: the record
        // after one that found no room meets the full console.
        {"typed on the screen", "con", "", typed, Screen::terminal, "\r\nello\r\norld",
         "\r\n\r\nOk.\r\n\r\n"},
    };
    for (const Case& c : cases) {
        const std::string announcement = "Result will be stored in " + c.stem + ".fr";
        const std::string output = announcement + c.records + c.rest;
        // Every byte from the announcement's end to the last record's last
        // is one a record's write meets.
        for (std::size_t room = announcement.size(); room < announcement.size() + c.records.size();
             ++room) {
            SCOPED_TRACE(c.name + ", room for " + std::to_string(room) + " bytes");
            FakePlatform platform;
            platform.input = c.input;
            platform.input_is_terminal = !c.typed.empty();
            platform.output_is_terminal = c.screen == Screen::terminal;
            platform.typed = c.typed;
            platform.output_capacity = room;
            tolvane::test::FakeRunResult run = run_on_con(platform, c.stem);
            EXPECT_EQ(tolvane::test::escaped(output.substr(0, room)),
                      tolvane::test::escaped(run.output));
            EXPECT_EQ(tolvane::test::report("28", "6422", ": WRITE(" + c.stem + ")"),
                      tolvane::test::without_reasons(run.errors));
            EXPECT_EQ(1, run.status);
        }
    }
}

TOLVANE_FOR_EACH_SCAN_VARIANT(TerminalReading);
TOLVANE_FOR_EACH_SCAN_VARIANT(TypedRun);

}  // namespace
}  // namespace tolvane
