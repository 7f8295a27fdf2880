#pragma once

// The result file for a listing, computed the plainest way from the rules:
// drop the end filler, split at LF, cut each line at its first CR and at
// column 80, select, take columns 9 to 80 and trim. It is written apart from
// the tool on purpose, so that tests and the fuzzer can hold the tool's
// reading to it.

#include <optional>
#include <string>
#include <vector>

namespace tolvane::test {

/// How many of `bytes` are data: all but a closing run of end filler.
inline std::size_t plain_data_size(const std::string& bytes) {
    std::size_t end = bytes.size();
    while (end > 0 && (bytes[end - 1] == '\x1a' || bytes[end - 1] == '\0')) --end;
    return end;
}

/// The result record of one line (without its LF), if it gives one.
inline std::optional<std::string> plain_record(const std::string& line) {
    std::string text = line.substr(0, line.find('\r')).substr(0, 80);
    text.resize(80, ' ');
    if (text[0] != ' ' || text[1] != ' ' || text[5] == ' ' || text[6] != ' ' || text[7] != ' ')
        return std::nullopt;
    std::string source = text.substr(8);
    while (!source.empty() && source.back() == ' ') source.pop_back();
    return source.empty() ? " " : source;
}

inline std::string plain_reading(std::string listing) {
    listing.resize(plain_data_size(listing));
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < listing.size()) {
        std::size_t end = listing.find('\n', start);
        if (end == std::string::npos) end = listing.size();
        lines.push_back(listing.substr(start, end - start));
        start = end + 1;
    }
    std::string result;
    for (const std::string& line : lines) {
        if (std::optional<std::string> record = plain_record(line)) result += *record + "\r\n";
    }
    return result;
}

}  // namespace tolvane::test
