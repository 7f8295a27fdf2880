// Differential fuzzing of a whole conversion: arbitrary listing bytes go
// through the tool against the in-memory system, with reads cut at random
// block boundaries, and the result must match a deliberately plain reading
// of the same rules written here.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "platform/fake_platform.h"

namespace {

bool is_filler(char c) {
    return c == '\x1a' || c == '\0';
}

/// The result file for `listing`, computed the simple way: drop the end
/// filler, split at LF, cut each line at its first CR and column 80, select
/// and trim.
std::string plain_conversion(std::string listing) {
    while (!listing.empty() && is_filler(listing.back())) listing.pop_back();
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first byte chooses how reads are cut, the second seeds their sizes,
    // the rest is the listing. Whole reads leave most lines whole in the
    // block, for the short way; reads of a few bytes leave almost every line
    // to be gathered field by field across reads.
    enum Reads { whole, cut_anywhere, a_few_bytes };
    Reads reads = static_cast<Reads>(data[0] % 3);
    std::uint32_t state = data[1];
    std::string listing(reinterpret_cast<const char*>(data + 2), size - 2);

    tolvane::FakePlatform platform;
    platform.files["ab.lst"].bytes = listing;
    platform.read_limit = [&state, reads](std::size_t asked) {
        state = state * 1103515245u + 12345u;
        switch (reads) {
            case whole: return asked;
            case cut_anywhere: return (state & 3) == 0 ? asked : 1 + (state >> 16) % asked;
            case a_few_bytes: return std::size_t{1} + (state >> 16) % 16;
        }
        return asked;
    };
    int status = -1;
    try {
        tolvane::run(platform, tolvane::ArgumentList::from_entries({"tolvane", "ab.x"}));
    } catch (const tolvane::FakeExit& exit) {
        status = exit.status;
    }
    if (status != 0) std::abort();
    if (platform.output != "Result will be stored in ab.fr\r\nOk.\r\n\r\n") std::abort();
    if (!platform.errors.empty()) std::abort();
    if (platform.files["ab.fr"].bytes != plain_conversion(listing)) std::abort();
    if (platform.files["ab.lst"].bytes != listing) std::abort();
    return 0;
}
