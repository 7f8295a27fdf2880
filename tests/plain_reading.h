#pragma once

// The result file for a listing, computed the plainest way from the rules:
// drop the end filler, split at LF, cut each line at its first CR and at
// column 80, select, take columns 9 to 80 and trim. It is written apart from
// the tool on purpose, so that tests and the fuzzer can hold the tool's
// reading to it.

#include <string>
#include <vector>

namespace tolvane_test {

inline std::string plain_reading(std::string listing) {
    while (!listing.empty() && (listing.back() == '\x1a' || listing.back() == '\0')) {
        listing.pop_back();
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < listing.size()) {
        std::size_t end = listing.find('\n', start);
        if (end == std::string::npos) end = listing.size();
        lines.push_back(listing.substr(start, end - start));
        start = end + 1;
    }
    std::string result;
    for (std::string line : lines) {
        line = line.substr(0, line.find('\r')).substr(0, 80);
        line.resize(80, ' ');
        if (line[0] != ' ' || line[1] != ' ' || line[5] == ' ' || line[6] != ' ' || line[7] != ' ')
            continue;
        std::string text = line.substr(8, 72);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        if (text.empty()) text = " ";
        result += text + "\r\n";
    }
    return result;
}

}  // namespace tolvane_test
