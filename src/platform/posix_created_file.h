#pragma once

namespace tolvane {

/// Removes the file at `path` only while the name still leads to the file
/// that `held` is open on (same device and inode, the name itself no
/// link); true when it did. Undoes a creation whose open then failed.
bool remove_while_held(const char* path, int held);

}  // namespace tolvane
