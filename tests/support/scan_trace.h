#pragma once

// The note that a run started with TOLVANE_SCAN_TRACE writes first on
// standard error: which variant of the scanning code it runs. A run that
// forces a variant checks with it that the variant ran.

#include <optional>
#include <string>
#include <string_view>

namespace tolvane::test {

inline constexpr std::string_view k_scan_trace = "tolvane: scanning code ";

/// Takes the note off the start of `errors`: the name of the variant that
/// ran, or nothing when `errors` does not start with the note.
inline std::optional<std::string> take_scan_trace(std::string& errors) {
    if (!errors.starts_with(k_scan_trace)) return std::nullopt;
    std::size_t end = errors.find("\r\n");
    if (end == std::string::npos) return std::nullopt;
    std::string name = errors.substr(k_scan_trace.size(), end - k_scan_trace.size());
    errors.erase(0, end + 2);
    return name;
}

}  // namespace tolvane::test
