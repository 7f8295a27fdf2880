#pragma once

#include <string>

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

}  // namespace tolvane_test
