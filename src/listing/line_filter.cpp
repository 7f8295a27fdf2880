#include "listing/line_filter.h"

namespace tolvane {

std::int32_t filter_record(const ListingRecord& record, SourceField& source) {
    // Only columns 1, 2, 6, 7 and 8 decide: the number itself is not checked.
    if (!carries_source_line(record.view())) return 0;
    assign(source, record.view().substr(8, 72));
    std::int32_t length = trimmed_length(source.view());
    return length < 1 ? 1 : length;
}

}  // namespace tolvane
