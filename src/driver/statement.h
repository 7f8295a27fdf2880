#pragma once

#include <cstdint>

namespace tolvane {

/// The steps of a run by the numbers its reports show. Steps that cannot
/// fail have no number of their own: no report could carry it.
enum class Statement : std::int16_t {
    test_count = 11,
    test_name = 13,
    announce = 18,
    open_listing = 19,
    open_result = 20,
    first_read = 22,
    write_record = 28,
    after_record = 29,
    next_read = 30,
};

/// The number a report shows for `statement`.
constexpr std::int16_t number(Statement statement) {
    return static_cast<std::int16_t>(statement);
}

}  // namespace tolvane
