#pragma once

#include <functional>
#include <string>

#include "support/run_tool.h"

namespace tolvane::test {

/// What a scratch directory is given before the run.
using Setup = std::function<void(const ScratchDirectory&)>;

/// A setup that only writes `files`, each name with its bytes.
Setup with_files(const DirectoryContents& files);

/// One whole run of the tool, a line of a table: what the scratch
/// directory starts with, how the tool is started, and everything the run
/// must leave: standard output, standard error, exit status and files.
struct RunCase {
    std::string name;
    Setup setup;  // none: the directory starts empty
    RunOptions options;
    std::string output;
    std::string errors;  // as without_reasons gives it
    int status;
    DirectoryContents after;  // every entry of the directory afterwards
};

/// Runs the case in a fresh scratch directory and compares every byte.
void check_run(const RunCase& c);

}  // namespace tolvane::test
