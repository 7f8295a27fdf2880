#pragma once

// Text for the Windows tests' W calls.

#include <windows.h>

#include <string>

namespace tolvane::test {

/// `text`, in `code_page`, as UTF-16.
inline std::wstring wide_text(const std::string& text, UINT code_page) {
    int size = static_cast<int>(text.size());
    int length = MultiByteToWideChar(code_page, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(code_page, 0, text.data(), size, wide.data(), length);
    return wide;
}

}  // namespace tolvane::test
