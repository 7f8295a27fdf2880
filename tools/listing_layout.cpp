#include "listing_layout.h"

#include <cstdio>

namespace tolvane::tools {
namespace {

constexpr std::size_t k_page_lines = 50;
/// A number of five digits would reach column 2, so numbers run from 1 to
/// 9999 and start again.
constexpr std::size_t k_last_number = 9999;
constexpr std::size_t k_text_columns = 72;
constexpr std::string_view k_line_end = "\r\n";

/// The source's lines, without their LF and a CR before it; a last line
/// without LF is a line too.
template <class Action>
void for_each_line(std::string_view source, Action&& action) {
    while (!source.empty()) {
        std::size_t end = source.find('\n');
        std::string_view line = source.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        action(line);
        if (end == std::string_view::npos) break;
        source.remove_prefix(end + 1);
    }
}

std::string page_header(std::string_view title, std::size_t page) {
    char number[32];
    std::snprintf(number, sizeof number, "    PAGE %4zu", page);
    std::string header = "\fLISTING OF ";
    header.append(title).append(number).append(k_line_end);
    header.append(k_line_end).append(" LINE  SOURCE").append(k_line_end);
    return header;
}

std::string numbered(std::size_t line_number, std::string_view text) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%6zu  ", (line_number - 1) % k_last_number + 1);
    std::string line = prefix;
    line.append(text);
    return line;
}

/// A message as compilers print them between the lines, none of which
/// carries a source line: a mark in column 1 or 2, or nothing in column 6.
std::string message(std::size_t line_number) {
    std::string text;
    switch (line_number % 3) {
        case 0:
            text = "***** WARNING ";
            text.append(std::to_string(line_number)).append(": line may be unused");
            break;
        case 1: text = " ** NOTE: no messages for this unit"; break;
        default: text = "        ^ column 9"; break;
    }
    return text;
}

}  // namespace

std::string line_as_converted(std::string_view line) {
    std::string_view text = line.substr(0, line.find('\r'));
    text = text.substr(0, k_text_columns);
    while (text.ends_with(' ')) text.remove_suffix(1);
    return text.empty() ? std::string(" ") : std::string(text);
}

MadeListing lay_out_listing(std::string_view source, std::string_view title) {
    MadeListing made;
    std::size_t line_number = 0;
    for_each_line(source, [&](std::string_view line) {
        ++line_number;
        if ((line_number - 1) % k_page_lines == 0) {
            made.listing += page_header(title, (line_number - 1) / k_page_lines + 1);
        }
        std::string listed = numbered(line_number, line);
        // Every seventh line is printed twice over, as an underline: the
        // second print follows a CR and is no part of the text.
        bool overprinted = line_number % 7 == 0 && line.find('\r') == std::string_view::npos;
        if (overprinted) listed.append("\r").append(listed.size(), '_');
        made.listing.append(listed).append(k_line_end);
        if (line_number % 11 == 0) made.listing.append(message(line_number)).append(k_line_end);
        made.expected.append(line_as_converted(line)).append(k_line_end);
    });
    made.listing.append("\fSUMMARY OF ").append(title).append(": ");
    made.listing.append(std::to_string(line_number)).append(" LINES").append(k_line_end);
    // A listing that was copied in records ends in filler.
    made.listing.append(std::string_view("\x1a\x1a\0\0\0", 5));
    return made;
}

}  // namespace tolvane::tools
