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
#include "text/bytes.h"
#include "text/text_field.h"

namespace {

std::size_t count_of(std::string_view text, std::string_view what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos;
         at = text.find(what, at + 1))
        ++count;
    return count;
}

// Most entries are short, and every fetch writes the whole field, so each is
// fetched into a short field first and only one that does not fit there into
// the long one. The long one holds as many characters as a status can report:
// every entry is compared whole, except one of more than 32767 characters, of
// which the first 32767 and the status are compared.
constexpr std::size_t k_short_field = 64;
constexpr std::size_t k_long_field = 32767;

// True when the field holds blanks only from `length` on.
template <std::size_t N>
bool blanks_after(const tolvane::TextField<N>& field, std::size_t length) {
    return field.view().find_first_not_of(tolvane::k_blank, length) == std::string_view::npos;
}

// Entry k of `list` as a fetch hands it out, aborting when the fetch breaks
// its own promises: a status that is the entry's length, the entry's first
// characters in the field and blanks after them. The fields are static so
// that the long one is not 32 KB of stack on every call.
std::string fetched(const tolvane::ArgumentList& list, std::int16_t k) {
    static tolvane::TextField<k_short_field> short_field;
    static tolvane::TextField<k_long_field> long_field;
    std::int16_t status = list.fetch(k, short_field);
    if (status < 0) std::abort();
    std::size_t length = static_cast<std::size_t>(status);
    if (length <= k_short_field) {
        if (!blanks_after(short_field, length)) std::abort();
        return std::string(short_field.view().substr(0, length));
    }
    if (list.fetch(k, long_field) != status) std::abort();
    if (!blanks_after(long_field, length)) std::abort();
    std::string_view held = long_field.view().substr(0, length);
    // The short field holds what fits of the same entry.
    if (held.substr(0, k_short_field) != short_field.view()) std::abort();
    return std::string(held);
}

// Every entry of `list` through count() and fetch(): entries 0..count-1 are
// there and the one after the last is not.
std::vector<std::string> entries_of(const tolvane::ArgumentList& list) {
    std::vector<std::string> entries;
    for (std::int32_t k = 0; k < list.count(); ++k) {
        entries.push_back(fetched(list, static_cast<std::int16_t>(k)));
    }
    tolvane::TextField<k_short_field> field;
    if (list.fetch(static_cast<std::int16_t>(list.count()), field) != -1) std::abort();
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    tolvane::ArgumentList list = tolvane::ArgumentList::cut("prog", text);
    if (list.count() < 1) std::abort();
    const std::vector<std::string> entries = entries_of(list);
    if (entries[0] != "prog") std::abort();

    std::string_view cut_text = text.substr(0, text.find_first_of(std::string_view("\r\0", 2)));
    std::size_t stored_quotes = 0;
    std::string requoted;
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const std::string& entry = entries[i];
        if (entry.find_first_of(std::string_view("\r\0", 2)) != std::string::npos) std::abort();
        stored_quotes += count_of(entry, "\"");
        requoted += tolvane::test::quoted(entry) + " ";
    }
    // A quote reaches an entry only through a backslash before it.
    if (stored_quotes > count_of(cut_text, "\\\"")) std::abort();
    if (entries_of(tolvane::ArgumentList::cut("prog", requoted)) != entries) std::abort();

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
    if (entries_of(tolvane::ArgumentList::cut("prog", simple)) != words) std::abort();
    return 0;
}
