#pragma once

// The name of the processor the tests run on, for the message of a test
// that it cannot run: an emulated processor names itself as it pretends to
// be.

#include <cstddef>
#include <cstring>
#include <string>

#include "text/scan_variants.h"

#if defined(TOLVANE_X86_64)
#include <cpuid.h>
#endif

namespace tolvane::test {

inline std::string processor_name() {
#if defined(TOLVANE_X86_64)
    // The brand string, in leaves 0x80000002 to 0x80000004 of CPUID.
    unsigned int top = __get_cpuid_max(0x80000000, nullptr);
    if (top < 0x80000004) return "an x86-64 processor with no brand string";
    char brand[49] = {};
    for (std::size_t leaf = 0; leaf < 3; ++leaf) {
        unsigned int words[4];
        __cpuid(0x80000002 + static_cast<unsigned int>(leaf), words[0], words[1], words[2],
                words[3]);
        std::memcpy(brand + sizeof words * leaf, words, sizeof words);
    }
    std::string name(brand);
    name.erase(0, name.find_first_not_of(' '));
    return name;
#else
    return "a processor without it";
#endif
}

}  // namespace tolvane::test
