#pragma once

// What the tool writes to its console, for every test that runs it: the
// protocol's lines, and failure reports with their reasons set apart, so
// that a test compares the layout of every report and, where it matters,
// the wording of its reason.

#include <string>
#include <vector>

namespace tolvane_test {

/// What the tool writes to standard output when it has no name to work on.
inline const std::string k_usage = "tolvane needs one argument: name of file without extension\r\n";

/// The announcement of the result's name, for the stem as the tool shows it.
inline std::string announced(const std::string& stem) {
    return "Result will be stored in " + stem + ".fr\r\n";
}
inline const std::string k_announced_ab = announced("ab");

/// What follows the announcement on standard output after a whole run.
inline const std::string k_ok = "Ok.\r\n\r\n";

/// Standard output of a whole run whose result is a file: the announcement
/// for `stem`, then "Ok.".
inline std::string done(const std::string& stem) {
    return announced(stem) + k_ok;
}

/// `errors` with the text of each reason replaced by "<reason>": the
/// wording is the tool's own, the layout around it is fixed.
std::string without_reasons(const std::string& errors);

/// The text of each reason in `errors`, in order: what without_reasons leaves out.
std::vector<std::string> reasons(const std::string& errors);

/// A failure report at `statement` with failure `number` and the frame
/// text that names the operation, its reason left out.
std::string report(const std::string& statement, const std::string& number,
                   const std::string& frame);

/// The report of a refused open of `name`.
std::string open_report(const std::string& statement, const std::string& number,
                        const std::string& name);

}  // namespace tolvane_test
