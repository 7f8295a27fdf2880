#pragma once

// Lays the lines of any source text out as a compiler listing, with the
// result that tolvane must give for it: what a corpus needs, made from
// text a user has.

#include <string>
#include <string_view>

namespace tolvane::tools {

struct MadeListing {
    /// Page headers, column headings, each source line numbered in the
    /// eight-column prefix, compiler messages, overprinted lines, a
    /// summary and a filler tail of Ctrl-Z and NUL; every line ends in CR LF.
    std::string listing;
    /// Each source line as the rules leave it, ending in CR LF.
    std::string expected;
};

/// The listing of `source` (its lines end in LF or CR LF), whose page
/// headers name it `title`.
MadeListing lay_out_listing(std::string_view source, std::string_view title);

/// A source line as the listing's rules leave it: its text up to its first
/// CR, cut at column 80 of the listing (72 characters), without trailing
/// blanks, and one blank where nothing is left.
std::string line_as_converted(std::string_view line);

}  // namespace tolvane::tools
