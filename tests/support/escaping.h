#pragma once

// Bytes written as text, each in one way for every test: escaped for a
// failure message, quoted for a command line. Header only, so that the
// unit tests and the fuzz harnesses can use it without the runner.

#include <cstdio>
#include <string>
#include <string_view>

namespace tolvane::test {

/// `bytes` with CR, LF, tab, backslash and every other control or non-ASCII
/// byte escaped, so that a failure message shows each byte.
inline std::string escaped(std::string_view bytes) {
    std::string text;
    for (char c : bytes) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\r') {
            text += "\\r";
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '\t') {
            text += "\\t";
        } else if (c == '\\') {
            text += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7f) {
            text += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            text += hex;
        }
    }
    return text;
}

/// `argument` as it stands on a raw command line, so that the usual Windows
/// cutting (blanks and tabs separate, double quotes group, backslashes
/// escape a double quote) gives it back: as it is when it holds no blank,
/// tab or double quote and is not empty, else in double quotes.
/// Argument-dependent lookup finds std::quoted for a std::string too: a
/// const one takes this function, which is no template; for one that is not
/// const, call tolvane::test::quoted.
inline std::string quoted(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) {
        return argument;
    }
    std::string text = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote stand for half as many; double them,
        // and one more makes the quote a character.
        if (c == '"') backslashes = backslashes * 2 + 1;
        text.append(backslashes, '\\');
        backslashes = 0;
        text += c;
    }
    // Before the closing quote, too, they stand for half as many.
    return text + std::string(backslashes * 2, '\\') + "\"";
}

}  // namespace tolvane::test
