#include "listing/line_filter.h"

namespace tolvane {

std::int32_t filter_record(const ListingRecord& record, SourceField& source) {
    Piece columns = record.view();
    // Only columns 1, 2, 6, 7 and 8 decide: the number itself is not checked.
    if (!equal(columns.substr(0, 2), "  ")) return 0;
    if (equal(columns.substr(5, 1), " ")) return 0;
    if (!equal(columns.substr(6, 2), "  ")) return 0;
    assign(source, columns.substr(8, 72));
    std::int32_t length = trimmed_length(source.view());
    return length < 1 ? 1 : length;
}

}  // namespace tolvane
