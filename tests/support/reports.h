#pragma once

// What the tool writes to its console, for every test that runs it: the
// protocol's lines, and failure reports with their reasons set apart, so
// that a test compares the layout of every report and, where it matters,
// the wording of its reason. Everything here is defined in this header, so
// that the unit tests and the fuzz harnesses, which do not link the runner
// of the built tool, take it from the same place as the whole-binary tests.

#include <cstddef>
#include <string>
#include <vector>

namespace tolvane::test {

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

namespace detail {

/// Hands `each` where each reason in `errors` starts and ends: after
/// "\r\n- ", up to the next line end. A report cut off before its reason's
/// line end has none.
template <class Each>
void each_reason(const std::string& errors, Each each) {
    for (std::size_t at = 0;;) {
        std::size_t reason = errors.find("\r\n- ", at);
        if (reason == std::string::npos) return;
        reason += 4;
        std::size_t end = errors.find("\r\n", reason);
        if (end == std::string::npos) return;
        each(reason, end);
        at = end;
    }
}

}  // namespace detail

/// `errors` with the text of each reason replaced by "<reason>": the
/// wording is the tool's own, the layout around it is fixed.
inline std::string without_reasons(const std::string& errors) {
    std::string text;
    std::size_t at = 0;
    detail::each_reason(errors, [&](std::size_t reason, std::size_t end) {
        text += errors.substr(at, reason - at);
        text += end > reason ? "<reason>" : "<no reason>";
        at = end;
    });
    return text + errors.substr(at);
}

/// The text of each reason in `errors`, in order: what without_reasons leaves out.
inline std::vector<std::string> reasons(const std::string& errors) {
    std::vector<std::string> texts;
    detail::each_reason(errors, [&](std::size_t reason, std::size_t end) {
        texts.push_back(errors.substr(reason, end - reason));
    });
    return texts;
}

/// A failure report at `statement` with failure `number` and the frame
/// text that names the operation, its reason left out, as without_reasons
/// gives it. A statement of "0" is one the run never set: the report then
/// starts at "run-time error". The frame is ": OPEN(name)", ": READ(name)",
/// ": WRITE(name)" or ": CLOSE(name)", or "" for a failure with no
/// operation to name, whose reason follows the failure number at once.
inline std::string report(const std::string& statement, const std::string& number,
                          const std::string& frame) {
    const std::string prefix = statement == "0" ? "" : "tolvane(" + statement + ") : ";
    return "\r\n" + prefix + "run-time error F" + number + frame + "\r\n- <reason>\r\n";
}

/// The report of a refused open of `name`.
inline std::string open_report(const std::string& statement, const std::string& number,
                               const std::string& name) {
    return report(statement, number, ": OPEN(" + name + ")");
}

}  // namespace tolvane::test
