/*
 * Comparison disregards trailing blanks, while searching and joining treat every character alike;
 * joined text goes into storage the caller has sized beforehand with concatenated_length.
 */
#include "text/text_field.h"

#include <algorithm>
#include <cstring>

namespace tolvane {

bool equal(Piece a, Piece b) {
    Piece shorter = a.size() <= b.size() ? a : b;
    Piece longer = a.size() <= b.size() ? b : a;
    // For "ab" and "abc" the common two characters agree, so the leftover "c" decides; equal
    // lengths leave nothing over, which passes.
    if (longer.compare(0, shorter.size(), shorter) != 0) return false;
    Piece rest = longer.substr(shorter.size());
    return std::all_of(rest.begin(), rest.end(), [](char c) { return c == k_blank; });
}

std::int32_t find_character(Piece text, char c) {
    std::size_t found = text.find(c);
    return found == Piece::npos ? 0 : static_cast<std::int32_t>(found + 1);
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
