#include "text/text_field.h"

#include <algorithm>
#include <cstring>

namespace tolvane {

bool equal(Piece a, Piece b) {
    Piece shorter = a.size() <= b.size() ? a : b;
    Piece longer = a.size() <= b.size() ? b : a;
    if (longer.compare(0, shorter.size(), shorter) != 0) return false;
    Piece rest = longer.substr(shorter.size());
    return std::all_of(rest.begin(), rest.end(), [](char c) { return c == k_blank; });
}

std::int32_t find_character(Piece text, char c) {
    std::size_t found = text.find(c);
    return found == Piece::npos ? 0 : static_cast<std::int32_t>(found + 1);
}

std::int32_t trimmed_length(Piece text) {
    // Eight blanks at a time first: a source text is mostly blank padding.
    constexpr std::uint64_t k_eight_blanks = 0x2020202020202020u;
    const char* chars = text.data();
    std::size_t length = text.size();
    while (length >= 8) {
        std::uint64_t eight;
        std::memcpy(&eight, chars + length - 8, 8);
        if (eight != k_eight_blanks) break;
        length -= 8;
    }
    while (length > 0 && chars[length - 1] == k_blank) --length;
    return static_cast<std::int32_t>(length);
}

std::size_t concatenated_length(std::initializer_list<Piece> pieces) {
    std::size_t length = 0;
    for (Piece piece : pieces) length += piece.size();
    return length;
}

Piece concatenate(std::initializer_list<Piece> pieces, std::span<char> storage) {
    char* out = storage.data();
    for (Piece piece : pieces) out += piece.copy(out, piece.size());
    return Piece(storage.data(), static_cast<std::size_t>(out - storage.data()));
}

}  // namespace tolvane
