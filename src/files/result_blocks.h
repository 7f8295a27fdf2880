#pragma once

// The result's block rule: when its records go to the system while the run
// goes on. A 1024-byte block goes out once a further byte follows it.
// Between two regular files, where nobody can watch the result grow, the
// blocks are gathered and go out k_gather_size bytes at a time, at offsets
// that are multiples of it: few writes, each of whole pages, and the same
// bytes stored. On the console each record goes out at once, as a line.
// Before "Ok." and before a refused read is reported, the blocks that are
// due go out as block-by-block writes would have sent them by then; the
// rest goes out when the result is closed. The result's open chooses the
// rule and sizes its block by it; the record writer keeps it.

#include <cstddef>

#include "files/file_name.h"
#include "platform/platform.h"

namespace tolvane {

/// The block of a named file: what a FIFO, or any file a reader can watch,
/// sees arrive or leave at a time.
inline constexpr std::size_t k_disk_block = 1024;
/// A device of the device words moves 132 bytes at a time.
inline constexpr std::size_t k_device_block = 132;
/// What a gathered write hands the system at a time.
inline constexpr std::size_t k_gather_size = std::size_t{128} * 1024;
/// The bytes a record's copy moves: every record's text is shorter, so one
/// fixed copy in whole chunks takes any of them.
inline constexpr std::size_t k_record_copy = 96;

/// How a result's records go to the system while the run goes on.
enum class ResultWrites {
    line_by_line,    // the console: each record as a line of its own, at once
    block_by_block,  // each 1024-byte block as soon as a further byte follows it
    gathered,        // k_gather_size bytes at a time: only between two regular files
};

/// The rule one result's block keeps.
class ResultBlocks {
public:
    explicit ResultBlocks(ResultWrites writes) : writes_(writes) {}

    /// The rule of a result on `target`, as its existence test found it
    /// (`existing`), written from a listing that is a regular file or not.
    static ResultBlocks chosen(Target target, const FileStatus& existing,
                               bool listing_is_a_regular_file);

    ResultWrites writes() const { return writes_; }
    /// The bytes the result's block holds: a unit, and room for the copy
    /// of one more record.
    std::size_t capacity() const;
    /// The waiting bytes that go out together as soon as a further byte
    /// follows them; 0 on the console, where nothing waits.
    std::size_t unit() const;
    /// Of `waiting` bytes, those due before "Ok." or a reported read
    /// failure: every whole 1024-byte block that a further byte follows.
    static std::size_t due(std::size_t waiting) {
        return waiting > k_disk_block ? (waiting - 1) / k_disk_block * k_disk_block : 0;
    }

private:
    ResultWrites writes_;
};

}  // namespace tolvane
