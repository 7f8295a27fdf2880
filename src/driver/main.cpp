#include <string>
#include <vector>

#include "driver/driver.h"
#include "platform/platform_posix.h"

int main(int argc, char** argv) {
    tolvane::PosixPlatform platform;
    tolvane::run(platform, tolvane::ArgumentList::from_entries(std::vector<std::string>(argv, argv + argc)));
}
