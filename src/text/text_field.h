#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "text/bytes.h"
#include "text/piece.h"

namespace tolvane {

/// A text of fixed length N, filled up with blanks after its text. The value
/// is all N characters: there is no terminator and no stored text length.
template <std::size_t N>
class TextField {
public:
    TextField() { chars_.fill(k_blank); }

    /// All N characters, trailing blanks included.
    Piece view() const { return Piece(chars_.data(), N); }
    char* data() { return chars_.data(); }

private:
    std::array<char, N> chars_;
};

/// Copies as many characters of `source` as `destination` holds (all of
/// them when it is shorter than N) and fills the rest with blanks.
template <std::size_t N>
void assign(TextField<N>& destination, Piece source) {
    std::size_t copied = source.size() < N ? source.size() : N;
    char* out = destination.data();
    source.copy(out, copied);
    std::fill(out + copied, out + N, k_blank);
}

/// Positions `start` to `end` (from 1, 1 <= start <= end <= N) of `field`.
template <std::size_t N>
Piece substring(const TextField<N>& field, std::int32_t start, std::int32_t end) {
    return field.view().substr(static_cast<std::size_t>(start - 1),
                               static_cast<std::size_t>(end - start + 1));
}

/// True when `a` and `b` are equal once the shorter is extended with blanks.
bool equal(Piece a, Piece b);

/// Position (from 1) of the first `c` in `text`, 0 when there is none.
std::int32_t find_character(Piece text, char c);

/// Position of the last non-blank character of `text`, 0 when all are blank.
inline std::int32_t trimmed_length(Piece text) {
    std::size_t length = text.size();
    while (length > 0 && text[length - 1] == k_blank) --length;
    return static_cast<std::int32_t>(length);
}

/// Sum of the lengths of `pieces`: the size of the text they concatenate to.
std::size_t concatenated_length(std::initializer_list<Piece> pieces);

/// Copies `pieces` one after another into `storage`, which holds exactly
/// concatenated_length(pieces) characters, and returns the text it now holds.
Piece concatenate(std::initializer_list<Piece> pieces, std::span<char> storage);

}  // namespace tolvane
