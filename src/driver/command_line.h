#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "text/text_field.h"

namespace tolvane {

/// The command line as a list of entries; entry 0 is the program's own name.
class ArgumentList {
public:
    /// Entries handed over already separated by the system (POSIX argv):
    /// entries[0] is the program's name, used verbatim, never cut or unquoted.
    static ArgumentList from_entries(std::vector<std::string> entries);

    /// Whether two bytes of a command line are one character (see
    /// RawCommandLine); none where every character is one byte.
    using TwoByteCharacters = bool (*)(char first, char second);

    /// Cuts a raw command line text (what follows the program's name) into
    /// entries 1..n by the quoting rules, which read each character of two
    /// bytes as one.
    static ArgumentList cut(Piece program_name, Piece command_line_text,
                            TwoByteCharacters two_byte_characters = nullptr);

    /// The number of entries, entry 0 included (never below 1).
    std::int32_t count() const;

    /// Copies entry k into `field` (as much of it as the field holds, then
    /// blanks) and returns the entry's full length, also beyond N, or
    /// -1 for k < 0 or k >= count, leaving the field untouched.
    template <std::size_t N>
    std::int16_t fetch(std::int16_t k, TextField<N>& field) const;

private:
    explicit ArgumentList(std::vector<std::string> entries);

    /// The fetch status for an entry of `length` characters.
    static std::int16_t length_status(std::size_t length);

    std::vector<std::string> entries_;
};

template <std::size_t N>
std::int16_t ArgumentList::fetch(std::int16_t k, TextField<N>& field) const {
    if (k < 0 || k >= count()) return -1;
    const std::string& entry = entries_[static_cast<std::size_t>(k)];
    assign(field, entry);
    return length_status(entry.size());
}

}  // namespace tolvane
