/*
 * Checks the naming rules through tables of inputs and expected results, from trimming to
 * comparison. The table loops use EXPECT_EQ and print the input, so one run shows each case that
 * fails.
 */
#include "files/file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvane {
namespace {

TEST(FileName, PrepareRemovesOuterBlanksAndKeepsTheFirst81) {
    struct Case {
        std::string text;
        std::string prepared;
    };
    // The last case fixes the order of steps: cutting at 81 leaves a blank at the end, which the
    // trimming then removes, giving 80 characters.
    const Case cases[] = {
        {"abc     .lst", "abc     .lst"},
        {"  a b.lst  ", "a b.lst"},
        {"          ", ""},
        {std::string(81, 'x') + "yz", std::string(81, 'x')},
        {std::string(80, 'x') + " y", std::string(80, 'x')},
    };
    for (const Case& c : cases) EXPECT_EQ(c.prepared, prepare_name(c.text)) << c.text;
}

TEST(FileName, DeviceWordsStandBeforeTheLastFullStop) {
    struct Case {
        Piece name;
        Target target;
    };
    // The disk cases miss the table in different ways: "con     " keeps its blanks and is eight
    // characters long, "con.x" and "a/con" are five, and "conx" passes the length test but matches
    // no word.
    const Case cases[] = {
        {"con.lst", Target::console},     {"CON.fr", Target::console},
        {"Con.lst", Target::console},     {"user.lst", Target::console},
        {"err.fr", Target::error_stream}, {"prn.lst", Target::printer},
        {"lpt1.lst", Target::printer},    {"nul.fr", Target::null_device},
        {"NUL", Target::null_device},     {"com1.lst", Target::serial_port},
        {"aux.fr", Target::serial_port},  {"line.lst", Target::serial_port},
        {"con     .lst", Target::disk},   {"nulls.lst", Target::disk},
        {"co.lst", Target::disk},         {"con.x.lst", Target::disk},
        {"a/con.lst", Target::disk},      {"conx.lst", Target::disk},
    };
    for (const Case& c : cases) EXPECT_EQ(c.target, target_named(c.name)) << c.name;
    EXPECT_EQ("con", device_word("con.lst"));
    EXPECT_EQ("NUL", device_word("NUL"));
}

TEST(FileName, BlanksDirectlyBeforeTheLastFullStopAreDropped) {
    struct Case {
        std::string prepared;
        std::string system;
    };
    // In "a b  .c  .fr" only the blanks before the last full stop go; those before the first stay.
    const Case cases[] = {
        {"abc     .lst", "abc.lst"},
        {"ab   .lst", "ab.lst"},
        {"my file.lst", "my file.lst"},
        {"a b  .c  .fr", "a b  .c.fr"},
        {"abc.lst", "abc.lst"},
        {"no dot", "no dot"},
        {".lst", ".lst"},
    };
    for (const Case& c : cases) {
        // Storage is exactly as long as the input, the least the function accepts, and the filler
        // would show in a result character left unwritten.
        std::string storage(c.prepared.size(), '?');
        EXPECT_EQ(c.system, file_system_name(c.prepared, storage.data())) << c.prepared;
    }
}

TEST(FileName, SameNameIgnoresTheCaseOfLetters) {
    EXPECT_TRUE(same_name("Abc.LST", "aBC.lst"));
    EXPECT_FALSE(same_name("abc.lst", "abc.fr"));
    EXPECT_FALSE(same_name("ab", "abc"));
    // These two bytes differ only in case in Latin-1, but folding stops at ASCII.
    EXPECT_FALSE(same_name("a\xe9", "a\xc9"));
}

}  // namespace
}  // namespace tolvane
