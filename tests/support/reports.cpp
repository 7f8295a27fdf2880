#include "support/reports.h"

namespace tolvane_test {
namespace {

/// Where each reason in `errors` starts and ends: after "\r\n- ", up to the
/// next line end. A report cut off before its reason's line end has none.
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

}  // namespace

std::string without_reasons(const std::string& errors) {
    std::string text;
    std::size_t at = 0;
    each_reason(errors, [&](std::size_t reason, std::size_t end) {
        text += errors.substr(at, reason - at);
        text += end > reason ? "<reason>" : "<no reason>";
        at = end;
    });
    return text + errors.substr(at);
}

std::vector<std::string> reasons(const std::string& errors) {
    std::vector<std::string> texts;
    each_reason(errors, [&](std::size_t reason, std::size_t end) {
        texts.push_back(errors.substr(reason, end - reason));
    });
    return texts;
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
