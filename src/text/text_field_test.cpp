/*
 * Checks the blank-padding rules of fixed-length texts, mostly through tables of cases that print
 * the failing input. Fields are filled by assign and read back as views, so most tests rely on
 * assign padding correctly. Tabs and NULs recur in the tables because only a blank may count as
 * padding.
 */
#include "text/text_field.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvane {
namespace {

// N cannot be deduced from the argument, so callers name it, as in field_of<12>("ab").
template <std::size_t N>
TextField<N> field_of(Piece text) {
    TextField<N> field;
    assign(field, text);
    return field;
}

TEST(TextField, AssignCutsOrPadsWithBlanks) {
    struct Case {
        Piece source;
        Piece expected;
    };
    // The explicit length 5 carries the text past its NUL, showing that assign goes by size and
    // not by a terminator.
    const Case cases[] = {
        {"abc", "abc         "},
        {"abcdefghijklmno", "abcdefghijkl"},
        {"", "            "},
        {Piece("a\tb\0c", 5), Piece("a\tb\0c       ", 12)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, field_of<12>(c.source).view()) << c.source;
    }
    std::string piece(72, 'x');
    EXPECT_EQ(piece + std::string(8, ' '), field_of<80>(piece).view());
}

TEST(TextField, AssignOverwritesEarlierText) {
    // The field starts full, so any of "cdefghijkl" left behind by a shorter assign would show.
    TextField<12> field = field_of<12>("abcdefghijkl");
    assign(field, "xy");
    EXPECT_EQ("xy          ", field.view());
}

TEST(TextField, EqualExtendsTheShorterWithBlanksOnly) {
    struct Case {
        Piece a;
        Piece b;
        bool equal;
    };
    // The first two rows swap the arguments, since either side may be the shorter. A leading tab
    // or NUL must make the texts differ.
    const Case cases[] = {
        {"            ", " ", true},
        {" ", "            ", true},
        {"  a         ", " ", false},
        {"           a", " ", false},
        {Piece("\t           "), " ", false},
        {Piece("\0           ", 12), " ", false},
        {"ab", "ab  ", true},
        {"ab", "abc", false},
        {"  ", "  ", true},
        {"x", "y", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.equal, equal(c.a, c.b)) << "[" << c.a << "] [" << c.b << "]";
    }
}

TEST(TextField, FindCharacterGivesTheFirstPosition) {
    struct Case {
        Piece text;
        std::int32_t position;
    };
    const Case cases[] = {
        {".bcdefghijkl", 1}, {"a.cdefghijkl", 2}, {"abcdefghijk.", 12},
        {"abcdefghijkl", 0}, {"ab.d.f.h    ", 3}, {"abc         ", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.position, find_character(c.text, '.')) << c.text;
}

TEST(TextField, TrimmedLengthCountsOnlyBlanksAsTrailing) {
    struct Case {
        std::string text;
        std::int32_t length;
    };
    // An inner blank counts when text follows it: "  indented  " gives 2 + 8 = 10.
    const Case cases[] = {
        {std::string(80, ' '), 0},
        {std::string(79, ' ') + "x", 80},
        {"x" + std::string(79, ' '), 1},
        {"a\t" + std::string(78, ' '), 2},
        {std::string("a\0", 2) + std::string(78, ' '), 2},
        {"  indented  ", 10},
    };
    for (const Case& c : cases) EXPECT_EQ(c.length, trimmed_length(c.text)) << c.text;
}

TEST(TextField, SubstringIsAViewOfTheField) {
    TextField<12> name = field_of<12>("ab.x");
    Piece stem = substring(name, 1, 2);
    EXPECT_EQ("ab", stem);
    // Equal addresses prove that the stem refers to the field's own characters, so the field must
    // outlive it.
    EXPECT_EQ(name.data(), stem.data());
    EXPECT_EQ("ab.x    ", substring(name, 1, 8));
}

TEST(TextField, ConcatenateKeepsBlanksInsideThePieces) {
    TextField<12> name = field_of<12>("ab");
    Piece stem = substring(name, 1, 8);
    std::size_t length = concatenated_length({stem, ".lst"});
    // Stops the test before concatenate could write into storage of another size: 8 characters of
    // stem, blanks included, plus 4.
    ASSERT_EQ(12u, length);
    std::string storage(length, '?');
    EXPECT_EQ("ab      .lst", concatenate({stem, ".lst"}, storage));
    // The storage began as question marks, so a position left unwritten would show here.
    EXPECT_EQ("ab      .lst", storage);
}

}  // namespace
}  // namespace tolvane
