#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "driver/driver.h"
#include "platform/platform.h"

namespace {

/// The argument list as the system hands it over: a raw command line is
/// cut by the tool's own rules, argv is taken as the shell cut it.
tolvane::ArgumentList arguments(int argc, char** argv) {
    if (std::optional<tolvane::RawCommandLine> raw = tolvane::system_command_line()) {
        return tolvane::ArgumentList::cut(raw->program_name, raw->text, raw->is_two_byte_character);
    }
    return tolvane::ArgumentList::from_entries(std::vector<std::string>(argv, argv + argc));
}

}  // namespace

int main(int argc, char** argv) {
    tolvane::run(tolvane::system_platform(), arguments(argc, argv));
}
