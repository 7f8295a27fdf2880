// The whole conversion held to the plain reading of its rules, on listings
// built around the places where a fast reading could go wrong: line
// lengths around the eight-column prefix and column 80, carriage returns
// with text after them, line ends on and next to block boundaries, and end
// filler. Every listing is read whole-block, cut at random and a few bytes
// at a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "files/connection.h"
#include "platform/fake_platform.h"
#include "support/each_scan_variant.h"
#include "support/fake_runs.h"
#include "support/plain_reading.h"

namespace tolvane {
namespace {

using tolvane::test::k_all_reads;
using tolvane::test::Random;
using tolvane::test::Reads;

/// A line of 0 to 90 bytes before its end: mostly a prefix that may carry
/// a source line, then text with blanks, tabs, filler bytes and CRs.
std::string random_line(Random& random) {
    static const char k_prefix_chars[] = {' ', ' ', ' ', '1', 'x', '\r', '\t'};
    static const char k_text_chars[] = {' ', ' ', 'a', 'b', '\t', '\x1a', '\0', '\r', '9'};
    std::size_t length = random.below(91);
    std::string line;
    if (random.below(4) != 0) {
        line = "     1  ";
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (random.one_in(6)) line[i] = k_prefix_chars[random.below(sizeof k_prefix_chars)];
        }
    }
    while (line.size() < length) line += k_text_chars[random.below(sizeof k_text_chars)];
    line.resize(length);
    if (random.one_in(5) && length > 0)
        line[random.below(static_cast<std::uint32_t>(length))] = '\r';
    if (random.one_in(8)) {
        // A CR about column 80, with text after it.
        line = "     1  " + std::string(70 + random.below(4), 'c') + "\r" + "tail";
    }
    if (random.one_in(30)) line += "\r" + std::string(2000 + random.below(3000), 'L');
    return line;
}

std::string line_end(Random& random) {
    switch (random.below(6)) {
        case 0: return "\n";
        case 1: return "\r";
        default: return "\r\n";
    }
}

/// End filler, sometimes, or a last line without a line end.
std::string ending(Random& random) {
    switch (random.below(5)) {
        case 0: return std::string(1 + random.below(40), random.one_in(2) ? '\x1a' : '\0');
        case 1: return "     1  last" + std::string(random.below(3), '\x1a');
        case 2: return "\r\x1a";
        default: return "";
    }
}

/// A short listing of random lines.
std::string short_listing(Random& random) {
    std::string listing;
    for (std::uint32_t n = random.below(12); n > 0; --n) {
        listing += random_line(random) + line_end(random);
    }
    return listing + ending(random);
}

/// A listing whose line `special` ends at `boundary` + `shift` bytes: its LF
/// one byte before, at or after the boundary, or its CR LF across it.
std::string listing_across(Random& random, std::size_t boundary, int shift) {
    std::string listing;
    std::string special;
    do {
        special = random_line(random) + line_end(random);
    } while (special.size() + 2 > boundary);
    std::size_t target = boundary + static_cast<std::size_t>(shift + 1);
    for (;;) {
        std::string line = random_line(random) + "\r\n";
        if (listing.size() + line.size() + special.size() + 2 > target) break;
        listing += line;
    }
    // A filler line brings the special line's end where it is wanted.
    std::size_t gap = target - listing.size() - special.size();
    if (gap > 0) listing += std::string(gap - 1, random.one_in(2) ? ' ' : 'p') + "\n";
    listing += special;
    for (std::uint32_t n = random.below(3); n > 0; --n) listing += random_line(random) + "\r\n";
    return listing + ending(random);
}

void expect_plain_result(ScanVariant variant, const std::string& listing, Reads reads,
                         std::uint64_t seed) {
    FakePlatform platform;
    tolvane::test::use_scan_variant(platform, variant);
    platform.files["ab.lst"].bytes = listing;
    platform.read_limit = tolvane::test::read_sizes(reads, seed);
    tolvane::test::FakeRunResult run = tolvane::test::run_on_ab(platform);
    ASSERT_EQ(0, run.status) << run.errors;
    ASSERT_EQ(std::string(tolvane::scan_variant_name(variant)), run.scanned) << "the code that ran";
    ASSERT_EQ(tolvane::test::plain_reading(listing), run.result)
        << "seed " << seed << ", reads " << static_cast<int>(reads);
}

using Conversion = tolvane::test::EachScanVariant;

TEST_P(Conversion, ShortListingsGiveThePlainReading) {
    for (std::uint64_t seed = 1; seed <= 3000; ++seed) {
        Random random(seed);
        std::string listing = short_listing(random);
        for (Reads reads : k_all_reads) expect_plain_result(variant(), listing, reads, seed);
        if (HasFatalFailure()) return;
    }
}

TEST_P(Conversion, LineEndsAtBlockBoundariesGiveThePlainReading) {
    std::uint64_t seed = 1;
    for (std::size_t boundary : {k_disk_block, k_listing_file_block, 2 * k_listing_file_block}) {
        for (int shift : {-2, -1, 0, 1}) {
            for (int round = 0; round < 12; ++round, ++seed) {
                Random random(seed);
                std::string listing = listing_across(random, boundary, shift);
                for (Reads reads : k_all_reads)
                    expect_plain_result(variant(), listing, reads, seed);
                if (HasFatalFailure()) return;
            }
        }
    }
}

TOLVANE_FOR_EACH_SCAN_VARIANT(Conversion);

}  // namespace
}  // namespace tolvane
