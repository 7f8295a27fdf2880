#pragma once

#include <cstdint>

namespace tolvane {

/// What a read of a listing record gives back: a record, or the end of the
/// input, with nothing delivered. No other outcome reaches the caller.
enum class ReadStatus : std::int16_t { record = 0, end_of_input = -1 };

/// The bytes that make up the end filler: Ctrl-Z and NUL.
inline bool is_filler(char c) {
    return c == '\x1a' || c == '\0';
}

}  // namespace tolvane
