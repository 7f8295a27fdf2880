// Fuzzing of the command-line cutting against properties every cut must
// have: entry 0 is the program's name, no entry holds a CR or NUL or a
// quote that the text did not escape, and quoting the entries back gives
// the same list; already-split simple words are cut as they stand.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "driver/command_line.h"
#include "support/escaping.h"

namespace {

std::size_t count_of(std::string_view text, std::string_view what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos;
         at = text.find(what, at + 1))
        ++count;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    tolvane::ArgumentList list = tolvane::ArgumentList::cut("prog", text);
    const std::vector<std::string>& entries = list.entries();
    if (entries.empty() || entries[0] != "prog") std::abort();
    if (list.count() != static_cast<std::int32_t>(entries.size())) std::abort();

    std::string_view cut_text = text.substr(0, text.find_first_of(std::string_view("\r\0", 2)));
    std::size_t stored_quotes = 0;
    std::string requoted;
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const std::string& entry = entries[i];
        if (entry.find_first_of(std::string_view("\r\0", 2)) != std::string::npos) std::abort();
        stored_quotes += count_of(entry, "\"");
        requoted += tolvane_test::quoted(entry) + " ";
    }
    // A quote reaches an entry only through a backslash before it.
    if (stored_quotes > count_of(cut_text, "\\\"")) std::abort();
    if (tolvane::ArgumentList::cut("prog", requoted).entries() != entries) std::abort();

    // Simple words, split and joined again, are cut as they stand.
    std::string simple;
    std::vector<std::string> words{"prog"};
    for (std::size_t i = 1; i < entries.size(); ++i) {
        std::string word;
        for (char c : entries[i]) {
            if (c != ' ' && c != '\t' && c != '"' && c != '\\') word += c;
        }
        if (word.empty()) continue;
        words.push_back(word);
        simple += word + "\t ";
    }
    if (tolvane::ArgumentList::cut("prog", simple).entries() != words) std::abort();
    return 0;
}
