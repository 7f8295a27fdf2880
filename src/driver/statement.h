#pragma once

#include <cstdint>

namespace tolvane {

/// The steps of a run by the numbers its reports show. Steps that cannot
/// fail have no number of their own: no report could carry it.
enum Statement : std::int16_t {
    k_test_count = 11,
    k_test_name = 13,
    k_announce = 18,
    k_open_listing = 19,
    k_open_result = 20,
    k_first_read = 22,
    k_write_record = 28,
    k_after_record = 29,
    k_next_read = 30,
};

}  // namespace tolvane
