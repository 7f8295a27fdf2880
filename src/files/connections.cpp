#include "files/connections.h"

namespace tolvane {

std::optional<ClosingFailure> Connections::close_files() {
    // In the order the connections were made.
    if (listing) listing->close();
    if (!result) return std::nullopt;
    SystemError lost = result->write_out_and_close(platform_);
    if (lost == SystemError::none) return std::nullopt;
    return ClosingFailure{write_failure(lost), result->name()};
}

}  // namespace tolvane
