#include "platform/win32_text.h"

namespace tolvane {
namespace {

constexpr char k_no_exact_form = '?';

bool is_high_surrogate(wchar_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_low_surrogate(wchar_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

/// The UTF-16 units of the character that starts `text`: two for a pair of
/// surrogates, one otherwise (a lone surrogate among them).
std::size_t character_units(std::wstring_view text) {
    bool pair = text.size() >= 2 && is_high_surrogate(text[0]) && is_low_surrogate(text[1]);
    return pair ? 2 : 1;
}

/// The bytes of one character in `code_page`, or nothing when it has no
/// exact form there.
std::optional<std::string> exact_form(std::wstring_view character, UINT code_page) {
    char bytes[8];
    int length = 0;
    if (code_page == CP_UTF8) {
        // UTF-8 has every character; only a lone surrogate is none, and
        // this code page takes no default character.
        length = WideCharToMultiByte(code_page, WC_ERR_INVALID_CHARS, character.data(),
                                     static_cast<int>(character.size()), bytes, sizeof bytes,
                                     nullptr, nullptr);
    } else {
        BOOL defaulted = FALSE;
        length = WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, character.data(),
                                     static_cast<int>(character.size()), bytes, sizeof bytes,
                                     &k_no_exact_form, &defaulted);
        if (defaulted) length = 0;
    }
    if (length <= 0) return std::nullopt;
    return std::string(bytes, static_cast<std::size_t>(length));
}

}  // namespace

std::string to_code_page(std::wstring_view text, UINT code_page) {
    std::string converted;
    converted.reserve(text.size());
    while (!text.empty()) {
        std::size_t units = character_units(text);
        std::optional<std::string> bytes = exact_form(text.substr(0, units), code_page);
        if (bytes) {
            converted += *bytes;
        } else {
            converted += k_no_exact_form;
        }
        text.remove_prefix(units);
    }
    return converted;
}

std::optional<std::wstring> to_wide(std::string_view name, UINT code_page) {
    if (name.empty()) return std::wstring();
    int size = static_cast<int>(name.size());
    int length =
        MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, name.data(), size, nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, name.data(), size, wide.data(), length);
    return wide;
}

bool is_two_byte_character(char first, char second, UINT code_page) {
    if (!IsDBCSLeadByteEx(code_page, static_cast<BYTE>(first))) return false;
    const char pair[] = {first, second};
    wchar_t character[2];
    return MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, pair, 2, character, 2) == 1;
}

}  // namespace tolvane
