#include "driver/command_line.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "text/bytes.h"

namespace tolvane {

namespace {

constexpr char k_backslash = '\\';

// The count and the fetch status are signed 16-bit values.
constexpr std::size_t k_largest_16_bit = std::numeric_limits<std::int16_t>::max();

bool is_separator(char c) {
    return k_separators.find(c) != Piece::npos;
}

// The system hands the text over with its CR line end, or as a C string ending
// in NUL; neither the end nor anything after it belongs to the arguments.
Piece up_to_line_end(Piece text) {
    std::size_t end = text.find_first_of(Piece("\r\0", 2));
    return end == Piece::npos ? text : text.substr(0, end);
}

// Reads one entry starting at text[position], which is not a separator, and
// leaves `position` on the separator or the end that closed it.
std::string cut_entry(Piece text, std::size_t& position,
                      ArgumentList::TwoByteCharacters two_byte_characters) {
    std::string entry;
    bool quoted = false;
    while (position < text.size()) {
        char c = text[position];
        if (!quoted && is_separator(c)) break;
        // The second byte of a character of two bytes may be that of a
        // backslash (in code page 932, say), but stands for no backslash:
        // read as one, it would make the quote after it an ordinary
        // character, and the entry another name.
        if (two_byte_characters != nullptr && position + 1 < text.size() &&
            two_byte_characters(c, text[position + 1])) {
            entry.append(text.substr(position, 2));
            position += 2;
            continue;
        }
        if (c == k_backslash) {
            std::size_t run_end = text.find_first_not_of(k_backslash, position);
            if (run_end == Piece::npos) run_end = text.size();
            std::size_t run = run_end - position;
            position = run_end;
            if (position < text.size() && text[position] == k_quote) {
                // Each pair of backslashes stands for one; an odd one left over
                // makes the quote an ordinary character.
                entry.append(run / 2, k_backslash);
                if (run % 2 == 1) {
                    entry += k_quote;
                    ++position;
                }
                // With an even run the quote is left for the next round, where
                // it opens or closes a quoted stretch.
            } else {
                entry.append(run, k_backslash);
            }
            continue;
        }
        if (c == k_quote) {
            quoted = !quoted;
        } else {
            entry += c;
        }
        ++position;
    }
    return entry;
}

}  // namespace

ArgumentList::ArgumentList(std::vector<std::string> entries) : entries_(std::move(entries)) {
    // The program's name always takes entry 0, so the count is never below 1.
    if (entries_.empty()) entries_.emplace_back();
}

ArgumentList ArgumentList::from_entries(std::vector<std::string> entries) {
    return ArgumentList(std::move(entries));
}

ArgumentList ArgumentList::cut(Piece program_name, Piece command_line_text,
                               TwoByteCharacters two_byte_characters) {
    std::vector<std::string> entries{std::string(program_name)};
    Piece text = up_to_line_end(command_line_text);
    std::size_t position = 0;
    while ((position = text.find_first_not_of(k_separators, position)) != Piece::npos) {
        entries.push_back(cut_entry(text, position, two_byte_characters));
    }
    return ArgumentList(std::move(entries));
}

std::int32_t ArgumentList::count() const {
    // Saturates at 32767: a wrapped count could fall below 2 and hide the arguments.
    return static_cast<std::int32_t>(std::min(entries_.size(), k_largest_16_bit));
}

std::int16_t ArgumentList::length_status(std::size_t length) {
    // Saturates at 32767: a wrapped status could turn negative and read as "no such entry".
    return static_cast<std::int16_t>(std::min(length, k_largest_16_bit));
}

}  // namespace tolvane
