/*
 * Masks the variable reason in a failure report and builds expected reports with the same mask, so
 * that the two compare as whole strings.
 */
#include "reports.h"

namespace tolvane_test {

std::string without_reasons(const std::string& errors) {
    std::string text;
    std::size_t at = 0;
    for (;;) {
        std::size_t reason = errors.find("\r\n- ", at);
        if (reason == std::string::npos) break;
        reason += 4;
        std::size_t end = errors.find("\r\n", reason);
        if (end == std::string::npos) break;
        text += errors.substr(at, reason - at);
        // An empty reason gets a mark of its own, which report() does not write, so it cannot pass
        // for a given one.
        text += end > reason ? "<reason>" : "<no reason>";
        // Resumes at the line end, not past it: its two bytes may begin the next "\r\n- ".
        at = end;
    }
    return text + errors.substr(at);
}

std::string report(const std::string& statement, const std::string& number,
                   const std::string& frame) {
    return "\r\ntolvane(" + statement + ") : run-time error F" + number + frame +
           "\r\n- <reason>\r\n";
}

std::string open_report(const std::string& statement, const std::string& number,
                        const std::string& name) {
    return report(statement, number, ": OPEN(" + name + ")");
}

}  // namespace tolvane_test
