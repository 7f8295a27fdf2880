#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/escaping.h"
#include "text/bytes.h"

namespace tolvane {
namespace {

using namespace std::string_view_literals;

using tolvane::test::escaped;

std::string escaped(const std::vector<std::string>& entries) {
    std::string out = "{";
    for (const std::string& entry : entries) out += " " + escaped(entry);
    return out + " }";
}

// Compares bytes directly and, on a mismatch, prints both sides escaped once.
::testing::AssertionResult same_bytes(std::string_view expected, std::string_view actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\n  expected " << escaped(expected) << "\n  actual   " << escaped(actual) << "\n";
}

::testing::AssertionResult same_entries(const std::vector<std::string>& expected,
                                        const std::vector<std::string>& actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\n  expected " << escaped(expected) << "\n  actual   " << escaped(actual) << "\n";
}

// Longer than every entry of the tables below, so that each fetch hands out a
// whole entry and the blanks after it can be checked.
constexpr std::size_t k_whole_entry_field = 64;

// Every entry of `list` as the tool gets it: fetch k for k = 0..count-1. Each
// status must be the entry's length and the field must hold the entry and
// blanks after it, and the entry after the last must be missing; a fetch that
// breaks any of that is a failure of its own. The field is filled with '#'
// before each fetch, so that a part the fetch did not write shows.
std::vector<std::string> entries_of(const ArgumentList& list) {
    const std::string untouched(k_whole_entry_field, '#');
    std::vector<std::string> entries;
    for (std::int32_t k = 0; k < list.count(); ++k) {
        TextField<k_whole_entry_field> field;
        assign(field, untouched);
        std::int16_t status = list.fetch(static_cast<std::int16_t>(k), field);
        if (status < 0 || static_cast<std::size_t>(status) > k_whole_entry_field) {
            ADD_FAILURE() << "entry " << k << ": status " << status << ", field "
                          << escaped(field.view());
            entries.emplace_back(field.view());
            continue;
        }
        const std::size_t length = static_cast<std::size_t>(status);
        const Piece rest = field.view().substr(length);
        EXPECT_TRUE(same_bytes(std::string(rest.size(), k_blank), rest))
            << "entry " << k << ": what follows its " << length << " characters";
        entries.emplace_back(field.view().substr(0, length));
    }
    TextField<k_whole_entry_field> field;
    assign(field, untouched);
    EXPECT_EQ(-1, list.fetch(static_cast<std::int16_t>(list.count()), field))
        << "entry " << list.count() << " is past the count";
    EXPECT_TRUE(same_bytes(untouched, field.view())) << "entry " << list.count();
    return entries;
}

constexpr std::string_view k_program = "TOLVANE.EXE";

struct CutCase {
    std::string_view text;
    std::vector<std::string> arguments;  // entries 1..n
};

// Raw strings keep backslashes and quotes as they appear on the command line.
const CutCase k_cut_cases[] = {
    // Nothing but separators yields no arguments.
    {"", {}},
    {" \t  \t ", {}},
    // Separators around and between words never make empty entries.
    {"abc", {"abc"}},
    {"  one\ttwo \t three  ", {"one", "two", "three"}},
    {"a\tb", {"a", "b"}},
    {"one two three", {"one", "two", "three"}},
    // Quoted stretches keep blanks and tabs; the quotes are not stored.
    {R"("my file")", {"my file"}},
    {"\"a\tb\" c", {"a\tb", "c"}},
    {R"(" ")", {" "}},
    {R"(  "  lead and trail  "  )", {"  lead and trail  "}},
    // Quotes inside words open and close without splitting the word.
    {R"(ab"cd ef"gh)", {"abcd efgh"}},
    {R"(a"b"c)", {"abc"}},
    {R"(a""b)", {"ab"}},
    {R"("a""b c")", {"ab c"}},
    // An empty quoted argument is an entry of its own.
    {R"("")", {""}},
    {R"(x "" y)", {"x", "", "y"}},
    // A lone quote at the end starts an entry; what follows it is quoted.
    {R"(abc ")", {"abc", ""}},
    {R"(abc "  )", {"abc", "  "}},
    // The end of the text closes a quoted stretch left open.
    {R"(a "b c)", {"a", "b c"}},
    {R"("a\"b c)", {R"(a"b c)"}},
    // n backslashes before a quote store n/2; an odd one out makes the quote
    // ordinary, so the blank after it still separates.
    {R"(x\"y z)", {R"(x"y)", "z"}},
    {R"(x\\"y z)", {R"(x\y z)"}},
    {R"(x\\\"y z)", {R"(x\"y)", "z"}},
    {R"(x\\\\"y z)", {R"(x\\y z)"}},
    {R"(x\\\\\"y z)", {R"(x\\"y)", "z"}},
    {R"(a\"b)", {R"(a"b)"}},
    {R"(a\\"b c")", {R"(a\b c)"}},
    {R"("a\"b c" d)", {R"(a"b c)", "d"}},
    {R"("a\\" b)", {R"(a\)", "b"}},
    // Backslashes before anything other than a quote are all stored.
    {R"(a\b)", {R"(a\b)"}},
    {R"(a\\b)", {R"(a\\b)"}},
    {R"(\\ x)", {R"(\\)", "x"}},
    {R"(ab\\\)", {R"(ab\\\)"}},
    {R"(\\\\)", {R"(\\\\)"}},
    // The text ends at the first CR or NUL, also inside a quoted stretch.
    {"abc\rdef", {"abc"}},
    {"ab \r cd", {"ab"}},
    {"\"a b\rc\"", {"a b"}},
    {"a\\\\\rb", {"a\\\\"}},
    {"\r", {}},
    {"ab\0cd"sv, {"ab"}},
    {"\0abc"sv, {}},
    {"\"x\0y\""sv, {"x"}},
    // Bytes pass unchanged: no case change, no expansion, no code page.
    {"MyFile.Lst", {"MyFile.Lst"}},
    {"*.lst $HOME %PATH% ~", {"*.lst", "$HOME", "%PATH%", "~"}},
    {"caf\xC3\xA9 \xFF\x01", {"caf\xC3\xA9", "\xFF\x01"}},
};

TEST(ArgumentListCut, CutsTextIntoEntries) {
    for (const CutCase& c : k_cut_cases) {
        std::vector<std::string> expected{std::string(k_program)};
        expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
        ArgumentList list = ArgumentList::cut(k_program, c.text);
        SCOPED_TRACE("command line " + escaped(c.text));
        EXPECT_TRUE(same_entries(expected, entries_of(list)));
        EXPECT_EQ(static_cast<std::int32_t>(expected.size()), list.count())
            << "command line " << escaped(c.text);
    }
}

TEST(ArgumentListCut, KeepsProgramNameVerbatim) {
    const std::string_view names[] = {R"(C:\TOOLS\TOLVANE.EXE)", R"(my "tool" x)", "", " \t"};
    for (std::string_view name : names) {
        ArgumentList list = ArgumentList::cut(name, "arg");
        ASSERT_EQ(2, list.count()) << "program name " << escaped(name);
        EXPECT_TRUE(same_bytes(name, entries_of(list)[0])) << "program name " << escaped(name);
    }
}

/// Shift-JIS (code page 932) in brief: a first byte of 0x81 to 0x9F or 0xE0
/// to 0xFC and a second of 0x40 to 0xFC, but not 0x7F, are one character.
bool shift_jis_character(char first, char second) {
    auto lead = static_cast<unsigned char>(first);
    auto trail = static_cast<unsigned char>(second);
    bool leads = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    return leads && trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
}

// In code page 932 the second byte of 表 (0x95 0x5C) is that of a
// backslash. Read as one, it would escape the quote that closes the
// stretch: "abcdef表"xyz.x would become abcdef表"xyz.x, whose stem (no full
// stop among its first 12 bytes) is abcdef表, another file's.
TEST(ArgumentListCut, ReadsACharacterOfTwoBytesAsOne) {
    const CutCase cases[] = {
        {"\"abcdef\x95\\\"xyz.x", {"abcdef\x95\\xyz.x"}},
        {"\x95\\\" b\"", {"\x95\\ b"}},
        // A backslash of its own still escapes the quote after it.
        {"\x95\\\\\"b", {"\x95\\\"b"}},
        // A first byte whose second is no character's stands alone.
        {"\x95 \"a b\"", {"\x95", "a b"}},
        {"x\x95", {"x\x95"}},
    };
    for (const CutCase& c : cases) {
        std::vector<std::string> expected{std::string(k_program)};
        expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE("command line " + escaped(c.text));
        ArgumentList list = ArgumentList::cut(k_program, c.text, shift_jis_character);
        EXPECT_TRUE(same_entries(expected, entries_of(list)));
    }
    // Where every character is one byte the same text is cut as before.
    ArgumentList single = ArgumentList::cut(k_program, "\"abcdef\x95\\\"xyz.x");
    EXPECT_TRUE(same_entries({std::string(k_program), "abcdef\x95\"xyz.x"}, entries_of(single)));
}
struct EntriesCase {
    std::vector<std::string> given;
    std::vector<std::string> entries;
};

// Entries separated by the system are taken as they are: no quote or
// backslash handling and no cut at a CR.
const EntriesCase k_entries_cases[] = {
    {{}, {""}},
    {{"tolvane"}, {"tolvane"}},
    {{"tolvane", R"(a"b.x)"}, {"tolvane", R"(a"b.x)"}},
    {{R"(/bin/"odd" name)", R"(a\"b)", R"(\\)", "my file", "", " \t ", "a\rb"},
     {R"(/bin/"odd" name)", R"(a\"b)", R"(\\)", "my file", "", " \t ", "a\rb"}},
};

TEST(ArgumentListFromEntries, KeepsEntriesVerbatim) {
    for (const EntriesCase& c : k_entries_cases) {
        ArgumentList list = ArgumentList::from_entries(c.given);
        SCOPED_TRACE("given " + escaped(c.given));
        EXPECT_TRUE(same_entries(c.entries, entries_of(list)));
        EXPECT_EQ(static_cast<std::int32_t>(c.entries.size()), list.count())
            << "given " << escaped(c.given);
    }
}

// The field starts out holding this, so that an untouched field shows.
constexpr std::string_view k_untouched = "############";

struct FetchCase {
    std::string_view text;
    std::string_view field;  // all 12 characters after the fetch
    std::int16_t k;
    std::int16_t status;
};

const FetchCase k_fetch_cases[] = {
    {"abc", "abc         ", 1, 3},
    {"abcdefghijklmno", "abcdefghijkl", 1, 15},
    {"abcdefghijkl", "abcdefghijkl", 1, 12},
    {"MixedCase.Lst", "MixedCase.Ls", 1, 13},
    // Nothing is trimmed: quoted blanks land in the field.
    {R"("")", "            ", 1, 0},
    {R"(" ")", "            ", 1, 1},
    {R"("  a b ")", "  a b       ", 1, 6},
    {"\"\ta\"", "\ta          ", 1, 2},
    {"one two three", "three       ", 3, 5},
    {"one two three", "TOLVANE.EXE ", 0, 11},
    // No such entry: status -1 and the field as it was.
    {"abc", k_untouched, 2, -1},
    {"", k_untouched, 1, -1},
    {"abc", k_untouched, -1, -1},
    {"abc", k_untouched, INT16_MIN, -1},
    {"abc", k_untouched, INT16_MAX, -1},
};

TEST(ArgumentListFetch, FillsFieldAndStatus) {
    for (const FetchCase& c : k_fetch_cases) {
        ArgumentList list = ArgumentList::cut(k_program, c.text);
        TextField<12> field;
        assign(field, k_untouched);
        std::int16_t status = list.fetch(c.k, field);
        EXPECT_TRUE(same_bytes(c.field, field.view()))
            << "command line " << escaped(c.text) << ", k = " << c.k;
        EXPECT_EQ(c.status, status) << "command line " << escaped(c.text) << ", k = " << c.k;
    }
}

TEST(ArgumentListFetch, KeepsQuoteFromSystemEntries) {
    ArgumentList list = ArgumentList::from_entries({"tolvane", R"(a"b.x)"});
    TextField<12> field;
    std::int16_t status = list.fetch(1, field);
    EXPECT_TRUE(same_bytes(R"(a"b.x       )", field.view()));
    EXPECT_EQ(5, status);
}

TEST(ArgumentListFetch, FillsFieldsOfOtherLengths) {
    ArgumentList list = ArgumentList::cut(k_program, "abcdef");
    TextField<4> short_field;
    TextField<8> long_field;
    std::int16_t status = list.fetch(1, short_field);
    EXPECT_TRUE(same_bytes("abcd", short_field.view()));
    EXPECT_EQ(6, status);
    status = list.fetch(1, long_field);
    EXPECT_TRUE(same_bytes("abcdef  ", long_field.view()));
    EXPECT_EQ(6, status);
}

// A status of -1 means "no such entry", so a long entry must never wrap
// round to a negative or a small status.
TEST(ArgumentListFetch, HoldsStatusOfLongEntriesAt32767) {
    const struct {
        std::size_t length;
        std::int16_t status;
    } cases[] = {{32767, 32767}, {32768, 32767}, {65535, 32767}, {65539, 32767}};
    for (const auto& c : cases) {
        std::string long_entry(c.length, 'x');
        long_entry.replace(0, 3, "abc");
        ArgumentList list = ArgumentList::cut(k_program, "  " + long_entry + "  next");
        TextField<12> field;
        std::int16_t status = list.fetch(1, field);
        EXPECT_TRUE(same_bytes("abcxxxxxxxxx", field.view())) << "length " << c.length;
        EXPECT_EQ(c.status, status) << "length " << c.length;
    }
}

// The count is 16-bit as well: a list of more entries than that reports the
// largest count rather than one that wraps below 2 and hides the arguments.
TEST(ArgumentListCount, HoldsCountAt32767) {
    const struct {
        std::size_t entries;
        std::int32_t count;
    } cases[] = {{32767, 32767}, {32768, 32767}, {65537, 32767}};
    for (const auto& c : cases) {
        ArgumentList list = ArgumentList::from_entries(std::vector<std::string>(c.entries, "a"));
        EXPECT_EQ(c.count, list.count()) << c.entries << " entries";
        TextField<12> field;
        std::int16_t status = list.fetch(32766, field);
        EXPECT_EQ(1, status) << c.entries << " entries";
    }
}

}  // namespace
}  // namespace tolvane
