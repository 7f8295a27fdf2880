// Makes a corpus for tolvane's corpus test from any source text:
//
//     make_corpus DIRECTORY SOURCE...
//
// writes, for each SOURCE, DIRECTORY/NAME.lst (its lines laid out as a
// compiler listing) and DIRECTORY/NAME.expected.fr (what tolvane must make
// of it), NAME being the first letters and digits of the source's file
// name and its place among the sources, which the tool takes as a stem of
// 8 characters at most.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "listing_layout.h"

namespace {

std::string name_for(const std::string& path, int place) {
    std::string file = path.substr(path.find_last_of("/\\") + 1);
    std::string name;
    for (char c : file) {
        if (std::isalnum(static_cast<unsigned char>(c)) && name.size() < 6) {
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02d", place % 100);
    return name + digits;
}

bool write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: make_corpus DIRECTORY SOURCE...\n";
        return 2;
    }
    const std::string directory = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::cerr << "make_corpus: cannot read " << argv[i] << "\n";
            return 1;
        }
        std::ostringstream source;
        source << in.rdbuf();
        std::string name = name_for(argv[i], i - 1);
        tolvane::tools::MadeListing made = tolvane::tools::lay_out_listing(source.str(), name);
        if (!write_file(directory + "/" + name + ".lst", made.listing) ||
            !write_file(directory + "/" + name + ".expected.fr", made.expected)) {
            std::cerr << "make_corpus: cannot write " << name << " in " << directory << "\n";
            return 1;
        }
        std::cout << directory << "/" << name << ".lst\n";
    }
    return 0;
}
