#include <string>
#include <utility>
#include <vector>

#include "driver/driver.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    std::vector<std::string> entries(argv, argv + argc);
    tolvane::run(tolvane::system_platform(),
                 tolvane::ArgumentList::from_entries(std::move(entries)));
}
