#include "platform/win32_device_names.h"

#include <array>

namespace tolvane {
namespace {

constexpr std::array<std::string_view, 20> k_reserved{
    "AUX",  "PRN",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8",
    "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9",
};

bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
        if (c != b[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<std::size_t> reserved_device_name(std::string_view path) {
    std::size_t folder_end = path.find_last_of("\\/:");
    std::string_view name =
        folder_end == std::string_view::npos ? path : path.substr(folder_end + 1);
    name = name.substr(0, name.find('.'));
    while (name.ends_with(' ')) name.remove_suffix(1);
    for (std::size_t i = 0; i < k_reserved.size(); ++i) {
        if (same_letters(name, k_reserved[i])) return i;
    }
    return std::nullopt;
}

}  // namespace tolvane
