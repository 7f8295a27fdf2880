#include "files/result_blocks.h"

namespace tolvane {

ResultBlocks ResultBlocks::chosen(Target target, const FileStatus& existing,
                                  bool listing_is_a_regular_file) {
    if (target == Target::console) return ResultBlocks(ResultWrites::line_by_line);
    // A missing result is created as a regular file.
    bool regular_result = !existing.exists || existing.kind == FileKind::regular;
    if (target == Target::disk && listing_is_a_regular_file && regular_result) {
        return ResultBlocks(ResultWrites::gathered);
    }
    return ResultBlocks(ResultWrites::block_by_block);
}

std::size_t ResultBlocks::capacity() const {
    // The console's block holds the one record on its way to a line.
    static_assert(k_device_block >= k_record_copy);
    if (writes_ == ResultWrites::line_by_line) return k_device_block;
    return unit() + k_record_copy;
}

std::size_t ResultBlocks::unit() const {
    switch (writes_) {
        case ResultWrites::line_by_line: return 0;
        case ResultWrites::block_by_block: return k_disk_block;
        case ResultWrites::gathered: return k_gather_size;
    }
    return k_disk_block;
}

}  // namespace tolvane
