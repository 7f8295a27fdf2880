#pragma once

// The tool works on bytes of the ANSI code page, as MS-DOS programs did;
// Windows hands the command line over, and takes file names, as UTF-16.
// Both ways are exact: no character becomes another on the way.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

/// The text in `code_page`, each character that has no exact form there a
/// `?`, which no Windows file name may hold. Windows' own conversion would
/// turn a fullwidth full stop into `.`, a fullwidth backslash into `\`, a
/// fullwidth quote into `"` (its best fit), and so make another name.
std::string to_code_page(std::wstring_view text, UINT code_page);

/// The name as the system reads it, or nothing when its bytes are no text
/// of `code_page`: a two-byte character that the stem cut after its first
/// byte, say, which Windows would read as another character.
std::optional<std::wstring> to_wide(std::string_view name, UINT code_page);

/// Whether `first` and `second` are one character of two bytes in
/// `code_page` (a double-byte code page such as 932).
bool is_two_byte_character(char first, char second, UINT code_page);

}  // namespace tolvane
