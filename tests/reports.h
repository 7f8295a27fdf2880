#pragma once

#include <functional>
#include <map>
#include <string>

#include "run_tool.h"

namespace tolvane_test {

/// `errors` with the text of each reason replaced by "<reason>": the
/// wording is the tool's own, the layout around it is fixed.
std::string without_reasons(const std::string& errors);

/// A failure report at `statement` with failure `number` and the frame
/// text that names the operation, its reason left out.
std::string report(const std::string& statement, const std::string& number,
                   const std::string& frame);

/// The report of a refused open of `name`.
std::string open_report(const std::string& statement, const std::string& number,
                        const std::string& name);

/// A run that ends with a failure report and exit status 1.
struct FailureCase {
    std::string name;
    std::function<void(const ScratchDirectory&)> setup;
    RunOptions options;
    std::string output;
    std::string errors;  // as without_reasons gives it
    std::map<std::string, std::string> after;
};

/// Runs the case in a fresh scratch directory and compares every byte.
void check_failure(const FailureCase& c);

}  // namespace tolvane_test
