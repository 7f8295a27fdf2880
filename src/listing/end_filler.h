#pragma once

namespace tolvane {

/// The bytes that make up the end filler: Ctrl-Z and NUL. A run of them that
/// reaches the end of the listing is not data.
inline bool is_filler(char c) {
    return c == '\x1a' || c == '\0';
}

}  // namespace tolvane
