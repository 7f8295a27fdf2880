#include "platform/program_name.h"

#include "text/bytes.h"

namespace tolvane {

RawCommandLine split_program_name(std::string_view command_line) {
    // The program's name knows no escapes: a path cannot hold a double
    // quote, so the quote that ends it is the next one, and a backslash
    // before it is the path's last separator.
    if (command_line.starts_with(k_quote)) {
        std::string_view rest = command_line.substr(1);
        std::size_t close = rest.find(k_quote);
        if (close == std::string_view::npos) return RawCommandLine{rest, {}, nullptr};
        return RawCommandLine{rest.substr(0, close), rest.substr(close + 1), nullptr};
    }
    std::size_t end = command_line.find_first_of(k_separators);
    if (end == std::string_view::npos) return RawCommandLine{command_line, {}, nullptr};
    return RawCommandLine{command_line.substr(0, end), command_line.substr(end), nullptr};
}

}  // namespace tolvane
