#pragma once

// The bytes the tool gives a meaning of its own, and the rules over single
// bytes, each spelt once.

#include <string_view>

namespace tolvane {

/// The only character that counts as blank.
inline constexpr char k_blank = ' ';
/// With the blank, what separates the words of a command line, where a
/// double quote groups them.
inline constexpr char k_tab = '\t';
inline constexpr char k_separator_bytes[] = {k_blank, k_tab};
inline constexpr std::string_view k_separators(k_separator_bytes, sizeof k_separator_bytes);
inline constexpr char k_quote = '"';

/// What ends a file name's stem and starts its extension.
inline constexpr char k_full_stop = '.';

/// A line ends at its LF; a CR ends its text.
inline constexpr char k_carriage_return = '\r';
inline constexpr char k_line_feed = '\n';

/// The bytes that make up the end filler: Ctrl-Z and NUL. A run of them that
/// reaches the end of the listing is not data.
inline constexpr char k_ctrl_z = '\x1a';
inline constexpr char k_nul = '\0';

/// `c` in upper case when it is an ASCII letter; names of devices are
/// compared in ASCII, whatever the system's code page.
constexpr char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace tolvane
